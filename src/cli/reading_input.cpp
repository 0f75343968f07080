#include "cli/reading_input.h"

#include "platform/terminal.h"

#include <QSocketNotifier>

DescriptorReadingInput::DescriptorReadingInput(int fd, QObject* parent) : ReadingInput(parent), fd_(fd) {}

DescriptorReadingInput::~DescriptorReadingInput() = default;

void DescriptorReadingInput::requestLine()
{
    wanted_ = true;
    if (deliver())
        return;
    if (ended_) {
        wanted_ = false;
        emit inputEnded();
        return;
    }
    if (!notifier_) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readAvailable(); });
    }
    notifier_->setEnabled(true);
}

bool DescriptorReadingInput::deliver()
{
    const qsizetype end = buffer_.indexOf('\n');
    if (!wanted_ || end < 0)
        return false;
    QByteArray line = buffer_.left(end);
    buffer_.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    wanted_ = false;
    if (notifier_)
        notifier_->setEnabled(false);
    emit lineEntered(QString::fromLocal8Bit(line));
    return true;
}

void DescriptorReadingInput::readAvailable()
{
    char buf[512];
    const qint64 n = readFromDescriptor(fd_, buf, sizeof buf);
    if (n > 0) {
        buffer_.append(buf, qsizetype(n));
        deliver();
        return;
    }
    if (n < 0) // nothing there yet
        return;
    // End of input: a last line without its line end still counts.
    ended_ = true;
    if (notifier_)
        notifier_->setEnabled(false);
    if (!buffer_.isEmpty())
        buffer_.append('\n');
    if (!deliver() && wanted_) {
        wanted_ = false;
        emit inputEnded();
    }
}

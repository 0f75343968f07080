/*
 * Reads serials one line at a time from standard input or an opened line source. open() must come
 * before start(), which asks for the first line. Each answer is emitted if it is not blank, and
 * the next read is then queued.
 */
#include "cli/serial_source.h"

#include "cli/reading_input.h"
#include "platform/terminal.h"

SerialSource::SerialSource(QObject* parent) : QObject(parent) {}

SerialSource::~SerialSource()
{
    // The reader is destroyed before the descriptor it reads is closed. Standard input is never
    // closed here, because ownFd_ stays false for "-".
    input_.reset();
    if (ownFd_)
        closeDescriptor(fd_);
}

bool SerialSource::open(const QString& path, QString* reason)
{
    if (path == QLatin1String("-")) {
        fd_ = 0;
    } else {
        fd_ = openLineSource(path, reason);
        if (fd_ < 0)
            return false;
        ownFd_ = true;
    }
    input_ = std::make_unique<DescriptorReadingInput>(fd_);
    connect(input_.get(), &ReadingInput::lineEntered, this, [this](const QString& line) {
        if (!line.trimmed().isEmpty())
            emit serialRead(line);
        // The next line through the event loop: a long file does not nest.
        QMetaObject::invokeMethod(
            this, [this] { input_->requestLine(); }, Qt::QueuedConnection);
    });
    return true;
}

void SerialSource::start()
{
    if (input_)
        input_->requestLine();
}

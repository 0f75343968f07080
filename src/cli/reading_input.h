#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// Where the readings of a calibration come from when they are not given on
// the command line: lines typed on the terminal (or fed through a pipe).
// Asking never blocks; the line is delivered through the event loop, so the
// one-shot timers of a run keep running while the user reads the meter.
class ReadingInput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ReadingInput() override = default;

    // Asks for the next line; lineEntered() or inputEnded() follows once.
    virtual void requestLine() = 0;

signals:
    void lineEntered(const QString& line);
    // No more lines will come (end of input).
    void inputEnded();
};

// Lines from a file descriptor (standard input by default), read as they
// become readable. Lines end with LF (a CR before it is dropped).
class DescriptorReadingInput : public ReadingInput {
    Q_OBJECT
public:
    explicit DescriptorReadingInput(int fd = 0, QObject* parent = nullptr);
    ~DescriptorReadingInput() override;

    void requestLine() override;

private:
    void readAvailable();
    bool deliver();

    int fd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray buffer_;
    bool wanted_ = false;
    bool ended_ = false;
};

#pragma once

#include <QObject>
#include <QString>

#include <memory>

class DescriptorReadingInput;

// The serials of the station's units, one a line, as they come: from
// standard input ("-": a scanner that types on the terminal, a pipe), a
// FIFO or a file. Blank lines are skipped; the end of the input ends
// nothing but the reading.
class SerialSource : public QObject {
    Q_OBJECT
public:
    explicit SerialSource(QObject* parent = nullptr);
    ~SerialSource() override;

    // False with the reason when the source cannot be opened.
    bool open(const QString& path, QString* reason);
    void start();

signals:
    void serialRead(const QString& serial);

private:
    int fd_ = -1;
    bool ownFd_ = false;
    std::unique_ptr<DescriptorReadingInput> input_;
};

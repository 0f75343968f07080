#pragma once

#include "link/serial_port.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

class Clock;
class OneShotTimer;

// The programming interface with a meter behind it, simulated: a SerialPort
// for tests and for users without hardware (port setting "sim").
//
// The interface echoes every byte the PC writes. The meter is supplied while
// DTR is set (and the port open); after power-on it boots for BootTimeMs and
// answers nothing meanwhile. It answers the start byte 0xA6 with 0xA6, frame
// bytes 1..32 with the 32 bytes of its sixteen stored words (low byte first),
// and takes frame bytes 33..64 as sixteen new words, answering each with an
// echo; the new words are stored once all 32 bytes are in. Power-off drops a
// frame in progress.
//
// Timing follows a 9600 baud line (10 bits a byte, 1041.67 us): the
// interface's echo is received two byte times after the PC's byte began to
// leave, the meter's answer one byte time later; a byte written while the line
// is still busy waits for it. Due moments are kept in microseconds, and every
// byte arrives at the first clock millisecond at or after its due moment,
// together with every other byte due by then, in one bytesReceived
// notification. A byte written while such a notification is being handled
// leaves at the moment the received bytes were due plus the time the handler
// took, so the clock's millisecond steps never add to the pace: paced by its
// answers, a frame byte costs three byte times (3125 us), exactly as on the
// line.
class SimulatedInterface : public SerialPort {
    Q_OBJECT
public:
    static constexpr int BootTimeMs = 300;
    // n byte times at 9600 baud (10 bits a byte) in microseconds, rounded.
    static constexpr qint64 byteTimesUs(int n) { return (n * 10'000'000LL + 4800) / 9600; }
    static constexpr int DefaultTrueOffset = 3;
    static constexpr int DefaultSignalCounts = 1984;
    using Words = std::array<quint16, 16>;
    static Words factoryWords();

    explicit SimulatedInterface(Clock& clock, QObject* parent = nullptr);
    ~SimulatedInterface() override;

    // SerialPort
    bool setDeviceName(const QString& name) override;
    QString deviceName() const override { return name_; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool clearReceiveQueue() override;
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool writeByte(quint8 byte) override;
    int bytesWaiting() const override { return int(received_.size()); }
    QByteArray readBytes(int maxBytes) override;

    // The meter's stored words (kept for the whole run).
    Words words() const { return words_; }
    void setWords(const Words& w);

    // Line states as last set (false while closed).
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }
    // Supplied (port open and DTR set), and supplied long enough to answer.
    bool powered() const;
    bool booted() const;

    // The meter's reading: display value (clamped -1999..9999), and the text
    // of its four digits with the comma; "" while unpowered or booting.
    int displayValue() const;
    QString displayText() const;
    void setTrueOffset(int counts);
    void setSignalCounts(int counts);

    // Faults for tests (all off by default). Answer bytes and written bytes
    // are counted from the last open(), 1-based.
    bool failOpen = false;    // open() fails (port missing or in use)
    bool noInterface = false; // nothing answers at all
    bool noMeter = false;     // the interface echoes, no meter answers
    int dropAnswer = 0;       // the n-th answer byte is lost
    int extraAfterAnswer = 0; // one additional byte follows answer byte n
    quint8 extraByteValue = 0x55;
    int vanishAfterWrites = 0; // after the n-th written byte the port disappears
    // Bytes that arrive by themselves delayMs from now (noise on an idle line);
    // they are lost when the port is not open then.
    void injectNoise(const QByteArray& bytes, int delayMs);
    // Brings back a port that vanished (open() works again).
    void reconnect() { vanished_ = false; }
    bool vanished() const { return vanished_; }

signals:
    // The display text or the supply state has changed.
    void displayChanged();

private:
    struct Delivery {
        qint64 dueUs;
        quint64 seq;
        QByteArray bytes;
        bool answer; // counts as answer bytes (subject to drop/extra faults)
    };

    void schedule(qint64 dueUs, const QByteArray& bytes, bool answer);
    void armTimer();
    void deliverDue();
    void meterTakes(quint8 byte, QByteArray& answer);
    void powerChanged(bool wasPowered);
    void resetFrame();
    void vanish();
    void updateDisplay();
    qint64 nowUs() const;

    Clock& clock_;
    OneShotTimer* deliveryTimer_;
    OneShotTimer* bootTimer_;
    QString name_;
    bool open_ = false;
    bool vanished_ = false;
    bool dtr_ = false;
    bool rts_ = false;
    bool booting_ = false;
    QByteArray received_;
    std::vector<Delivery> deliveries_;
    quint64 seq_ = 0;
    qint64 lineFreeUs_ = 0;
    // While a notification is handled: how much later than the last of its
    // bytes was due it was delivered (the timer's rounding), else -1.
    qint64 deliveryLatenessUs_ = -1;
    int answersCounted_ = 0;
    int writesCounted_ = 0;

    Words words_;
    int framePos_ = 0; // 0 idle, else the number of the next frame byte
    std::array<quint8, 32> incoming_{};
    int trueOffset_ = DefaultTrueOffset;
    int signalCounts_ = DefaultSignalCounts;
    QString lastText_;
    bool lastPowered_ = false;
};

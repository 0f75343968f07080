#pragma once

#include "link/clock.h"
#include "pty_pair.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <memory>

// The programming interface with a meter behind it, played on the master side
// of a pseudo-terminal: a peer outside the program's own port objects, which
// the program reaches through a real serial port on the slave side.
//
// It answers as the real ones do: the interface echoes every byte, the meter
// answers the start byte 0xA6 with 0xA6, frame bytes 1..32 with the bytes of
// its sixteen words (low byte first) and takes frame bytes 33..64 as sixteen
// new words, answering each with an echo; the words are stored once all 32
// have come. A pty has no DTR, so the stand-in cannot see the meter being
// reset; it takes a pause of ResetPauseMs on the clock before a byte as the
// reset that precedes every frame.
//
// In flood mode it plays a line that never falls silent instead (a wrong
// device, an adapter sending garbage): bytes go out at a steady pace of real
// time, whatever comes in, and nothing answers.
class MeterStandIn : public QObject {
public:
    static constexpr qint64 ResetPauseMs = 1000;
    using Words = std::array<quint16, 16>;

    MeterStandIn(PtyPair& pty, const Clock& clock) : pty_(pty), clock_(clock)
    {
        notifier_ = std::make_unique<QSocketNotifier>(pty_.masterFd(), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { take(); });
    }

    Words words{0x0003, 0x0000, 0x2000, 0x0800, 0x0080, 0x0004, 0x2000, 0x0000,
                0x0000, 0x2710, 0x2AF8, 0x2710, 0x2EE0, 0x2EE0, 0x2EE0, 0x0001};

    // Faults (all off by default).
    bool noInterface = false; // nothing answers
    bool noMeter = false;     // the interface echoes, the meter is silent
    int breakAtFrameByte = 0; // from frame byte n on (1-based), nothing answers any more

    // From now on `bytes` garbage bytes every `everyMs` ms of real time (at
    // 9600 baud a line carries about one byte a millisecond). Bytes the line
    // cannot take while nobody reads its other end are lost.
    void startFlood(int bytes, int everyMs)
    {
        flood_ = std::make_unique<QTimer>();
        connect(flood_.get(), &QTimer::timeout, this, [this, bytes] { pty_.write(QByteArray(bytes, char(0x5A))); });
        flood_->start(everyMs);
    }
    bool flooding() const { return flood_ != nullptr; }

    // Bytes taken from the line so far, and frames the meter has stored.
    int bytesTaken() const { return taken_; }
    int framesStored() const { return stored_; }

private:
    void take()
    {
        char buf[256];
        for (;;) {
            const ssize_t n = ::read(pty_.masterFd(), buf, sizeof buf);
            if (n <= 0)
                break;
            if (flooding()) {
                taken_ += int(n);
                continue;
            }
            QByteArray reply;
            for (ssize_t i = 0; i < n; ++i)
                answer(quint8(buf[i]), reply);
            if (!reply.isEmpty())
                pty_.write(reply);
        }
    }

    void answer(quint8 byte, QByteArray& reply)
    {
        ++taken_;
        const qint64 now = clock_.now();
        if (now - lastByteAt_ >= ResetPauseMs)
            pos_ = 0;
        lastByteAt_ = now;

        const int frameByte = pos_; // 0 = start byte
        if (pos_ == 0 && byte != 0xA6) {
            // Not a frame: the meter ignores it, the interface still echoes.
            if (!noInterface)
                reply.append(char(byte));
            return;
        }
        ++pos_;
        if (noInterface || (breakAtFrameByte > 0 && frameByte + 1 >= breakAtFrameByte))
            return;
        reply.append(char(byte)); // the interface's echo
        if (noMeter)
            return;
        if (frameByte == 0) {
            reply.append(char(0xA6));
        } else if (frameByte <= 32) {
            const int word = (frameByte - 1) / 2;
            const quint16 w = words[size_t(word)];
            reply.append(char((frameByte - 1) % 2 == 0 ? (w & 0xFF) : (w >> 8)));
        } else if (frameByte <= 64) {
            incoming_[size_t(frameByte - 33)] = byte;
            reply.append(char(byte));
            if (frameByte == 64) {
                for (size_t i = 0; i < words.size(); ++i)
                    words[i] = quint16(incoming_[2 * i] | (incoming_[2 * i + 1] << 8));
                ++stored_;
            }
        }
    }

    PtyPair& pty_;
    const Clock& clock_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> flood_;
    qint64 lastByteAt_ = -ResetPauseMs;
    int pos_ = 0;
    int taken_ = 0;
    int stored_ = 0;
    std::array<quint8, 32> incoming_{};
};

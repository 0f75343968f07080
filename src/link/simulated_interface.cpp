/*
 * Simulates the programming interface and its meter on a virtual serial line timed by the injected
 * clock. writeByte works out when each byte's echo and the meter's answer are due, and schedule
 * applies the drop and extra-byte faults before queuing them. armTimer then sets the delivery
 * timer for the earliest due moment, and deliverDue moves due bytes into the receive buffer for
 * readBytes and emits bytesReceived. Power follows open, DTR and the fault flags, and every change
 * that may alter the reading ends in updateDisplay.
 */
#include "link/simulated_interface.h"

#include "link/clock.h"
#include "link/logging.h"

#include <algorithm>
#include <cmath>

namespace {

// Reads a stored word as two's complement, so 65535 reads as -1.
qint16 s16(quint16 w)
{
    return qint16(w);
}

} // namespace

SimulatedInterface::Words SimulatedInterface::factoryWords()
{
    // Device "20 mA": 0 -> 0, 20 -> 2000, thresholds 2000, "+ / -", no comma.
    return {0, 0, 8192, 2049, 128, 4, 4047, 4047, 0, 10000, 12000, 10000, 12000, 12000, 12000, 1};
}

SimulatedInterface::SimulatedInterface(Clock& clock, QObject* parent)
    : SerialPort(parent), clock_(clock), words_(factoryWords())
{
    // The interval given here is a placeholder; armTimer sets it before every start.
    deliveryTimer_ = clock_.createTimer(0, this);
    bootTimer_ = clock_.createTimer(BootTimeMs, this);
    connect(deliveryTimer_, &OneShotTimer::timeout, this, &SimulatedInterface::deliverDue);
    // Boot ends when this fires, and updateDisplay then shows the reading that stayed blank while
    // booting.
    connect(bootTimer_, &OneShotTimer::timeout, this, [this] {
        bootTimer_->stop();
        booting_ = false;
        updateDisplay();
    });
}

SimulatedInterface::~SimulatedInterface()
{
    if (open_)
        qCDebug(lcLink) << "closed" << name_ << "on the simulated interface at its end";
}

// While a bytesReceived handler runs, the lateness is subtracted so time counts from when the
// delivered bytes were due; otherwise it is -1 and the clock is read as is.
qint64 SimulatedInterface::nowUs() const
{
    const qint64 now = clock_.nowUs();
    return deliveryLatenessUs_ > 0 ? now - deliveryLatenessUs_ : now;
}

bool SimulatedInterface::setDeviceName(const QString& name)
{
    if (open_ && name != name_)
        return false;
    name_ = name;
    return true;
}

bool SimulatedInterface::open()
{
    if (open_)
        return false;
    if (failOpen || vanished_ || name_.isEmpty()) {
        qCDebug(lcLink).nospace() << "open of " << name_ << " on the simulated interface failed"
                                  << (vanished_  ? " (vanished)"
                                      : failOpen ? " (made to fail)"
                                                 : "");
        return false;
    }
    // Power is sampled before the change so powerChanged can tell whether this call switched the
    // meter on or off.
    const bool was = powered();
    open_ = true;
    dtr_ = false;
    rts_ = false;
    received_.clear();
    answersCounted_ = 0;
    writesCounted_ = 0;
    // The line starts idle now, so the first byte written leaves at once.
    lineFreeUs_ = nowUs();
    powerChanged(was);
    qCDebug(lcLink) << "opened" << name_ << "on the simulated interface";
    return true;
}

void SimulatedInterface::close()
{
    if (!open_)
        return;
    const bool was = powered();
    open_ = false;
    dtr_ = false;
    rts_ = false;
    received_.clear();
    // Pending echoes, answers and noise are dropped, so nothing queued before a close arrives
    // after a reopen.
    deliveries_.clear();
    deliveryTimer_->stop();
    powerChanged(was);
    qCDebug(lcLink) << "closed" << name_ << "on the simulated interface";
}

void SimulatedInterface::vanish()
{
    qCDebug(lcLink) << "the simulated interface vanishes under" << name_;
    close();
    // Set after close(), so open() refuses until reconnect() clears it.
    vanished_ = true;
}

bool SimulatedInterface::clearReceiveQueue()
{
    if (!open_)
        return false;
    received_.clear();
    return true;
}

bool SimulatedInterface::setDtr(bool on)
{
    if (!open_)
        return false;
    const bool was = powered();
    dtr_ = on;
    powerChanged(was);
    return true;
}

bool SimulatedInterface::setRts(bool on)
{
    if (!open_)
        return false;
    rts_ = on;
    updateDisplay();
    return true;
}

bool SimulatedInterface::powered() const
{
    return open_ && dtr_ && !noInterface && !noMeter;
}

bool SimulatedInterface::booted() const
{
    return powered() && !booting_;
}

void SimulatedInterface::powerChanged(bool wasPowered)
{
    const bool now = powered();
    if (now != wasPowered) {
        resetFrame();
        booting_ = now;
        if (now)
            bootTimer_->start();
        else
            bootTimer_->stop();
    }
    updateDisplay();
}

void SimulatedInterface::resetFrame()
{
    framePos_ = 0;
    incoming_.fill(0);
}

bool SimulatedInterface::writeByte(quint8 byte)
{
    if (!open_)
        return false;
    ++writesCounted_;
    // A byte waits for the line: two bytes written at t=0 start at 0 and 1042 us, one byte time
    // rounding to 1042 us.
    const qint64 start = std::max(nowUs(), lineFreeUs_);
    lineFreeUs_ = start + byteTimesUs(1);
    if (!noInterface) {
        // The echo is due two byte times (2083 us) after the byte starts and the answer three
        // (3125 us). The echo is also flagged as an answer, so it counts toward dropAnswer and
        // extraAfterAnswer.
        schedule(start + byteTimesUs(2), QByteArray(1, char(byte)), true);
        QByteArray answer;
        // Unbooted, the meter ignores the byte and the frame position stays where it was.
        if (booted())
            meterTakes(byte, answer);
        if (!answer.isEmpty())
            schedule(start + byteTimesUs(3), answer, true);
    }
    // The write still reports success; closing right after it discards the echo just queued.
    if (vanishAfterWrites > 0 && writesCounted_ >= vanishAfterWrites)
        vanish();
    return true;
}

void SimulatedInterface::meterTakes(quint8 byte, QByteArray& answer)
{
    if (framePos_ == 0) {
        // Idle: only the start byte opens a frame.
        if (byte == 0xA6) {
            answer.append(char(0xA6));
            framePos_ = 1;
        }
        return;
    }
    // For k in 1..32, word (k-1)/2 is sent low byte on odd k: k=3 sends the low byte of word 1,
    // k=4 its high byte.
    const int k = framePos_;
    if (k <= 32) {
        const quint16 w = words_[size_t((k - 1) / 2)];
        answer.append(char((k - 1) % 2 == 0 ? (w & 0xFF) : (w >> 8)));
        ++framePos_;
        return;
    }
    // k in 33..64: the new words, stored only once all 32 bytes are in.
    incoming_[size_t(k - 33)] = byte;
    answer.append(char(byte));
    if (k == 64) {
        for (size_t i = 0; i < words_.size(); ++i)
            words_[i] = quint16(incoming_[2 * i] | (incoming_[2 * i + 1] << 8));
        // After byte 64 a new frame needs the start byte again.
        resetFrame();
        updateDisplay();
    } else {
        ++framePos_;
    }
}

void SimulatedInterface::schedule(qint64 dueUs, const QByteArray& bytes, bool answer)
{
    QByteArray out;
    for (char b : bytes) {
        if (answer) {
            ++answersCounted_;
            // The count runs 1-based over every flagged byte since open(); a dropped byte still
            // advances it, and a dropped only byte queues nothing.
            if (answersCounted_ == dropAnswer)
                continue;
            out.append(b);
            if (answersCounted_ == extraAfterAnswer)
                out.append(char(extraByteValue));
        } else {
            out.append(b);
        }
    }
    if (out.isEmpty())
        return;
    // seq_ keeps deliveries due at the same microsecond in the order they were queued.
    deliveries_.push_back({dueUs, ++seq_, out, answer});
    armTimer();
}

void SimulatedInterface::injectNoise(const QByteArray& bytes, int delayMs)
{
    if (bytes.isEmpty())
        return;
    // Noise is timed from the raw clock and bypasses the fault counters; a negative delay counts
    // as zero.
    deliveries_.push_back({clock_.nowUs() + std::max(delayMs, 0) * 1000LL, ++seq_, bytes, false});
    armTimer();
}

void SimulatedInterface::armTimer()
{
    if (deliveries_.empty()) {
        deliveryTimer_->stop();
        return;
    }
    const auto next = std::min_element(deliveries_.begin(), deliveries_.end(),
                                       [](const Delivery& a, const Delivery& b) { return a.dueUs < b.dueUs; });
    // The first whole millisecond at or after the due moment.
    const qint64 waitMs = (std::max<qint64>(0, next->dueUs - clock_.nowUs()) + 999) / 1000;
    deliveryTimer_->setInterval(int(std::min<qint64>(waitMs, 1 << 30)));
    deliveryTimer_->start();
}

void SimulatedInterface::deliverDue()
{
    deliveryTimer_->stop();
    const qint64 now = clock_.nowUs();
    std::vector<Delivery> due;
    // Due entries move to the tail and are cut out, while later ones keep their order at the
    // front.
    auto it = std::stable_partition(deliveries_.begin(), deliveries_.end(),
                                    [now](const Delivery& d) { return d.dueUs > now; });
    due.assign(it, deliveries_.end());
    deliveries_.erase(it, deliveries_.end());
    std::sort(due.begin(), due.end(), [](const Delivery& a, const Delivery& b) {
        return a.dueUs != b.dueUs ? a.dueUs < b.dueUs : a.seq < b.seq;
    });
    bool any = false;
    // Bytes falling due while the port is closed are discarded.
    if (open_) {
        for (const Delivery& d : due) {
            received_.append(d.bytes);
            any = true;
        }
    }
    // Rearmed for the remaining entries before the handler runs; writes the handler makes rearm it
    // again through schedule.
    armTimer();
    if (any && !received_.isEmpty()) {
        // A byte the handler writes in answer leaves as if the bytes had come
        // in exactly when due.
        const qint64 outer = deliveryLatenessUs_;
        // After the sort due.back() holds the latest due moment, so the handler's writes start
        // from it; the previous lateness is restored afterwards.
        deliveryLatenessUs_ = now - due.back().dueUs;
        emit bytesReceived(int(received_.size()));
        deliveryLatenessUs_ = outer;
    }
}

QByteArray SimulatedInterface::readBytes(int maxBytes)
{
    // A negative maxBytes reads nothing; bytes beyond maxBytes stay for the next read.
    QByteArray out = received_.left(std::max(maxBytes, 0));
    received_.remove(0, out.size());
    return out;
}

void SimulatedInterface::setWords(const Words& w)
{
    words_ = w;
    updateDisplay();
}

void SimulatedInterface::setTrueOffset(int counts)
{
    trueOffset_ = counts;
    updateDisplay();
}

void SimulatedInterface::setSignalCounts(int counts)
{
    signalCounts_ = counts;
    updateDisplay();
}

int SimulatedInterface::displayValue() const
{
    const double u = 2048.0 + trueOffset_ + (rts_ ? signalCounts_ : 0);
    // With factory words and the default offset and signal: RTS set gives u = 4035 and x = 1987 *
    // 2049/2048 ≈ 1987.97, shown as 1988; RTS clear gives u = 2051 and x ≈ 3.
    const double x = ((u - 2048.0 - s16(words_[0])) * words_[2] / 8192.0) * s16(words_[3]) / 2048.0 - s16(words_[1]);
    double v = std::isfinite(x) ? std::clamp(std::round(x), -1999.0, 9999.0) : 0.0;
    // Negative values show as 0 unless bit 128 of word 4 is set.
    if (v < 0 && !(words_[4] & 128))
        v = 0;
    return int(v);
}

QString SimulatedInterface::displayText() const
{
    if (!booted())
        return QString();
    const int v = displayValue();
    const int code = words_[5];
    QString digits = QString::number(std::abs(v));
    const QString sign = v < 0 ? QStringLiteral("-") : QString();
    if (code == 0)
        return sign + digits + QLatin1Char(',');
    // Codes 1..3 pad with zeros to one digit more than the code, then put the comma that many
    // digits from the right: 5 with code 2 becomes "0,05". Any other nonzero code shows no comma.
    if (code >= 1 && code <= 3) {
        digits = digits.rightJustified(code + 1, QLatin1Char('0'));
        digits.insert(digits.size() - code, QLatin1Char(','));
    }
    return sign + digits;
}

void SimulatedInterface::updateDisplay()
{
    const QString text = displayText();
    // Power is compared too, so powering on during boot notifies even though the text stays empty.
    const bool changed = text != lastText_ || powered() != lastPowered_;
    lastText_ = text;
    lastPowered_ = powered();
    if (changed)
        emit displayChanged();
}

#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <memory>
#include <vector>

// One-shot timer. start() (re)arms it for its interval from now; every start
// gives at most one timeout(). A handler that restarts the timer gets a fresh
// full interval.
class OneShotTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~OneShotTimer() override = default;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    virtual void setInterval(int ms) = 0;

signals:
    void timeout();
};

// Source of every one-shot timer and of the current time (milliseconds).
class Clock {
public:
    virtual ~Clock() = default;
    // The timer belongs to parent (Qt ownership); it starts stopped.
    virtual OneShotTimer* createTimer(int intervalMs, QObject* parent) = 0;
    OneShotTimer* createTimer(std::chrono::milliseconds interval, QObject* parent)
    {
        return createTimer(int(interval.count()), parent);
    }
    virtual qint64 now() const = 0;
    // The same time in microseconds (for pacing finer than the timers).
    virtual qint64 nowUs() const { return now() * 1000; }
};

// QTimer based clock of the running program.
class RealClock final : public Clock {
public:
    RealClock();
    using Clock::createTimer;
    OneShotTimer* createTimer(int intervalMs, QObject* parent) override;
    qint64 now() const override;
    qint64 nowUs() const override;

private:
    QElapsedTimer elapsed_;
};

// Clock for tests: time stands still until advance() steps it. Due timers fire
// in the order of their due time (and of their starts for equal times); after
// each timeout the posted events are delivered, so queued signals (a port's
// receive notification) run at the simulated moment they were raised.
class ManualClock final : public Clock {
public:
    ManualClock();
    ~ManualClock() override;

    using Clock::createTimer;
    OneShotTimer* createTimer(int intervalMs, QObject* parent) override;
    qint64 now() const override { return now_; }

    // Steps time forward by ms, firing every timer that falls due on the way.
    void advance(qint64 ms);
    // Steps time to the given absolute moment (no-op when it lies in the past).
    void advanceTo(qint64 t);
    // Milliseconds until the next active timer is due, or -1 when none is active.
    qint64 nextDue() const;
    // Number of timers currently active.
    int activeTimers() const;

private:
    friend class ManualTimer;
    void registerTimer(class ManualTimer* t);
    void unregisterTimer(class ManualTimer* t);

    qint64 now_ = 0;
    quint64 sequence_ = 0;
    std::vector<class ManualTimer*> timers_;
};

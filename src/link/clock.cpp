/*
 * Two clocks behind the same OneShotTimer interface. RealClock reads elapsed time from the moment
 * it was built and hands out timers backed by QTimer. ManualClock keeps a time of its own that
 * moves only through advance or advanceTo, and it fires its registered ManualTimers in due order
 * as it passes them. Each ManualTimer registers with its clock when made and unregisters when
 * destroyed, and a clock destroyed first clears the timers' pointers back to it.
 */
#include "link/clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

class RealTimer final : public OneShotTimer {
public:
    RealTimer(int intervalMs, QObject* parent) : OneShotTimer(parent), timer_(this)
    {
        timer_.setSingleShot(true);
        // A precise timer keeps to the millisecond instead of allowing the coarse timer's drift.
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(intervalMs);
        connect(&timer_, &QTimer::timeout, this, &OneShotTimer::timeout);
    }
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }
    int interval() const override { return timer_.interval(); }
    void setInterval(int ms) override { timer_.setInterval(ms); }

private:
    QTimer timer_;
};

} // namespace

RealClock::RealClock()
{
    elapsed_.start();
}

OneShotTimer* RealClock::createTimer(int intervalMs, QObject* parent)
{
    return new RealTimer(intervalMs, parent);
}

qint64 RealClock::now() const
{
    return elapsed_.elapsed();
}

qint64 RealClock::nowUs() const
{
    // Microseconds since construction, truncated from nanoseconds.
    return elapsed_.nsecsElapsed() / 1000;
}

class ManualTimer final : public OneShotTimer {
public:
    ManualTimer(ManualClock* clock, int intervalMs, QObject* parent)
        : OneShotTimer(parent), clock_(clock), interval_(intervalMs)
    {
        clock_->registerTimer(this);
    }
    ~ManualTimer() override
    {
        if (clock_)
            clock_->unregisterTimer(this);
    }
    void start() override
    {
        active_ = true;
        // Restarting an active timer only moves its due time; seq_ records the start order, which
        // breaks ties between timers due at the same time.
        due_ = clock_->now_ + interval_;
        seq_ = ++clock_->sequence_;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    int interval() const override { return interval_; }
    void setInterval(int ms) override { interval_ = ms; }

    ManualClock* clock_;
    int interval_;
    bool active_ = false;
    qint64 due_ = 0;
    quint64 seq_ = 0;
};

ManualClock::ManualClock() = default;

ManualClock::~ManualClock()
{
    // Timers that outlive the clock keep no pointer to it, so their destructors skip
    // unregistering.
    for (ManualTimer* t : timers_)
        t->clock_ = nullptr;
}

OneShotTimer* ManualClock::createTimer(int intervalMs, QObject* parent)
{
    return new ManualTimer(this, intervalMs, parent);
}

void ManualClock::registerTimer(ManualTimer* t)
{
    timers_.push_back(t);
}

void ManualClock::unregisterTimer(ManualTimer* t)
{
    timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
}

void ManualClock::advance(qint64 ms)
{
    advanceTo(now_ + ms);
}

void ManualClock::advanceTo(qint64 target)
{
    // Posted events are delivered before each timer is picked, so work queued by one timeout runs
    // before the next timer fires.
    QCoreApplication::sendPostedEvents();
    for (;;) {
        ManualTimer* next = nullptr;
        for (ManualTimer* t : timers_) {
            if (!t->active_ || t->due_ > target)
                continue;
            // The earliest due time wins, and equal due times fire in start order. Example: A
            // started with seq 3 and B with seq 5, both due at 100, so A fires first.
            if (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->seq_ < next->seq_))
                next = t;
        }
        if (!next)
            break;
        // Time moves forward to each timer's due time before it fires, never backwards. A timer
        // restarted in a slot and still due by target fires within the same call.
        now_ = std::max(now_, next->due_);
        // The timer is made inactive before emitting, so a slot that restarts it leaves it active.
        next->active_ = false;
        emit next->timeout();
        QCoreApplication::sendPostedEvents();
    }
    now_ = std::max(now_, target);
}

qint64 ManualClock::nextDue() const
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (const ManualTimer* t : timers_)
        if (t->active_)
            best = std::min(best, t->due_);
    // Returns -1 when no timer is active; otherwise the milliseconds until the earliest one, 0 or
    // less when it is already due.
    return best == std::numeric_limits<qint64>::max() ? -1 : best - now_;
}

int ManualClock::activeTimers() const
{
    return int(std::count_if(timers_.begin(), timers_.end(), [](const ManualTimer* t) { return t->active_; }));
}

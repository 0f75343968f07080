#pragma once

#include <QObject>

#include <initializer_list>
#include <vector>

class QSocketNotifier;

// The termination signals by their numbers, as the system numbers them: a
// run ended by one exits with 128 + its number (130, 143, 129).
inline constexpr int InterruptSignal = 2;    // SIGINT, Ctrl-C
inline constexpr int TerminationSignal = 15; // SIGTERM, a service manager's stop
inline constexpr int HangUpSignal = 1;       // SIGHUP, the terminal closed or the user logged out

// A write to a pipe whose reader is gone fails with its error instead of
// ending the process (SIGPIPE ignored).
void ignoreBrokenPipeSignal();

// Turns the process's termination signals (SIGINT, SIGTERM, SIGHUP) into a
// Qt signal on the event loop: the handler only writes the signal's number
// into a pipe, and the loop reads it. While a watcher lives, the signals it
// watches no longer end the process by themselves; when it goes, their
// former handling returns. One watcher at a time.
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(std::initializer_list<int> watched, QObject* parent = nullptr);
    ~SignalWatcher() override;

    // Whether the handlers are in place (the pipe could be made).
    bool isActive() const { return notifier_ != nullptr; }

signals:
    // One of the watched signals arrived (its number), once per arrival.
    void signalled(int number);

private:
    void readPipe();

    struct Previous;
    std::vector<Previous> previous_;
    QSocketNotifier* notifier_ = nullptr;
};

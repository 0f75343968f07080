// The Unix side of platform/signals.h: sigaction(2) and a self-pipe.
#include "platform/signals.h"

#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

// The header gives these numbers as plain ints, so that callers need not include signal.h; this
// check stops the build on a system that numbers them differently.
static_assert(InterruptSignal == SIGINT && TerminationSignal == SIGTERM && HangUpSignal == SIGHUP,
              "the termination signals' numbers are the system's");

namespace {

// The self-pipe's read end [0] and write end [1], at file scope because the handler cannot reach
// the watcher object; -1 while no watcher holds a pipe.
int pipeFds[2] = {-1, -1};

extern "C" void onSignal(int number)
{
    // write may change errno, and the interrupted code may be about to read it, so the handler
    // puts it back before returning.
    const int saved = errno;
    // Each arrival is one single-byte write, so the loop reads whole signal numbers.
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing else is safe here; a full pipe drops the signal, which only
    // happens when the loop has not read hundreds of them.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

void ignoreBrokenPipeSignal()
{
    ::signal(SIGPIPE, SIG_IGN);
}

struct SignalWatcher::Previous {
    int number;
    struct sigaction action;
};

SignalWatcher::SignalWatcher(std::initializer_list<int> watched, QObject* parent) : QObject(parent)
{
    // If a pipe already exists or pipe2 fails, notifier_ stays null and the watcher is inactive.
    // Non-blocking means the handler's write never stalls and readPipe's loop ends. Close-on-exec
    // means child processes do not inherit the pipe.
    if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeFds[0] = pipeFds[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalWatcher::readPipe);
    for (const int number : watched) {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART resumes system calls that the handler interrupted instead of failing them
        // with EINTR.
        action.sa_flags = SA_RESTART;
        Previous previous{number, {}};
        // Only signals whose handler was installed are remembered, so the destructor restores only
        // those.
        if (::sigaction(number, &action, &previous.action) == 0)
            previous_.push_back(previous);
    }
}

SignalWatcher::~SignalWatcher()
{
    // The former actions come back before the pipe is closed, so no handler is left to write to a
    // closed descriptor.
    for (const Previous& p : previous_)
        ::sigaction(p.number, &p.action, nullptr);
    if (notifier_) {
        delete notifier_;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        pipeFds[0] = pipeFds[1] = -1;
    }
}

void SignalWatcher::readPipe()
{
    unsigned char bytes[64];
    ssize_t n;
    // Reads until read returns 0 or -1 (EAGAIN on the empty non-blocking pipe), so every arrival
    // gathered between two notifications is emitted, in order.
    while ((n = ::read(pipeFds[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit signalled(bytes[i]);
}

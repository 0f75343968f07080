// The programming interface with a meter behind it, at the timing of a 9600
// baud line (10 bits a byte, B = 1041.67 us), on a pseudo-terminal: the other
// end of the line for bench_transfer.
//
// A pty passes bytes at once, so the line's time is played here: a byte read
// from the pty at t counts as received by the interface one byte time later
// (its own transmission); the interface's echo is written at t + 2B, the
// meter's answer at t + 3B, and the answers leave one after the other, each
// taking a byte time. The meter answers the start byte 0xA6 with 0xA6, frame
// bytes 1..32 with its sixteen stored words (low byte first) and frame bytes
// 33..64 with an echo, keeping them as its new words once all 32 are in (so a
// write's read-back agrees, as on a real unit); 100 ms of silence ends a frame
// (where the real meter is reset through its supply, which a pty cannot
// switch) and drops a write that is not complete.
//
// Output on stdout: first "pty <slave path> <real-time|normal>" (its own
// scheduling), then for every frame one line
// "frame <bytes in> <bytes out> <exchange us> <peer late max us> <reactions>"
// where the exchange runs from the reading of the first byte to the writing
// of the last answer, the peer's lateness is how much later than planned it
// wrote an answer, and the reactions (comma separated, us) are, for every
// byte after the first, the time from the writing of the last answer before
// it to its reading. Runs until it is terminated.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long long ByteNs = 10'000'000'000LL / 9600; // 1041666 ns
constexpr long long FrameSilenceNs = 100'000'000;
constexpr long long SpinNs = 150'000; // the last stretch before a due answer is waited out actively

constexpr std::array<uint16_t, 16> FactoryWords{0, 0,     8192,  2049,  128,   4,     4047,  4047,
                                                0, 10000, 12000, 10000, 12000, 12000, 12000, 1};

long long nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

struct Out {
    long long dueNs;
    uint8_t byte;
};

struct Frame {
    bool active = false;
    int in = 0;
    int out = 0;
    long long firstInNs = 0;
    long long lastOutNs = 0;
    long long lastActivityNs = 0;
    long long lateMaxNs = 0;
    std::vector<long long> reactionsNs;
};

class Meter {
public:
    // The meter's answer to one frame byte, if it gives one.
    bool take(uint8_t byte, uint8_t& answer)
    {
        if (pos_ == 0) {
            if (byte != 0xA6)
                return false;
            answer = 0xA6;
            pos_ = 1;
            return true;
        }
        const int k = pos_;
        if (k <= 32) {
            const uint16_t w = words_[size_t((k - 1) / 2)];
            answer = uint8_t((k - 1) % 2 == 0 ? (w & 0xFF) : (w >> 8));
        } else {
            incoming_[size_t(k - 33)] = byte;
            answer = byte;
            if (k == 64)
                for (size_t i = 0; i < words_.size(); ++i)
                    words_[i] = uint16_t(incoming_[2 * i] | (incoming_[2 * i + 1] << 8));
        }
        pos_ = k == 64 ? 0 : k + 1;
        return true;
    }
    void reset() { pos_ = 0; }

private:
    int pos_ = 0;
    std::array<uint16_t, 16> words_ = FactoryWords;
    std::array<uint8_t, 32> incoming_{};
};

} // namespace

int main()
{
    // Timed like hardware, as far as the machine allows: a real-time priority
    // where permitted, and no timer slack.
    sched_param priority{};
    priority.sched_priority = 10;
    const bool realTime = ::sched_setscheduler(0, SCHED_FIFO, &priority) == 0;
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return 1;
    const char* name = ::ptsname(master);
    if (!name)
        return 1;
    const std::string slavePath = name;
    // Held open for the whole run, so the master never sees a hang-up while the
    // program closes and reopens its port; raw, so nothing is echoed by the tty.
    const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave < 0)
        return 1;
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B9600);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    std::printf("pty %s %s\n", slavePath.c_str(), realTime ? "real-time" : "normal");
    std::fflush(stdout);

    Meter meter;
    Frame frame;
    std::deque<Out> pending;
    long long lineFreeNs = 0; // when the line towards the PC is free again

    auto report = [&] {
        std::string reactions;
        for (long long r : frame.reactionsNs) {
            if (!reactions.empty())
                reactions += ',';
            reactions += std::to_string((r + 500) / 1000);
        }
        std::printf("frame %d %d %lld %lld %s\n", frame.in, frame.out, (frame.lastOutNs - frame.firstInNs) / 1000,
                    frame.lateMaxNs / 1000, reactions.empty() ? "-" : reactions.c_str());
        std::fflush(stdout);
        frame = Frame{};
        meter.reset();
    };

    for (;;) {
        long long now = nowNs();
        while (!pending.empty() && pending.front().dueNs - SpinNs <= now) {
            while ((now = nowNs()) < pending.front().dueNs) {
            }
            const uint8_t b = pending.front().byte;
            if (::write(master, &b, 1) == 1) {
                const long long written = nowNs();
                frame.lateMaxNs = std::max(frame.lateMaxNs, written - pending.front().dueNs);
                frame.lastOutNs = written;
                frame.lastActivityNs = written;
                ++frame.out;
            }
            pending.pop_front();
            now = nowNs();
        }
        if (frame.active && pending.empty() && now - frame.lastActivityNs >= FrameSilenceNs) {
            report();
            continue;
        }

        long long waitNs = -1;
        if (!pending.empty())
            waitNs = std::max(0LL, pending.front().dueNs - SpinNs - now);
        else if (frame.active)
            waitNs = std::max(0LL, frame.lastActivityNs + FrameSilenceNs - now);
        timespec timeout{waitNs / 1'000'000'000LL, waitNs % 1'000'000'000LL};
        pollfd p{master, POLLIN, 0};
        const int ready = ::ppoll(&p, 1, waitNs < 0 ? nullptr : &timeout, nullptr);
        if (ready <= 0 || !(p.revents & POLLIN))
            continue;
        uint8_t buf[256];
        const ssize_t n = ::read(master, buf, sizeof buf);
        const long long t = nowNs();
        for (ssize_t i = 0; i < n; ++i) {
            if (!frame.active) {
                frame.active = true;
                frame.firstInNs = t;
            } else if (pending.empty() && frame.out > 0) {
                frame.reactionsNs.push_back(t - frame.lastOutNs);
            }
            ++frame.in;
            frame.lastActivityNs = t;
            // The byte is in at t + B; each answer needs a byte time of the line.
            long long due = std::max(t + 2 * ByteNs, lineFreeNs + ByteNs);
            pending.push_back({due, buf[i]});
            lineFreeNs = due;
            uint8_t answer;
            if (meter.take(buf[i], answer)) {
                due = std::max(t + 3 * ByteNs, lineFreeNs + ByteNs);
                pending.push_back({due, answer});
                lineFreeNs = due;
            }
        }
    }
    ::close(slave);
    return 0;
}

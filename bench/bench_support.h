#pragma once

// Helpers shared by the benchmarks: a private X server, child processes with
// their resource figures, line_peer as a child with its frame reports, and
// order statistics.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

inline long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The p-th percentile (0..100), nearest rank.
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t rank = size_t(p / 100.0 * double(v.size()) + 0.999999);
    rank = std::clamp<size_t>(rank, 1, v.size());
    return v[rank - 1];
}

inline const char* verdict(double ratio, double limit)
{
    return ratio <= limit ? "ok" : "OVER";
}

inline bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        const size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string full = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(full.c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// A private Xvfb server for the windows of this process and its children.
// Without Xvfb (or with QT_QPA_PLATFORM already set) the platform is left as
// it is, falling back to offscreen. describe() tells which one is in use.
class DisplaySession {
public:
    DisplaySession()
    {
        if (std::getenv("QT_QPA_PLATFORM") || !onPath("Xvfb")) {
            if (!std::getenv("QT_QPA_PLATFORM"))
                ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            description_ = std::string("platform ") + std::getenv("QT_QPA_PLATFORM");
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                              "1280x1024x24", "-nolisten",  "tcp",      "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        if (rc == 0) {
            pollfd p{fds[0], POLLIN, 0};
            char c;
            while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
                number += c;
        } else {
            pid_ = -1;
        }
        ::close(fds[0]);
        if (number.empty()) {
            stop();
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            description_ = "platform offscreen (Xvfb did not start)";
            return;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        description_ = "platform xcb on a private Xvfb :" + number;
    }
    ~DisplaySession() { stop(); }
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;

    const std::string& describe() const { return description_; }

private:
    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string description_;
};

struct ChildFigures {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0; // user + system
    double peakMiB = 0;
};

// Runs a program to its end with extra environment entries ("NAME=value"),
// its output discarded, and takes its wall time, CPU time and peak memory.
inline ChildFigures runChild(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                          [&](const std::string& x) { return x.rfind(name, 0) == 0; });
        if (!replaced)
            envStore.push_back(entry);
    }
    for (const std::string& x : extraEnv)
        envStore.push_back(x);
    std::vector<char*> envp;
    for (std::string& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildFigures f;
    pid_t pid = -1;
    const long long start = monotonicNs();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return f;
    int status = 0;
    rusage ru{};
    while (::wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    const long long end = monotonicNs();
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    f.wallMs = (end - start) / 1e6;
    f.cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    f.peakMiB = ru.ru_maxrss / 1024.0;
    return f;
}

// A fresh working folder holding an initdig.txt, as after an earlier run with
// the "20 mA" device on COM1, so the program starts the restored way, and a
// user configuration folder (config/, for XDG_CONFIG_HOME) whose port
// assignment leads both ports to a path that does not exist. Empty on failure.
inline std::string workingFolderWithSettings()
{
    char pattern[] = "/tmp/qmz-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return {};
    const std::string dir = pattern;
    const std::string file = dir + "/initdig.txt";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fputs("4824-1\r\nV0.3\r\nCOM1\r\n4\r\n1\r\n    0\r\n    0\r\n   20\r\n 2000\r\n   10\r\n"
                   "device on\r\nsignal on\r\n 2000\r\n 2000\r\ngwnorm\r\n+ / -\r\n\r\n\r\n\r\n",
                   f);
        std::fclose(f);
    }
    ::mkdir((dir + "/config").c_str(), 0700);
    ::mkdir((dir + "/config/QMZ4824").c_str(), 0700);
    if (FILE* f = std::fopen((dir + "/config/QMZ4824/QMZ4824.conf").c_str(), "w")) {
        std::fprintf(f, "[Ports]\nCOM1=%s/no-port\nCOM2=%s/no-port\n", dir.c_str(), dir.c_str());
        std::fclose(f);
    }
    return dir;
}

// Removes what workingFolderWithSettings() made (and an initdig.txt the
// program may have rewritten).
inline void removeWorkingFolder(const std::string& dir)
{
    if (dir.empty())
        return;
    ::unlink((dir + "/initdig.txt").c_str());
    ::unlink((dir + "/config/QMZ4824/QMZ4824.conf").c_str());
    ::rmdir((dir + "/config/QMZ4824").c_str());
    ::rmdir((dir + "/config").c_str());
    ::rmdir(dir.c_str());
}

// line_peer (the program at `path`) as a child process, its report lines
// read from a pipe; terminated when this ends.
class LinePeer {
public:
    LinePeer() = default;
    LinePeer(const LinePeer&) = delete;
    LinePeer& operator=(const LinePeer&) = delete;
    ~LinePeer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0)
            ::close(fd_);
    }

    // Starts it and takes its first line, the pty's path.
    bool start(const char* path)
    {
        int fds[2];
        // Close-on-exec, so peers started later do not hold this one's pipe.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        char* argv[] = {const_cast<char*>(path), nullptr};
        const int rc = posix_spawn(&pid_, path, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        fd_ = fds[0];
        if (rc != 0) {
            pid_ = -1;
            return false;
        }
        const std::string first = readLine(5000);
        if (first.rfind("pty ", 0) != 0)
            return false;
        const std::string rest = first.substr(4);
        pty_ = rest.substr(0, rest.find(' '));
        realTime_ = rest.find("real-time") != std::string::npos;
        return true;
    }
    const std::string& pty() const { return pty_; }
    bool realTime() const { return realTime_; }

    // One line of the peer's output, empty after timeoutMs without one.
    std::string readLine(int timeoutMs)
    {
        const long long end = monotonicNs() + timeoutMs * 1'000'000LL;
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            const long long left = (end - monotonicNs()) / 1'000'000;
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, int(left)) <= 0)
                return {};
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            buffer_.append(chunk, size_t(n));
        }
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    std::string pty_;
    bool realTime_ = false;
};

// One "frame" line of line_peer: bytes in and out, the exchange, the peer's
// lateness and the per-byte reactions, in ms.
struct PeerFrame {
    bool ok = false;
    int in = 0, out = 0;
    double exchangeMs = 0;
    double peerLateMaxMs = 0;
    std::vector<double> reactionsMs;
};

inline PeerFrame parsePeerFrame(const std::string& line)
{
    PeerFrame r;
    std::istringstream in(line);
    std::string word, reactions;
    long long exchangeUs = 0, lateUs = 0;
    if (!(in >> word >> r.in >> r.out >> exchangeUs >> lateUs >> reactions) || word != "frame")
        return r;
    r.ok = true;
    r.exchangeMs = exchangeUs / 1000.0;
    r.peerLateMaxMs = lateUs / 1000.0;
    std::istringstream list(reactions);
    std::string item;
    while (std::getline(list, item, ','))
        if (item != "-")
            r.reactionsMs.push_back(std::atof(item.c_str()) / 1000.0);
    return r;
}

// The first line of the machine's load (/proc/loadavg).
inline std::string loadAverage()
{
    std::string s;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        char buf[128] = {};
        if (std::fgets(buf, sizeof buf, f))
            s = buf;
        std::fclose(f);
    }
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

} // namespace bench

// Wake-ups of the idle program: starts it the restored way (its port on a
// pseudo-terminal that stays silent), lets its start-up timers run out, then
// counts for a few seconds how often any of its threads was switched in
// (voluntary and involuntary context switches, /proc/<pid>/task/*/status) and
// the CPU time it used. An idle program wakes up never.
// Usage: bench_idle [seconds watched, default 5]

#include "bench_support.h"

#include <dirent.h>

#include <fstream>
#include <sstream>

namespace {

// Context switches summed over every thread of the process.
long long contextSwitches(pid_t pid)
{
    long long sum = 0;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(taskDir.c_str());
    if (!dir)
        return -1;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream status(taskDir + "/" + e->d_name + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.find("ctxt_switches:") != std::string::npos)
                sum += std::atoll(line.substr(line.find(':') + 1).c_str());
    }
    ::closedir(dir);
    return sum;
}

int threadCount(pid_t pid)
{
    int n = 0;
    DIR* dir = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (!dir)
        return 0;
    while (dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.')
            ++n;
    ::closedir(dir);
    return n;
}

// User + system CPU time of the process in milliseconds.
double cpuMs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return (utime + stime) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::DisplaySession display;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || !::ptsname(master))
        return 1;
    const std::string pty = ::ptsname(master);
    const std::string dir = bench::workingFolderWithSettings();
    if (dir.empty() || ::chdir(dir.c_str()) != 0)
        return 1;

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        envStore.emplace_back(*e);
    envStore.push_back("QMZ4824_COM1=" + pty);
    envStore.push_back("XDG_CONFIG_HOME=" + dir + "/config");
    std::vector<char*> envp;
    for (std::string& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* args[] = {const_cast<char*>(QMZ4824_PROGRAM), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, QMZ4824_PROGRAM, &actions, nullptr, args, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return 1;

    // Start-up: the port opens at 200 ms, the signal line follows 500 ms later.
    ::sleep(3);
    const long long switchesBefore = contextSwitches(pid);
    const double cpuBefore = cpuMs(pid);
    ::sleep(unsigned(seconds));
    const long long switchesAfter = contextSwitches(pid);
    const double cpuAfter = cpuMs(pid);
    const int threads = threadCount(pid);

    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    ::close(master);
    bench::removeWorkingFolder(dir);

    if (switchesBefore < 0 || switchesAfter < 0) {
        std::printf("idle: the program ended early\n");
        return 1;
    }
    const long long wakeUps = switchesAfter - switchesBefore;
    std::printf("idle program (%s, its port on a silent pty), load %s\n", display.describe().c_str(),
                bench::loadAverage().c_str());
    std::printf("  %lld wake-ups in %d s over %d threads, %.0f ms CPU (limit 0 wake-ups: %s)\n", wakeUps, seconds,
                threads, cpuAfter - cpuBefore, wakeUps == 0 ? "ok" : "OVER");
    return 0;
}

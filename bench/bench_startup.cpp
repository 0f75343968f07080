// Start-up figures: how long building every window (with the settings file
// restored) takes until the main window is on screen, and what it costs in
// memory. Runs on whatever platform plugin is set (offscreen works).
#include "gui/application.h"
#include "link/clock.h"
#include "link/simulated_interface.h"
#include "gui/tform1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication qapp(argc, argv);
    const qint64 qtReady = sinceStart.nsecsElapsed();
    const long rssBefore = residentKiB();

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QFile init(QStringLiteral("initdig.txt"));
    if (init.open(QIODevice::WriteOnly))
        init.write("4824-1\r\nV0.3\r\nCOM1\r\n4\r\n1\r\n    0\r\n    0\r\n   20\r\n 2000\r\n   10\r\n"
                   "device on\r\nsignal on\r\n 2000\r\n 2000\r\ngwnorm\r\n+ / -\r\n\r\n\r\n\r\n");
    init.close();

    const int runs = 20;
    qint64 first = 0;
    qint64 total = 0;
    for (int i = 0; i < runs; ++i) {
        ManualClock clock;
        SimulatedInterface port(clock);
        QElapsedTimer t;
        t.start();
        Application app(clock, port);
        app.mainWindow().show();
        QCoreApplication::processEvents();
        const qint64 ns = t.nsecsElapsed();
        if (i == 0)
            first = ns;
        total += ns;
    }
    const long rssAfter = residentKiB();

    std::printf("QApplication ready:                 %8.2f ms after main()\n", qtReady / 1e6);
    std::printf("all windows built, main window shown: %6.2f ms (first), %.2f ms (mean of %d)\n", first / 1e6,
                total / 1e6 / runs, runs);
    std::printf("resident memory: %ld KiB before the windows, %ld KiB after %d start-ups\n", rssBefore, rssAfter,
                runs);
    return 0;
}

// Start-up as the user feels it: a cold process, from its launch to the first
// paint of its main window on the screen, against a bare Qt main window with a
// menu bar of the same size built by this benchmark (run with --bare-window).
// Both are started alternately, each run a new process that ends right after
// its first paint; the medians of wall time, CPU time (user + system, from
// wait4) and peak memory (ru_maxrss) are printed with their ratios.
//
// The program starts the restored way (an initdig.txt in its working folder,
// its ports assigned in a user configuration of its own); its port would open
// 200 ms after creation, on a path that leads nowhere.
// Usage: bench_startup [runs of each, default 15] [program, default the one
// built with this benchmark]

#include "bench_support.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

#include <climits>

namespace {

// The same end as the program's QMZ4824_BENCH_EXIT_AFTER_PAINT: the first paint
// of the exposed window, flushed, then the process ends without shutdown.
class ExitAfterFirstPaint final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && !armed_ && widget->windowHandle()
            && widget->windowHandle()->isExposed()) {
            armed_ = true;
            QTimer::singleShot(0, this, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool armed_ = false;
};

int bareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&Datei"));
    file->addAction(QStringLiteral("&Laden"));
    file->addAction(QStringLiteral("&Speichern"));
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"));
    QMenu* setup = window.menuBar()->addMenu(QStringLiteral("&Kommunikation"))->addMenu(QStringLiteral("&Setup"));
    setup->addAction(QStringLiteral("COM1"))->setCheckable(true);
    setup->addAction(QStringLiteral("COM2"))->setCheckable(true);
    window.menuBar()->addMenu(QStringLiteral("&Hilfe"))->addAction(QStringLiteral("&About"));
    window.setCentralWidget(new QWidget);
    // The program's main window: a 593 x 434 client area below the menu bar.
    window.setFixedSize(593, 434 + window.menuBar()->sizeHint().height());
    ExitAfterFirstPaint hook;
    window.installEventFilter(&hook);
    window.show();
    return app.exec();
}

struct Series {
    std::vector<double> wall, cpu, peak;
    int failed = 0;
    void add(const bench::ChildFigures& f)
    {
        if (!f.ok) {
            ++failed;
            return;
        }
        wall.push_back(f.wallMs);
        cpu.push_back(f.cpuMs);
        peak.push_back(f.peakMiB);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return bareWindow(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    bench::DisplaySession display;
    char self[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;
    const std::string dir = bench::workingFolderWithSettings();
    if (dir.empty() || ::chdir(dir.c_str()) != 0)
        return 1;

    const std::vector<std::string> bare{self, "--bare-window"};
    const std::vector<std::string> program{argc > 2 ? argv[2] : QMZ4824_PROGRAM};
    // The ports come from the user's port assignment, as without the
    // environment's QMZ4824_COM1/2 (which are cleared here).
    ::unsetenv("QMZ4824_COM1");
    ::unsetenv("QMZ4824_COM2");
    const std::vector<std::string> env{"QMZ4824_BENCH_EXIT_AFTER_PAINT=1", "XDG_CONFIG_HOME=" + dir + "/config"};
    // Warm the file cache and the font cache for both before measuring.
    for (int i = 0; i < 2; ++i) {
        bench::runChild(bare, env);
        bench::runChild(program, env);
    }
    Series b, p;
    for (int i = 0; i < runs; ++i) {
        // Alternate which one goes first, so neither always follows the other.
        if (i % 2 == 0) {
            b.add(bench::runChild(bare, env));
            p.add(bench::runChild(program, env));
        } else {
            p.add(bench::runChild(program, env));
            b.add(bench::runChild(bare, env));
        }
    }
    bench::removeWorkingFolder(dir);

    std::printf("start-up, cold process to the first painted main window: %d runs each, alternating (%s), "
                "load %s\n",
                runs, display.describe().c_str(), bench::loadAverage().c_str());
    if (b.failed || p.failed)
        std::printf("  failed runs: bare %d, program %d\n", b.failed, p.failed);
    if (b.wall.empty() || p.wall.empty())
        return 1;
    const double wb = bench::median(b.wall), wp = bench::median(p.wall);
    const double cb = bench::median(b.cpu), cp = bench::median(p.cpu);
    const double mb = bench::median(b.peak), mp = bench::median(p.peak);
    std::printf("  %-22s %9s %9s %10s\n", "median", "wall ms", "CPU ms", "peak MiB");
    std::printf("  %-22s %9.1f %9.1f %10.2f\n", "bare Qt main window", wb, cb, mb);
    std::printf("  %-22s %9.1f %9.1f %10.2f\n", argc > 2 ? "program" : "qmz4824", wp, cp, mp);
    std::printf("  %-22s %8.2fx %8.2fx %9.2fx   (limit 1.10x: %s, %s, %s)\n", "ratio", wp / wb, cp / cb, mp / mb,
                bench::verdict(wp / wb, 1.10), bench::verdict(cp / cb, 1.10), bench::verdict(mp / mb, 1.10));
    return 0;
}

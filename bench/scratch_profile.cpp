/*
 * Measures each stage of starting the program: the wall time, process CPU time and resident-memory
 * change between successive calls to mark, from creating QApplication to the main window being
 * exposed and painted. Setting BARE instead times a plain menu window of the same fixed size.
 * Setting SVGTEST also times parsing and rendering three pictures. The process leaves through
 * std::_Exit once the last stage is printed.
 */
#include "bench_support.h"
#include "gui/application.h"
#include "gui/tform1.h"
#include "gui/tqmzcom.h"
#include "gui/tqmz1help.h"
#include "gui/tqmz1about.h"
#include "gui/tcompreselect.h"
#include "gui/tprogramform.h"
#include "link/clock.h"
#include "link/real_serial_port.h"
#include "link/routed_serial_port.h"
#include "link/simulated_interface.h"
#include "link/transfer_state.h"
#include "link/line_control.h"
#include <QApplication>
#include <QSvgRenderer>
#include <QPainter>
#include "gui/pictures.h"
#include <QMainWindow>
#include <QMenuBar>
#include <QMenu>
#include <QElapsedTimer>
#include <QWindow>
#include <fstream>
// Reads the VmRSS line of /proc/self/status: substr(6) drops the "VmRSS:" label, and stol skips
// the blanks and stops at " kB". Returns 0 if the line is absent.
static long rss() { std::ifstream s("/proc/self/status"); std::string l; while (std::getline(s,l)) if (l.rfind("VmRSS:",0)==0) return std::stol(l.substr(6)); return 0; }
// The readings at the previous mark. Each mark prints its differences from them and then replaces
// them.
static QElapsedTimer T; static qint64 last; static long lastRss; static double lastCpu;
// Counts CPU time of the whole process, so the first reading already includes the work done before
// main.
static double cpuNow(){ timespec ts; clock_gettime(CLOCK_PROCESS_CPUTIME_ID,&ts); return ts.tv_sec*1e3+ts.tv_nsec/1e6; }
void mark(const char* what) { qint64 n = T.nsecsElapsed(); long r = rss(); double c = cpuNow(); std::printf("%-28s %7.2f ms cpu %7.2f ms %+6ld KiB\n", what, (n-last)/1e6, c-lastCpu, r-lastRss); last = n; lastRss = r; lastCpu = c; }
int main(int argc, char** argv) {
  T.start(); lastRss = rss(); lastCpu = cpuNow(); std::printf("before main: cpu %.2f ms\n", lastCpu);
  bench::DisplaySession* d = nullptr; (void)d;
  if (!getenv("DISPLAY") && !getenv("QT_QPA_PLATFORM")) d = new bench::DisplaySession;
  // The baseline is taken again, so starting the display session is not charged to the
  // QApplication stage.
  last = T.nsecsElapsed(); lastRss = rss();
  std::string dir = bench::workingFolderWithSettings(); chdir(dir.c_str());
  QApplication app(argc, argv); mark("QApplication");
  if (getenv("BARE")) {
    QMainWindow win; QMenu* file = win.menuBar()->addMenu("&Datei"); file->addAction("&Laden"); file->addAction("E&xit");
    win.menuBar()->addMenu("&Hilfe")->addAction("About"); win.setCentralWidget(new QWidget); win.setFixedSize(593, 434 + win.menuBar()->sizeHint().height());
    mark("bare window");
    win.show(); mark("show");
    // Blocks on events until the native window exists and is exposed, so "exposed" marks when the
    // window really appears.
    while (!(win.windowHandle() && win.windowHandle()->isExposed())) { app.processEvents(QEventLoop::WaitForMoreEvents); }
    // Stdio is flushed first because _Exit does not flush it. _Exit runs no destructors, so
    // teardown is never timed.
    mark("exposed"); app.processEvents(); mark("painted"); std::fflush(nullptr); std::_Exit(0);
  }
  RealClock clock; RealSerialPort real; SimulatedInterface sim(clock); RoutedSerialPort port(real, sim);
  TransferState st; LineControl lines(port); mark("ports");
  if (getenv("SVGTEST")) {
    initPictures(); mark("initPictures");
    { QSvgRenderer r(QStringLiteral(":/pictures/gwnorm.svg")); mark("svg parse gwnorm"); QPixmap pm(30,20); pm.fill(Qt::transparent); mark("pixmap"); QPainter p(&pm); mark("painter"); r.render(&p); mark("render gwnorm"); }
    { QSvgRenderer r(QStringLiteral(":/pictures/logo.svg")); mark("svg parse logo"); QPixmap pm(145,81); pm.fill(Qt::transparent); QPainter p(&pm); r.render(&p); mark("render logo"); }
    { QSvgRenderer r(QStringLiteral(":/pictures/digits.svg")); QPixmap pm(121,33); pm.fill(Qt::transparent); QPainter p(&pm); r.render(&p); mark("digits"); }
  }
  Application appl(clock, port); TForm1* f = &appl.mainWindow(); mark("Application");
  f->show(); mark("show");
  while (!(f->windowHandle() && f->windowHandle()->isExposed())) { app.processEvents(QEventLoop::WaitForMoreEvents); }
  mark("exposed");
  app.processEvents(); mark("painted");
  std::fflush(nullptr); std::_Exit(0);
}

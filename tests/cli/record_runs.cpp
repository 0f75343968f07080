// Writes a unit N times against the simulated meter on a manual clock, each
// run a full write command of the command line with its record in the
// history database given: one of the processes the history's load test
// starts at once.
//   record_runs DB_URL N
// Exit 0 when every run ended ok with its record; 1 and the failures on
// standard error otherwise.
#include "cli_fixture.h"
#include "link/simulated_interface.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: record_runs DB_URL N\n";
        return 2;
    }
    const QString url = args.at(1);
    const int runs = args.at(2).toInt();
    CliFixture f;
    SimulatedInterface sim(f.clock);
    const QString file = f.writeFile("unit.dig", unitFile());
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        const QString unit = QStringLiteral("P%1-%2").arg(QCoreApplication::applicationPid()).arg(i);
        const CliResult r = f.run({"write", file, "--port", "sim", "--db", url, "--unit", unit}, &sim);
        if (r.outcome != CliOutcome::Ok || r.record == 0) {
            ++failures;
            err << unit << ": " << outcomeName(r.outcome) << " " << r.message << '\n';
        }
    }
    return failures == 0 ? 0 : 1;
}

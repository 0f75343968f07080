#include "cli/run_progress.h"
#include "link/clock.h"

#include <QTest>
#include <QTextStream>

// What the command line tells on standard error while a run goes on, on the
// manual clock.
class TestRunProgress : public QObject {
    Q_OBJECT
private slots:
    void verboseNamesEveryPhaseWithItsTimes();
    void progressLineForStepsLongerThanASecond();
    void noProgressLineForShortStepsOrPrompts();
    void nothingWithoutEither();
};

void TestRunProgress::verboseNamesEveryPhaseWithItsTimes()
{
    ManualClock clock;
    QString text;
    QTextStream err(&text);
    RunProgress progress(clock, err, {.verbose = true, .progressLine = false});
    progress.progressed(RunPhase::Reading, 0);
    clock.advance(2000);
    progress.progressed(RunPhase::Reading, 50); // a transfer's gauge: no line
    clock.advance(1400);
    progress.progressed(RunPhase::WaitingToWrite, 0);
    clock.advance(1500);
    progress.finish();
    progress.finish();
    err.flush();
    QCOMPARE(text,
             QString::fromUtf8("qmz4824:   0.0 s  Gerät auslesen\n"
                               "qmz4824:   3.4 s  Messgerät ausschalten vor dem Schreiben (Gerät auslesen "
                               "dauerte 3.4 s)\n"
                               "qmz4824:   4.9 s  Ende (Messgerät ausschalten vor dem Schreiben dauerte 1.5 s)\n"));

    // A last step that ends within the tick it began is still named.
    text.clear();
    RunProgress quick(clock, err, {.verbose = true, .progressLine = false});
    quick.progressed(RunPhase::Reading, 0);
    clock.advance(3000);
    quick.progressed(RunPhase::Done, 0);
    quick.finish();
    err.flush();
    QVERIFY2(text.endsWith(QString::fromUtf8("qmz4824:   3.0 s  Ende (Messgerät neu starten dauerte 0.0 s)\n")),
             qPrintable(text));
}

void TestRunProgress::progressLineForStepsLongerThanASecond()
{
    ManualClock clock;
    QString text;
    QTextStream err(&text);
    RunProgress progress(clock, err, {.verbose = false, .progressLine = true});
    progress.progressed(RunPhase::Reading, 0);
    clock.advance(1000);
    err.flush();
    QCOMPARE(text, QString()); // a second is not longer than a second
    progress.progressed(RunPhase::Reading, 40);
    clock.advance(RunProgress::RefreshMs);
    err.flush();
    QCOMPARE(text, QString::fromUtf8("\r\033[KGerät auslesen ... 1.2 s   40 %"));
    text.clear();
    progress.progressed(RunPhase::Reading, 90); // written again at once
    err.flush();
    QCOMPARE(text, QString::fromUtf8("\r\033[KGerät auslesen ... 1.2 s   90 %"));
    text.clear();
    // The next phase clears the line before anything else is written.
    progress.progressed(RunPhase::Done, 0);
    err.flush();
    QCOMPARE(text, QStringLiteral("\r\033[K"));
    text.clear();
    clock.advance(1400); // the meter's restart: a step without a gauge
    err.flush();
    QVERIFY2(text.endsWith(QString::fromUtf8("\r\033[KMessgerät neu starten ... 1.4 s")), qPrintable(text));
    text.clear();
    progress.finish();
    clock.advance(5000);
    err.flush();
    QCOMPARE(text, QStringLiteral("\r\033[K"));
}

void TestRunProgress::noProgressLineForShortStepsOrPrompts()
{
    ManualClock clock;
    QString text;
    QTextStream err(&text);
    RunProgress progress(clock, err, {.verbose = false, .progressLine = true});
    progress.progressed(RunPhase::Writing, 0);
    clock.advance(800);
    progress.progressed(RunPhase::OffsetReading, 0); // the user is asked: no line over the prompt
    clock.advance(10000);
    progress.progressed(RunPhase::OffsetWriting, 0);
    clock.advance(900);
    progress.finish();
    err.flush();
    QCOMPARE(text, QString());
    QCOMPARE(clock.activeTimers(), 0);
}

void TestRunProgress::nothingWithoutEither()
{
    ManualClock clock;
    QString text;
    QTextStream err(&text);
    RunProgress progress(clock, err, {});
    progress.progressed(RunPhase::Reading, 0);
    clock.advance(5000);
    progress.progressed(RunPhase::Done, 0);
    progress.finish();
    err.flush();
    QCOMPARE(text, QString());
}

QTEST_GUILESS_MAIN(TestRunProgress)
#include "test_run_progress.moc"

// Process facts and reading a descriptor without waiting.
#include "platform/process.h"
#include "platform/terminal.h"

#include <QCoreApplication>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

class TestProcessTerminal : public QObject {
    Q_OBJECT
private slots:
    void processFacts()
    {
        QCOMPARE(currentProcessId(), QCoreApplication::applicationPid());
        QVERIFY(processIsAlive(currentProcessId()));
        QVERIFY(!processIsAlive(0));
        QVERIFY(!processIsAlive(-1));
        QVERIFY(processListed(currentProcessId()));
        QCOMPARE(processCommandName(currentProcessId()), QStringLiteral("platform_test_p")); // comm: 15 bytes
        QVERIFY(!processUserName().isEmpty());
    }

    // Nothing there yet, then bytes, then the end once the writer is gone.
    void readingWithoutWaiting()
    {
        int fds[2];
        QCOMPARE(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        char buffer[8];
        QCOMPARE(readFromDescriptor(fds[0], buffer, sizeof buffer), qint64(-1));
        QCOMPARE(::write(fds[1], "ab\n", 3), ssize_t(3));
        QCOMPARE(readFromDescriptor(fds[0], buffer, sizeof buffer), qint64(3));
        QCOMPARE(QByteArray(buffer, 3), QByteArray("ab\n"));
        ::close(fds[1]);
        QCOMPARE(readFromDescriptor(fds[0], buffer, sizeof buffer), qint64(0));
        ::close(fds[0]);
        QCOMPARE(readFromDescriptor(fds[0], buffer, sizeof buffer), qint64(0)); // an error ends the input too
    }
};

QTEST_GUILESS_MAIN(TestProcessTerminal)
#include "test_process_terminal.moc"

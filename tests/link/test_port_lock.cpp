// The lock every instance of the program respects on a device: taken and
// refused between ports of one process as between processes, kept for a
// whole run across the transfers' close and reopen, taken over when stale.
#include "link/port_lock.h"
#include "link/real_serial_port.h"
#include "pty_pair.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

QString ownCommandName()
{
    QFile comm("/proc/self/comm");
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}

QByteArray uucpPid(qint64 pid)
{
    return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The PID of a process that has ended.
qint64 endedPid()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForFinished(5000);
    return p.processId() > 0 ? p.processId() : 0;
}

} // namespace

class TestPortLock : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(lockDir_.isValid());
        qputenv("QMZ4824_LOCK_DIR", lockDir_.path().toLocal8Bit());
    }
    void cleanup() { qunsetenv("QMZ4824_LOCK_DIR"); }

    void lockFileNames_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("file");
        QTest::newRow("USB adapter") << "/dev/ttyUSB0"
                                     << "LCK..ttyUSB0.qmz4824";
        QTest::newRow("ACM adapter") << "/dev/ttyACM1"
                                     << "LCK..ttyACM1.qmz4824";
        QTest::newRow("no such device") << "/dev/ttyUSB9"
                                        << "LCK..ttyUSB9.qmz4824";
    }
    void lockFileNames()
    {
        QFETCH(QString, device);
        QFETCH(QString, file);
        QCOMPARE(PortLock::lockFileFor(device, "/run/lock"), "/run/lock/" + file);
    }

    // Another name of the device (a by-id link) locks the same file.
    void everyNameOfADeviceLocksOneFile()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        const QString link = lockDir_.filePath("usb-by-id-link");
        QVERIFY(QFile::link(pty.slavePath(), link));
        const QString file = PortLock::lockFileFor(pty.slavePath());
        QCOMPARE(QFileInfo(file).fileName(), "LCK.." + pty.slavePath().mid(5).replace('/', '_') + ".qmz4824");
        QCOMPARE(PortLock::lockFileFor(link), file);

        PortLock first;
        PortLock second;
        QCOMPARE(first.acquire(link), PortLock::Result::Held);
        QCOMPARE(readAll(file), uucpPid(QCoreApplication::applicationPid()));
        QCOMPARE(second.acquire(pty.slavePath()), PortLock::Result::Refused);
        QCOMPARE(second.holder().pid, QCoreApplication::applicationPid());
        QCOMPARE(second.holder().name, ownCommandName());
        QCOMPARE(first.acquire(pty.slavePath()), PortLock::Result::Held); // held already
        first.release();
        QVERIFY(!QFile::exists(file));
        QCOMPARE(second.acquire(pty.slavePath()), PortLock::Result::Held);
    }

    // A second port on the device is refused with the holder named, also
    // while the first has closed its port between two transfers of a run.
    void secondPortIsRefusedForTheWholeRun()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        QVERIFY(pty.holdSlave());
        RealSerialPort first;
        RealSerialPort second;
        for (RealSerialPort* port : {&first, &second}) {
            port->setDevicePath(pty.slavePath());
            QVERIFY(port->setDeviceName("COM1"));
        }
        const PortFailure busy = PortFailure::busy(pty.slavePath(), QCoreApplication::applicationPid(),
                                                   ownCommandName());

        QVERIFY(first.holdExclusive(true)); // the run begins before the port opens
        QVERIFY(!second.open());
        QCOMPARE(second.lastFailure(), busy);
        QVERIFY(first.open());
        first.close(); // the transfer's reset closes the port ...
        QVERIFY(!second.open());
        QCOMPARE(second.lastFailure(), busy);
        QVERIFY(!second.holdExclusive(true));
        QCOMPARE(second.lastFailure(), busy);
        QVERIFY(first.open());               // ... and reopens it
        QVERIFY(first.holdExclusive(false)); // the run ends with the port open
        QVERIFY(!second.open());
        first.close();
        QVERIFY(second.open());
        QVERIFY(second.isOpen());
        QVERIFY(!first.open());
        QCOMPARE(first.lastFailure(), busy);
    }

    // The flock decides, not the PID in the file: a file that nobody holds
    // locked is taken over, whatever it says.
    void staleLockIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("PID of an ended process") << uucpPid(endedPid());
        QTest::newRow("PID given to another process") << uucpPid(1);
        QTest::newRow("left empty") << QByteArray();
        QTest::newRow("no number") << QByteArray("garbage\n");
    }
    void staleLockIsTakenOver()
    {
        QFETCH(QByteArray, content);
        const QString device = "/dev/ttyUSB7";
        const QString file = PortLock::lockFileFor(device);
        QFile stale(file);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(content);
        stale.close();

        PortLock lock;
        QCOMPARE(lock.acquire(device), PortLock::Result::Held);
        QCOMPARE(readAll(file), uucpPid(QCoreApplication::applicationPid()));
        lock.release();
        QVERIFY(!QFile::exists(file));
    }

    // A holder that has ended is never named: its PID may be someone else's.
    void holderOfAFileWithoutARunningProcessIsUnknown()
    {
        const QString file = lockDir_.filePath("LCK..ttyUSB5.qmz4824");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(uucpPid(endedPid()));
        f.close();
        QCOMPARE(PortLock::holderOf(file).pid, 0);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(uucpPid(QCoreApplication::applicationPid()));
        f.close();
        QCOMPARE(PortLock::holderOf(file).pid, QCoreApplication::applicationPid());
        QCOMPARE(PortLock::holderOf(file).name, ownCommandName());
    }

    // No lock file can be made: the port is used as before, unlocked.
    void aFolderWithoutLocksLeavesThePortUsable()
    {
        qputenv("QMZ4824_LOCK_DIR", lockDir_.filePath("missing").toLocal8Bit());
        PtyPair pty;
        QVERIFY(pty.isValid());
        RealSerialPort port;
        port.setDevicePath(pty.slavePath());
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.holdExclusive(true));
        QVERIFY(port.open());
        PortLock lock;
        QCOMPARE(lock.acquire(pty.slavePath()), PortLock::Result::Unavailable);
        QVERIFY(!lock.error().isEmpty());
    }

private:
    QTemporaryDir lockDir_;
};

QTEST_GUILESS_MAIN(TestPortLock)
#include "test_port_lock.moc"

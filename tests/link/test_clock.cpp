/*
 * Checks the ManualClock and its OneShotTimers on virtual time only. A timer fires only when
 * advance() carries time past its due moment, and timers fire in due order. A restart from inside
 * a timeout counts a full interval from that moment. A stopped timer, or one destroyed with its
 * owner, never fires. A call queued from a timeout runs while now() still reads the timeout's
 * moment.
 */
#include "link/clock.h"

#include <QCoreApplication>
#include <QTest>

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void firesInDueOrderAndOnlyOnce()
    {
        ManualClock clock;
        QObject owner;
        OneShotTimer* a = clock.createTimer(300, &owner);
        OneShotTimer* b = clock.createTimer(200, &owner);
        QStringList fired;
        connect(a, &OneShotTimer::timeout, [&] { fired << QString("a@%1").arg(clock.now()); });
        connect(b, &OneShotTimer::timeout, [&] {
            fired << QString("b@%1").arg(clock.now());
            b->start(); // a chained restart gets a full interval from now
        });
        a->start();
        b->start();
        // 199 stops one short of b's due time of 200, so nothing may have fired yet.
        clock.advance(199);
        QVERIFY(fired.isEmpty());
        // Time ends at 600: b fires at 200, a at 300, and b, restarted each time, at 400 and 600;
        // its restart at 600 leaves it due at 800.
        clock.advance(401);
        QCOMPARE(fired, (QStringList{"b@200", "a@300", "b@400", "b@600"}));
        QVERIFY(b->isActive());
        // 200 is what is left from now at 600 to b's next timeout at 800.
        QCOMPARE(clock.nextDue(), 200);
    }

    void stoppedTimerDoesNotFireAndDestroyedTimerIsForgotten()
    {
        ManualClock clock;
        auto* owner = new QObject;
        OneShotTimer* t = clock.createTimer(10, owner);
        int count = 0;
        connect(t, &OneShotTimer::timeout, [&] { ++count; });
        t->start();
        t->stop();
        clock.advance(50);
        QCOMPARE(count, 0);
        t->start();
        // The running timer dies with its owner; the clock must forget it rather than fire a freed
        // object.
        delete owner;
        clock.advance(50);
        QCOMPARE(count, 0);
        QCOMPARE(clock.activeTimers(), 0);
    }

    void queuedSignalsRunAtTheMomentOfTheTimeout()
    {
        ManualClock clock;
        QObject owner;
        OneShotTimer* t = clock.createTimer(5, &owner);
        qint64 seenAt = -1;
        connect(t, &OneShotTimer::timeout, [&] {
            QMetaObject::invokeMethod(
                &owner, [&] { seenAt = clock.now(); }, Qt::QueuedConnection);
        });
        t->start();
        clock.advance(100);
        // 5 rather than 100: the queued call must have run before advance() moved past the
        // timeout.
        QCOMPARE(seenAt, 5);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "test_clock.moc"

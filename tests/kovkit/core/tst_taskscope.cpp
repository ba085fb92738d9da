#include "asynctest.h"
#include "core/asyncqueue.h"
#include "core/taskscope.h"
#include "fakeclock.h"
#include "testmain.h"

#include <QTest>

namespace kov::tst_taskscope {

using namespace Qt::StringLiterals;
using kov::test::drainEventLoop;
using kov::test::FakeClock;
using kov::test::runTask;
using namespace std::chrono_literals;

namespace {

// Marks its flag when the coroutine frame that holds it is freed.
struct FrameProbe
{
    bool *freed;
    ~FrameProbe() { *freed = true; }
};

QCoro::Task<> waitAtGate(const Gate &gate, CancelToken cancel, bool *freed, QString *ended)
{
    const FrameProbe probe{freed};
    try {
        co_await gate.wait(cancel);
        *ended = u"opened"_s;
    } catch (const CancelledError &) {
        *ended = u"cancelled"_s;
        throw;
    }
}

// A command's work whose value nobody reads ("did it save").
QCoro::Task<bool> valueAtGate(const Gate &gate, CancelToken cancel, bool *freed, QString *ended)
{
    co_await waitAtGate(gate, std::move(cancel), freed, ended);
    co_return true;
}

// Lets queued work (a cancelled wait resuming) run, without waiting for any real time.
void processQueued()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestTaskScope : public QObject
{
    Q_OBJECT

private slots:
    // However the scope's tasks are stopped, each one ends with CancelledError and its frame is freed,
    // although what it waits for never comes.
    void endingTheScopeCancelsAndFreesEveryTask_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("scope destroyed") << true;
        QTest::newRow("cancelAll") << false;
    }
    void endingTheScopeCancelsAndFreesEveryTask()
    {
        QFETCH(bool, destroy);
        const Gate never;
        bool firstFreed = false;
        bool secondFreed = false;
        QString firstEnded;
        QString secondEnded;
        auto scope = std::make_unique<TaskScope>();
        scope->spawn(waitAtGate(never, scope->token(), &firstFreed, &firstEnded));
        scope->spawn(waitAtGate(never, scope->token(), &secondFreed, &secondEnded));
        QCOMPARE(scope->running(), 2);

        if (destroy)
            scope.reset();
        else
            scope->cancelAll();
        // Cancelling never resumes a task inside the cancelling code.
        QVERIFY(firstEnded.isEmpty());
        drainEventLoop();
        QCOMPARE(firstEnded, u"cancelled"_s);
        QCOMPARE(secondEnded, u"cancelled"_s);
        QVERIFY(firstFreed);
        QVERIFY(secondFreed);
        if (!destroy)
            QCOMPARE(scope->running(), 0);
    }

    // A task of a value goes in a scope, or runs detached, as any task: to its end, or until the scope ends it.
    void aTaskOfAValueRunsLikeAnyTask_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("ended");
        QTest::newRow("spawned, runs to its end") << u"opened"_s << u"opened"_s;
        QTest::newRow("spawned, cancelled by its scope") << u"cancelled"_s << u"cancelled"_s;
        QTest::newRow("detached, runs to its end") << u"detached"_s << u"opened"_s;
    }
    void aTaskOfAValueRunsLikeAnyTask()
    {
        QFETCH(QString, how);
        QFETCH(QString, ended);
        Gate gate;
        bool freed = false;
        QString seen;
        TaskScope scope;
        if (how == u"detached") {
            runDetached(valueAtGate(gate, {}, &freed, &seen));
        } else {
            scope.spawn(valueAtGate(gate, scope.token(), &freed, &seen));
            QCOMPARE(scope.running(), 1);
        }
        if (how == u"cancelled")
            scope.cancelAll();
        else
            gate.open();
        drainEventLoop();
        QCOMPARE(seen, ended);
        QVERIFY(freed);
        QCOMPARE(scope.running(), 0);
    }

    void tasksSpawnedAfterCancelAllRun()
    {
        TaskScope scope;
        scope.cancelAll();
        Gate gate;
        bool freed = false;
        QString ended;
        scope.spawn(waitAtGate(gate, scope.token(), &freed, &ended));
        gate.open();
        QVERIFY(ended.isEmpty()); // never inside open()
        drainEventLoop();
        QCOMPARE(ended, u"opened"_s);
        QVERIFY(freed);
        QCOMPARE(scope.running(), 0);
    }

    void gateWaitEndsByOpeningCancelOrAbandonment_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("opened") << u"open"_s << u"opened"_s;
        QTest::newRow("cancelled") << u"cancel"_s << u"cancelled"_s;
        QTest::newRow("gate gone unopened") << u"destroy"_s << u"cancelled"_s;
    }
    void gateWaitEndsByOpeningCancelOrAbandonment()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        auto gate = std::make_unique<Gate>();
        CancelSource cancel;
        bool freed = false;
        QString ended;
        TaskScope scope;
        scope.spawn(waitAtGate(*gate, cancel.token(), &freed, &ended));
        if (how == u"open")
            gate->open();
        else if (how == u"cancel")
            cancel.cancel();
        else
            gate.reset();
        QVERIFY(ended.isEmpty());
        drainEventLoop();
        QCOMPARE(ended, expected);
        QVERIFY(freed);
        // An open gate lets every later wait through at once.
        if (how == u"open")
            runTask(gate->wait());
    }

    void queueDeliversInOrderThenItsEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("finished") << u"finish"_s << QStringList{u"a"_s, u"b"_s, u"end"_s};
        QTest::newRow("failed") << u"fail"_s << QStringList{u"a"_s, u"b"_s, u"error"_s, u"end"_s};
        QTest::newRow("closed") << u"close"_s << QStringList{u"end"_s};
        // A wait that outlives its queue ends; the consumer may ask nothing more.
        QTest::newRow("let go while waiting") << u"destroy"_s << QStringList{u"end"_s};
    }
    void queueDeliversInOrderThenItsEnd()
    {
        QFETCH(QString, end);
        QFETCH(QStringList, expected);
        auto queue = std::make_unique<AsyncQueue<QString>>();
        const AsyncQueue<QString> *asked = queue.get();
        QStringList seen;
        bool freed = false;
        auto consume = [](const AsyncQueue<QString> &queue, QStringList &seen, bool *freed) -> QCoro::Task<> {
            const FrameProbe probe{freed};
            // Spawned before anything is there: the consumer parks first. It stops at the end: a queue let
            // go of may be asked no more.
            while (seen.isEmpty() || seen.last() != u"end"_s) {
                try {
                    const std::optional<QString> item = co_await queue.next();
                    seen.append(item.value_or(u"end"_s));
                } catch (const std::runtime_error &) {
                    seen.append(u"error"_s);
                }
            }
        };
        TaskScope scope;
        scope.spawn(consume(*asked, seen, &freed));
        if (end != u"destroy") {
            queue->push(u"a"_s);
            queue->push(u"b"_s);
        }
        QVERIFY(seen.isEmpty()); // never inside push()
        if (end == u"finish")
            queue->finish();
        else if (end == u"fail")
            queue->fail(std::make_exception_ptr(std::runtime_error("broken")));
        else if (end == u"close")
            queue->close();
        else
            queue.reset();
        drainEventLoop();
        QCOMPARE(seen, expected);
        QVERIFY(freed);
    }

    void queueWaitCancelledEndsWithCancelledError()
    {
        const AsyncQueue<int> queue;
        CancelSource cancel;
        bool cancelled = false;
        auto consume = [](const AsyncQueue<int> &queue, CancelToken token, bool &cancelled) -> QCoro::Task<> {
            try {
                co_await queue.next(token);
            } catch (const CancelledError &) {
                cancelled = true;
            }
        };
        TaskScope scope;
        scope.spawn(consume(queue, cancel.token(), cancelled));
        cancel.cancel();
        QVERIFY(!cancelled);
        drainEventLoop();
        QVERIFY(cancelled);
        // An item pushed later stays for the next consumer.
        queue.push(7);
        QCOMPARE(runTask(queue.next()), std::optional(7));
    }

    void slotRunsItsBodyAtOnceAndKeepsCapturesAlive()
    {
        FakeClock clock;
        QStringList log;
        TaskScope scope;
        TaskScope::Slot slot(scope);
        slot.start([sleep = clock.sleepFunction(), &log, text = u"captured"_s](CancelToken cancel) -> QCoro::Task<> {
            log << u"started"_s;
            co_await sleep(1s, cancel);
            log << text;
        });
        QCOMPARE(log, QStringList{u"started"_s});
        QVERIFY(slot.isRunning());
        QCOMPARE(scope.running(), 1);
        clock.advance(1s);
        QCOMPARE(log, (QStringList{u"started"_s, u"captured"_s}));
        QVERIFY(!slot.isRunning());
        QCOMPARE(scope.running(), 0);
    }

    // However the slot's task is stopped, it ends with CancelledError on a later turn, never inside the
    // cancelling call, and never goes on when its wait would have ended.
    void slotCancelEndsTheBodyWithCancelledError_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << u"cancel"_s;
        QTest::newRow("destroy") << u"destroy"_s;
        QTest::newRow("restart") << u"restart"_s;
        QTest::newRow("scope cancelAll") << u"cancelAll"_s;
        QTest::newRow("scope destroyed") << u"scope"_s;
    }

    void slotCancelEndsTheBodyWithCancelledError()
    {
        QFETCH(QString, how);
        FakeClock clock;
        QStringList log;
        auto scope = std::make_unique<TaskScope>();
        auto slot = std::make_unique<TaskScope::Slot>(*scope);
        slot->start([sleep = clock.sleepFunction(), &log](CancelToken cancel) -> QCoro::Task<> {
            try {
                co_await sleep(1h, cancel);
                log << u"slept"_s;
            } catch (const CancelledError &) {
                log << u"cancelled"_s;
                throw;
            }
        });
        if (how == u"cancel"_s) {
            slot->cancel();
            QVERIFY(slot->isCancelled());
        } else if (how == u"destroy"_s) {
            slot.reset();
        } else if (how == u"restart"_s) {
            slot->start([](CancelToken) -> QCoro::Task<> { co_return; });
        } else if (how == u"cancelAll"_s) {
            scope->cancelAll();
            QVERIFY(slot->isCancelled());
        } else {
            scope.reset();
        }
        QVERIFY(log.isEmpty()); // ends on a later turn, not inside cancel()
        processQueued();
        QCOMPARE(log, QStringList{u"cancelled"_s});
        if (slot)
            QVERIFY(!slot->isRunning());
        clock.advance(2h);
        QCOMPARE(log, QStringList{u"cancelled"_s});
    }
};

} // namespace kov::tst_taskscope

KOVS_TEST_GUILESS_MAIN(kov::tst_taskscope::TestTaskScope);
#include "tst_taskscope.moc"

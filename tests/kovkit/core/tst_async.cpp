#include "asynctest.h"
#include "core/async.h"
#include "fakeclock.h"
#include "testmain.h"

#include <QTest>

namespace kov::tst_async {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using kov::test::FakeClock;
using kov::test::runTask;

namespace {

// Lets queued work (a cancelled wait resuming) run, without waiting for any real time.
void processQueued()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestAsync : public QObject
{
    Q_OBJECT

private slots:
    void cancelSourceCallsEachCallbackOnceInOrder()
    {
        CancelSource source;
        const CancelToken token = source.token();
        QStringList calls;
        auto first = token.onCancel([&] { calls << u"first"_s; });
        auto dropped = token.onCancel([&] { calls << u"dropped"_s; });
        auto second = token.onCancel([&] { calls << u"second"_s; });
        dropped.reset();

        QVERIFY(!token.isCancelled());
        source.cancel();
        source.cancel();
        QVERIFY(token.isCancelled());
        QCOMPARE(calls, (QStringList{u"first"_s, u"second"_s}));

        // Registering on a cancelled token calls back at once.
        auto late = token.onCancel([&] { calls << u"late"_s; });
        QCOMPARE(calls.last(), u"late"_s);
        QVERIFY_THROWS_EXCEPTION(CancelledError, token.throwIfCancelled());
    }

    void defaultTokenIsNeverCancelled()
    {
        const CancelToken token;
        bool called = false;
        auto registration = token.onCancel([&] { called = true; });
        QVERIFY(!token.isCancelled());
        token.throwIfCancelled();
        QVERIFY(!called);
    }

    void realSleepCancelledBeforeItStartsThrowsAtOnce()
    {
        CancelSource source;
        source.cancel();
        QVERIFY_THROWS_EXCEPTION(CancelledError, runTask(sleepFor(1h, source.token())));
    }

    void realSleepCancelledWhileWaitingEndsOnTheNextTurn()
    {
        CancelSource source;
        bool ended = false;
        bool cancelled = false;
        auto body = [](CancelToken cancel, bool &ended, bool &cancelled) -> QCoro::Task<> {
            try {
                co_await sleepFor(1h, cancel);
            } catch (const CancelledError &) {
                cancelled = true;
            }
            ended = true;
        };
        const QCoro::Task<> running = body(source.token(), ended, cancelled);
        QVERIFY(!ended);
        source.cancel();
        QVERIFY(!ended); // cancel() never resumes the task itself
        processQueued();
        QVERIFY(ended);
        QVERIFY(cancelled);
    }

    void realSleepOfNothingReturnsAtOnce()
    {
        runTask(sleepFor(0ms, {}));
        runTask(sleepFor(-5ms, {}));
    }

    void fakeClockResumesSleepsInDeadlineOrder()
    {
        FakeClock clock;
        const Sleep sleep = clock.sleepFunction();
        QStringList order;
        QList<qint64> seenAt;
        auto sleeper = [](Sleep sleep, FakeClock &clock, std::chrono::milliseconds duration, QString name,
                          QStringList &order, QList<qint64> &seenAt) -> QCoro::Task<> {
            co_await sleep(duration, {});
            order << name;
            seenAt << clock.elapsed().count();
        };
        const QCoro::Task<> c = sleeper(sleep, clock, 300ms, u"c"_s, order, seenAt);
        const QCoro::Task<> a1 = sleeper(sleep, clock, 100ms, u"a1"_s, order, seenAt);
        const QCoro::Task<> b = sleeper(sleep, clock, 200ms, u"b"_s, order, seenAt);
        const QCoro::Task<> a2 = sleeper(sleep, clock, 100ms, u"a2"_s, order, seenAt);
        QCOMPARE(clock.pendingSleeps(), 4);
        QVERIFY(order.isEmpty());

        clock.advance(99ms);
        QVERIFY(order.isEmpty());
        clock.advance(1ms);
        QCOMPARE(order, (QStringList{u"a1"_s, u"a2"_s}));
        clock.advance(1000ms);
        QCOMPARE(order, (QStringList{u"a1"_s, u"a2"_s, u"b"_s, u"c"_s}));
        QCOMPARE(seenAt, (QList<qint64>{100, 100, 200, 300}));
        QCOMPARE(clock.elapsed(), 1100ms);
        QCOMPARE(clock.now(), FakeClock().now().addMSecs(1100));
        QCOMPARE(clock.requestedSleeps(), (QList<std::chrono::milliseconds>{300ms, 100ms, 200ms, 100ms}));
    }

    void fakeClockResumesSleepsBegunWithinTheSameSpan()
    {
        FakeClock clock;
        int rounds = 0;
        auto loop = [](Sleep sleep, int &rounds) -> QCoro::Task<> {
            for (int i = 0; i < 3; ++i) {
                co_await sleep(100ms, {});
                ++rounds;
            }
        };
        const QCoro::Task<> running = loop(clock.sleepFunction(), rounds);
        clock.advance(250ms);
        QCOMPARE(rounds, 2);
        clock.advance(50ms);
        QCOMPARE(rounds, 3);
        QCOMPARE(clock.pendingSleeps(), 0);
    }

    void fakeClockCancelledSleepThrowsOnTheNextTurn()
    {
        FakeClock clock;
        CancelSource source;
        bool cancelled = false;
        auto body = [](Sleep sleep, CancelToken cancel, bool &cancelled) -> QCoro::Task<> {
            try {
                co_await sleep(1h, cancel);
            } catch (const CancelledError &) {
                cancelled = true;
            }
        };
        const QCoro::Task<> running = body(clock.sleepFunction(), source.token(), cancelled);
        source.cancel();
        QCOMPARE(clock.pendingSleeps(), 0);
        QVERIFY(!cancelled);
        processQueued();
        QVERIFY(cancelled);

        // A sleep asked for with a cancelled token never waits.
        QVERIFY_THROWS_EXCEPTION(CancelledError, runTask(clock.sleepFunction()(1s, source.token())));
    }
};

} // namespace kov::tst_async

KOVS_TEST_GUILESS_MAIN(kov::tst_async::TestAsync);
#include "tst_async.moc"

#include "conversation/readreporter.h"

#include "asynctest.h"
#include "fakeclock.h"
#include "fakereadapi.h"
#include "testmain.h"

#include <QTest>

namespace tst_readreporter {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kov;

namespace {

struct Fixture
{
    kov::test::FakeClock clock;
    std::shared_ptr<kov::test::FakeReadAPI> api = std::make_shared<kov::test::FakeReadAPI>();
    bool canSend = true;
    QList<qint64> advanced;
    QList<ReadState> states;
    QList<Failure> errors;
    std::unique_ptr<ReadReporter> reporter;

    Fixture()
    {
        ReadReporter::Services services;
        services.canSend = [this] { return canSend; };
        services.sleep = clock.sleepFunction();
        services.now = clock.nowFunction();
        services.send = [api = api](qint64 position, CancelToken cancel) {
            return api->markRead(u"c1"_s, position, std::move(cancel));
        };
        reporter = std::make_unique<ReadReporter>(std::move(services));
        reporter->onPositionAdvanced = [this](qint64 position) { advanced.append(position); };
        reporter->onState = [this](const ReadState &state) { states.append(state); };
        reporter->onError = [this](const Failure &failure) { errors.append(failure); };
    }

    void accept(std::optional<qint64> lastRead = std::nullopt)
    {
        api->answer(u"markRead"_s, ReadState{u"c1"_s, lastRead, std::nullopt, std::nullopt});
    }
    void view()
    {
        reporter->setOpen(true);
        reporter->setActive(true);
    }
    QList<qint64> reported() const
    {
        QList<qint64> sequences;
        for (const auto &call : api->callsOf(u"markRead"_s))
            sequences.append(call.arguments.value(u"sequence"_s).toInteger());
        return sequences;
    }
};

} // namespace

class TestReadReporter : public QObject
{
    Q_OBJECT

private slots:
    // Only an open screen in the active window moves the position; becoming active picks up what is visible.
    void positionNeedsAnOpenScreenInTheActiveWindow_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("active");
        QTest::addColumn<qint64>("position");
        QTest::newRow("closed, inactive") << false << false << qint64(0);
        QTest::newRow("open, inactive") << true << false << qint64(0);
        QTest::newRow("closed, active") << false << true << qint64(0);
        QTest::newRow("open and active") << true << true << qint64(7);
    }
    void positionNeedsAnOpenScreenInTheActiveWindow()
    {
        QFETCH(bool, open);
        QFETCH(bool, active);
        QFETCH(qint64, position);
        Fixture f;
        f.accept();
        f.reporter->setOpen(open);
        f.reporter->noteVisible(7);
        f.reporter->setActive(active);
        QCOMPARE(f.reporter->position(), position);
        QCOMPARE(f.reporter->isViewing(), open && active);
        QCOMPARE(f.reported(), position ? QList<qint64>{7} : QList<qint64>{});
        QCOMPARE(f.advanced, position ? QList<qint64>{7} : QList<qint64>{});
    }

    void activatingLaterReportsWhatIsVisible()
    {
        Fixture f;
        f.accept();
        f.reporter->setOpen(true);
        f.reporter->noteVisible(4);
        f.reporter->noteVisible(9);
        QVERIFY(f.reported().isEmpty());
        f.reporter->setActive(true);
        QCOMPARE(f.reported(), QList<qint64>{9});
        QCOMPARE(f.reporter->serverPosition(), 9);
        QVERIFY(!f.reporter->hasPending());
    }

    void rowsLeavingTheViewNeverLowerThePosition()
    {
        Fixture f;
        f.accept();
        f.view();
        f.reporter->noteVisible(10);
        f.reporter->noteHidden(10);
        f.reporter->noteVisible(4);
        QCOMPARE(f.reporter->position(), 10);
        QCOMPARE(f.advanced, QList<qint64>{10});
    }

    // A second advance within the interval waits out the rest of it, to the millisecond, then goes out.
    void reportsAreSpacedByTheInterval()
    {
        Fixture f;
        f.accept();
        f.accept();
        f.view();
        f.reporter->noteVisible(5);
        QCOMPARE(f.reported(), QList<qint64>{5});
        f.clock.advance(300ms);
        f.reporter->noteVisible(6);
        QCOMPARE(f.reported(), QList<qint64>{5});
        QCOMPARE(f.clock.requestedSleeps(), QList<std::chrono::milliseconds>{700ms});
        f.clock.advance(699ms);
        QCOMPARE(f.reported(), QList<qint64>{5});
        f.clock.advance(1ms);
        QCOMPARE(f.reported(), (QList<qint64>{5, 6}));
        QCOMPARE(f.reporter->serverPosition(), 6);
    }

    // Going inactive flushes at once: the waiting timer is dropped and the position goes out now.
    void flushDoesNotWaitForTheInterval()
    {
        Fixture f;
        f.accept();
        f.accept();
        f.view();
        f.reporter->noteVisible(5);
        f.reporter->noteVisible(6);
        QCOMPARE(f.clock.pendingSleeps(), 1);
        f.reporter->setActive(false);
        QCOMPARE(f.reported(), (QList<qint64>{5, 6}));
        kov::test::drainEventLoop();
        QCOMPARE(f.clock.pendingSleeps(), 0);
    }

    // Closing the screen while a report is on its way sends the newer position as soon as that report ends.
    void aFlushDuringAReportFollowsIt()
    {
        Fixture f;
        f.api->hold(u"markRead"_s);
        f.accept();
        f.accept();
        f.view();
        f.reporter->noteVisible(5);
        f.reporter->noteVisible(8);
        f.reporter->setOpen(false);
        QCOMPARE(f.reported(), QList<qint64>{5});
        f.api->release(u"markRead"_s);
        kov::test::drainEventLoop();
        QCOMPARE(f.reported(), (QList<qint64>{5, 8}));
        QCOMPARE(f.clock.elapsed(), 0ms);
        QCOMPARE(f.reporter->serverPosition(), 8);
    }

    // The service may know a later read position than the one reported; nothing at or below it goes out.
    void theServiceAnswerRaisesTheKnownPosition()
    {
        Fixture f;
        f.accept(15);
        f.view();
        f.reporter->noteVisible(12);
        QCOMPARE(f.reporter->serverPosition(), 15);
        QCOMPARE(f.states.size(), 1);
        f.clock.advance(2s);
        f.reporter->noteVisible(14);
        f.reporter->flush();
        QCOMPARE(f.reported(), QList<qint64>{12});
        QVERIFY(!f.reporter->hasPending());
    }

    // A lost network or a cancelled report is tried again once the connection returns; a refusal is final for
    // that position, and only the refusal reaches the error hook.
    void failedReports_data()
    {
        QTest::addColumn<int>("failure"); // 0 network, 1 cancelled, 2 refused
        QTest::addColumn<QList<qint64>>("afterRestore");
        QTest::addColumn<int>("errors");
        QTest::newRow("network") << 0 << QList<qint64>{40, 40} << 0;
        QTest::newRow("cancelled") << 1 << QList<qint64>{40, 40} << 0;
        QTest::newRow("refused") << 2 << QList<qint64>{40} << 1;
    }
    void failedReports()
    {
        QFETCH(int, failure);
        QFETCH(QList<qint64>, afterRestore);
        QFETCH(int, errors);
        Fixture f;
        if (failure == 0)
            f.api->fail(u"markRead"_s, APIError::network(u"offline"_s));
        else if (failure == 1)
            f.api->fail(u"markRead"_s, CancelledError());
        else
            f.api->fail(u"markRead"_s, APIError::server(APIErrorCode::conflict, u"no"_s, {}, {}, 409, {}));
        f.accept();
        f.accept();
        f.view();
        f.reporter->noteVisible(40);
        f.clock.advance(5s);
        QCOMPARE(f.reported(), QList<qint64>{40});
        f.reporter->connectionRestored();
        QCOMPARE(f.reported(), afterRestore);
        QCOMPARE(f.errors.size(), errors);
        // A higher position is reported as usual.
        f.clock.advance(5s);
        f.reporter->noteVisible(41);
        QCOMPARE(f.reported().last(), 41);
        QCOMPARE(f.reporter->serverPosition(), 41);
    }

    // While a failed report waits for the connection, a grown position goes out on its own.
    void aGrownPositionEndsTheWaitForTheConnection()
    {
        Fixture f;
        f.api->fail(u"markRead"_s, APIError::network(u"offline"_s));
        f.accept();
        f.view();
        f.reporter->noteVisible(3);
        f.clock.advance(5s);
        QCOMPARE(f.reported(), QList<qint64>{3});
        f.reporter->noteVisible(4);
        QCOMPARE(f.reported(), (QList<qint64>{3, 4}));
        QCOMPARE(f.reporter->serverPosition(), 4);
    }

    void nothingGoesOutWhileSendingIsNotAllowed()
    {
        Fixture f;
        f.accept();
        f.canSend = false;
        f.view();
        f.reporter->noteVisible(3);
        f.reporter->flush();
        QVERIFY(f.reported().isEmpty());
        QVERIFY(f.reporter->hasPending());
        f.canSend = true;
        f.reporter->connectionRestored();
        QCOMPARE(f.reported(), QList<qint64>{3});
    }

    // A reporter released with a report on its way drops the answer.
    void aReleasedReporterDropsTheAnswer()
    {
        Fixture f;
        f.api->hold(u"markRead"_s);
        f.accept(9);
        f.view();
        f.reporter->noteVisible(9);
        f.reporter.reset();
        f.api->release(u"markRead"_s);
        kov::test::drainEventLoop();
        QVERIFY(f.states.isEmpty());
    }
};

} // namespace tst_readreporter

KOVS_TEST_GUILESS_MAIN(tst_readreporter::TestReadReporter);
#include "tst_readreporter.moc"

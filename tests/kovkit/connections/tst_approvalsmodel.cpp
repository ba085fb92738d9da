#include "asynctest.h"
#include "connections/approvalorigin.h"
#include "connections/approvalsmodel.h"
#include "fakeapprovalsapi.h"
#include "fakeclock.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

namespace tst_approvalsmodel {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kov;
using kov::test::FakeClock;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Approval approval(const QString &id, ApprovalStatus status = ApprovalStatus::pending, qint64 expiresInSeconds = 600,
                  qint64 version = 1, const QString &tool = u"create_issue"_s)
{
    Approval a;
    a.id = id;
    a.actionId = u"act_"_s + id;
    a.runId = u"run_1"_s;
    a.kovId = u"kov_1"_s;
    a.conversationId = u"cnv_1"_s;
    a.connectionId = u"con_1"_s;
    a.tool = tool;
    a.inputsDigest = u"digest"_s;
    a.version = version;
    a.status = status;
    a.expiresAt = start.addSecs(expiresInSeconds);
    return a;
}

Action action(const QString &id, ActionStatus status)
{
    Action a;
    a.id = id;
    a.tool = u"create_issue"_s;
    a.connectionId = u"con_1"_s;
    a.inputsDigest = u"digest"_s;
    a.runId = u"run_1"_s;
    a.status = status;
    a.createdAt = start;
    a.updatedAt = start;
    return a;
}

QStringList ids(const QList<Approval> &approvals)
{
    QStringList list;
    for (const Approval &a : approvals)
        list.append(a.id);
    return list;
}

struct Harness
{
    FakeClock clock{start};
    std::shared_ptr<kov::test::FakeApprovalsAPI> api = std::make_shared<kov::test::FakeApprovalsAPI>();
    int sessionEnds = 0;
    std::unique_ptr<ApprovalsModel> model;

    explicit Harness(bool pollsActions = false)
    {
        ApprovalsModel::Services services;
        services.api = api;
        services.now = clock.nowFunction();
        services.sleep = clock.sleepFunction();
        services.pollsActions = pollsActions;
        services.session = std::make_shared<SessionWatch>([this] { ++sessionEnds; });
        model = std::make_unique<ApprovalsModel>(std::move(services));
    }

    void load(const QList<Approval> &listed)
    {
        api->answer(u"pendingApprovals"_s, listed);
        kov::test::runTask(model->load());
    }

    // "approval:<id>" and "action:<id>" for each fetch, in order.
    QStringList fetches() const
    {
        QStringList found;
        for (const auto &call : api->calls())
            if (call.operation == u"approval"_s || call.operation == u"action"_s)
                found.append(call.operation + u':' + call.arguments.value(u"id"_s).toString());
        return found;
    }
};

} // namespace

class TestApprovalsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sourceLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("routineName");
        QTest::addColumn<std::optional<QString>>("expected");

        const auto routine = int(ApprovalOrigin::Kind::routine);
        const auto task = int(ApprovalOrigin::Kind::task);
        const auto own = int(ApprovalOrigin::Kind::ownChat);
        QTest::newRow("routine with a name") << routine << u"cnv_9"_s << std::optional(u"Morning digest"_s)
                                             << std::optional(u"From routine Morning digest"_s);
        QTest::newRow("routine without a name")
            << routine << u"cnv_9"_s << std::optional<QString>() << std::optional(u"From a routine"_s);
        QTest::newRow("routine with an empty name")
            << routine << u"cnv_9"_s << std::optional(QString()) << std::optional(u"From a routine"_s);
        QTest::newRow("routine name that looks like a placeholder")
            << routine << u"cnv_9"_s << std::optional(u"%1 and %2"_s) << std::optional(u"From routine %1 and %2"_s);
        QTest::newRow("helper Kov") << task << u"Ada"_s << std::optional<QString>()
                                    << std::optional(u"From helper Kov Ada"_s);
        QTest::newRow("helper Kov ignores the routine name")
            << task << u"Ada"_s << std::optional(u"Digest"_s) << std::optional(u"From helper Kov Ada"_s);
        QTest::newRow("own chat") << own << QString() << std::optional(u"Digest"_s) << std::optional<QString>();
    }

    void sourceLine()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, routineName);
        QFETCH(std::optional<QString>, expected);

        const ApprovalOrigin origin = kind == int(ApprovalOrigin::Kind::routine) ? ApprovalOrigin::routine(text)
                                      : kind == int(ApprovalOrigin::Kind::task)  ? ApprovalOrigin::task(text)
                                                                                 : ApprovalOrigin::ownChat();
        QCOMPARE(origin.sourceLine(routineName), expected);
    }

    void pendingOrder_data()
    {
        QTest::addColumn<QList<Approval>>("held");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("soonest expiry first")
            << QList{approval(u"a"_s, ApprovalStatus::pending, 300), approval(u"b"_s, ApprovalStatus::pending, 60),
                     approval(u"c"_s, ApprovalStatus::pending, 120)}
            << QStringList{u"b"_s, u"c"_s, u"a"_s};
        QTest::newRow("equal expiries by id")
            << QList{approval(u"b"_s, ApprovalStatus::pending, 60), approval(u"a"_s, ApprovalStatus::pending, 60)}
            << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("an expiry at this moment is past")
            << QList{approval(u"a"_s, ApprovalStatus::pending, 0), approval(u"b"_s, ApprovalStatus::pending, 1),
                     approval(u"c"_s, ApprovalStatus::pending, -60)}
            << QStringList{u"b"_s};
        QTest::newRow("settled ones never wait")
            << QList{approval(u"a"_s, ApprovalStatus::approved, 60), approval(u"b"_s, ApprovalStatus::rejected, 60),
                     approval(u"c"_s, ApprovalStatus::expired, 60),  approval(u"d"_s, ApprovalStatus::invalidated, 60),
                     approval(u"e"_s, ApprovalStatus::unknown, 60),  approval(u"f"_s, ApprovalStatus::pending, 60)}
            << QStringList{u"f"_s};
    }

    void pendingOrder()
    {
        QFETCH(QList<Approval>, held);
        QFETCH(QStringList, expected);

        Harness h;
        h.load(held);
        QCOMPARE(ids(h.model->pending()), expected);
        QCOMPARE(h.model->pendingCount(), expected.size());
    }

    void pendingFollowsTheClock()
    {
        Harness h;
        h.load({approval(u"a"_s, ApprovalStatus::pending, 60), approval(u"b"_s, ApprovalStatus::pending, 120)});
        h.clock.advance(60s);
        QCOMPARE(ids(h.model->pending()), QStringList{u"b"_s});
    }

    void loadKeepsTheNewerCopy()
    {
        Harness h;
        h.load({approval(u"a"_s, ApprovalStatus::pending, 600, 3)});
        QSignalSpy changed(h.model.get(), &ApprovalsModel::pendingChanged);

        // An older version, and a pending copy of a settled one at the same version, change nothing.
        h.api->answer(u"approval"_s, approval(u"a"_s, ApprovalStatus::pending, 600, 3));
        h.load({approval(u"a"_s, ApprovalStatus::pending, 900, 2)});
        QCOMPARE(h.model->pending().first().expiresAt, start.addSecs(600));
        QCOMPARE(changed.count(), 0);

        h.load({approval(u"a"_s, ApprovalStatus::pending, 900, 4)});
        QCOMPARE(h.model->pending().first().version, 4);
        QCOMPARE(changed.count(), 1);
    }

    void loadAsksAgainForPendingOnesTheListNoLongerNames()
    {
        Harness h;
        h.load({approval(u"a"_s), approval(u"b"_s)});
        h.api->clearCalls();

        h.api->answer(u"approval"_s, approval(u"b"_s, ApprovalStatus::rejected, 600, 2));
        h.load({approval(u"a"_s)});
        QCOMPARE(h.fetches(), QStringList{u"approval:b"_s});
        QCOMPARE(ids(h.model->pending()), QStringList{u"a"_s});
        QVERIFY(h.model->loadError().isEmpty());
    }

    void loadFailure()
    {
        Harness h;
        QSignalSpy loaded(h.model.get(), &ApprovalsModel::hasLoadedChanged);
        h.api->fail(u"pendingApprovals"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.model->load());
        QCOMPARE(h.model->loadError(), APIError::network(u"offline"_s).userMessage());
        QVERIFY(h.model->hasLoaded());
        QCOMPARE(loaded.count(), 1);

        // A session that ended shows nothing here: the session has seen it.
        Harness expired;
        expired.api->fail(u"pendingApprovals"_s,
                          APIError::server(APIErrorCode::unauthorized, u"no"_s, {}, {}, 401, {}));
        kov::test::runTask(expired.model->load());
        kov::test::drainEventLoop();
        QVERIFY(expired.model->loadError().isEmpty());
        QVERIFY(expired.model->hasLoaded());
        QCOMPARE(expired.sessionEnds, 1);
    }

    void ensureHandlesEachIdOnceInOrder()
    {
        Harness h;
        h.api->answer(u"approval"_s, approval(u"a"_s));
        h.api->answer(u"approval"_s, approval(u"b"_s));
        // Asked to refresh pending ones: a second b would be fetched again.
        kov::test::runTask(h.model->ensure({u"b"_s, u"a"_s, u"b"_s}, true));
        QCOMPARE(h.fetches(), (QStringList{u"approval:a"_s, u"approval:b"_s}));
        QCOMPARE(ids(h.model->pending()), (QStringList{u"a"_s, u"b"_s}));
    }

    void ensureByHeldState_data()
    {
        QTest::addColumn<std::optional<Approval>>("held");
        QTest::addColumn<bool>("refreshPending");
        QTest::addColumn<QStringList>("expected");

        const auto none = std::optional<Approval>();
        QTest::newRow("unknown is fetched") << none << false << QStringList{u"approval:a"_s};
        QTest::newRow("pending is kept") << std::optional(approval(u"a"_s)) << false << QStringList{};
        QTest::newRow("pending is fetched again when asked")
            << std::optional(approval(u"a"_s)) << true << QStringList{u"approval:a"_s};
        QTest::newRow("approved without its action gets it")
            << std::optional(approval(u"a"_s, ApprovalStatus::approved)) << false << QStringList{u"action:act_a"_s};
        QTest::newRow("approved is not fetched again")
            << std::optional(approval(u"a"_s, ApprovalStatus::approved)) << true << QStringList{u"action:act_a"_s};
        QTest::newRow("settled is left alone")
            << std::optional(approval(u"a"_s, ApprovalStatus::rejected)) << true << QStringList{};
    }

    void ensureByHeldState()
    {
        QFETCH(std::optional<Approval>, held);
        QFETCH(bool, refreshPending);
        QFETCH(QStringList, expected);

        Harness h;
        if (held)
            h.load({*held});
        h.api->clearCalls();
        h.api->answer(u"approval"_s, approval(u"a"_s));
        h.api->answer(u"action"_s, action(u"act_a"_s, ActionStatus::succeeded));
        kov::test::runTask(h.model->ensure({u"a"_s}, refreshPending));
        QCOMPARE(h.fetches(), expected);

        // Once its action is held, an approved one needs nothing more.
        h.api->clearCalls();
        kov::test::runTask(h.model->ensure({u"a"_s}, false));
        QCOMPARE(h.fetches(), QStringList{});
    }

    void ensureFetchesAnUnknownIdOnceWhileCallsOverlap()
    {
        Harness h;
        h.api->hold(u"approval"_s);
        h.api->answer(u"approval"_s, approval(u"a"_s));
        h.api->answer(u"approval"_s, approval(u"b"_s));
        QCoro::Task<> first = h.model->ensure({u"a"_s}, false);
        // The second call leaves a to the first and goes on to b.
        QCoro::Task<> second = h.model->ensure({u"a"_s, u"b"_s}, false);
        QCOMPARE(h.fetches(), (QStringList{u"approval:a"_s, u"approval:b"_s}));
        h.api->release(u"approval"_s);
        kov::test::runTask(std::move(first));
        kov::test::runTask(std::move(second));
        QCOMPARE(h.fetches(), (QStringList{u"approval:a"_s, u"approval:b"_s}));
        QCOMPARE(ids(h.model->pending()), (QStringList{u"a"_s, u"b"_s}));
    }

    void mcpApprovalHook()
    {
        Harness h;
        QStringList seen;
        h.model->onMcpApproval = [&seen](const Approval &a) { seen.append(a.id); };
        h.load({approval(u"a"_s, ApprovalStatus::pending, 600, 1, u"linear__create_issue"_s),
                approval(u"b"_s, ApprovalStatus::pending, 600, 1, u"create_issue"_s),
                approval(u"c"_s, ApprovalStatus::pending, 600, 1, u"__create_issue"_s),
                approval(u"d"_s, ApprovalStatus::pending, 600, 1, u"linear__"_s)});
        QCOMPARE(seen, QStringList{u"a"_s});

        // A later copy of a known approval is not new.
        h.load({approval(u"a"_s, ApprovalStatus::pending, 600, 2, u"linear__create_issue"_s), approval(u"b"_s),
                approval(u"c"_s), approval(u"d"_s)});
        QCOMPARE(seen, QStringList{u"a"_s});

        // One that ensure() brings in is new too.
        h.api->answer(u"approval"_s, approval(u"e"_s, ApprovalStatus::pending, 600, 1, u"notion__search"_s));
        kov::test::runTask(h.model->ensure({u"e"_s}, false));
        QCOMPARE(seen, (QStringList{u"a"_s, u"e"_s}));
    }

    void approvedActionIsPolledUntilItEnds()
    {
        Harness h(true);
        h.api->answer(u"action"_s, action(u"act_a"_s, ActionStatus::executing));
        h.api->answer(u"action"_s, action(u"act_a"_s, ActionStatus::succeeded));
        h.load({approval(u"a"_s, ApprovalStatus::approved)});
        // Taking the same approved copy again starts no second poller.
        h.load({approval(u"a"_s, ApprovalStatus::approved)});
        QCOMPARE(h.clock.pendingSleeps(), 1);

        h.clock.advance(ApprovalsModel::pollInterval - 1ms);
        QCOMPARE(h.api->callCount(u"action"_s), 0);
        h.clock.advance(1ms);
        QCOMPARE(h.api->callCount(u"action"_s), 1);
        h.clock.advance(ApprovalsModel::pollInterval);
        QCOMPARE(h.api->callCount(u"action"_s), 2);
        h.clock.advance(10 * ApprovalsModel::pollInterval);
        QCOMPARE(h.api->callCount(u"action"_s), 2);
        QCOMPARE(h.clock.pendingSleeps(), 0);
    }

    void pollingGivesUpAfterTwentyPolls()
    {
        Harness h(true);
        // Nothing scripted: every poll fails, and each failure counts.
        h.load({approval(u"a"_s, ApprovalStatus::approved)});
        h.clock.advance(30 * ApprovalsModel::pollInterval);
        QCOMPARE(h.api->callCount(u"action"_s), ApprovalsModel::maxPolls);
        QCOMPARE(h.clock.pendingSleeps(), 0);
    }

    void stopTrackingEndsPolling()
    {
        Harness h(true);
        h.load({approval(u"a"_s, ApprovalStatus::approved)});
        h.model->stopTracking();
        h.clock.advance(5 * ApprovalsModel::pollInterval);
        kov::test::drainEventLoop();
        QCOMPARE(h.api->callCount(u"action"_s), 0);

        // Tracking may start again afterwards.
        h.load({approval(u"b"_s, ApprovalStatus::approved)});
        h.clock.advance(ApprovalsModel::pollInterval);
        QCOMPARE(h.fetches(), QStringList{u"action:act_b"_s});
        h.model->stop();
        kov::test::drainEventLoop();
    }

    void noPollingWhenTurnedOff()
    {
        Harness h(false);
        h.load({approval(u"a"_s, ApprovalStatus::approved)});
        QCOMPARE(h.clock.pendingSleeps(), 0);
        h.clock.advance(10 * ApprovalsModel::pollInterval);
        QCOMPARE(h.api->callCount(u"action"_s), 0);
    }

    void refreshStoresTheServiceCopy()
    {
        Harness h;
        h.load({approval(u"a"_s, ApprovalStatus::pending, 600, 5)});
        // An explicit fetch is the service's word, older version or not.
        h.api->answer(u"approval"_s, approval(u"a"_s, ApprovalStatus::pending, 900, 4));
        const std::optional<Approval> fetched = kov::test::runTask(h.model->refresh(u"a"_s));
        QVERIFY(fetched);
        QCOMPARE(fetched->version, 4);
        QCOMPARE(h.model->pending().first().version, 4);

        h.api->fail(u"approval"_s, APIError::server(APIErrorCode::notFound, u"gone"_s, {}, {}, 404, {}));
        QCOMPARE(kov::test::runTask(h.model->refresh(u"a"_s)), std::optional<Approval>());
        QCOMPARE(h.model->pendingCount(), 1);
    }
};

} // namespace tst_approvalsmodel

KOVS_TEST_GUILESS_MAIN(tst_approvalsmodel::TestApprovalsModel);
#include "tst_approvalsmodel.moc"

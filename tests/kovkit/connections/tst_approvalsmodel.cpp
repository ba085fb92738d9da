#include "asynctest.h"
#include "connections/approvalorigin.h"
#include "connections/approvalsmodel.h"
#include "fakeapprovalsapi.h"
#include "fakeclock.h"
#include "networking/workspaceevents.h"
#include "testmain.h"

#include <QJsonObject>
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
    int operations = 0;
    WorkspaceEvents events;
    std::unique_ptr<ApprovalsModel> model;

    explicit Harness(bool pollsActions = false)
    {
        AccountContext context;
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        context.makeOperationId = [this] { return u"op_"_s + QString::number(++operations); };
        context.session = std::make_shared<SessionWatch>([this] { ++sessionEnds; });
        context.events = &events;
        model = std::make_unique<ApprovalsModel>(std::move(context), ApprovalsModel::Services{api, pollsActions});
    }

    void load(const QList<Approval> &listed)
    {
        api->answer(u"pendingApprovals"_s, listed);
        kov::test::runTask(model->awaitLoad());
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
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(h.model->loadError(), APIError::network(u"offline"_s).userMessage());
        QVERIFY(h.model->hasLoaded());
        QCOMPARE(loaded.count(), 1);

        // A session that ended shows nothing here: the session has seen it.
        Harness expired;
        expired.api->fail(u"pendingApprovals"_s,
                          APIError::server(APIErrorCode::unauthorized, u"no"_s, {}, {}, 401, {}));
        kov::test::runTask(expired.model->awaitLoad());
        kov::test::drainEventLoop();
        QVERIFY(expired.model->loadError().isEmpty());
        QVERIFY(expired.model->hasLoaded());
        QCOMPARE(expired.sessionEnds, 1);
    }

    // The pending list is asked again at every interval, each answer taken in as a load's, a failure shown as
    // a load's; stop() ends it, and a second start waits a whole interval again.
    void reloadsAtEveryIntervalUntilStopped()
    {
        Harness h;
        h.load({approval(u"a"_s)});
        h.model->startReloading();
        h.api->answer(u"pendingApprovals"_s, QList<Approval>{approval(u"a"_s), approval(u"b"_s)});
        h.clock.advance(ApprovalsModel::reloadInterval - 1ms);
        QCOMPARE(h.api->callCount(u"pendingApprovals"_s), 1);
        h.clock.advance(1ms);
        QTRY_COMPARE(ids(h.model->pending()), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(h.api->callCount(u"pendingApprovals"_s), 2);

        h.api->fail(u"pendingApprovals"_s, APIError::network(u"offline"_s));
        h.clock.advance(ApprovalsModel::reloadInterval);
        QTRY_COMPARE(h.model->loadError(), APIError::network(u"offline"_s).userMessage());
        QCOMPARE(ids(h.model->pending()), (QStringList{u"a"_s, u"b"_s}));

        // Started again halfway through a wait: the next load is a whole interval away.
        h.clock.advance(ApprovalsModel::reloadInterval / 2);
        h.model->startReloading();
        kov::test::drainEventLoop();
        h.api->answer(u"pendingApprovals"_s, QList<Approval>{approval(u"a"_s)});
        h.clock.advance(ApprovalsModel::reloadInterval / 2);
        QCOMPARE(h.api->callCount(u"pendingApprovals"_s), 3);
        h.clock.advance(ApprovalsModel::reloadInterval / 2);
        QTRY_COMPARE(h.api->callCount(u"pendingApprovals"_s), 4);
        QTRY_VERIFY(h.model->loadError().isEmpty());

        h.model->stop();
        kov::test::drainEventLoop();
        QCOMPARE(h.clock.pendingSleeps(), 0);
        h.clock.advance(3 * ApprovalsModel::reloadInterval);
        kov::test::drainEventLoop();
        QCOMPARE(h.api->callCount(u"pendingApprovals"_s), 4);
    }

    void ensureHandlesEachIdOnceInOrder()
    {
        Harness h;
        h.api->answer(u"approval"_s, approval(u"a"_s));
        h.api->answer(u"approval"_s, approval(u"b"_s));
        // Asked to refresh pending ones: a second b would be fetched again.
        kov::test::runTask(h.model->awaitEnsure({u"b"_s, u"a"_s, u"b"_s}, true));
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
        kov::test::runTask(h.model->awaitEnsure({u"a"_s}, refreshPending));
        QCOMPARE(h.fetches(), expected);

        // Once its action is held, an approved one needs nothing more.
        h.api->clearCalls();
        kov::test::runTask(h.model->awaitEnsure({u"a"_s}, false));
        QCOMPARE(h.fetches(), QStringList{});
    }

    void ensureFetchesAnUnknownIdOnceWhileCallsOverlap()
    {
        Harness h;
        h.api->hold(u"approval"_s);
        h.api->answer(u"approval"_s, approval(u"a"_s));
        h.api->answer(u"approval"_s, approval(u"b"_s));
        QCoro::Task<> first = h.model->awaitEnsure({u"a"_s}, false);
        // The second call leaves a to the first and goes on to b.
        QCoro::Task<> second = h.model->awaitEnsure({u"a"_s, u"b"_s}, false);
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
        QObject::connect(h.model.get(), &ApprovalsModel::mcpApprovalSeen,
                         [&seen](const Approval &a) { seen.append(a.id); });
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
        kov::test::runTask(h.model->awaitEnsure({u"e"_s}, false));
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
        // A late answer at an older version is returned but never replaces the held copy.
        h.api->answer(u"approval"_s, approval(u"a"_s, ApprovalStatus::pending, 900, 4));
        const std::optional<Approval> fetched = kov::test::runTask(h.model->awaitRefresh(u"a"_s));
        QVERIFY(fetched);
        QCOMPARE(fetched->version, 4);
        QCOMPARE(h.model->pending().first().version, 5);
        h.api->answer(u"approval"_s, approval(u"a"_s, ApprovalStatus::pending, 900, 6));
        kov::test::runTask(h.model->awaitRefresh(u"a"_s));
        QCOMPARE(h.model->pending().first().version, 6);

        // One the service no longer knows stops waiting: no decision, no count, no fetch at every load.
        h.api->fail(u"approval"_s, APIError::server(APIErrorCode::notFound, u"gone"_s, {}, {}, 404, {}));
        QCOMPARE(kov::test::runTask(h.model->awaitRefresh(u"a"_s)), std::optional<Approval>());
        QCOMPARE(h.model->pendingCount(), 0);
        QCOMPARE(h.model->error(u"a"_s), std::optional(u"This approval is no longer available."_s));
        QVERIFY(!h.model->canDecide(*h.model->approval(u"a"_s)));
        QCOMPARE(h.model->phase(*h.model->approval(u"a"_s)).kind, ApprovalPhase::invalidated);
        h.api->clearCalls();
        h.load({});
        QCOMPARE(h.fetches(), QStringList{});
        QCOMPARE(h.model->pendingCountForKov(u"kov_1"_s), 0);
    }

    void phase_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<std::optional<Action>>("heldAction");
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::optional<QUrl>>("url");
        QTest::addColumn<std::optional<QString>>("message");

        const auto noAction = std::optional<Action>();
        const auto none = std::optional<QUrl>();
        const auto noText = std::optional<QString>();
        auto withStatus = [](ActionStatus status) { return std::optional(action(u"act_a"_s, status)); };
        auto succeededWith = [](const QString &url) {
            Action a = action(u"act_a"_s, ActionStatus::succeeded);
            a.result = ActionResult{url, 7, std::nullopt};
            return std::optional(a);
        };
        auto failedWith = [](const std::optional<QString> &message) {
            Action a = action(u"act_a"_s, ActionStatus::failed);
            a.error = ActionError{std::nullopt, message};
            return std::optional(a);
        };
        const Approval approved = approval(u"a"_s, ApprovalStatus::approved);

        QTest::newRow("pending") << approval(u"a"_s) << noAction << int(ApprovalPhase::pending) << none << noText;
        QTest::newRow("expiry at this moment counts as expired")
            << approval(u"a"_s, ApprovalStatus::pending, 0) << noAction << int(ApprovalPhase::expired) << none
            << noText;
        QTest::newRow("one second before expiry") << approval(u"a"_s, ApprovalStatus::pending, 1) << noAction
                                                  << int(ApprovalPhase::pending) << none << noText;
        QTest::newRow("rejected") << approval(u"a"_s, ApprovalStatus::rejected) << noAction
                                  << int(ApprovalPhase::rejected) << none << noText;
        QTest::newRow("expired") << approval(u"a"_s, ApprovalStatus::expired) << noAction << int(ApprovalPhase::expired)
                                 << none << noText;
        QTest::newRow("invalidated") << approval(u"a"_s, ApprovalStatus::invalidated) << noAction
                                     << int(ApprovalPhase::invalidated) << none << noText;
        QTest::newRow("unknown status shows as invalidated") << approval(u"a"_s, ApprovalStatus::unknown) << noAction
                                                             << int(ApprovalPhase::invalidated) << none << noText;
        QTest::newRow("approved, no action yet")
            << approved << noAction << int(ApprovalPhase::approvedWaiting) << none << noText;
        QTest::newRow("approved, action proposed")
            << approved << withStatus(ActionStatus::proposed) << int(ApprovalPhase::approvedWaiting) << none << noText;
        QTest::newRow("approved, action status unknown")
            << approved << withStatus(ActionStatus::unknown) << int(ApprovalPhase::approvedWaiting) << none << noText;
        QTest::newRow("executing") << approved << withStatus(ActionStatus::executing) << int(ApprovalPhase::executing)
                                   << none << noText;
        QTest::newRow("succeeded with an https link")
            << approved << succeededWith(u"  https://github.com/acme/site/issues/7\n"_s)
            << int(ApprovalPhase::succeeded) << std::optional(QUrl(u"https://github.com/acme/site/issues/7"_s))
            << noText;
        QTest::newRow("succeeded with an http link shows none")
            << approved << succeededWith(u"http://github.com/acme/site/issues/7"_s) << int(ApprovalPhase::succeeded)
            << none << noText;
        QTest::newRow("succeeded with a javascript link shows none")
            << approved << succeededWith(u"javascript:alert(1)"_s) << int(ApprovalPhase::succeeded) << none << noText;
        QTest::newRow("succeeded without a result")
            << approved << withStatus(ActionStatus::succeeded) << int(ApprovalPhase::succeeded) << none << noText;
        QTest::newRow("failed message is redacted")
            << approved << failedWith(u"GitHub said: token=ghp_abcdefghijklmnop1234 is bad"_s)
            << int(ApprovalPhase::failed) << none << std::optional(u"GitHub said: [hidden] is bad"_s);
        QTest::newRow("failed without a message or code says so")
            << approved << failedWith(std::nullopt) << int(ApprovalPhase::failed) << none
            << std::optional(u"The action failed."_s);
        QTest::newRow("failed with an empty message shows it as given")
            << approved << failedWith(QString()) << int(ApprovalPhase::failed) << none << std::optional(QString());
        QTest::newRow("failed without an error")
            << approved << withStatus(ActionStatus::failed) << int(ApprovalPhase::failed) << none << noText;
        QTest::newRow("uncertain needs review")
            << approved << withStatus(ActionStatus::uncertain) << int(ApprovalPhase::needsReview) << none << noText;
        QTest::newRow("cancelled") << approved << withStatus(ActionStatus::cancelled) << int(ApprovalPhase::cancelled)
                                   << none << noText;
    }

    void phase()
    {
        QFETCH(Approval, held);
        QFETCH(std::optional<Action>, heldAction);
        QFETCH(int, kind);
        QFETCH(std::optional<QUrl>, url);
        QFETCH(std::optional<QString>, message);

        Harness h;
        h.model->apply(held, false);
        if (heldAction)
            h.model->apply(*heldAction);
        const ApprovalPhase phase = h.model->phase(held);
        QCOMPARE(int(phase.kind), kind);
        QCOMPARE(phase.url, url);
        QCOMPARE(phase.message, message);
        QCOMPARE(h.model->canDecide(held), kind == int(ApprovalPhase::pending));
    }

    void merge_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<Approval>("arriving");
        QTest::addColumn<bool>("external");
        QTest::addColumn<qint64>("storedVersion");
        QTest::addColumn<int>("storedStatus");
        QTest::addColumn<std::optional<QString>>("notice");

        const auto none = std::optional<QString>();
        const auto pending = int(ApprovalStatus::pending);
        auto at = [](ApprovalStatus status, qint64 version) { return approval(u"a"_s, status, 600, version); };

        QTest::newRow("lower version changes nothing")
            << at(ApprovalStatus::pending, 3) << at(ApprovalStatus::pending, 2) << true << qint64(3) << pending << none;
        QTest::newRow("pending copy never replaces an approved one at the same version")
            << at(ApprovalStatus::approved, 3) << at(ApprovalStatus::pending, 3) << true << qint64(3)
            << int(ApprovalStatus::approved) << none;
        QTest::newRow("higher version tells the numbers in order")
            << at(ApprovalStatus::pending, 2) << at(ApprovalStatus::pending, 3) << true << qint64(3) << pending
            << std::optional(u"This draft was edited (version 2 to 3). Review the new values."_s);
        QTest::newRow("higher version wins over the status rows")
            << at(ApprovalStatus::pending, 2) << at(ApprovalStatus::rejected, 3) << true << qint64(3)
            << int(ApprovalStatus::rejected)
            << std::optional(u"This draft was edited (version 2 to 3). Review the new values."_s);
        QTest::newRow("approved elsewhere")
            << at(ApprovalStatus::pending, 1) << at(ApprovalStatus::approved, 1) << true << qint64(1)
            << int(ApprovalStatus::approved) << std::optional(u"Approved on another device."_s);
        QTest::newRow("rejected elsewhere")
            << at(ApprovalStatus::pending, 1) << at(ApprovalStatus::rejected, 1) << true << qint64(1)
            << int(ApprovalStatus::rejected) << std::optional(u"Rejected on another device."_s);
        QTest::newRow("expired") << at(ApprovalStatus::pending, 1) << at(ApprovalStatus::expired, 1) << true
                                 << qint64(1) << int(ApprovalStatus::expired)
                                 << std::optional(u"This approval expired."_s);
        QTest::newRow("invalidated")
            << at(ApprovalStatus::pending, 1) << at(ApprovalStatus::invalidated, 1) << true << qint64(1)
            << int(ApprovalStatus::invalidated)
            << std::optional(u"This approval is no longer valid: the draft changed or the run stopped."_s);
        QTest::newRow("unknown") << at(ApprovalStatus::pending, 1) << at(ApprovalStatus::unknown, 1) << true
                                 << qint64(1) << int(ApprovalStatus::unknown)
                                 << std::optional(u"This approval changed."_s);
        QTest::newRow("pending again says nothing")
            << at(ApprovalStatus::pending, 1) << at(ApprovalStatus::pending, 1) << true << qint64(1) << pending << none;
        QTest::newRow("settled held copy says nothing")
            << at(ApprovalStatus::rejected, 1) << at(ApprovalStatus::expired, 1) << true << qint64(1)
            << int(ApprovalStatus::expired) << none;
        QTest::newRow("own answer says nothing") << at(ApprovalStatus::pending, 1) << at(ApprovalStatus::rejected, 1)
                                                 << false << qint64(1) << int(ApprovalStatus::rejected) << none;
    }

    void merge()
    {
        QFETCH(Approval, held);
        QFETCH(Approval, arriving);
        QFETCH(bool, external);
        QFETCH(qint64, storedVersion);
        QFETCH(int, storedStatus);
        QFETCH(std::optional<QString>, notice);

        Harness h;
        h.model->apply(held, false);
        // A live event reaches the store through the account's workspace events.
        if (external)
            Q_EMIT h.events.approvalUpdated(arriving);
        else
            h.model->apply(arriving, false);
        QCOMPARE(h.model->approval(u"a"_s)->version, storedVersion);
        QCOMPARE(int(h.model->approval(u"a"_s)->status), storedStatus);
        QCOMPARE(h.model->notice(u"a"_s), notice);
    }

    void actionMerge_data()
    {
        QTest::addColumn<int>("heldSeconds");
        QTest::addColumn<ActionStatus>("heldStatus");
        QTest::addColumn<int>("arrivingSeconds");
        QTest::addColumn<ActionStatus>("arrivingStatus");
        QTest::addColumn<ActionStatus>("kept");

        QTest::newRow("same time, less progress keeps the held")
            << 0 << ActionStatus::executing << 0 << ActionStatus::awaitingApproval << ActionStatus::executing;
        QTest::newRow("same time, more progress replaces")
            << 0 << ActionStatus::executing << 0 << ActionStatus::succeeded << ActionStatus::succeeded;
        QTest::newRow("older copy keeps the held")
            << 5 << ActionStatus::succeeded << 1 << ActionStatus::executing << ActionStatus::succeeded;
        QTest::newRow("later copy replaces")
            << 1 << ActionStatus::executing << 5 << ActionStatus::failed << ActionStatus::failed;
    }

    void actionMerge()
    {
        QFETCH(int, heldSeconds);
        QFETCH(ActionStatus, heldStatus);
        QFETCH(int, arrivingSeconds);
        QFETCH(ActionStatus, arrivingStatus);
        QFETCH(ActionStatus, kept);

        Harness h;
        const Approval approved = approval(u"a"_s, ApprovalStatus::approved);
        h.model->apply(approved, false);
        Action held = action(u"act_a"_s, heldStatus);
        held.updatedAt = start.addSecs(heldSeconds);
        Action arriving = action(u"act_a"_s, arrivingStatus);
        arriving.updatedAt = start.addSecs(arrivingSeconds);
        h.model->apply(held);
        Q_EMIT h.events.actionUpdated(arriving);
        QCOMPARE(h.model->actionFor(approved)->status, kept);

        // A late answer to ensure() never takes the action back either.
        Harness late;
        late.model->apply(approved, false);
        late.model->apply(held);
        late.api->answer(u"approval"_s, approved);
        late.api->answer(u"action"_s, arriving);
        kov::test::runTask(late.model->awaitRefresh(u"a"_s));
        QCOMPARE(late.model->actionFor(approved)->status, kept);
    }

    void liveTerminalActionEndsPolling()
    {
        Harness h(true);
        h.api->answer(u"action"_s, action(u"act_a"_s, ActionStatus::executing));
        h.load({approval(u"a"_s, ApprovalStatus::approved)});
        h.clock.advance(ApprovalsModel::pollInterval);
        QCOMPARE(h.api->callCount(u"action"_s), 1);
        Action done = action(u"act_a"_s, ActionStatus::succeeded);
        done.updatedAt = start.addSecs(10);
        Q_EMIT h.events.actionUpdated(done);
        h.clock.advance(5 * ApprovalsModel::pollInterval);
        QCOMPARE(h.api->callCount(u"action"_s), 1);
        QCOMPARE(h.clock.pendingSleeps(), 0);
    }

    void pollingEndsWithTheModel()
    {
        Harness h(true);
        h.load({approval(u"a"_s, ApprovalStatus::approved)});
        QCOMPARE(h.clock.pendingSleeps(), 1);
        h.model.reset();
        kov::test::drainEventLoop();
        h.clock.advance(5 * ApprovalsModel::pollInterval);
        QCOMPARE(h.api->callCount(u"action"_s), 0);
    }

    void ownersAndGroups()
    {
        Harness h;
        Approval delegated = approval(u"d"_s);
        delegated.kovId = u"kov_helper"_s;
        delegated.conversationId = u"cnv_helper"_s;
        delegated.task = ApprovalTask{u"tsk_1"_s, u"kov_helper"_s, u"Ada"_s, u"kov_1"_s, u"Lead"_s, u"run_0"_s};
        Approval grouped = approval(u"g"_s);
        grouped.conversationId = u"gcv_1"_s;
        Approval routine = approval(u"r"_s, ApprovalStatus::pending, 300);
        routine.conversationId = u"cnv_routine"_s;
        h.load({approval(u"a"_s, ApprovalStatus::pending, 900), delegated, grouped, routine});

        QCOMPARE(h.model->pendingCount(), 4);
        QCOMPARE(ids(h.model->pendingForKov(u"kov_1"_s)), (QStringList{u"r"_s, u"d"_s, u"a"_s}));
        QCOMPARE(h.model->pendingCountForKov(u"kov_helper"_s), 0);
        QCOMPARE(ids(h.model->pendingForConversation(u"gcv_1"_s)), QStringList{u"g"_s});
        const QList<PinnedApproval> pinned = h.model->pinned(u"kov_1"_s, u"cnv_1"_s);
        QCOMPARE(pinned.size(), 2);
        QCOMPARE(pinned.at(0).approval.id, u"r"_s);
        QCOMPARE(pinned.at(0).origin, ApprovalOrigin::routine(u"cnv_routine"_s));
        QCOMPARE(pinned.at(1).origin, ApprovalOrigin::task(u"Ada"_s));
    }

    void decisionErrors_data()
    {
        QTest::addColumn<std::optional<APIError>>("failure");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<bool>("reused");

        const auto server = [](APIErrorCode code, int status) {
            return std::optional(APIError::server(code, u"refused"_s, {}, {}, status, {}));
        };
        QTest::newRow("network") << std::optional(APIError::network(u"offline"_s))
                                 << std::optional(u"Not sent: no connection. Nothing changed. Tap again to retry the "
                                                  "same request."_s)
                                 << true;
        QTest::newRow("server 503") << server(APIErrorCode::providerUnavailable, 503)
                                    << std::optional(u"The server did not answer clearly. Tap again to retry the "
                                                     "same request."_s)
                                    << true;
        QTest::newRow("server 500") << server(APIErrorCode::internal, 500)
                                    << std::optional(u"The server did not answer clearly. Tap again to retry the "
                                                     "same request."_s)
                                    << true;
        QTest::newRow("not found discards")
            << server(APIErrorCode::notFound, 404)
            << std::optional(APIError::server(APIErrorCode::notFound, u"refused"_s, {}, {}, 404, {}).userMessage())
            << false;
        QTest::newRow("decoding discards") << std::optional(APIError::decoding(u"bad"_s))
                                           << std::optional(APIError::decoding(u"bad"_s).userMessage()) << false;
        QTest::newRow("unauthorized shows nothing")
            << server(APIErrorCode::unauthorized, 401) << std::optional<QString>() << true;
    }

    void decisionErrors()
    {
        QFETCH(std::optional<APIError>, failure);
        QFETCH(std::optional<QString>, error);
        QFETCH(bool, reused);

        Harness h;
        h.load({approval(u"a"_s)});
        h.api->fail(u"decide"_s, *failure);
        kov::test::runTask(h.model->awaitDecide(u"a"_s, ApprovalDecision::approve));
        kov::test::drainEventLoop();
        QCOMPARE(h.model->error(u"a"_s), error);
        QVERIFY(!h.model->isBusy(u"a"_s));

        h.api->answer(u"decide"_s, approval(u"a"_s, ApprovalStatus::rejected));
        kov::test::runTask(h.model->awaitDecide(u"a"_s, ApprovalDecision::approve));
        const QList<kov::test::FakeAPIBase::Call> &calls = h.api->calls();
        QStringList operationIds;
        for (const auto &call : calls)
            if (call.operation == u"decide"_s)
                operationIds.append(call.arguments.value(u"operationId"_s).toString());
        QCOMPARE(operationIds.size(), 2);
        QCOMPARE(operationIds.at(0) == operationIds.at(1), reused);
        QCOMPARE(h.model->error(u"a"_s), std::optional<QString>());
    }

    // An approval answers with its action: an action that has already ended is not polled.
    void approvedActionIsFollowedUntilItEnds_data()
    {
        QTest::addColumn<ActionStatus>("fetched");
        QTest::addColumn<int>("fetches");

        QTest::newRow("executing is polled") << ActionStatus::executing << 2;
        QTest::newRow("succeeded is not") << ActionStatus::succeeded << 1;
        QTest::newRow("uncertain is not") << ActionStatus::uncertain << 1;
    }

    void approvedActionIsFollowedUntilItEnds()
    {
        QFETCH(ActionStatus, fetched);
        QFETCH(int, fetches);

        Harness h(true);
        h.load({approval(u"a"_s)});
        h.api->answer(u"decide"_s, approval(u"a"_s, ApprovalStatus::approved));
        h.api->answer(u"action"_s, action(u"act_a"_s, fetched));
        kov::test::runTask(h.model->awaitDecide(u"a"_s, ApprovalDecision::approve));
        h.clock.advance(ApprovalsModel::pollInterval);
        QCOMPARE(h.api->callCount(u"action"_s), fetches);
        h.model->stop();
        kov::test::drainEventLoop();
    }

    void decisionIsSentOnce()
    {
        Harness h;
        h.load({approval(u"a"_s)});
        h.api->hold(u"decide"_s);
        h.api->answer(u"decide"_s, approval(u"a"_s, ApprovalStatus::rejected, 600, 1));
        QCoro::Task<> first = h.model->awaitDecide(u"a"_s, ApprovalDecision::reject);
        QVERIFY(h.model->isBusy(u"a"_s));
        QVERIFY(!h.model->canDecide(*h.model->approval(u"a"_s)));
        kov::test::runTask(h.model->awaitDecide(u"a"_s, ApprovalDecision::reject));
        kov::test::runTask(h.model->awaitDecide(u"a"_s, ApprovalDecision::approve));
        h.api->release(u"decide"_s);
        kov::test::runTask(std::move(first));
        QCOMPARE(h.api->callCount(u"decide"_s), 1);
        QCOMPARE(h.model->approval(u"a"_s)->status, ApprovalStatus::rejected);
        QCOMPARE(h.model->notice(u"a"_s), std::optional<QString>());
    }

    void newVersionDropsTheOldOperationId()
    {
        Harness h;
        h.load({approval(u"a"_s)});
        h.api->fail(u"decide"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.model->awaitDecide(u"a"_s, ApprovalDecision::approve));
        h.model->apply(approval(u"a"_s, ApprovalStatus::pending, 600, 2), true);
        h.api->fail(u"decide"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.model->awaitDecide(u"a"_s, ApprovalDecision::approve));
        QStringList operationIds;
        for (const auto &call : h.api->calls())
            if (call.operation == u"decide"_s)
                operationIds.append(call.arguments.value(u"operationId"_s).toString());
        QCOMPARE(operationIds, (QStringList{u"op_1"_s, u"op_2"_s}));
    }

    void conflict_data()
    {
        QTest::addColumn<std::optional<Approval>>("latest");
        QTest::addColumn<std::optional<QString>>("notice");
        QTest::addColumn<std::optional<QString>>("error");

        Approval approvedElsewhere = approval(u"a"_s, ApprovalStatus::approved);
        QTest::newRow("approved elsewhere")
            << std::optional(approvedElsewhere)
            << std::optional(u"Approved on another device. Nothing was sent twice."_s) << std::optional<QString>();
        QTest::newRow("gone keeps the fetch's error") << std::optional<Approval>() << std::optional<QString>()
                                                      << std::optional(u"This approval is no longer available."_s);
    }

    void conflict()
    {
        QFETCH(std::optional<Approval>, latest);
        QFETCH(std::optional<QString>, notice);
        QFETCH(std::optional<QString>, error);

        Harness h;
        h.load({approval(u"a"_s)});
        h.api->fail(u"decide"_s, APIError::server(APIErrorCode::conflict, u"stale"_s, {}, {}, 409, {}));
        if (latest)
            h.api->answer(u"approval"_s, *latest);
        else
            h.api->fail(u"approval"_s, APIError::server(APIErrorCode::notFound, u"gone"_s, {}, {}, 404, {}));
        kov::test::runTask(h.model->awaitDecide(u"a"_s, ApprovalDecision::approve));
        QCOMPARE(h.model->notice(u"a"_s), notice);
        QCOMPARE(h.model->error(u"a"_s), error);
        QVERIFY(!h.model->isBusy(u"a"_s));
    }

    void changeDescription_data()
    {
        QTest::addColumn<Approval>("latest");
        QTest::addColumn<QString>("expected");

        auto draft = [](ApprovalStatus status, qint64 version, const QString &repository, const QString &title,
                        const std::optional<QString> &body) {
            Approval a = approval(u"a"_s, status, 600, version);
            a.inputs.insert(u"repository"_s, JSONValue::string(repository));
            a.inputs.insert(u"title"_s, JSONValue::string(title));
            if (body)
                a.inputs.insert(u"body"_s, JSONValue::string(*body));
            a.inputs.insert(u"labels"_s, JSONValue::string(u"changed too"_s));
            return a;
        };
        QTest::newRow("title and body") << draft(ApprovalStatus::pending, 4, u"acme/site"_s, u"New"_s, u"More"_s)
                                        << u"The draft changed while you were reviewing (version 3 to 4). Changed: "
                                           "title, body. Review the new values, then decide."_s;
        QTest::newRow("repository and a body that went")
            << draft(ApprovalStatus::pending, 4, u"acme/app"_s, u"Old"_s, std::nullopt)
            << u"The draft changed while you were reviewing (version 3 to 4). Changed: repository, body. Review the "
               "new values, then decide."_s;
        QTest::newRow("nothing of the three")
            << draft(ApprovalStatus::pending, 5, u"acme/site"_s, u"Old"_s, u"Text"_s)
            << u"The draft changed while you were reviewing (version 3 to 5). Review the new values, then decide."_s;
        QTest::newRow("same version") << draft(ApprovalStatus::pending, 3, u"acme/site"_s, u"New"_s, u"Text"_s)
                                      << u"This approval changed. Review it, then decide."_s;
        QTest::newRow("rejected") << draft(ApprovalStatus::rejected, 4, u"acme/site"_s, u"Old"_s, u"Text"_s)
                                  << u"Rejected on another device. Nothing was sent twice."_s;
        QTest::newRow("expired") << draft(ApprovalStatus::expired, 3, u"acme/site"_s, u"Old"_s, u"Text"_s)
                                 << u"This approval expired. Nothing was sent twice."_s;
        QTest::newRow("invalidated")
            << draft(ApprovalStatus::invalidated, 3, u"acme/site"_s, u"Old"_s, u"Text"_s)
            << u"This approval is no longer valid: the draft changed or the run stopped. Nothing was sent twice."_s;
        QTest::newRow("unknown") << draft(ApprovalStatus::unknown, 3, u"acme/site"_s, u"Old"_s, u"Text"_s)
                                 << u"This approval changed. Nothing was sent twice."_s;
    }

    void changeDescription()
    {
        QFETCH(Approval, latest);
        QFETCH(QString, expected);

        Approval held = approval(u"a"_s, ApprovalStatus::pending, 600, 3);
        held.inputs.insert(u"repository"_s, JSONValue::string(u"acme/site"_s));
        held.inputs.insert(u"title"_s, JSONValue::string(u"Old"_s));
        held.inputs.insert(u"body"_s, JSONValue::string(u"Text"_s));
        QCOMPARE(ApprovalsModel::changeDescription(held, latest), expected);
    }

    void validateIssue_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<std::optional<QString>>("problem");

        const auto fine = std::optional<QString>();
        QTest::newRow("plain") << u"Fix the build"_s << QString() << fine;
        QTest::newRow("blank title") << u" \n\t "_s << QString() << std::optional(u"Enter a title."_s);
        QTest::newRow("256 characters") << QString(256, u'x') << QString() << fine;
        QTest::newRow("256 characters with spaces around")
            << u"  "_s + QString(256, u'x') + u" "_s << QString() << fine;
        QTest::newRow("257 characters") << QString(257, u'x') << QString()
                                        << std::optional(u"The title can have at most 256 characters."_s);
        // One user-perceived character each: a flag is four UTF-16 units.
        QTest::newRow("256 flags") << QString(u"🇫🇷"_s).repeated(256) << QString() << fine;
        QTest::newRow("body of 65536") << u"T"_s << QString(65536, u'b') << fine;
        QTest::newRow("body of 65537") << u"T"_s << QString(65537, u'b')
                                       << std::optional(u"The body can have at most 65536 characters."_s);
        QTest::newRow("the title's problem first")
            << QString() << QString(65537, u'b') << std::optional(u"Enter a title."_s);
    }

    void validateIssue()
    {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(std::optional<QString>, problem);
        QCOMPARE(ApprovalsModel::validateIssue(title, body), problem);
    }

    void saveEdit()
    {
        Harness h;
        Approval held = approval(u"a"_s);
        held.inputs.insert(u"repository"_s, JSONValue::string(u"acme/site"_s));
        held.inputs.insert(u"title"_s, JSONValue::string(u"Old"_s));
        held.inputs.insert(u"body"_s, JSONValue::string(u"Text"_s));
        h.load({held});

        // Unchanged once trimmed: nothing sent.
        QVERIFY(kov::test::runTask(h.model->awaitSaveEdit(u"a"_s, u"  Old "_s, u"Text"_s)));
        QVERIFY(!kov::test::runTask(h.model->awaitSaveEdit(u"a"_s, u"  "_s, u"Text"_s)));
        QCOMPARE(h.model->error(u"a"_s), std::optional(u"Enter a title."_s));
        QCOMPARE(h.api->callCount(u"updateDraft"_s), 0);

        Approval saved = held;
        saved.version = 2;
        h.api->answer(u"updateDraft"_s, saved);
        QVERIFY(kov::test::runTask(h.model->awaitSaveEdit(u"a"_s, u" New "_s, u" body \n"_s)));
        const QJsonObject inputs = h.api->calls().last().arguments.value(u"inputs"_s).toObject();
        QCOMPARE(inputs.value(u"title"_s).toString(), u"New"_s);
        QCOMPARE(inputs.value(u"body"_s).toString(), u" body \n"_s);
        QCOMPARE(inputs.value(u"repository"_s).toString(), u"acme/site"_s);
        QCOMPARE(h.model->approval(u"a"_s)->version, 2);
        QCOMPARE(h.model->error(u"a"_s), std::optional<QString>());
        QCOMPARE(h.model->notice(u"a"_s), std::optional(u"You edited this draft. Earlier approvals no longer apply. "
                                                        "Review the new values, then approve again."_s));
        h.model->clearNotice(u"a"_s);
        QCOMPARE(h.model->notice(u"a"_s), std::optional<QString>());
    }

    void reconcile_data()
    {
        QTest::addColumn<std::optional<ReconcileResolution>>("resolution");
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("needsURL");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QJsonValue>("sentURL");

        const auto succeeded = std::optional(ReconcileResolution::markSucceeded);
        const auto failed = std::optional(ReconcileResolution::markFailed);
        const auto link = u"https://github.com/acme/site/issues/7"_s;
        QTest::newRow("link trimmed") << succeeded << std::optional(u"  "_s + link + u"\n"_s) << true << true
                                      << QJsonValue(link);
        QTest::newRow("https in capitals") << succeeded << std::optional(u"HTTPS://github.com/a"_s) << true << true
                                           << QJsonValue(u"https://github.com/a"_s);
        QTest::newRow("plain http refused")
            << succeeded << std::optional(u"http://github.com/a"_s) << true << false << QJsonValue();
        QTest::newRow("no host refused") << succeeded << std::optional(u"https:///issues/7"_s) << true << false
                                         << QJsonValue();
        QTest::newRow("empty refused") << succeeded << std::optional<QString>() << true << false << QJsonValue();
        QTest::newRow("no link needed") << succeeded << std::optional(link) << false << true << QJsonValue();
        QTest::newRow("not created sends no link") << failed << std::optional(link) << true << true << QJsonValue();
        QTest::newRow("check again") << std::optional<ReconcileResolution>() << std::optional(link) << true << true
                                     << QJsonValue();
    }

    void reconcile()
    {
        QFETCH(std::optional<ReconcileResolution>, resolution);
        QFETCH(std::optional<QString>, typed);
        QFETCH(bool, needsURL);
        QFETCH(bool, sent);
        QFETCH(QJsonValue, sentURL);

        Harness h;
        h.api->answer(u"reconcile"_s, action(u"act_a"_s, ActionStatus::succeeded));
        const bool settled = kov::test::runTask(h.model->awaitReconcile(u"act_a"_s, resolution, typed, needsURL));
        QCOMPARE(settled, sent);
        QCOMPARE(h.api->callCount(u"reconcile"_s), sent ? 1 : 0);
        if (sent) {
            QCOMPARE(h.api->calls().last().arguments.value(u"url"_s), sentURL);
            QCOMPARE(h.model->actionError(u"act_a"_s), std::optional<QString>());
        } else {
            QCOMPARE(h.model->actionError(u"act_a"_s),
                     std::optional(u"Enter the full issue link, starting with https://."_s));
        }
        QVERIFY(!h.model->isReconciling(u"act_a"_s));
    }

    // A service sentence may quote what a tool was given: a card shows it only once cleaned.
    void cardErrorsAreRedacted()
    {
        Harness h;
        h.load({approval(u"a"_s)});
        h.api->fail(u"decide"_s, APIError::server(APIErrorCode::validationFailed,
                                                  u"GitHub said: password = hunter2hunter2"_s, {}, {}, 422, {}));
        kov::test::runTask(h.model->awaitDecide(u"a"_s, ApprovalDecision::approve));
        const std::optional<QString> shown = h.model->error(u"a"_s);
        QVERIFY(shown);
        QVERIFY2(!shown->contains(u"hunter2"_s), qPrintable(*shown));
    }

    void reconcileOnceAndErrorsRedacted()
    {
        Harness h;
        h.api->hold(u"reconcile"_s);
        h.api->fail(u"reconcile"_s,
                    APIError::server(APIErrorCode::validationFailed, u"password = hunter2hunter2"_s, {}, {}, 422, {}));
        QCoro::Task<bool> first = h.model->awaitReconcileMcp(u"act_a"_s, true);
        QVERIFY(h.model->isReconciling(u"act_a"_s));
        QVERIFY(!kov::test::runTask(h.model->awaitReconcileMcp(u"act_a"_s, false)));
        h.api->release(u"reconcile"_s);
        QVERIFY(!kov::test::runTask(std::move(first)));
        QCOMPARE(h.api->callCount(u"reconcile"_s), 1);
        const std::optional<QString> shown = h.model->actionError(u"act_a"_s);
        QVERIFY(shown);
        QVERIFY2(!shown->contains(u"hunter2"_s), qPrintable(*shown));
    }
};

} // namespace tst_approvalsmodel

KOVS_TEST_GUILESS_MAIN(tst_approvalsmodel::TestApprovalsModel);
#include "tst_approvalsmodel.moc"

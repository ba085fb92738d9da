#include "app/accountsession.h"

#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "schedule/activitymodel.h"
#include "schedule/schedulefeature.h"

#include "appfixture.h"
#include "asynctest.h"
#include "fakeclock.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

namespace tst_accountsession {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kov;
using namespace kov::test;

namespace {

// The operations of the account's first load, in its order.
const QStringList firstLoad{u"listKovs"_s, u"pendingApprovals"_s, u"groups"_s, u"activity"_s};

// Of `api`'s calls, those of the first load's operations, in the order asked.
QStringList asked(const FakeWorkspaceAPI &api)
{
    QStringList found;
    for (const FakeAPIBase::Call &call : api.calls())
        if (firstLoad.contains(call.operation))
            found.append(call.operation);
    return found;
}

// Scripts one answer for each step of the first load, each with nothing in it.
void answerFirstLoad(FakeWorkspaceAPI &api)
{
    api.answer(u"listKovs"_s, QList<Kov>{});
    api.answer(u"pendingApprovals"_s, QList<Approval>{});
    api.answer(u"groups"_s, QList<KovGroup>{});
    api.answer(u"activity"_s, ActivityPage{});
}

Approval pendingApproval(const QString &id)
{
    Approval approval;
    approval.id = id;
    approval.actionId = u"act_"_s + id;
    approval.runId = u"run_1"_s;
    approval.kovId = u"kov_1"_s;
    approval.conversationId = u"cv_kov_1"_s;
    approval.connectionId = u"con_1"_s;
    approval.tool = u"create_issue"_s;
    approval.inputsDigest = u"digest"_s;
    approval.version = 1;
    approval.status = ApprovalStatus::pending;
    approval.expiresAt = QDateTime(QDate(2025, 1, 2), QTime(12, 0), Qt::UTC);
    return approval;
}

// One account's session over the scripted service and a fake clock, with no window or screen anywhere.
struct SessionFixture
{
    std::shared_ptr<FakeWorkspaceAPI> api = std::make_shared<FakeWorkspaceAPI>();
    FakeClock clock;
    QTemporaryDir downloads;
    std::unique_ptr<AccountSession> session;

    void make()
    {
        AccountSession::Services services;
        services.api = api;
        services.cacheStore = std::make_shared<InMemoryCacheStore>();
        services.events = std::make_shared<FakeEventStreaming>();
        services.transport = std::make_shared<NoTransport>();
        services.tempFiles = std::make_shared<TempFileStore>(downloads.filePath(u"downloads"_s));
        services.callbackScheme = u"kovapp"_s;
        services.now = clock.nowFunction();
        services.sleep = clock.sleepFunction();
        session = std::make_unique<AccountSession>(Account{u"usr_1"_s, u"wsp_1"_s}, std::move(services),
                                                   WorkspaceQueries{}, [] {});
    }

    ApprovalsModel *approvals() const { return session->connections()->approvals(); }

    // The sentence each step's model shows for its load, in the first load's order.
    QStringList errors() const
    {
        return {session->kovList()->errorMessage(), approvals()->loadError(),
                session->groups()->groups()->errorMessage(), session->schedule()->activity()->errorMessage()};
    }
};

} // namespace

class TestAccountSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each step waits for the one before it: while a step's answer is held, nothing after it is asked.
    void firstLoadRunsInItsOrder_data()
    {
        QTest::addColumn<int>("held");
        for (int step = 0; step < firstLoad.size(); ++step)
            QTest::newRow(qPrintable(firstLoad.at(step))) << step;
    }

    void firstLoadRunsInItsOrder()
    {
        QFETCH(int, held);
        SessionFixture f;
        answerFirstLoad(*f.api);
        f.make();
        QVERIFY(f.api->calls().isEmpty()); // made, not started

        f.api->hold(firstLoad.at(held));
        f.session->start();
        QTRY_COMPARE(asked(*f.api), firstLoad.mid(0, held + 1));
        drainEventLoop();
        QCOMPARE(asked(*f.api), firstLoad.mid(0, held + 1));

        f.api->release(firstLoad.at(held));
        QTRY_COMPARE(asked(*f.api), firstLoad);
        QTRY_VERIFY(f.session->schedule()->activity()->hasLoaded());
        QVERIFY(f.session->kovList()->hasLoaded());
        QVERIFY(f.approvals()->hasLoaded());
        QVERIFY(f.session->groups()->groups()->hasLoaded());

        // Only the first start loads.
        f.session->start();
        drainEventLoop();
        QCOMPARE(asked(*f.api), firstLoad);
    }

    // A step that fails shows its sentence on its own model, and the steps after it still load.
    void failedStepShowsOnItsModel_data()
    {
        QTest::addColumn<int>("failing");
        for (int step = 0; step < firstLoad.size(); ++step)
            QTest::newRow(qPrintable(firstLoad.at(step))) << step;
    }

    void failedStepShowsOnItsModel()
    {
        QFETCH(int, failing);
        SessionFixture f;
        for (int step = 0; step < firstLoad.size(); ++step) {
            if (step == failing)
                f.api->fail(firstLoad.at(step), APIError::server(APIErrorCode::internal, u"Broken"_s, std::nullopt,
                                                                 std::nullopt, 500, std::nullopt));
        }
        answerFirstLoad(*f.api); // after the failure in that step's script
        f.make();
        f.session->start();
        QTRY_COMPARE(asked(*f.api), firstLoad);
        QTRY_VERIFY(f.session->schedule()->activity()->hasLoaded());
        const QStringList errors = f.errors();
        for (int step = 0; step < firstLoad.size(); ++step)
            QCOMPARE(errors.at(step).isEmpty(), step != failing);
    }

    // Once the first load has ended, the pending approvals are asked again at every interval until the
    // session ends; a later answer shows in the approvals.
    void approvalsReloadUntilTheSessionEnds()
    {
        SessionFixture f;
        answerFirstLoad(*f.api);
        f.make();
        const auto reloads = [&f] { return f.api->callCount(u"pendingApprovals"_s) - 1; };

        // No reload while the first load still runs.
        f.api->hold(u"activity"_s);
        f.session->start();
        QTRY_COMPARE(asked(*f.api), firstLoad);
        f.clock.advance(2 * ApprovalsModel::reloadInterval);
        drainEventLoop();
        QCOMPARE(reloads(), 0);
        f.api->release(u"activity"_s);
        QTRY_VERIFY(f.session->schedule()->activity()->hasLoaded());

        f.api->answer(u"pendingApprovals"_s, QList<Approval>{pendingApproval(u"apr_1"_s)});
        f.clock.advance(ApprovalsModel::reloadInterval - 1ms);
        drainEventLoop();
        QCOMPARE(reloads(), 0);
        f.clock.advance(1ms);
        QTRY_COMPARE(reloads(), 1);
        QTRY_COMPARE(f.approvals()->pendingCount(), 1);

        f.api->answer(u"pendingApprovals"_s, QList<Approval>{pendingApproval(u"apr_1"_s)});
        f.clock.advance(ApprovalsModel::reloadInterval);
        QTRY_COMPARE(reloads(), 2);

        f.session->end();
        drainEventLoop();
        f.clock.advance(3 * ApprovalsModel::reloadInterval);
        drainEventLoop();
        QCOMPARE(reloads(), 2);
        QCOMPARE(f.clock.pendingSleeps(), 0);
    }

    // Signing in loads the account as the session orders it, with no window shown.
    void signingInLoadsTheAccount()
    {
        AppFixture f;
        answerFirstLoad(*f.api);
        f.startSignedIn();
        QTRY_COMPARE(asked(*f.api), firstLoad);
        QTRY_VERIFY(f.app->session()->schedule()->activity()->hasLoaded());
    }
};

} // namespace tst_accountsession

KOVS_TEST_GUILESS_MAIN(tst_accountsession::TestAccountSession);
#include "tst_accountsession.moc"

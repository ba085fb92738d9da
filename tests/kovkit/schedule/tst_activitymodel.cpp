#include "asynctest.h"
#include "connections/approvalsmodel.h"
#include "fakeapprovalsapi.h"
#include "fakescheduleapi.h"
#include "schedule/activitymodel.h"
#include "storage/cachestore.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace tst_activitymodel {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

ActivityItem item(const QString &id, ActivityKind kind = ActivityKind::routineCompleted,
                  std::optional<QString> routineId = std::nullopt, std::optional<QString> approvalId = std::nullopt,
                  qint64 minutes = 0, bool readOnTheService = false)
{
    ActivityItem i;
    i.id = id;
    i.kind = kind;
    i.routineId = std::move(routineId);
    i.approvalId = std::move(approvalId);
    i.kovId = u"kov_1"_s;
    i.title = u"Morning digest finished"_s;
    i.createdAt = start.addSecs(minutes * 60);
    if (readOnTheService)
        i.readAt = start.addSecs(3600);
    return i;
}

ActivityItem read(ActivityItem i)
{
    i.readAt = start.addSecs(3600);
    return i;
}

Approval approval(const QString &id)
{
    Approval a;
    a.id = id;
    a.actionId = u"act_1"_s;
    a.runId = u"run_1"_s;
    a.kovId = u"kov_1"_s;
    a.conversationId = u"cnv_1"_s;
    a.connectionId = u"con_1"_s;
    a.tool = u"create_issue"_s;
    a.status = ApprovalStatus::pending;
    a.expiresAt = start.addSecs(600);
    return a;
}

Routine routine(const QString &id)
{
    Routine r;
    r.id = id;
    r.kovId = u"kov_1"_s;
    r.conversationId = u"cnv_9"_s;
    r.definition.name = u"Morning digest"_s;
    return r;
}

APIError serverError(APIErrorCode code)
{
    return APIError::server(code, u"Request failed."_s, std::nullopt, std::nullopt, 400, std::nullopt);
}

QStringList ids(const QList<ActivityItem> &items)
{
    QStringList list;
    for (const ActivityItem &i : items)
        list.append(i.id);
    return list;
}

struct Harness
{
    std::shared_ptr<InMemoryCacheStore> store = std::make_shared<InMemoryCacheStore>();
    std::shared_ptr<kov::test::FakeScheduleAPI> api = std::make_shared<kov::test::FakeScheduleAPI>();
    std::shared_ptr<kov::test::FakeApprovalsAPI> approvalsApi = std::make_shared<kov::test::FakeApprovalsAPI>();
    int sessionEnds = 0;
    std::shared_ptr<SessionWatch> session = std::make_shared<SessionWatch>([this] { ++sessionEnds; });
    std::unique_ptr<ApprovalsModel> approvals;
    std::unique_ptr<ActivityModel> model;

    explicit Harness(QStringList readHere = {})
    {
        AccountCache(u"usr_1"_s, store).saveReadActivityIds(readHere);
        approvals = std::make_unique<ApprovalsModel>(AccountContext::watchedBy(session),
                                                     ApprovalsModel::Services{approvalsApi, false});
        makeModel();
    }

    void makeModel()
    {
        ActivityModel::Services services;
        services.api = api;
        AccountContext context = AccountContext::watchedBy(session);
        context.cache = AccountCache(u"usr_1"_s, store);
        model = std::make_unique<ActivityModel>(std::move(context), std::move(services));
    }

    QSet<QString> readHere() const
    {
        const QStringList ids = AccountCache(u"usr_1"_s, store).readActivityIds();
        return QSet<QString>(ids.cbegin(), ids.cend());
    }
};

using Script = std::function<void(Harness &)>;

} // namespace

class TestActivityModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolve_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("withApprovals");
        QTest::addColumn<ActivityTarget>("expected");
        QTest::addColumn<bool>("markedRead");

        const ActivityItem waits = item(u"act_1"_s, ActivityKind::approvalRequired, u"rtn_1"_s, u"apr_1"_s);
        const ActivityItem failedRun = item(u"act_1"_s, ActivityKind::routineFailed, u"rtn_1"_s, u"apr_1"_s);
        const ActivityItem approvalOnly = item(u"act_1"_s, ActivityKind::unknown, std::nullopt, u"apr_1"_s);
        const ActivityItem aboutRoutine = item(u"act_1"_s, ActivityKind::routineSkipped, u"rtn_1"_s);
        const ActivityItem alone = item(u"act_1"_s, ActivityKind::modelRetired);
        // The target carries the item as fetched; the service's answer to the read mark joins the feed.
        const auto fetched = [](ActivityItem answer, std::function<void(Harness &)> more = {}) {
            return Script([answer, more](Harness &h) {
                h.api->answer(u"activityItem"_s, answer);
                h.api->answer(u"markActivityRead"_s, read(answer));
                if (more)
                    more(h);
            });
        };
        const QString approvalGone = u"This approval is no longer available."_s;

        QTest::newRow("the approval a run waits for")
            << fetched(waits, [](Harness &h) { h.approvalsApi->answer(u"approval"_s, approval(u"apr_1"_s)); }) << true
            << ActivityTarget::approval(waits, approval(u"apr_1"_s)) << true;
        QTest::newRow("an approval alone")
            << fetched(approvalOnly, [](Harness &h) { h.approvalsApi->answer(u"approval"_s, approval(u"apr_1"_s)); })
            << true << ActivityTarget::approval(approvalOnly, approval(u"apr_1"_s)) << true;
        QTest::newRow("no approvals model")
            << fetched(waits) << false << ActivityTarget::unavailable(approvalGone) << false;
        QTest::newRow("the approval is gone")
            << fetched(waits,
                       [](Harness &h) { h.approvalsApi->fail(u"approval"_s, serverError(APIErrorCode::notFound)); })
            << true << ActivityTarget::unavailable(approvalGone) << false;
        QTest::newRow("a failed run names its routine, not the approval")
            << fetched(failedRun, [](Harness &h) { h.api->answer(u"routine"_s, routine(u"rtn_1"_s)); }) << true
            << ActivityTarget::routine(failedRun, routine(u"rtn_1"_s)) << true;
        QTest::newRow("a routine") << fetched(aboutRoutine,
                                              [](Harness &h) { h.api->answer(u"routine"_s, routine(u"rtn_1"_s)); })
                                   << true << ActivityTarget::routine(aboutRoutine, routine(u"rtn_1"_s)) << true;
        QTest::newRow("a deleted routine")
            << fetched(aboutRoutine, [](Harness &h) { h.api->fail(u"routine"_s, serverError(APIErrorCode::notFound)); })
            << true << ActivityTarget::unavailable(u"This routine no longer exists."_s) << false;
        QTest::newRow("a routine of another account")
            << fetched(aboutRoutine,
                       [](Harness &h) { h.api->fail(u"routine"_s, serverError(APIErrorCode::forbidden)); })
            << true << ActivityTarget::unavailable(u"This routine no longer exists."_s) << false;
        QTest::newRow("the routine offline")
            << fetched(aboutRoutine, [](Harness &h) { h.api->fail(u"routine"_s, APIError::network(u"offline"_s)); })
            << true << ActivityTarget::unavailable(APIError::network(u"offline"_s).userMessage()) << false;
        QTest::newRow("the routine ends the session")
            << fetched(aboutRoutine,
                       [](Harness &h) { h.api->fail(u"routine"_s, serverError(APIErrorCode::unauthorized)); })
            << true << ActivityTarget::unavailable(u"Your session ended. Sign in again."_s) << false;
        QTest::newRow("an item alone") << fetched(alone) << true << ActivityTarget::item(alone) << true;
        QTest::newRow("an item that is gone")
            << Script([](Harness &h) { h.api->fail(u"activityItem"_s, serverError(APIErrorCode::notFound)); }) << true
            << ActivityTarget::unavailable(u"This update is no longer available."_s) << false;
        QTest::newRow("an item of another account")
            << Script([](Harness &h) { h.api->fail(u"activityItem"_s, serverError(APIErrorCode::forbidden)); }) << true
            << ActivityTarget::unavailable(u"This update is no longer available."_s) << false;
        QTest::newRow("the item offline")
            << Script([](Harness &h) { h.api->fail(u"activityItem"_s, APIError::network(u"offline"_s)); }) << true
            << ActivityTarget::unavailable(APIError::network(u"offline"_s).userMessage()) << false;
        QTest::newRow("the item ends the session")
            << Script([](Harness &h) { h.api->fail(u"activityItem"_s, serverError(APIErrorCode::unauthorized)); })
            << true << ActivityTarget::unavailable(u"Your session ended. Sign in again."_s) << false;
    }

    void resolve()
    {
        QFETCH(Script, script);
        QFETCH(bool, withApprovals);
        QFETCH(ActivityTarget, expected);
        QFETCH(bool, markedRead);

        Harness h;
        script(h);
        const QPointer<ApprovalsModel> approvals = withApprovals ? h.approvals.get() : nullptr;
        const ActivityTarget target = kov::test::runTask(h.model->resolve(u"act_1"_s, approvals));
        QCOMPARE(target, expected);
        QCOMPARE(h.api->callsOf(u"activityItem"_s).first().arguments.value(u"id"_s).toString(), u"act_1"_s);
        QCOMPARE(h.api->callCount(u"markActivityRead"_s), markedRead ? 1 : 0);
        QCOMPARE(h.readHere().contains(u"act_1"_s), markedRead);
        // A fetched item joins the feed; marked read, it counts as read.
        if (!h.model->items().isEmpty()) {
            QCOMPARE(ids(h.model->items()), QStringList{u"act_1"_s});
            QCOMPARE(h.model->unreadCount(), markedRead ? 0 : 1);
        }
    }

    void aMarkTheServiceRefusesStaysOnThisDevice()
    {
        Harness h;
        const ActivityItem alone = item(u"act_1"_s, ActivityKind::modelRetired);
        h.api->answer(u"activityItem"_s, alone);
        h.api->fail(u"markActivityRead"_s, APIError::network(u"offline"_s));
        QCOMPARE(kov::test::runTask(h.model->resolve(u"act_1"_s, nullptr)), ActivityTarget::item(alone));
        QCOMPARE(h.model->unreadCount(), 0);
        QVERIFY(h.readHere().contains(u"act_1"_s));
        QVERIFY(h.model->errorMessage().isEmpty());
    }

    void unreadCount()
    {
        Harness h({u"b"_s});
        QSignalSpy changed(h.model.get(), &ActivityModel::unreadCountChanged);
        ActivityPage page;
        page.items = {item(u"a"_s), item(u"b"_s), item(u"c"_s, ActivityKind::routineFailed, {}, {}, 0, true),
                      item(u"d"_s)};
        h.api->answer(u"activity"_s, page);
        kov::test::runTask(h.model->load());
        // b is read on this device, c on the service.
        QCOMPARE(h.model->unreadCount(), 2);
        QCOMPARE(changed.count(), 1);

        // Read marks of this device outlive the model.
        h.api->answer(u"activityItem"_s, item(u"a"_s));
        h.api->answer(u"markActivityRead"_s, item(u"a"_s)); // the service has not caught up yet
        kov::test::runTask(h.model->resolve(u"a"_s, nullptr));
        QCOMPARE(h.model->unreadCount(), 1);
        h.makeModel();
        h.api->answer(u"activity"_s, page);
        kov::test::runTask(h.model->load());
        QCOMPARE(h.model->unreadCount(), 1);
    }

    void loadMergesNewestFirst()
    {
        Harness h;
        ActivityPage first;
        first.items = {item(u"a"_s, ActivityKind::routineCompleted, {}, {}, 1),
                       item(u"b"_s, ActivityKind::routineCompleted, {}, {}, 1),
                       item(u"c"_s, ActivityKind::routineCompleted, {}, {}, 5)};
        h.api->answer(u"activity"_s, first);
        kov::test::runTask(h.model->load());
        QCOMPARE(ids(h.model->items()), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
        QCOMPARE(h.api->callsOf(u"activity"_s).first().arguments.value(u"before"_s), QJsonValue(QJsonValue::Null));

        // The fetched copy replaces the held one; nothing held is dropped; a page repeating an id keeps the later.
        ActivityPage second;
        second.items = {item(u"d"_s, ActivityKind::routineCompleted, {}, {}, 9),
                        read(item(u"a"_s, ActivityKind::routineCompleted, {}, {}, 1)),
                        item(u"d"_s, ActivityKind::routineFailed, {}, {}, 9)};
        h.api->answer(u"activity"_s, second);
        kov::test::runTask(h.model->load());
        QCOMPARE(ids(h.model->items()), (QStringList{u"d"_s, u"c"_s, u"b"_s, u"a"_s}));
        QCOMPARE(h.model->items().first().kind, ActivityKind::routineFailed);
        QVERIFY(h.model->items().last().readAt);
        QCOMPARE(h.model->unreadCount(), 3);

        // A failure keeps the items and shows its sentence until the next successful load.
        h.api->fail(u"activity"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.model->load());
        QCOMPARE(h.model->errorMessage(), APIError::network(u"offline"_s).userMessage());
        QCOMPARE(h.model->items().size(), 4);
        h.api->answer(u"activity"_s, ActivityPage());
        kov::test::runTask(h.model->load());
        QVERIFY(h.model->errorMessage().isEmpty());
    }
};

} // namespace tst_activitymodel

KOVS_TEST_GUILESS_MAIN(tst_activitymodel::TestActivityModel);
#include "tst_activitymodel.moc"

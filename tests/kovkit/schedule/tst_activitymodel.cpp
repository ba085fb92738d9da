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
        context.queries.kovName = [](const QString &kovId) -> std::optional<QString> {
            return kovId == u"kov_1"_s ? std::optional(u"Scout"_s) : std::nullopt;
        };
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
        const ActivityTarget target = kov::test::runTask(h.model->awaitResolve(u"act_1"_s, approvals));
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

    void aCancelledLookupSaysNothing_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("waitingFor");

        const ActivityItem aboutRoutine = item(u"act_1"_s, ActivityKind::routineSkipped, u"rtn_1"_s);
        const ActivityItem waits = item(u"act_1"_s, ActivityKind::approvalRequired, u"rtn_1"_s, u"apr_1"_s);
        QTest::newRow("the item") << Script([](Harness &h) { h.api->hold(u"activityItem"_s); }) << u"activityItem"_s;
        QTest::newRow("its routine") << Script([aboutRoutine](Harness &h) {
            h.api->answer(u"activityItem"_s, aboutRoutine);
            h.api->answer(u"routine"_s, routine(u"rtn_1"_s));
            h.api->hold(u"routine"_s);
        }) << u"routine"_s;
        QTest::newRow("its approval") << Script([waits](Harness &h) {
            h.api->answer(u"activityItem"_s, waits);
            h.approvalsApi->answer(u"approval"_s, approval(u"apr_1"_s));
            h.approvalsApi->hold(u"approval"_s);
        }) << u"approval"_s;
    }

    void aCancelledLookupSaysNothing()
    {
        QFETCH(Script, script);
        QFETCH(QString, waitingFor);

        Harness h;
        script(h);
        QCoro::Task<ActivityTarget> lookup = h.model->awaitResolve(u"act_1"_s, h.approvals.get());
        QCoreApplication::processEvents();
        const bool asked = waitingFor == u"approval"_s ? h.approvalsApi->callCount(waitingFor) == 1
                                                       : h.api->callCount(waitingFor) == 1;
        QVERIFY(asked);
        h.model->stop();
        h.approvalsApi->release(u"approval"_s);
        QCOMPARE(kov::test::runTask(std::move(lookup)), ActivityTarget::unavailable(QString()));
        QCOMPARE(h.sessionEnds, 0);
        QCOMPARE(h.api->callCount(u"markActivityRead"_s), 0);
        QVERIFY(!h.readHere().contains(u"act_1"_s));
        kov::test::drainEventLoop();
    }

    void aMarkMadeTodayOutlivesOlderMarksThatSortHigher()
    {
        // A full store of older marks whose ids all sort after today's.
        QStringList older;
        for (int i = 0; i < 500; ++i)
            older.append(u"z%1"_s.arg(i, 3, 10, QChar(u'0')));
        Harness h(older);
        const ActivityItem today = item(u"a_today"_s, ActivityKind::modelRetired);
        h.api->answer(u"activityItem"_s, today);
        h.api->answer(u"markActivityRead"_s, today); // the service has not caught up yet
        kov::test::runTask(h.model->awaitResolve(u"a_today"_s, nullptr));

        // The store keeps the 500 most recent marks in marking order: the oldest goes, today's stays.
        const QStringList stored = AccountCache(u"usr_1"_s, h.store).readActivityIds();
        QCOMPARE(stored.size(), 500);
        QCOMPARE(stored.last(), u"a_today"_s);
        QCOMPARE(stored.first(), u"z001"_s);

        h.makeModel();
        ActivityPage page;
        page.items = {today, item(u"z000"_s), item(u"z499"_s)};
        h.api->answer(u"activity"_s, page);
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(h.model->unreadCount(), 1); // z000 alone: its mark was the oldest
    }

    void paging()
    {
        Harness h;
        QSignalSpy loaded(h.model.get(), &ActivityModel::hasLoadedChanged);
        // Nothing held: no older page is asked for.
        kov::test::runTask(h.model->awaitLoadMore());
        QCOMPARE(h.api->callCount(u"activity"_s), 0);

        ActivityPage newest;
        newest.items = {item(u"c"_s, ActivityKind::routineCompleted, {}, {}, 3),
                        item(u"b"_s, ActivityKind::routineCompleted, {}, {}, 2)};
        newest.hasMore = true;
        h.api->answer(u"activity"_s, newest);
        kov::test::runTask(h.model->awaitLoad());
        QVERIFY(h.model->hasMore());
        QVERIFY(h.model->hasLoaded());
        QVERIFY(!h.model->isLoading());
        QCOMPARE(loaded.count(), 1);

        // The older page starts before the oldest held item; a failure there shows its sentence.
        h.api->fail(u"activity"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.model->awaitLoadMore());
        QCOMPARE(h.api->callsOf(u"activity"_s).last().arguments.value(u"before"_s).toString(), u"b"_s);
        QCOMPARE(h.model->errorMessage(), APIError::network(u"offline"_s).userMessage());
        QVERIFY(h.model->hasMore());
        ActivityPage older;
        older.items = {item(u"a"_s, ActivityKind::routineCompleted, {}, {}, 1)};
        h.api->answer(u"activity"_s, older);
        kov::test::runTask(h.model->awaitLoadMore());
        QCOMPARE(ids(h.model->items()), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
        QVERIFY(!h.model->hasMore());
        // A success of an older page leaves the sentence.
        QVERIFY(!h.model->errorMessage().isEmpty());

        // Nothing more: no request.
        h.api->clearCalls();
        kov::test::runTask(h.model->awaitLoadMore());
        QCOMPARE(h.api->callCount(u"activity"_s), 0);

        // A newest page shorter than what is held does not speak for the older pages.
        ActivityPage again;
        again.items = {item(u"d"_s, ActivityKind::routineCompleted, {}, {}, 4)};
        again.hasMore = true;
        h.api->answer(u"activity"_s, again);
        kov::test::runTask(h.model->awaitLoad());
        QVERIFY(!h.model->hasMore());
        QVERIFY(h.model->errorMessage().isEmpty());
        QCOMPARE(loaded.count(), 1);
    }

    void noOlderPageWhileLoading()
    {
        Harness h;
        ActivityPage newest;
        newest.items = {item(u"a"_s)};
        newest.hasMore = true;
        h.api->answer(u"activity"_s, newest);
        kov::test::runTask(h.model->awaitLoad());
        h.api->answer(u"activity"_s, newest);
        h.api->hold(u"activity"_s);
        QCoro::Task<> loading = h.model->awaitLoad();
        QVERIFY(h.model->isLoading());
        kov::test::runTask(h.model->awaitLoadMore());
        QCOMPARE(h.api->callCount(u"activity"_s), 2);
        h.api->release(u"activity"_s);
        kov::test::runTask(std::move(loading));
        QVERIFY(!h.model->isLoading());
    }

    void markAllRead_data()
    {
        QTest::addColumn<QStringList>("readHere");
        QTest::addColumn<QStringList>("told");

        QTest::newRow("the unread ones, newest first") << QStringList{u"b"_s} << QStringList{u"d"_s, u"a"_s};
        QTest::newRow("nothing unread, nothing sent") << QStringList{u"a"_s, u"b"_s, u"d"_s} << QStringList{};
    }

    void markAllRead()
    {
        QFETCH(QStringList, readHere);
        QFETCH(QStringList, told);

        Harness h(readHere);
        ActivityPage page;
        page.items = {item(u"a"_s, ActivityKind::routineCompleted, {}, {}, 1),
                      item(u"b"_s, ActivityKind::routineCompleted, {}, {}, 2),
                      item(u"c"_s, ActivityKind::routineFailed, {}, {}, 3, true),
                      item(u"d"_s, ActivityKind::routineCompleted, {}, {}, 4)};
        h.api->answer(u"activity"_s, page);
        kov::test::runTask(h.model->awaitLoad());
        // The first request fails; the rest still go.
        h.api->fail(u"markActivityRead"_s, serverError(APIErrorCode::unauthorized));
        h.api->answer(u"markActivityRead"_s, read(page.items.first()));

        h.model->markAllRead();
        QCOMPARE(h.model->unreadCount(), 0);
        QCOMPARE(h.readHere(), (QSet<QString>{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
        kov::test::drainEventLoop();
        QStringList sent;
        for (const auto &call : h.api->callsOf(u"markActivityRead"_s))
            sent.append(call.arguments.value(u"id"_s).toString());
        QCOMPARE(sent, told);
        QCOMPARE(h.sessionEnds, 0);
    }

    void approvalItems()
    {
        Harness h({u"w2"_s});
        ActivityPage page;
        page.items = {item(u"w1"_s, ActivityKind::approvalRequired, u"r"_s, u"ap1"_s, 1),
                      item(u"w2"_s, ActivityKind::approvalRequired, u"r"_s, u"ap2"_s, 2),
                      item(u"w3"_s, ActivityKind::approvalRequired, u"r"_s, u"ap3"_s, 3, true),
                      item(u"f1"_s, ActivityKind::routineFailed, u"r"_s, {}, 4),
                      item(u"w4"_s, ActivityKind::approvalRequired, u"r"_s, u"ap4"_s, 5)};
        h.api->answer(u"activity"_s, page);
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(ids(h.model->approvalItems()), (QStringList{u"w4"_s, u"w1"_s}));
        // Rows in feed order, with the Kov's name and the unread mark.
        const QList<ActivityRow> rows = h.model->rows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.first(), ActivityRow::make(page.items.last(), u"Scout"_s, true));
        QCOMPARE(rows.last(), ActivityRow::make(page.items.first(), u"Scout"_s, true));
        QCOMPARE(rows.at(3).isUnread, false); // w2, read here
        h.model->markRead(u"w4"_s);
        QCOMPARE(ids(h.model->approvalItems()), QStringList{u"w1"_s});
        QVERIFY(h.readHere().contains(u"w4"_s));
    }

    void row_data()
    {
        QTest::addColumn<ActivityKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kindLabel");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("explanation");

        using K = ActivityKind;
        QTest::newRow("completed") << K::routineCompleted << u"Digest"_s << u"Completed"_s << u"Digest"_s
                                   << u"The routine finished. Open it to see the result."_s;
        QTest::newRow("failed") << K::routineFailed << u"Digest"_s << u"Failed"_s << u"Digest"_s
                                << u"The routine failed. Open it to see what happened."_s;
        QTest::newRow("approval") << K::approvalRequired << u"Digest"_s << u"Approval needed"_s << u"Digest"_s
                                  << u"A scheduled run waits for your approval. Nothing is sent until you approve."_s;
        QTest::newRow("skipped") << K::routineSkipped << u"Digest"_s << u"Skipped"_s << u"Digest"_s
                                 << u"A run was skipped. Open the routine to see why."_s;
        QTest::newRow("paused") << K::routinePaused << u"Digest"_s << u"Paused"_s << u"Digest"_s
                                << u"The routine was paused. Open it to see why and resume."_s;
        QTest::newRow("model retired")
            << K::modelRetired << u"Digest"_s << u"Model changed"_s << u"Digest"_s
            << u"The model this Kov used is no longer available. The Kov now uses automatic model choice."_s;
        QTest::newRow("unknown, no title")
            << K::unknown << QString() << u"Update"_s << u"Update"_s << u"Open it for details."_s;
        QTest::newRow("a blank title is kept") << K::routineFailed << u" "_s << u"Failed"_s << u" "_s
                                               << u"The routine failed. Open it to see what happened."_s;
    }

    void row()
    {
        QFETCH(ActivityKind, kind);
        QFETCH(QString, title);
        QFETCH(QString, kindLabel);
        QFETCH(QString, shownTitle);
        QFETCH(QString, explanation);

        ActivityItem i = item(u"x"_s, kind);
        i.title = title;
        const ActivityRow row = ActivityRow::make(i, u"Ada"_s, true);
        QCOMPARE(row.id, u"x"_s);
        QCOMPARE(row.kindLabel, kindLabel);
        QCOMPARE(row.title, shownTitle);
        QCOMPARE(row.explanation, explanation);
        QCOMPARE(row.kovName, std::optional(u"Ada"_s));
        QVERIFY(row.isUnread);
        QCOMPARE(row.createdAt, i.createdAt);
    }

    void aMarkTheServiceRefusesStaysOnThisDevice()
    {
        Harness h;
        const ActivityItem alone = item(u"act_1"_s, ActivityKind::modelRetired);
        h.api->answer(u"activityItem"_s, alone);
        h.api->fail(u"markActivityRead"_s, APIError::network(u"offline"_s));
        QCOMPARE(kov::test::runTask(h.model->awaitResolve(u"act_1"_s, nullptr)), ActivityTarget::item(alone));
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
        kov::test::runTask(h.model->awaitLoad());
        // b is read on this device, c on the service.
        QCOMPARE(h.model->unreadCount(), 2);
        QCOMPARE(changed.count(), 1);

        // Read marks of this device outlive the model.
        h.api->answer(u"activityItem"_s, item(u"a"_s));
        h.api->answer(u"markActivityRead"_s, item(u"a"_s)); // the service has not caught up yet
        kov::test::runTask(h.model->awaitResolve(u"a"_s, nullptr));
        QCOMPARE(h.model->unreadCount(), 1);
        h.makeModel();
        h.api->answer(u"activity"_s, page);
        kov::test::runTask(h.model->awaitLoad());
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
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(ids(h.model->items()), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
        QCOMPARE(h.api->callsOf(u"activity"_s).first().arguments.value(u"before"_s), QJsonValue(QJsonValue::Null));

        // The fetched copy replaces the held one; nothing held is dropped; a page repeating an id keeps the later.
        ActivityPage second;
        second.items = {item(u"d"_s, ActivityKind::routineCompleted, {}, {}, 9),
                        read(item(u"a"_s, ActivityKind::routineCompleted, {}, {}, 1)),
                        item(u"d"_s, ActivityKind::routineFailed, {}, {}, 9)};
        h.api->answer(u"activity"_s, second);
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(ids(h.model->items()), (QStringList{u"d"_s, u"c"_s, u"b"_s, u"a"_s}));
        QCOMPARE(h.model->items().first().kind, ActivityKind::routineFailed);
        QVERIFY(h.model->items().last().readAt);
        QCOMPARE(h.model->unreadCount(), 3);

        // A failure keeps the items and shows its sentence until the next successful load.
        h.api->fail(u"activity"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(h.model->errorMessage(), APIError::network(u"offline"_s).userMessage());
        QCOMPARE(h.model->items().size(), 4);
        h.api->answer(u"activity"_s, ActivityPage());
        kov::test::runTask(h.model->awaitLoad());
        QVERIFY(h.model->errorMessage().isEmpty());
    }
};

} // namespace tst_activitymodel

KOVS_TEST_GUILESS_MAIN(tst_activitymodel::TestActivityModel);
#include "tst_activitymodel.moc"

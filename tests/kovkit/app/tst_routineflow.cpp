// Routines end to end: the app model over the real service client against a loopback service that answers
// each request in the order the steps make them. A weekly routine made from a sent message is reviewed,
// saved, tested, paused and resumed, and its result opened from the activity feed.

#include "app/appmodel.h"
#include "connections/approvalsmodel.h"

#include "schedule/activitymodel.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routineformmodel.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"
#include "storage/sessionstore.h"

#include "asynctest.h"
#include "fixtures.h"
#include "loopbackpeer.h"
#include "loopbackservices.h"
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_routineflow {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::LoopbackPeer;
using kov::test::runTask;

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray routineJSON(int revision, bool enabled)
{
    const QJsonObject schedule{{u"kind"_s, u"weekly"_s},
                               {u"time"_s, u"08:30"_s},
                               {u"days"_s, QJsonArray{1, 4}},
                               {u"timezone"_s, u"Europe/Berlin"_s}};
    const QJsonObject definition{
        {u"name"_s, u"Summarise the open pull requests"_s},
        {u"schedule"_s, schedule},
        {u"instructions"_s, u"Summarise the open pull requests"_s},
        {u"budget"_s, QJsonObject{}},
        {u"notify"_s, QJsonObject{{u"onComplete"_s, true}, {u"onFailure"_s, true}, {u"onApproval"_s, true}}}};
    return compact({{u"id"_s, u"rtn_1"_s},
                    {u"kovId"_s, u"kov_1"_s},
                    {u"conversationId"_s, u"conv_r1"_s},
                    {u"enabled"_s, enabled},
                    {u"revision"_s, revision},
                    {u"definition"_s, definition},
                    {u"nextRunAt"_s, u"2026-12-17T07:30:00Z"_s},
                    {u"consecutiveFailures"_s, 0},
                    {u"createdAt"_s, u"2026-12-14T10:00:00Z"_s},
                    {u"updatedAt"_s, u"2026-12-14T10:0%1:00Z"_s.arg(revision)}});
}

QByteArray activityJSON(bool read)
{
    QJsonObject item{{u"id"_s, u"act_1"_s},
                     {u"kind"_s, u"routine_completed"_s},
                     {u"routineId"_s, u"rtn_1"_s},
                     {u"occurrenceId"_s, u"occ_1"_s},
                     {u"kovId"_s, u"kov_1"_s},
                     {u"title"_s, u"Summarise the open pull requests finished"_s},
                     {u"createdAt"_s, u"2026-12-14T10:05:00Z"_s}};
    if (read)
        item.insert(u"readAt"_s, u"2026-12-14T10:06:00Z"_s);
    return compact(item);
}

QJsonObject bodyOf(const LoopbackPeer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

class TestRoutineFlow : public QObject
{
    Q_OBJECT

private slots:
    void scheduleTestPauseAndOpenFromTheFeed();
};

void TestRoutineFlow::scheduleTestPauseAndOpenFromTheFeed()
{
    LoopbackPeer peer;
    const QByteArray preview =
        R"({"next":["2026-12-17T07:30:00Z","2026-12-21T07:30:00Z","2026-12-24T07:30:00Z","2026-12-28T07:30:00Z"],"notes":[]})";
    const QByteArray testRun =
        R"({"id":"occ_1","routineId":"rtn_1","key":"test-1","revision":1,"scheduledAt":"2026-12-14T10:02:00Z","runId":"run_9","isTest":true,"status":"running"})";
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/auth.json"_s))); // 0 sign-in
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"kovs":[]})"));                                // 1 the list
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"approvals":[]})"));                           // 2 approvals
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"groups":[]})"));                              // 3 groups
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"items":[]})"));                               // 4 activity
    peer.enqueue(LoopbackPeer::Answer::json(200, preview));                                         // 5 preview
    peer.enqueue(LoopbackPeer::Answer::json(201, routineJSON(1, true)));                            // 6 create
    peer.enqueue(LoopbackPeer::Answer::json(201, testRun));                                         // 7 test now
    peer.enqueue(LoopbackPeer::Answer::json(200, routineJSON(2, false)));                           // 8 pause
    peer.enqueue(LoopbackPeer::Answer::json(200, routineJSON(3, true)));                            // 9 resume
    peer.enqueue(LoopbackPeer::Answer::json(200, activityJSON(false)));                             // 10 the item
    peer.enqueue(LoopbackPeer::Answer::json(200, routineJSON(3, true)));                            // 11 its routine
    peer.enqueue(LoopbackPeer::Answer::json(200, activityJSON(true)));                              // 12 read mark

    QTemporaryDir folder;
    QNetworkAccessManager network;
    const auto sessions = std::make_shared<InMemorySessionStore>(std::nullopt);
    AppModel::Services services =
        kov::test::loopbackServices(peer.url(), &network, sessions, folder.filePath(u"downloads"_s));
    services.webAuthenticator = nullptr;
    auto app = std::make_unique<AppModel>(std::move(services));
    app->start();
    QTRY_COMPARE(app->auth()->stateKind(), AuthState::Kind::signedOut);
    runTask(app->auth()->awaitSignIn(u"google"_s, u"id-token"_s));
    QTRY_VERIFY(app->session() != nullptr);
    // The account's own first load goes first.
    QTRY_VERIFY(app->session()->schedule()->activity()->hasLoaded());
    QCOMPARE(peer.requests().size(), 5);

    Kov kov;
    kov.id = u"kov_1"_s;
    kov.name = u"Scout"_s;
    RoutinesModel *list = app->session()->schedule()->routines(kov.id);
    QVERIFY(list);

    // "Schedule this" on a sent message: a weekly routine, in Berlin, on Mondays and Thursdays at 08:30.
    std::unique_ptr<RoutineFormModel> form(
        app->session()->schedule()->makeRoutineForm(kov, u"Summarise the open pull requests\n"_s));
    QCOMPARE(form->name(), u"Summarise the open pull requests"_s);
    form->setTimezone(u"Europe/Berlin"_s);
    form->setFrequency(RoutineFormModel::Frequency::selectedWeekdays);
    form->setWeekdays({4, 1});
    form->setHour(8);
    form->setMinute(30);
    runTask(form->awaitReview());
    QCOMPARE(peer.requests().at(5).path, "/v1/routines/preview");
    QCOMPARE(bodyOf(peer.requests().at(5)).value(u"schedule"_s).toObject().value(u"days"_s).toArray(),
             (QJsonArray{1, 4}));
    QCOMPARE(form->step(), RoutineFormModel::Step::confirm);
    QCOMPARE(form->summary()->nextRuns.size(), 3);

    QVERIFY(runTask(form->awaitSave()));
    QCOMPARE(peer.requests().at(6).path, "/v1/kovs/kov_1/routines");
    QCOMPARE(list->routines().size(), 1);

    // Test it now: the run shows in the history at once.
    RoutineDetailModel *detail = app->session()->schedule()->routineDetail(*form->savedRoutine());
    QVERIFY(detail);
    QVERIFY(runTask(detail->awaitTestNow()));
    QCOMPARE(peer.requests().at(7).path, "/v1/routines/rtn_1/test");
    QCOMPARE(detail->occurrences().size(), 1);
    QCOMPARE(detail->rows().first().statusText, u"Test: Running"_s);
    QVERIFY(detail->canStopCurrentRun());

    // Pause, then resume; the list follows.
    QVERIFY(runTask(detail->awaitPause()));
    QCOMPARE(peer.requests().at(8).path, "/v1/routines/rtn_1/pause");
    QVERIFY(!list->routines().first().enabled);
    QCOMPARE(detail->notice(), u"Paused. The run that is going continues. Use Stop current run to end it."_s);
    QVERIFY(runTask(detail->awaitResume()));
    QCOMPARE(peer.requests().at(9).path, "/v1/routines/rtn_1/resume");
    QVERIFY(list->routines().first().enabled);
    QCOMPARE(list->routines().first().revision, 3);

    // Its result opened from the activity feed: the routine, and the item marked read.
    ActivityModel *activity = app->session()->schedule()->activity();
    const ActivityTarget target = runTask(activity->awaitResolve(u"act_1"_s, nullptr));
    QCOMPARE(target.kind(), ActivityTarget::Kind::routine);
    QCOMPARE(target.routineRecord()->id, u"rtn_1"_s);
    QCOMPARE(peer.requests().at(10).path, "/v1/activity/act_1");
    QCOMPARE(peer.requests().at(11).path, "/v1/routines/rtn_1");
    QCOMPARE(peer.requests().at(12).path, "/v1/activity/act_1/read");
    QCOMPARE(activity->unreadCount(), 0);
    QCOMPARE(peer.requests().size(), 13);

    form.reset();
    app.reset();
    kov::test::drainEventLoop();
}

} // namespace tst_routineflow

KOVS_TEST_GUILESS_MAIN(tst_routineflow::TestRoutineFlow);
#include "tst_routineflow.moc"

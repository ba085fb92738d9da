#include "asynctest.h"
#include "fakekovapi.h"
#include "fakescheduleapi.h"
#include "fakeskillsmemoryapi.h"
#include "networking/endpoints/scheduleendpoints.h"
#include "schedule/routinedetailmodel.h"
#include "testmain.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace tst_routinedetail {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Routine routine(qint64 revision = 3, std::optional<qint64> skillRevision = std::nullopt)
{
    Routine r;
    r.id = u"rtn_1"_s;
    r.kovId = u"kov_1"_s;
    r.conversationId = u"cnv_1"_s;
    r.revision = revision;
    r.definition.name = u"Morning digest"_s;
    if (skillRevision)
        r.definition.skill = RoutineSkill{u"skl_1"_s, *skillRevision, {}};
    else
        r.definition.instructions = u"Sum up the news"_s;
    r.createdAt = start;
    r.updatedAt = start.addSecs(revision * 60);
    return r;
}

Occurrence run(const QString &id, qint64 minutes, OccurrenceStatus status = OccurrenceStatus::completed,
               std::optional<QString> runId = std::nullopt)
{
    Occurrence o;
    o.id = id;
    o.routineId = u"rtn_1"_s;
    o.key = id;
    o.scheduledAt = start.addSecs(minutes * 60);
    o.status = status;
    o.runId = std::move(runId);
    return o;
}

Occurrence budgetSkip(const QString &id, qint64 minutes)
{
    Occurrence o = run(id, minutes, OccurrenceStatus::skipped);
    o.skipReason = SkipReason(SkipReasonCase::budgetExhausted);
    return o;
}

OccurrencePage page(QList<Occurrence> occurrences, bool hasMore = false)
{
    return OccurrencePage{std::move(occurrences), hasMore};
}

Skill skill(qint64 currentRevision, bool archived = false)
{
    Skill s;
    s.id = u"skl_1"_s;
    s.currentRevision = currentRevision;
    s.definition.name = u"Digest"_s;
    s.createdAt = start;
    s.updatedAt = start;
    if (archived)
        s.archivedAt = start;
    return s;
}

Budget budgetResetting(std::optional<QDateTime> at)
{
    Budget b;
    b.resetsAt = std::move(at);
    return b;
}

Run cancelled()
{
    Run r;
    r.id = u"run_1"_s;
    r.conversationId = u"cnv_1"_s;
    r.status = RunStatus::cancelled;
    r.operationId = u"op"_s;
    r.model = u"m"_s;
    r.createdAt = start;
    return r;
}

APIError serverError(APIErrorCode code)
{
    return APIError::server(code, u"Request failed."_s, std::nullopt, std::nullopt, 400, std::nullopt);
}

QStringList ids(const QList<Occurrence> &occurrences)
{
    QStringList list;
    for (const Occurrence &o : occurrences)
        list.append(o.id);
    return list;
}

struct Harness
{
    std::shared_ptr<kov::test::FakeScheduleAPI> api = std::make_shared<kov::test::FakeScheduleAPI>();
    std::shared_ptr<kov::test::FakeSkillsMemoryAPI> skills = std::make_shared<kov::test::FakeSkillsMemoryAPI>();
    std::shared_ptr<kov::test::FakeConversationAPI> runs = std::make_shared<kov::test::FakeConversationAPI>();
    int sessionEnds = 0;
    std::shared_ptr<SessionWatch> session = std::make_shared<SessionWatch>([this] { ++sessionEnds; });
    int operationIds = 0;
    QList<Routine> changed;
    QStringList deleted;
    std::unique_ptr<RoutineDetailModel> model;

    explicit Harness(Routine held = routine())
    {
        AccountContext context = AccountContext::watchedBy(session);
        context.makeOperationId = [this] { return u"op_%1"_s.arg(++operationIds); };
        model = std::make_unique<RoutineDetailModel>(std::move(context),
                                                     RoutineDetailModel::Services{api, skills, runs}, std::move(held));
        model->onChanged = [this](const Routine &r) { changed.append(r); };
        model->onDeleted = [this](const QString &id) { deleted.append(id); };
    }

    void holdRuns(QList<Occurrence> occurrences, bool hasMore = false)
    {
        api->answer(u"routine"_s, model->routine());
        api->answer(u"occurrences"_s, page(std::move(occurrences), hasMore));
        kov::test::runTask(model->awaitLoad());
        api->clearCalls();
    }
};

using Script = std::function<void(Harness &)>;

} // namespace

class TestRoutineDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { kov::test::drainEventLoop(); }

    void load()
    {
        Harness h(routine(3, 2));
        h.model->apply(run(u"old"_s, 0));
        h.api->answer(u"routine"_s, routine(4, 2));
        h.api->answer(u"occurrences"_s, page({run(u"b"_s, 5), run(u"a"_s, 5), budgetSkip(u"c"_s, 9)}, true));
        h.skills->answer(u"skill"_s, skill(5));
        h.api->answer(u"budget"_s, budgetResetting(start.addDays(1)));
        kov::test::runTask(h.model->awaitLoad());

        QCOMPARE(h.model->routine().revision, 4);
        QCOMPARE(h.changed.size(), 1);
        // The newest page replaces what was held; shown newest first, the greater id first at one time.
        QCOMPARE(ids(h.model->occurrences()), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
        QCOMPARE(ids(h.model->shownOccurrences()), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
        QVERIFY(h.model->hasMore());
        QCOMPARE(h.model->skillName(), std::optional(u"Digest"_s));
        QCOMPARE(h.model->upgradeRevision(), std::optional<qint64>(5));
        QCOMPARE(h.model->budgetResetsAt(), std::optional(start.addDays(1)));
        QCOMPARE(h.api->callCount(u"budget"_s), 1);
        QVERIFY(!h.model->isLoading());
    }

    void aFailedRoutineFetchSkipsTheRuns()
    {
        Harness h(routine(3, 2));
        h.api->fail(u"routine"_s, APIError::network(u"offline"_s));
        h.skills->answer(u"skill"_s, skill(2, true));
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(h.api->callCount(u"occurrences"_s), 0);
        QCOMPARE(h.skills->callCount(u"skill"_s), 1);
        QCOMPARE(h.model->errorMessage(), APIError::network(u"offline"_s).userMessage());
        QCOMPARE(h.model->skillName(), std::optional(u"Digest"_s));
        QCOMPARE(h.model->upgradeRevision(), std::optional<qint64>());
        QVERIFY(!h.model->isLoading());
    }

    void skillCheck_data()
    {
        QTest::addColumn<std::optional<qint64>>("routineSkill");
        QTest::addColumn<Skill>("found");
        QTest::addColumn<std::optional<qint64>>("upgrade");

        QTest::newRow("a newer revision") << std::optional<qint64>(2) << skill(5) << std::optional<qint64>(5);
        QTest::newRow("the same revision") << std::optional<qint64>(5) << skill(5) << std::optional<qint64>();
        QTest::newRow("archived") << std::optional<qint64>(2) << skill(5, true) << std::optional<qint64>();
        QTest::newRow("no skill") << std::optional<qint64>() << skill(5) << std::optional<qint64>();
    }

    void skillCheck()
    {
        QFETCH(std::optional<qint64>, routineSkill);
        QFETCH(Skill, found);
        QFETCH(std::optional<qint64>, upgrade);

        Harness h(routine(3, routineSkill));
        h.skills->answer(u"skill"_s, found);
        h.holdRuns({});
        QCOMPARE(h.model->upgradeRevision(), upgrade);
        QCOMPARE(h.model->skillName(), routineSkill ? std::optional(u"Digest"_s) : std::nullopt);
    }

    void loadMore()
    {
        Harness h;
        h.holdRuns({run(u"b"_s, 5), run(u"a"_s, 2), run(u"a2"_s, 2)}, true);
        h.api->answer(u"occurrences"_s, page({run(u"a2"_s, 2, OccurrenceStatus::failed), run(u"z"_s, 1)}, false));
        kov::test::runTask(h.model->awaitLoadMore());
        // Before the earliest, the first held of those at that time; held copies stay.
        QCOMPARE(h.api->callsOf(u"occurrences"_s).first().arguments.value(u"before"_s).toString(), u"a"_s);
        QCOMPARE(ids(h.model->occurrences()), (QStringList{u"b"_s, u"a"_s, u"a2"_s, u"z"_s}));
        QCOMPARE(h.model->occurrences().at(2).status, OccurrenceStatus::completed);
        QVERIFY(!h.model->hasMore());
        h.api->clearCalls();
        kov::test::runTask(h.model->awaitLoadMore());
        QCOMPARE(h.api->callCount(u"occurrences"_s), 0);
    }

    void activeRun_data()
    {
        QTest::addColumn<QList<Occurrence>>("runs");
        QTest::addColumn<std::optional<QString>>("active");

        using S = OccurrenceStatus;
        QTest::newRow("running") << QList{run(u"a"_s, 1, S::running, u"run_1"_s)} << std::optional(u"a"_s);
        QTest::newRow("waiting for approval")
            << QList{run(u"a"_s, 1, S::awaitingApproval, u"run_1"_s)} << std::optional(u"a"_s);
        QTest::newRow("starting without a run") << QList{run(u"a"_s, 1, S::dispatched)} << std::optional<QString>();
        QTest::newRow("ended") << QList{run(u"a"_s, 1, S::completed, u"run_1"_s)} << std::optional<QString>();
        QTest::newRow("the first held") << QList{run(u"a"_s, 1, S::completed, u"r0"_s),
                                                 run(u"b"_s, 1, S::running, u"r1"_s),
                                                 run(u"c"_s, 9, S::running, u"r2"_s)}
                                        << std::optional(u"b"_s);
    }

    void activeRun()
    {
        QFETCH(QList<Occurrence>, runs);
        QFETCH(std::optional<QString>, active);

        Harness h;
        for (const Occurrence &o : runs)
            h.model->apply(o);
        const std::optional<Occurrence> found = h.model->activeOccurrence();
        QCOMPARE(found ? std::optional(found->id) : std::nullopt, active);
        QCOMPARE(h.model->canStopCurrentRun(), active.has_value());
    }

    void aBudgetSkipAsksOnceForTheReset()
    {
        Harness h;
        h.api->answer(u"budget"_s, budgetResetting(std::nullopt));
        h.model->apply(budgetSkip(u"a"_s, 1));
        kov::test::drainEventLoop();
        QCOMPARE(h.api->callCount(u"budget"_s), 1);
        // No reset time known yet: the next such run asks again; once known, no more.
        h.api->answer(u"budget"_s, budgetResetting(start.addDays(1)));
        h.model->apply(budgetSkip(u"b"_s, 2));
        kov::test::drainEventLoop();
        QCOMPARE(h.model->budgetResetsAt(), std::optional(start.addDays(1)));
        h.model->apply(budgetSkip(u"c"_s, 3));
        kov::test::drainEventLoop();
        QCOMPARE(h.api->callCount(u"budget"_s), 2);
    }

    void pause_data()
    {
        QTest::addColumn<QList<Occurrence>>("runs");
        QTest::addColumn<QString>("notice");

        const QString goesOn = u"Paused. The run that is going continues. Use Stop current run to end it."_s;
        QTest::newRow("nothing going") << QList<Occurrence>{} << u"Paused. No new runs will start."_s;
        QTest::newRow("a run going") << QList{run(u"a"_s, 1, OccurrenceStatus::running, u"run_1"_s)} << goesOn;
        QTest::newRow("a run waiting for approval")
            << QList{run(u"a"_s, 1, OccurrenceStatus::awaitingApproval, u"run_1"_s)} << goesOn;
    }

    void pause()
    {
        QFETCH(QList<Occurrence>, runs);
        QFETCH(QString, notice);

        Harness h;
        for (const Occurrence &o : runs)
            h.model->apply(o);
        // The answer is taken whatever its revision.
        Routine paused = routine(2);
        paused.enabled = false;
        h.api->answer(u"pauseRoutine"_s, paused);
        QVERIFY(kov::test::runTask(h.model->awaitPause()));
        QCOMPARE(h.model->routine(), paused);
        QCOMPARE(h.changed, QList<Routine>{paused});
        QCOMPARE(h.model->notice(), notice);
        QVERIFY(!h.model->isWorking());

        h.api->answer(u"resumeRoutine"_s, routine(4));
        QVERIFY(kov::test::runTask(h.model->awaitResume()));
        QCOMPARE(h.model->notice(), u"Resumed."_s);
        QCOMPARE(h.model->routine().revision, 4);
    }

    void oneActionAtATime()
    {
        Harness h;
        h.api->answer(u"pauseRoutine"_s, routine(4));
        h.api->hold(u"pauseRoutine"_s);
        QCoro::Task<bool> pausing = h.model->awaitPause();
        QVERIFY(h.model->isWorking());
        QVERIFY(!kov::test::runTask(h.model->awaitTestNow()));
        QVERIFY(!kov::test::runTask(h.model->awaitDeleteRoutine()));
        QCOMPARE(h.api->callCount(u"testRoutine"_s), 0);
        QCOMPARE(h.api->callCount(u"deleteRoutine"_s), 0);
        h.api->release(u"pauseRoutine"_s);
        QVERIFY(kov::test::runTask(std::move(pausing)));
        QVERIFY(!h.model->isWorking());
    }

    void testOperationIds_data()
    {
        QTest::addColumn<Script>("firstFails");
        QTest::addColumn<bool>("sameId");

        QTest::newRow("a lost connection repeats the id")
            << Script([](Harness &h) { h.api->fail(u"testRoutine"_s, APIError::network(u"offline"_s)); }) << true;
        QTest::newRow("a refusal makes a new id")
            << Script([](Harness &h) { h.api->fail(u"testRoutine"_s, serverError(APIErrorCode::limitReached)); })
            << false;
        QTest::newRow("a success makes a new id") << Script([](Harness &h) {
            h.api->answer(u"testRoutine"_s, run(u"t1"_s, 1, OccurrenceStatus::dispatched));
        }) << false;
    }

    void testOperationIds()
    {
        QFETCH(Script, firstFails);
        QFETCH(bool, sameId);

        Harness h;
        firstFails(h);
        kov::test::runTask(h.model->awaitTestNow());
        h.api->answer(u"testRoutine"_s, run(u"t1"_s, 1, OccurrenceStatus::running, u"run_9"_s));
        QVERIFY(kov::test::runTask(h.model->awaitTestNow()));
        const QList<kov::test::FakeAPIBase::Call> calls = h.api->callsOf(u"testRoutine"_s);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).arguments.value(u"operationId"_s) == calls.at(1).arguments.value(u"operationId"_s),
                 sameId);
        // The started run is held once, and shows at once.
        QCOMPARE(ids(h.model->occurrences()), QStringList{u"t1"_s});
        QCOMPARE(h.model->occurrences().first().status, OccurrenceStatus::running);
        QCOMPARE(h.model->notice(), u"Test run started. It does real work and uses the Kov's normal permissions. "
                                    "Writes still need your approval."_s);
    }

    void stopCurrentRun()
    {
        Harness h;
        // Nothing going: nothing sent.
        QVERIFY(!kov::test::runTask(h.model->awaitStopCurrentRun()));
        QCOMPARE(h.runs->callCount(u"cancelRun"_s), 0);

        h.model->apply(run(u"a"_s, 1, OccurrenceStatus::running, u"run_1"_s));
        h.runs->answer(u"cancelRun"_s, cancelled());
        h.api->fail(u"occurrences"_s, APIError::network(u"offline"_s));
        QVERIFY(kov::test::runTask(h.model->awaitStopCurrentRun()));
        kov::test::drainEventLoop();
        QCOMPARE(h.runs->callsOf(u"cancelRun"_s).first().arguments.value(u"id"_s).toString(), u"run_1"_s);
        QCOMPARE(h.model->notice(), u"Stopping the current run."_s);
        // The refresh failed: the runs stay, nothing is said.
        QCOMPARE(ids(h.model->occurrences()), QStringList{u"a"_s});
        QCOMPARE(h.model->errorMessage(), QString());
    }

    // A page of runs answered after a live update (or a test's own answer) never moves a run back: a held
    // run further on stays, and one that started meanwhile, later than the page, stays too.
    void aLatePageNeverMovesARunBack_data()
    {
        QTest::addColumn<bool>("afterStop");
        QTest::addColumn<Occurrence>("live");
        QTest::addColumn<QList<Occurrence>>("fetched");
        QTest::addColumn<QList<Occurrence>>("shown");

        using S = OccurrenceStatus;
        const auto revised = [](Occurrence o, qint64 revision) {
            o.revision = revision;
            return o;
        };
        const Occurrence completed = run(u"a"_s, 5, S::completed, u"run_1"_s);
        const Occurrence running = run(u"a"_s, 5, S::running, u"run_1"_s);
        for (const bool afterStop : {false, true}) {
            const QByteArray when = afterStop ? "refresh after a stop: " : "load: ";
            QTest::newRow(when + "completed, then a page still running")
                << afterStop << completed << QList{running} << QList{completed};
            QTest::newRow(when + "waiting, then a page still dispatched")
                << afterStop << run(u"a"_s, 5, S::awaitingApproval, u"run_1"_s) << QList{run(u"a"_s, 5, S::dispatched)}
                << QList{run(u"a"_s, 5, S::awaitingApproval, u"run_1"_s)};
            QTest::newRow(when + "a page further on is taken")
                << afterStop << running << QList{completed} << QList{completed};
            QTest::newRow(when + "a page of a higher revision is taken, even earlier")
                << afterStop << completed << QList{revised(running, 2)} << QList{revised(running, 2)};
            QTest::newRow(when + "a page of a lower revision is not, even further on")
                << afterStop << revised(running, 3) << QList{revised(completed, 2)} << QList{revised(running, 3)};
            QTest::newRow(when + "a test started meanwhile stays, after the page's runs")
                << afterStop << run(u"t"_s, 9, S::dispatched) << QList{completed}
                << QList{completed, run(u"t"_s, 9, S::dispatched)};
        }
        QTest::newRow("load: an older run the page no longer holds goes")
            << false << run(u"old"_s, 1, S::completed) << QList{completed} << QList{completed};
    }

    void aLatePageNeverMovesARunBack()
    {
        QFETCH(bool, afterStop);
        QFETCH(Occurrence, live);
        QFETCH(QList<Occurrence>, fetched);
        QFETCH(QList<Occurrence>, shown);

        Harness h;
        h.holdRuns({run(u"a"_s, 5, OccurrenceStatus::running, u"run_1"_s)});
        h.api->answer(u"routine"_s, h.model->routine());
        h.api->answer(u"occurrences"_s, page(fetched));
        h.runs->answer(u"cancelRun"_s, cancelled());
        h.api->hold(u"occurrences"_s);
        std::optional<QCoro::Task<>> loading;
        if (afterStop)
            QVERIFY(kov::test::runTask(h.model->awaitStopCurrentRun()));
        else
            loading.emplace(h.model->awaitLoad());
        h.model->apply(live);
        h.api->release(u"occurrences"_s);
        if (loading)
            kov::test::runTask(std::move(*loading));
        kov::test::drainEventLoop();
        QCOMPARE(h.api->callCount(u"occurrences"_s), 1);
        QCOMPARE(h.model->occurrences(), shown);
    }

    void upgrade_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("result");
        QTest::addColumn<qint64>("revisionAfter");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("error");

        const QString reloaded = u"This routine changed on another device. We loaded the latest version. Check it, "
                                 "then upgrade again if you still want to."_s;
        const QString offline = APIError::network(u"offline"_s).userMessage();
        QTest::newRow("upgraded") << Script([](Harness &h) { h.api->answer(u"upgradeRoutineSkill"_s, routine(4, 5)); })
                                  << true << qint64(4) << u"Now uses skill revision 5. Future runs use it."_s
                                  << QString();
        QTest::newRow("a conflict with the current routine, even an older one") << Script([](Harness &h) {
            h.api->fail(u"upgradeRoutineSkill"_s,
                        RoutineConflictError(routine(2, 5), ScheduleEndpoints::routineChangedElsewhere()));
        }) << false << qint64(2) << reloaded << QString();
        QTest::newRow("a conflict, the latest fetched") << Script([](Harness &h) {
            h.api->fail(u"upgradeRoutineSkill"_s,
                        RoutineConflictError(std::nullopt, ScheduleEndpoints::routineChangedElsewhere()));
            h.api->answer(u"routine"_s, routine(7, 5));
        }) << false << qint64(7) << reloaded << QString();
        QTest::newRow("a conflict answer of the service") << Script([](Harness &h) {
            h.api->fail(u"upgradeRoutineSkill"_s, serverError(APIErrorCode::conflict));
            h.api->answer(u"routine"_s, routine(7, 5));
        }) << false << qint64(7) << reloaded << QString();
        QTest::newRow("a conflict, and the latest could not be loaded")
            << Script([](Harness &h) {
                   h.api->fail(u"upgradeRoutineSkill"_s,
                               RoutineConflictError(std::nullopt, ScheduleEndpoints::routineChangedElsewhere()));
                   h.api->fail(u"routine"_s, APIError::network(u"offline"_s));
               })
            << false << qint64(3)
            << u"This routine changed on another device, and its latest version could not be loaded: "_s + offline +
                   u" Try again."_s
            << QString();
        QTest::newRow("another failure") << Script([](Harness &h) {
            h.api->fail(u"upgradeRoutineSkill"_s, APIError::network(u"offline"_s));
        }) << false << qint64(3) << QString()
                                         << offline;
    }

    void upgrade()
    {
        QFETCH(Script, script);
        QFETCH(bool, result);
        QFETCH(qint64, revisionAfter);
        QFETCH(QString, notice);
        QFETCH(QString, error);

        Harness h(routine(3, 2));
        h.skills->answer(u"skill"_s, skill(5));
        h.holdRuns({});
        QCOMPARE(h.model->upgradeRevision(), std::optional<qint64>(5));
        h.changed.clear();
        script(h);
        h.skills->answer(u"skill"_s, skill(5));
        QCOMPARE(kov::test::runTask(h.model->awaitUpgradeSkill()), result);
        const kov::test::FakeAPIBase::Call sent = h.api->callsOf(u"upgradeRoutineSkill"_s).first();
        QCOMPARE(sent.arguments.value(u"expectedRevision"_s).toInteger(), 3);
        QCOMPARE(sent.arguments.value(u"skillRevision"_s).toInteger(), 5);
        QCOMPARE(h.model->routine().revision, revisionAfter);
        QCOMPARE(h.changed.size(), revisionAfter == 3 ? 0 : 1);
        QCOMPARE(h.model->notice(), notice);
        QCOMPARE(h.model->errorMessage(), error);
        QVERIFY(!h.model->isWorking());
    }

    void deleteRoutine()
    {
        Harness h;
        h.api->fail(u"deleteRoutine"_s, APIError::network(u"offline"_s));
        QVERIFY(!kov::test::runTask(h.model->awaitDeleteRoutine()));
        QVERIFY(!h.model->isDeleted());
        QVERIFY(h.deleted.isEmpty());
        QCOMPARE(h.model->errorMessage(), APIError::network(u"offline"_s).userMessage());

        h.api->succeed(u"deleteRoutine"_s);
        QVERIFY(kov::test::runTask(h.model->awaitDeleteRoutine()));
        QVERIFY(h.model->isDeleted());
        QCOMPARE(h.deleted, QStringList{u"rtn_1"_s});
        QCOMPARE(h.model->errorMessage(), QString());
        QCOMPARE(h.model->notice(), QString());
    }

    void anExpiredSessionSaysNothing()
    {
        Harness h;
        h.api->fail(u"pauseRoutine"_s, serverError(APIErrorCode::unauthorized));
        QVERIFY(!kov::test::runTask(h.model->awaitPause()));
        kov::test::drainEventLoop();
        QCOMPARE(h.sessionEnds, 1);
        QCOMPARE(h.model->errorMessage(), QString());
        QCOMPARE(h.model->notice(), QString());
    }
};

} // namespace tst_routinedetail

KOVS_TEST_GUILESS_MAIN(tst_routinedetail::TestRoutineDetail);
#include "tst_routinedetail.moc"

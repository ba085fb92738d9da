// The routine, activity and budget models the account's schedule feature makes, over a scripted service that
// no longer takes the session: an unauthorized answer, whatever reason it names, goes to the account's session
// once and shows nothing but what the screen says of an ended session, in every operation of every screen.

#include "asynctest.h"
#include "connections/approvalsmodel.h"
#include "fakeconnectionsapi.h"
#include "fakefilesapi.h"
#include "fakekovapi.h"
#include "fakescheduleapi.h"
#include "fakeskillsmemoryapi.h"
#include "records/account.h"
#include "schedule/activitymodel.h"
#include "schedule/activitytarget.h"
#include "schedule/budgetmodel.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routineformmodel.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"
#include "testmain.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace kov::tst_schedulesession {

using namespace Qt::StringLiterals;
using kov::test::FakeConnectionsAPI;
using kov::test::FakeConversationAPI;
using kov::test::FakeFilesAPI;
using kov::test::FakeScheduleAPI;
using kov::test::FakeSkillsMemoryAPI;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

// What an activity lookup says when the session has ended.
const QString sessionEnded = u"Your session ended. Sign in again."_s;

Kov scout()
{
    Kov kov;
    kov.id = u"kov_1"_s;
    kov.name = u"Scout"_s;
    kov.conversationId = u"cnv_1"_s;
    return kov;
}

// A daily routine; with a skill pinned at `skillRevision` when given, else with instructions.
Routine routine(std::optional<qint64> skillRevision = std::nullopt)
{
    Routine made;
    made.id = u"rtn_1"_s;
    made.kovId = u"kov_1"_s;
    made.conversationId = u"cnv_1"_s;
    made.revision = 3;
    made.definition.name = u"Morning digest"_s;
    made.definition.schedule = Schedule::daily(u"07:00"_s, u"Europe/Berlin"_s);
    if (skillRevision)
        made.definition.skill = RoutineSkill{u"skl_1"_s, *skillRevision, {}};
    else
        made.definition.instructions = u"Sum up the news"_s;
    made.createdAt = start;
    made.updatedAt = start;
    return made;
}

Occurrence run(OccurrenceStatus status)
{
    Occurrence made;
    made.id = u"occ_1"_s;
    made.routineId = u"rtn_1"_s;
    made.key = u"occ_1"_s;
    made.scheduledAt = start;
    made.status = status;
    made.runId = u"run_1"_s;
    return made;
}

Skill skill(qint64 currentRevision)
{
    Skill made;
    made.id = u"skl_1"_s;
    made.currentRevision = currentRevision;
    made.definition.name = u"Digest"_s;
    made.createdAt = start;
    made.updatedAt = start;
    return made;
}

Run stopped()
{
    Run made;
    made.id = u"run_1"_s;
    made.conversationId = u"cnv_1"_s;
    made.status = RunStatus::cancelled;
    made.operationId = u"op_1"_s;
    made.model = u"m"_s;
    made.createdAt = start;
    return made;
}

ActivityItem update(std::optional<QString> routineId = std::nullopt)
{
    ActivityItem made;
    made.id = u"act_1"_s;
    made.kind = ActivityKind::routineCompleted;
    made.routineId = std::move(routineId);
    made.kovId = u"kov_1"_s;
    made.title = u"Digest ready"_s;
    made.createdAt = start;
    return made;
}

std::optional<QString> shown(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// The account as its session builds it: one watch, whose report ends the session, under the feature.
struct Account
{
    int ended = 0;
    std::shared_ptr<FakeScheduleAPI> api = std::make_shared<FakeScheduleAPI>();
    std::shared_ptr<FakeSkillsMemoryAPI> skills = std::make_shared<FakeSkillsMemoryAPI>();
    std::shared_ptr<FakeConversationAPI> runs = std::make_shared<FakeConversationAPI>();
    AccountContext context = AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++ended; }));
    ScheduleFeature schedule{
        context, {api, skills, runs, std::make_shared<FakeConnectionsAPI>(), std::make_shared<FakeFilesAPI>()}};

    // The routine's detail, loaded with one run of `status`; a pinned skill has a newer revision to take.
    RoutineDetailModel *loadedDetail(OccurrenceStatus status = OccurrenceStatus::completed,
                                     std::optional<qint64> skillRevision = std::nullopt)
    {
        RoutineDetailModel *detail = schedule.routineDetail(routine(skillRevision));
        api->answer(u"routine"_s, routine(skillRevision));
        api->answer(u"occurrences"_s, OccurrencePage{{run(status)}, true});
        if (skillRevision)
            skills->answer(u"skill"_s, skill(*skillRevision + 1));
        runTask(detail->awaitLoad());
        return detail;
    }
};

// One operation of a screen, run to its end against the refusing service; what the screen shows then.
using Operation = std::function<std::optional<QString>(Account &, const APIError &)>;

} // namespace

class TestScheduleSession : public QObject
{
    Q_OBJECT

private slots:
    void unauthorizedEndsTheSessionAndShowsNothing_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<APIError>("refusal");
        QTest::addColumn<std::optional<QString>>("expected");

        const auto rows = [](const char *name, const Operation &operation,
                             const std::optional<QString> &expected = std::nullopt) {
            // A sign-in failure reason in an answer to a call that is no sign-in step says only that the
            // session's token is refused.
            QTest::addRow("%s, a token that could not be verified", name)
                << operation
                << APIError::server(APIErrorCode::unauthorized, u"Invalid token."_s, {}, {}, 401, u"invalid_token"_s)
                << expected;
            QTest::addRow("%s, no reason", name)
                << operation << APIError::server(APIErrorCode::unauthorized, u"Unauthorized."_s, {}, {}, 401, {})
                << expected;
        };

        rows("a Kov's routines", [](Account &a, const APIError &refusal) {
            a.api->fail(u"routines"_s, refusal);
            RoutinesModel *list = a.schedule.routines(u"kov_1"_s);
            runTask(list->awaitLoad());
            return shown(list->errorMessage());
        });
        rows("a routine", [](Account &a, const APIError &refusal) {
            RoutineDetailModel *detail = a.schedule.routineDetail(routine());
            a.api->fail(u"routine"_s, refusal);
            runTask(detail->awaitLoad());
            return shown(detail->errorMessage());
        });
        rows("a routine's runs", [](Account &a, const APIError &refusal) {
            RoutineDetailModel *detail = a.schedule.routineDetail(routine());
            a.api->answer(u"routine"_s, routine());
            a.api->fail(u"occurrences"_s, refusal);
            runTask(detail->awaitLoad());
            return shown(detail->errorMessage());
        });
        rows("a routine's older runs", [](Account &a, const APIError &refusal) {
            RoutineDetailModel *detail = a.loadedDetail();
            a.api->fail(u"occurrences"_s, refusal);
            runTask(detail->awaitLoadMore());
            return shown(detail->errorMessage());
        });
        rows("pause a routine", [](Account &a, const APIError &refusal) {
            RoutineDetailModel *detail = a.loadedDetail();
            a.api->fail(u"pauseRoutine"_s, refusal);
            runTask(detail->awaitPause());
            return shown(detail->errorMessage() + detail->notice());
        });
        rows("resume a routine", [](Account &a, const APIError &refusal) {
            RoutineDetailModel *detail = a.loadedDetail();
            a.api->fail(u"resumeRoutine"_s, refusal);
            runTask(detail->awaitResume());
            return shown(detail->errorMessage() + detail->notice());
        });
        rows("test a routine", [](Account &a, const APIError &refusal) {
            RoutineDetailModel *detail = a.loadedDetail();
            a.api->fail(u"testRoutine"_s, refusal);
            runTask(detail->awaitTestNow());
            return shown(detail->errorMessage() + detail->notice());
        });
        rows("stop a routine's run", [](Account &a, const APIError &refusal) {
            RoutineDetailModel *detail = a.loadedDetail(OccurrenceStatus::running);
            a.runs->fail(u"cancelRun"_s, refusal);
            runTask(detail->awaitStopCurrentRun());
            return shown(detail->errorMessage());
        });
        rows("a routine's runs after a stop", [](Account &a, const APIError &refusal) {
            RoutineDetailModel *detail = a.loadedDetail(OccurrenceStatus::running);
            a.runs->answer(u"cancelRun"_s, stopped());
            a.api->fail(u"occurrences"_s, refusal);
            runTask(detail->awaitStopCurrentRun());
            kov::test::drainEventLoop(); // the runs are fetched again afterwards
            return shown(detail->errorMessage());
        });
        rows("upgrade a routine's skill", [](Account &a, const APIError &refusal) {
            RoutineDetailModel *detail = a.loadedDetail(OccurrenceStatus::completed, 1);
            a.api->fail(u"upgradeRoutineSkill"_s, refusal);
            runTask(detail->awaitUpgradeSkill());
            return shown(detail->errorMessage() + detail->notice());
        });
        rows("a routine changed before its skill's upgrade", [](Account &a, const APIError &refusal) {
            RoutineDetailModel *detail = a.loadedDetail(OccurrenceStatus::completed, 1);
            a.api->fail(u"upgradeRoutineSkill"_s, RoutineConflictError(std::nullopt, u"Changed."_s));
            a.api->fail(u"routine"_s, refusal);
            runTask(detail->awaitUpgradeSkill());
            return shown(detail->errorMessage() + detail->notice());
        });
        rows("delete a routine", [](Account &a, const APIError &refusal) {
            RoutineDetailModel *detail = a.loadedDetail();
            a.api->fail(u"deleteRoutine"_s, refusal);
            runTask(detail->awaitDeleteRoutine());
            return shown(detail->errorMessage());
        });
        rows("a new routine's schedule", [](Account &a, const APIError &refusal) {
            std::unique_ptr<RoutineFormModel> form(a.schedule.makeRoutineForm(scout(), u"Sum up the week"_s));
            a.api->fail(u"previewSchedule"_s, refusal);
            runTask(form->awaitReview());
            return shown(form->errorMessage());
        });
        rows("save a new routine", [](Account &a, const APIError &refusal) {
            std::unique_ptr<RoutineFormModel> form(a.schedule.makeRoutineForm(scout(), u"Sum up the week"_s));
            a.api->fail(u"createRoutine"_s, refusal);
            runTask(form->awaitSave());
            return shown(form->errorMessage() + form->notice());
        });
        rows("save a routine's edit", [](Account &a, const APIError &refusal) {
            std::unique_ptr<RoutineFormModel> form(a.schedule.makeRoutineForm(routine(), u"Scout"_s));
            a.api->fail(u"updateRoutine"_s, refusal);
            runTask(form->awaitSave());
            return shown(form->errorMessage() + form->notice());
        });
        rows("a routine changed before its edit was saved", [](Account &a, const APIError &refusal) {
            std::unique_ptr<RoutineFormModel> form(a.schedule.makeRoutineForm(routine(), u"Scout"_s));
            a.api->fail(u"updateRoutine"_s, RoutineConflictError(std::nullopt, u"Changed."_s));
            a.api->fail(u"routine"_s, refusal);
            runTask(form->awaitSave());
            return shown(form->errorMessage() + form->notice());
        });
        rows("activity", [](Account &a, const APIError &refusal) {
            a.api->fail(u"activity"_s, refusal);
            runTask(a.schedule.activity()->awaitLoad());
            return shown(a.schedule.activity()->errorMessage());
        });
        rows("older activity", [](Account &a, const APIError &refusal) {
            ActivityModel *activity = a.schedule.activity();
            a.api->answer(u"activity"_s, ActivityPage{{update()}, true});
            runTask(activity->awaitLoad());
            a.api->fail(u"activity"_s, refusal);
            runTask(activity->awaitLoadMore());
            return shown(activity->errorMessage());
        });
        rows(
            "an update a link names",
            [](Account &a, const APIError &refusal) {
                a.api->fail(u"activityItem"_s, refusal);
                const ActivityTarget target = runTask(a.schedule.activity()->awaitResolve(u"act_1"_s, nullptr));
                return shown(a.schedule.activity()->errorMessage() + target.sentence());
            },
            sessionEnded);
        rows(
            "the routine of an update",
            [](Account &a, const APIError &refusal) {
                a.api->fail(u"routine"_s, refusal);
                const ActivityTarget target = runTask(a.schedule.activity()->awaitTarget(update(u"rtn_1"_s), nullptr));
                return shown(a.schedule.activity()->errorMessage() + target.sentence());
            },
            sessionEnded);
        rows("an opened update read", [](Account &a, const APIError &refusal) {
            a.api->fail(u"markActivityRead"_s, refusal);
            runTask(a.schedule.activity()->awaitMarkOpened(u"act_1"_s));
            return shown(a.schedule.activity()->errorMessage());
        });
        rows("the budget", [](Account &a, const APIError &refusal) {
            a.api->fail(u"budget"_s, refusal);
            runTask(a.schedule.budget()->awaitLoad());
            return shown(a.schedule.budget()->errorMessage());
        });
        rows("save the budget", [](Account &a, const APIError &refusal) {
            BudgetModel *budget = a.schedule.budget();
            budget->setCeilingText(u"1000"_s);
            a.api->fail(u"setBudget"_s, refusal);
            runTask(budget->awaitSave());
            return shown(budget->errorMessage() + budget->notice());
        });
    }

    void unauthorizedEndsTheSessionAndShowsNothing()
    {
        QFETCH(Operation, operation);
        QFETCH(APIError, refusal);
        QFETCH(std::optional<QString>, expected);
        Account account;
        const std::optional<QString> text = operation(account, refusal);
        kov::test::drainEventLoop(); // the watch reports on a later turn
        QCOMPARE(text, expected);
        QCOMPARE(account.ended, 1);
    }
};

} // namespace kov::tst_schedulesession

KOVS_TEST_GUILESS_MAIN(kov::tst_schedulesession::TestScheduleSession);
#include "tst_schedulesession.moc"

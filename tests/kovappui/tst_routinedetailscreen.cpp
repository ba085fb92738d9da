// The routine panel's rules over a detail model on a fake service: what its status, upgrade offer and run
// rows say, times in the routine's zone and the user's locale, the panel closing itself only after a delete
// went through, and a new conversation request for every opening.

#include "asynctest.h"
#include "fakescheduleapi.h"
#include "fakeskillsmemoryapi.h"
#include "schedule/routineconversationrequest.h"
#include "schedule/routineconversationscreen.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routinedetailscreen.h"
#include "schedule/routinerunlistmodel.h"
#include "shell/panelrouter.h"
#include "testmain.h"
#include "theme/theme.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace tst_routinedetailscreen {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QDateTime start(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);

Routine routine(std::optional<qint64> skillRevision = std::nullopt)
{
    Routine r;
    r.id = u"rtn_1"_s;
    r.kovId = u"kov_1"_s;
    r.conversationId = u"rcv_1"_s;
    r.revision = 1;
    r.definition.name = u"Morning digest"_s;
    r.definition.schedule.timezone = u"America/New_York"_s;
    if (skillRevision)
        r.definition.skill = RoutineSkill{u"skl_1"_s, *skillRevision, {}};
    else
        r.definition.instructions = u"Sum up the news"_s;
    r.createdAt = start;
    r.updatedAt = start;
    return r;
}

Occurrence run(const QString &id, OccurrenceStatus status, std::optional<QString> runId = std::nullopt)
{
    Occurrence o;
    o.id = id;
    o.routineId = u"rtn_1"_s;
    o.key = id;
    o.scheduledAt = start;
    o.status = status;
    o.runId = std::move(runId);
    return o;
}

Skill skill(qint64 currentRevision, const QString &name = u"Digest"_s)
{
    Skill s;
    s.id = u"skl_1"_s;
    s.currentRevision = currentRevision;
    s.definition.name = name;
    s.createdAt = start;
    s.updatedAt = start;
    return s;
}

struct Harness
{
    std::shared_ptr<kov::test::FakeScheduleAPI> api = std::make_shared<kov::test::FakeScheduleAPI>();
    std::shared_ptr<kov::test::FakeSkillsMemoryAPI> skills = std::make_shared<kov::test::FakeSkillsMemoryAPI>();
    std::shared_ptr<SessionWatch> session = std::make_shared<SessionWatch>([] {});
    std::unique_ptr<RoutineDetailModel> model;
    RoutineDetailScreen screen;
    QAbstractItemModelTester tester{screen.runs(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    // The panel loads as it opens: the routine as held, then the runs.
    explicit Harness(const Routine &held, QList<Occurrence> runs = {}, std::optional<Skill> found = std::nullopt)
    {
        model = std::make_unique<RoutineDetailModel>(AccountContext::watchedBy(session),
                                                     RoutineDetailModel::Services{api, skills}, held);
        api->answer(u"routine"_s, held);
        api->answer(u"occurrences"_s, OccurrencePage{std::move(runs), false});
        if (found)
            skills->answer(u"skill"_s, *found);
        screen.setModel(model.get());
        kov::test::drainEventLoop();
    }

    QVariant runData(int row, RoutineRunListModel::Role role) const
    {
        return screen.runs()->data(screen.runs()->index(row), role);
    }
};

} // namespace

class TestRoutineDetailScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { kov::test::drainEventLoop(); }

    // What each status looks like in the history: the bar's fill and look, the colour of its words, and
    // "Open run" only with a conversation run.
    void runRows_data()
    {
        QTest::addColumn<Occurrence>("occurrence");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("barStyle");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("hasRun");

        using S = OccurrenceStatus;
        QTest::newRow("scheduled") << run(u"o"_s, S::scheduled) << 0.08 << int(BarStyle::Running) << int(RunTone::Muted)
                                   << false;
        QTest::newRow("dispatched") << run(u"o"_s, S::dispatched) << 0.5 << int(BarStyle::Running)
                                    << int(RunTone::Muted) << false;
        QTest::newRow("running") << run(u"o"_s, S::running, u"run_1"_s) << 0.5 << int(BarStyle::Running)
                                 << int(RunTone::Muted) << true;
        QTest::newRow("waiting for approval") << run(u"o"_s, S::awaitingApproval, u"run_1"_s) << 0.5
                                              << int(BarStyle::Running) << int(RunTone::Accent) << true;
        QTest::newRow("completed") << run(u"o"_s, S::completed, u"run_1"_s) << 1.0 << int(BarStyle::Done)
                                   << int(RunTone::Pass) << true;
        QTest::newRow("failed") << run(u"o"_s, S::failed, u"run_1"_s) << 1.0 << int(BarStyle::Failed)
                                << int(RunTone::Alert) << true;
        QTest::newRow("skipped") << run(u"o"_s, S::skipped) << 0.08 << int(BarStyle::Running) << int(RunTone::Accent)
                                 << false;
        QTest::newRow("cancelled") << run(u"o"_s, S::cancelled) << 0.08 << int(BarStyle::Running) << int(RunTone::Muted)
                                   << false;
        QTest::newRow("unknown") << run(u"o"_s, S::unknown) << 0.08 << int(BarStyle::Running) << int(RunTone::Muted)
                                 << false;
    }

    void runRows()
    {
        QFETCH(Occurrence, occurrence);
        QFETCH(double, fraction);
        QFETCH(int, barStyle);
        QFETCH(int, tone);
        QFETCH(bool, hasRun);

        Harness h(routine(), {occurrence});
        QCOMPARE(h.screen.runs()->count(), 1);
        QCOMPARE(h.runData(0, RoutineRunListModel::FractionRole).toDouble(), fraction);
        QCOMPARE(h.runData(0, RoutineRunListModel::BarStyleRole).toInt(), barStyle);
        QCOMPARE(h.runData(0, RoutineRunListModel::ToneRole).toInt(), tone);
        QCOMPARE(h.runData(0, RoutineRunListModel::HasRunRole).toBool(), hasRun);
        QVERIFY(!h.screen.showsNoRuns());
    }

    // The status block and the upgrade offer.
    void statusAndUpgrade_data()
    {
        QTest::addColumn<Routine>("held");
        QTest::addColumn<std::optional<Skill>>("found");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("showsPause");
        QTest::addColumn<QString>("upgrade");
        QTest::addColumn<QString>("upgradeButton");

        Routine failing = routine();
        failing.consecutiveFailures = 1;
        Routine paused = routine();
        paused.enabled = false;
        paused.consecutiveFailures = 3;
        QTest::newRow("no failure, active")
            << routine() << std::optional<Skill>() << QString() << true << QString() << QString();
        QTest::newRow("one failure") << failing << std::optional<Skill>() << u"1 failed in a row"_s << true << QString()
                                     << QString();
        QTest::newRow("paused: Resume instead of Pause")
            << paused << std::optional<Skill>() << u"3 failed in a row"_s << false << QString() << QString();
        QTest::newRow("a newer skill revision")
            << routine(2) << std::optional(skill(5)) << QString() << true
            << u"This routine uses revision 2 of Digest. Revision 5 exists. Nothing changes until you upgrade."_s
            << u"Upgrade to skill revision 5"_s;
        // A skill's name is the user's own text: a "%3" in it is part of the name, not a place for a number.
        QTest::newRow("a skill named with a per cent sign")
            << routine(2) << std::optional(skill(5, u"Top 10%3 %1"_s)) << QString() << true
            << u"This routine uses revision 2 of Top 10%3 %1. Revision 5 exists. Nothing changes until you upgrade."_s
            << u"Upgrade to skill revision 5"_s;
        QTest::newRow("the skill is current")
            << routine(5) << std::optional(skill(5)) << QString() << true << QString() << QString();
    }

    void statusAndUpgrade()
    {
        QFETCH(Routine, held);
        QFETCH(std::optional<Skill>, found);
        QFETCH(QString, failure);
        QFETCH(bool, showsPause);
        QFETCH(QString, upgrade);
        QFETCH(QString, upgradeButton);

        Harness h(held, {}, found);
        QCOMPARE(h.screen.failureText(), failure);
        QCOMPARE(h.screen.showsPause(), showsPause);
        QCOMPARE(h.screen.isPaused(), !showsPause);
        QCOMPARE(h.screen.showsUpgrade(), !upgrade.isEmpty());
        QCOMPARE(h.screen.upgradeText(), upgrade);
        QCOMPARE(h.screen.upgradeButtonText(), upgradeButton);
        QVERIFY(h.screen.showsNoRuns());
    }

    // "Stop current run" shows for a run under way that has a conversation run; "No runs yet." only once
    // the load is over.
    void stopOfferAndEmptyHistory_data()
    {
        QTest::addColumn<QList<Occurrence>>("runs");
        QTest::addColumn<bool>("showsStop");
        QTest::addColumn<bool>("showsNoRuns");

        using S = OccurrenceStatus;
        QTest::newRow("running") << QList{run(u"o"_s, S::running, u"run_1"_s)} << true << false;
        QTest::newRow("waiting for approval") << QList{run(u"o"_s, S::awaitingApproval, u"run_1"_s)} << true << false;
        QTest::newRow("starting, no run yet") << QList{run(u"o"_s, S::dispatched)} << false << false;
        QTest::newRow("ended") << QList{run(u"o"_s, S::completed, u"run_1"_s)} << false << false;
        QTest::newRow("no runs") << QList<Occurrence>() << false << true;
    }

    void stopOfferAndEmptyHistory()
    {
        QFETCH(QList<Occurrence>, runs);
        QFETCH(bool, showsStop);
        QFETCH(bool, showsNoRuns);

        Harness h(routine(), runs);
        QCOMPARE(h.screen.showsStop(), showsStop);
        // Offered and pressable: nothing else is under way.
        QCOMPARE(h.model->canStopCurrentRun(), showsStop);
        QCOMPARE(h.screen.showsNoRuns(), showsNoRuns);
    }

    // While the runs load, the history says nothing; "No runs yet." once they came and there are none.
    void noRunsOnlyOnceLoaded()
    {
        Harness h(routine());
        RoutineDetailScreen again;
        h.api->answer(u"routine"_s, h.model->routine());
        h.api->answer(u"occurrences"_s, OccurrencePage{});
        h.api->hold(u"occurrences"_s);
        RoutineDetailModel fresh(AccountContext::watchedBy(h.session), RoutineDetailModel::Services{h.api}, routine());
        again.setModel(&fresh);
        kov::test::drainEventLoop();
        QVERIFY(fresh.isLoading());
        QVERIFY(!again.showsNoRuns());
        h.api->release(u"occurrences"_s);
        kov::test::drainEventLoop();
        QVERIFY(again.showsNoRuns());
    }

    // The status line, the summary's next run and each run's time in the routine's own zone and the user's
    // locale, each with its zone's name: the status says what the summary card says. A zone the system does
    // not know shows times in UTC, and the summary says so.
    void timesInTheRoutinesZoneAndLocale_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("zoneText");

        QTest::newRow("Berlin, English") << u"Europe/Berlin"_s << u"en_GB"_s << u"Mon 5 Jan 2026 09:00"_s
                                         << u"Europe/Berlin"_s;
        QTest::newRow("Tokyo, English") << u"Asia/Tokyo"_s << u"en_GB"_s << u"Mon 5 Jan 2026 17:00"_s
                                        << u"Asia/Tokyo"_s;
        QTest::newRow("Tokyo, German") << u"Asia/Tokyo"_s << u"de_DE"_s << u"Mo. 5 Jan. 2026 17:00"_s
                                       << u"Asia/Tokyo"_s;
        QTest::newRow("UTC") << u"UTC"_s << u"en_GB"_s << u"Mon 5 Jan 2026 08:00"_s << u"UTC"_s;
        QTest::newRow("a zone the system does not know")
            << u"Mars/Olympus"_s << u"en_GB"_s << u"Mon 5 Jan 2026 08:00"_s
            << u"Mars/Olympus (a time zone this system does not know; times are shown in UTC)"_s;
    }

    void timesInTheRoutinesZoneAndLocale()
    {
        QFETCH(QString, zone);
        QFETCH(QString, locale);
        QFETCH(QString, when);
        QFETCH(QString, zoneText);

        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        Routine held = routine();
        held.definition.schedule.timezone = zone;
        held.nextRunAt = start;
        Harness h(held, {run(u"o"_s, OccurrenceStatus::completed)});
        const QString shown = h.runData(0, RoutineRunListModel::WhenRole).toString();
        const QString status = h.screen.statusDetail();
        const RoutineSummaryValues summary = h.screen.summary();
        QLocale::setDefault(before);
        QVERIFY2(shown.startsWith(when + u' '), qPrintable(shown));
        QVERIFY2(status.contains(when + u' '), qPrintable(status));
        QCOMPARE(summary.nextRuns.size(), 1);
        QVERIFY2(status.endsWith(summary.nextRuns.at(0)), qPrintable(status + u" / "_s + summary.nextRuns.at(0)));
        QCOMPARE(summary.timezone, zoneText);
    }

    // The panel closes, and only its own panel, once the routine is gone; a refusal or a failure keeps it
    // with the model's error.
    void deleteClosesOnlyItsOwnPanel_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("deleted") << false << QStringList{u"skills"_s, u"settings"_s};
        QTest::newRow("failed") << true << QStringList{u"skills"_s, u"routine-rtn_1"_s, u"settings"_s};
    }

    void deleteClosesOnlyItsOwnPanel()
    {
        QFETCH(bool, fails);
        QFETCH(QStringList, after);

        Harness h(routine());
        PanelRouter router;
        router.setStack(
            {InspectorPanel::make(InspectorPanel::Kind::Skills),
             InspectorPanel::make(InspectorPanel::Kind::RoutineDetail, {.key = u"rtn_1"_s, .kovId = u"kov_1"_s}),
             InspectorPanel::make(InspectorPanel::Kind::Settings)});
        h.screen.setProperty("panels", QVariant::fromValue(&router));
        h.screen.setProperty("panelId", u"routine-rtn_1"_s);
        if (fails)
            h.api->fail(u"deleteRoutine"_s, APIError::network(u"offline"_s));
        else
            h.api->succeed(u"deleteRoutine"_s);
        h.api->hold(u"deleteRoutine"_s);

        h.screen.askToDelete();
        QVERIFY(h.screen.confirmsDelete());
        h.screen.confirmDelete();
        QVERIFY(!h.screen.confirmsDelete());
        QVERIFY(h.model->isWorking());
        // A second ask while the delete runs is refused.
        h.screen.askToDelete();
        QVERIFY(!h.screen.confirmsDelete());
        h.api->release(u"deleteRoutine"_s);
        kov::test::drainEventLoop();

        QStringList ids;
        for (const InspectorPanel &panel : router.stack())
            ids.append(panel.id());
        QCOMPARE(ids, after);
        QCOMPARE(h.model->errorMessage().isEmpty(), !fails);
    }

    // Each opening of the conversation is a new request carrying the routine as it is then; closing clears
    // it.
    void everyOpeningIsANewConversationRequest()
    {
        Harness h(routine());
        QSignalSpy changed(&h.screen, &RoutineDetailScreen::conversationRequestChanged);
        h.screen.openConversation();
        QVERIFY(h.screen.conversationRequest());
        const QString first = h.screen.conversationRequest()->id();
        QCOMPARE(h.screen.conversationRequest()->routine(), h.model->routine());
        h.screen.closeConversation();
        QVERIFY(!h.screen.conversationRequest());
        h.screen.openConversation();
        QVERIFY(h.screen.conversationRequest());
        QVERIFY(h.screen.conversationRequest()->id() != first);
        QCOMPARE(changed.count(), 3);
    }

    // A signed-out app gives no conversation: the sheet says "Not available".
    void noAppNoConversation()
    {
        RoutineConversationRequest request(routine());
        RoutineConversationScreen screen;
        screen.setRequest(&request);
        QVERIFY(!screen.isAvailable());
        QCOMPARE(screen.unavailableText(), u"Not available"_s);
    }
};

} // namespace tst_routinedetailscreen

KOVS_TEST_MAIN(tst_routinedetailscreen::TestRoutineDetailScreen);
#include "tst_routinedetailscreen.moc"

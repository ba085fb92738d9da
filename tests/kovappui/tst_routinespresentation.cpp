// The words and rules of the routine list and form: a row's texts, the footer under the list, the zones
// offered, the weekday toggles, the day and time pickers, when the form's problems show, and which panel a
// save or Cancel closes.

#include "schedule/routineformmodel.h"
#include "schedule/routineformscreen.h"
#include "schedule/routinepresentation.h"
#include "schedule/routinerowlistmodel.h"
#include "schedule/routinesscreen.h"
#include "shell/panelrouter.h"

#include "asynctest.h"
#include "fakescheduleapi.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace kov::tst_routinespresentation {

using namespace Qt::StringLiterals;

namespace {

const QDateTime now(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);

Routine routineRecord(bool enabled, std::optional<PausedReason> reason = std::nullopt)
{
    Routine r;
    r.id = u"r1"_s;
    r.kovId = u"kov_1"_s;
    r.enabled = enabled;
    r.pausedReason = reason;
    r.definition.name = u"PR digest"_s;
    r.definition.schedule = Schedule::daily(u"07:00"_s, u"Europe/Berlin"_s);
    if (enabled)
        r.nextRunAt = QDateTime(QDate(2026, 12, 15), QTime(6, 0), Qt::UTC);
    return r;
}

// A form over a scripted service, shown in a panel of a router with the routine list beneath it. The panel
// owns the form, as in the window: closing the panel deletes it.
struct Form
{
    std::shared_ptr<kov::test::FakeScheduleAPI> api = std::make_shared<kov::test::FakeScheduleAPI>();
    PanelRouter panels;
    RoutineFormModel *model = nullptr;
    RoutineFormScreen screen;

    explicit Form(RoutineFormModel::Mode mode = RoutineFormModel::Mode::create(u"kov_1"_s),
                  std::optional<QString> prefill = u"Sum up the week"_s)
    {
        AccountContext context;
        context.now = [] { return now; };
        model = new RoutineFormModel(std::move(context), RoutineFormModel::Services{api, u"Europe/Berlin"_s},
                                     std::move(mode), u"Ada"_s, std::move(prefill));
        Kov kov;
        kov.id = u"kov_1"_s;
        panels.push(InspectorPanel::make(InspectorPanel::Kind::Routines, {.kov = kov}));
        panels.push(InspectorPanel::make(InspectorPanel::Kind::RoutineForm, {.key = u"u1"_s,
                                                                             .kovId = kov.id,
                                                                             .model = std::shared_ptr<QObject>(model),
                                                                             .isEdit = model->mode().isEdit()}));
        screen.setForm(model);
        screen.setProperty("panels", QVariant::fromValue(&panels));
        screen.setProperty("panelId", u"routine-form-u1"_s);
    }
};

} // namespace

class TestRoutinesPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(u"en_GB"_s)); }
    void cleanup()
    {
        QLocale::setDefault(QLocale::system());
        kov::test::drainEventLoop();
    }

    // A row: its status title and colour choice, the schedule with its zone, the status sentence. A zone the
    // system does not know is said to be so, with the zone its times are shown in.
    void row_data()
    {
        QTest::addColumn<Routine>("routine");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("detail");

        const QString berlin = u"Every day at 07:00 · Europe/Berlin"_s;
        QTest::newRow("active, next run in its own zone")
            << routineRecord(true) << u"Active"_s << false << berlin << u"Next run: Tue 15 Dec 2026 07:00 CET"_s;
        QTest::newRow("paused by the user") << routineRecord(false, PausedReason(PausedReasonCase::user)) << u"Paused"_s
                                            << true << berlin << u"You paused this routine."_s;
        QTest::newRow("paused after failures")
            << routineRecord(false, PausedReason(PausedReasonCase::failures)) << u"Paused"_s << true << berlin
            << u"Paused after three failed runs in a row. Check the last runs, then resume."_s;
        Routine unknown = routineRecord(true);
        unknown.definition.schedule.timezone = u"Mars/Olympus"_s;
        QTest::newRow("a zone the system does not know")
            << unknown << u"Active"_s << false
            << u"Every day at 07:00 · Mars/Olympus (a time zone this system does not know; times are shown in UTC)"_s
            << u"Next run: Tue 15 Dec 2026 06:00 UTC"_s;
    }

    void row()
    {
        QFETCH(Routine, routine);
        QFETCH(QString, title);
        QFETCH(bool, paused);
        QFETCH(QString, line);
        QFETCH(QString, detail);

        RoutineRowListModel rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setRoutines({routine});
        QCOMPARE(rows.value(0, RoutineRowListModel::NameRole).toString(), u"PR digest"_s);
        QCOMPARE(rows.value(0, RoutineRowListModel::StatusTitleRole).toString(), title);
        QCOMPARE(rows.value(0, RoutineRowListModel::IsPausedRole).toBool(), paused);
        QCOMPARE(rows.value(0, RoutineRowListModel::ScheduleLineRole).toString(), line);
        QCOMPARE(rows.value(0, RoutineRowListModel::DetailRole).toString(), detail);
    }

    // The footer names the limit, never the count.
    void footer_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("footer");

        const QString approvals = u"Scheduled writes still wait for your approval. Activity shows every result."_s;
        const QString limit = u"This Kov has 5 active routines. Pause or delete one to add another."_s;
        QTest::newRow("none") << 0 << approvals;
        QTest::newRow("four") << 4 << approvals;
        QTest::newRow("five") << 5 << limit;
        QTest::newRow("six") << 6 << limit;
    }

    void footer()
    {
        QFETCH(int, active);
        QFETCH(QString, footer);
        QCOMPARE(RoutinesScreen::footerText(active), footer);
    }

    // "Notify me" sends no one to Settings for a switch this build cannot turn on.
    void notifyFooter_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("footer");
        QTest::newRow("notifications can be shown")
            << true
            << u"Notifications are best effort and need to be turned on in Settings. Activity always shows every "
               "result."_s;
        QTest::newRow("this build shows none")
            << false << u"This version of Kovs cannot show notifications of routines. Activity shows every result."_s;
    }
    void notifyFooter()
    {
        QFETCH(bool, available);
        QFETCH(QString, footer);
        RoutineFormScreen screen;
        QSignalSpy changed(&screen, &RoutineFormScreen::notificationsChanged);
        screen.setNotificationsAvailable(available);
        QCOMPARE(screen.notifyFooter(), footer);
        QCOMPARE(changed.count(), available ? 1 : 0); // a screen starts with none to show
    }

    // A zone this installation does not know is offered first, selected; a known one once, in its place.
    void zoneChoices_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QStringList>("choices");

        const QStringList known{u"Asia/Tokyo"_s, u"Europe/Berlin"_s, u"UTC"_s};
        QTest::newRow("known") << u"Europe/Berlin"_s << known;
        QTest::newRow("unknown") << u"Mars/Olympus"_s << QStringList{u"Mars/Olympus"_s} + known;
    }

    void zoneChoices()
    {
        QFETCH(QString, zone);
        QFETCH(QStringList, choices);
        QCOMPARE(RoutineFormScreen::zoneChoices(zone, {u"Asia/Tokyo"_s, u"Europe/Berlin"_s, u"UTC"_s}), choices);

        Form f;
        f.model->setTimezone(zone);
        QCOMPARE(f.screen.zoneChoices().at(f.screen.zoneIndex()), zone);
    }

    // Repeat decides which pickers show.
    void frequencyPickers_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("weekdays");

        QTest::newRow("Once") << 0 << true << false;
        QTest::newRow("Every day") << 1 << false << false;
        QTest::newRow("Weekdays (Mon to Fri)") << 2 << false << false;
        QTest::newRow("Selected weekdays") << 3 << false << true;
    }

    void frequencyPickers()
    {
        QFETCH(int, index);
        QFETCH(bool, date);
        QFETCH(bool, weekdays);

        Form f;
        f.screen.setFrequencyIndex(index);
        QCOMPARE(f.screen.frequencyIndex(), index);
        QCOMPARE(f.screen.frequencyChoices()->rows().at(index).label, QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(f.screen.showsDate(), date);
        QCOMPARE(f.screen.showsWeekdays(), weekdays);
    }

    // One toggle at a time; the days stay in ascending order.
    void weekdays()
    {
        Form f;
        f.screen.setFrequencyIndex(3);
        QCOMPARE(f.model->weekdays(), QList<int>{1});
        f.screen.setWeekday(3, true);
        f.screen.setWeekday(1, false);
        QCOMPARE(f.model->weekdays(), QList<int>{3});
        f.screen.setWeekday(7, true);
        f.screen.setWeekday(2, true);
        f.screen.setWeekday(2, true);
        QCOMPARE(f.model->weekdays(), (QList<int>{2, 3, 7}));
        const WeekdayToggleListModel *toggles = f.screen.weekdayToggles();
        QCOMPARE(toggles->count(), 7);
        QCOMPARE(toggles->value(2, WeekdayToggleListModel::NameRole).toString(), u"Wed"_s);
        QCOMPARE(toggles->value(2, WeekdayToggleListModel::DayRole).toInt(), 3);
        QVERIFY(toggles->value(2, WeekdayToggleListModel::IsCheckedRole).toBool());
        QVERIFY(!toggles->value(0, WeekdayToggleListModel::IsCheckedRole).toBool());
    }

    // A toggled day changes its own button only: rebuilt buttons would take the keyboard's focus away.
    void aToggledDayChangesItsRowOnly()
    {
        Form f;
        f.screen.setFrequencyIndex(3);
        const WeekdayToggleListModel *toggles = f.screen.weekdayToggles();
        QSignalSpy changed(toggles, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(toggles, &QAbstractItemModel::modelReset);
        QSignalSpy removed(toggles, &QAbstractItemModel::rowsRemoved);
        f.screen.setWeekday(4, true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 3);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 3);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{WeekdayToggleListModel::IsCheckedRole});
        QVERIFY(toggles->value(3, WeekdayToggleListModel::IsCheckedRole).toBool());
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 0);
    }

    // The pickers edit wall-clock values: 07:45 is hour 7 and minute 45 whatever the routine's zone; a day
    // the month lacks becomes its last.
    void dayAndTime()
    {
        Form f;
        f.model->setTimezone(u"Asia/Tokyo"_s);
        f.screen.setTime(7, 45);
        QCOMPARE(f.model->hour(), 7);
        QCOMPARE(f.model->minute(), 45);
        f.screen.setDate(2027, 2, 31);
        QCOMPARE(f.model->onceDate(), QDate(2027, 2, 28));
        QCOMPARE(f.screen.onceDay(), 28);
        QCOMPARE(f.screen.dateText(), u"Sunday, 28 February 2027"_s);
        f.screen.setDate(2027, 13, 1);
        QCOMPARE(f.model->onceDate(), QDate(2027, 2, 28));
    }

    // Switching the work to a skill and back keeps the instructions.
    void workChoiceKeepsTheOtherText()
    {
        Form f;
        f.screen.setRunsSkill(true);
        QVERIFY(f.screen.runsSkill());
        QCOMPARE(f.screen.skillIndex(), -1);
        QCOMPARE(f.screen.skillPlaceholder(), u"No skill is assigned to this Kov"_s);
        f.screen.setRunsSkill(false);
        QCOMPARE(f.model->instructions(), u"Sum up the week"_s);
        QCOMPARE(f.screen.workHeader(), u"What Ada does"_s);
    }

    // The problems show only once a review was asked for, and none shows while there are none.
    void issuesShowAfterAReview()
    {
        Form f;
        f.model->setName(QString());
        QVERIFY(!f.model->issues().isEmpty());
        QVERIFY(f.screen.shownIssues().isEmpty());
        f.screen.review();
        QTRY_COMPARE(f.screen.shownIssues(), QStringList{u"Give the routine a name."_s});
        f.model->setName(u"Weekly"_s);
        QVERIFY(f.screen.shownIssues().isEmpty());
        QCOMPARE(f.api->callCount(u"previewSchedule"_s), 0);
    }

    // A save closes the form's own panel only: a panel opened on top of it stays, the list beneath
    // returns; the panel, which owns the form, closes after the save has ended. Cancel does the same
    // without saving.
    void aSaveClosesTheFormsOwnPanel_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("covered");

        QTest::newRow("saved") << true << false;
        QTest::newRow("saved while another panel covers it") << true << true;
        QTest::newRow("cancelled") << false << false;
    }

    void aSaveClosesTheFormsOwnPanel()
    {
        QFETCH(bool, saving);
        QFETCH(bool, covered);

        Form f;
        f.api->answer(u"previewSchedule"_s, SchedulePreview{});
        f.screen.review();
        QTRY_VERIFY(f.screen.isConfirming());
        QCOMPARE(f.screen.saveText(), u"Save and activate"_s);
        QCOMPARE(f.screen.saveHint(), u"The routine starts to run at the times shown"_s);
        QVERIFY(f.screen.summary().shown);
        if (covered)
            f.panels.push(InspectorPanel::make(InspectorPanel::Kind::Settings));
        if (saving) {
            f.api->answer(u"createRoutine"_s, routineRecord(true));
            f.screen.save();
            QCOMPARE(f.api->callCount(u"createRoutine"_s), 1);
        } else {
            f.screen.cancel();
        }
        QTRY_COMPARE(f.panels.depth(), covered ? 2 : 1);
        QCOMPARE(f.panels.stack().first().kind(), InspectorPanel::Kind::Routines);
        QCOMPARE(f.panels.currentKind(), covered ? InspectorPanel::Kind::Settings : InspectorPanel::Kind::Routines);
    }

    // The save button's words follow the form's mode.
    void saveWords_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");

        QTest::newRow("a new routine") << false << u"Save and activate"_s
                                       << u"The routine starts to run at the times shown"_s;
        QTest::newRow("a saved routine") << true << u"Save changes"_s << u"Future runs use the new settings"_s;
    }

    void saveWords()
    {
        QFETCH(bool, editing);
        QFETCH(QString, text);
        QFETCH(QString, hint);

        Routine saved = routineRecord(true);
        saved.definition.instructions = u"Sum up the week"_s;
        Form f(editing ? RoutineFormModel::Mode::edit(saved) : RoutineFormModel::Mode::create(u"kov_1"_s));
        QCOMPARE(f.screen.isEdit(), editing);
        QCOMPARE(f.screen.saveText(), text);
        QCOMPARE(f.screen.saveHint(), hint);
    }

    // The card's values; nothing at all without a summary, so no card shows.
    void summaryValues()
    {
        QCOMPARE(RoutinePresentation::summaryValues(std::nullopt), RoutineSummaryValues{});
        QVERIFY(!RoutinePresentation::summaryValues(std::nullopt).shown);
        RoutineSummary summary;
        summary.routineName = u"PR digest"_s;
        summary.nextRuns = {u"one"_s, u"two"_s};
        const RoutineSummaryValues values = RoutinePresentation::summaryValues(summary);
        QVERIFY(values.shown);
        QCOMPARE(values.routineName, u"PR digest"_s);
        QCOMPARE(values.nextRuns, (QStringList{u"one"_s, u"two"_s}));
        QVERIFY(values.dstNotes.isEmpty());
    }
};

} // namespace kov::tst_routinespresentation

KOVS_TEST_MAIN(kov::tst_routinespresentation::TestRoutinesPresentation);

#include "tst_routinespresentation.moc"

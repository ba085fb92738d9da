#include "fixtures.h"
#include "schedule/scheduletexts.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace tst_scheduletexts {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

// Monday 14 December 2026, 14:30 UTC.
const QDateTime instant(QDate(2026, 12, 14), QTime(14, 30), Qt::UTC);
const QLocale english(u"en_US"_s);

Schedule schedule(ScheduleKind kind, std::optional<QString> time = std::nullopt, QList<qint64> days = {},
                  std::optional<QDateTime> at = std::nullopt)
{
    Schedule s;
    s.kind = kind;
    s.time = std::move(time);
    s.days = std::move(days);
    s.at = std::move(at);
    s.timezone = u"Europe/Berlin"_s;
    return s;
}

Occurrence run(OccurrenceStatus status, bool isTest = false)
{
    Occurrence o;
    o.id = u"o1"_s;
    o.routineId = u"rtn_1"_s;
    o.scheduledAt = instant;
    o.status = status;
    o.isTest = isTest;
    return o;
}

} // namespace

class TestScheduleTexts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    void format_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("text");

        QTest::newRow("UTC") << u"UTC"_s << u"Mon 14 Dec 2026 14:30 UTC"_s;
        QTest::newRow("a zone that names none is UTC") << u"Mars/Olympus"_s << u"Mon 14 Dec 2026 14:30 UTC"_s;
        // A zone file outside the system's zone folder is never read, though it is a zone's.
        QTest::newRow("a zone file outside the zone folder is UTC")
            << kov::test::zoneIdOutsideTheZoneFolder(m_folder.path(), u"Pacific/Kiritimati"_s)
            << u"Mon 14 Dec 2026 14:30 UTC"_s;
        QTest::newRow("already the next day") << u"Pacific/Kiritimati"_s << u"Tue 15 Dec 2026 04:30 "_s;
        QTest::newRow("the day before") << u"Pacific/Pago_Pago"_s << u"Mon 14 Dec 2026 03:30 "_s;
    }

    void format()
    {
        QFETCH(QString, zone);
        QFETCH(QString, text);
        // The zone's short name is the platform's; the rest is fixed.
        QVERIFY2(ScheduleText::format(instant, zone, english).startsWith(text),
                 qPrintable(ScheduleText::format(instant, zone, english)));
    }

    // A zone the system does not know is named with what the times are shown in.
    void zoneName_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("text");

        const QString unknown = u" (a time zone this system does not know; times are shown in UTC)"_s;
        QTest::newRow("a zone the system lists") << u"Europe/Berlin"_s << u"Europe/Berlin"_s;
        QTest::newRow("UTC") << u"UTC"_s << u"UTC"_s;
        QTest::newRow("a zone that names none") << u"Mars/Olympus"_s << u"Mars/Olympus"_s + unknown;
        const QString outside = kov::test::zoneIdOutsideTheZoneFolder(m_folder.path(), u"Pacific/Kiritimati"_s);
        QTest::newRow("a zone file outside the zone folder") << outside << outside + unknown;
    }

    void zoneName()
    {
        QFETCH(QString, zone);
        QFETCH(QString, text);
        QCOMPARE(ScheduleText::zoneName(zone), text);
    }

    void weekdayList_data()
    {
        QTest::addColumn<QList<qint64>>("days");
        QTest::addColumn<QString>("text");

        QTest::newRow("sorted") << QList<qint64>{7, 1, 3} << u"Mon, Wed, Sun"_s;
        QTest::newRow("outside the week") << QList<qint64>{0, 8, -1} << QString();
        QTest::newRow("a repeat is kept") << QList<qint64>{2, 2} << u"Tue, Tue"_s;
        QTest::newRow("none") << QList<qint64>{} << QString();
    }

    void weekdayList()
    {
        QFETCH(QList<qint64>, days);
        QFETCH(QString, text);
        QCOMPARE(ScheduleText::weekdayList(days), text);
    }

    void frequency_data()
    {
        QTest::addColumn<Schedule>("input");
        QTest::addColumn<QString>("text");

        QTest::newRow("daily") << schedule(ScheduleKindCase::daily, u"07:00"_s) << u"Every day at 07:00"_s;
        QTest::newRow("no time") << schedule(ScheduleKindCase::daily) << u"Every day at ?"_s;
        QTest::newRow("weekdays") << schedule(ScheduleKindCase::weekdays, u"08:15"_s)
                                  << u"Every weekday (Mon to Fri) at 08:15"_s;
        QTest::newRow("weekly") << schedule(ScheduleKindCase::weekly, u"09:30"_s, {5, 1})
                                << u"Every Mon, Fri at 09:30"_s;
        QTest::newRow("weekly without days") << schedule(ScheduleKindCase::weekly, u"09:30"_s) << u"Every  at 09:30"_s;
        QTest::newRow("once, in the schedule's zone")
            << schedule(ScheduleKindCase::once, u"01:00"_s, {}, instant) << u"Once on Mon 14 Dec 2026 15:30 "_s;
        QTest::newRow("once without an instant") << schedule(ScheduleKindCase::once, u"01:00"_s) << u"Once"_s;
        QTest::newRow("an unknown kind") << schedule(ScheduleKind::fromRawValue(u"monthly"_s), u"01:00"_s)
                                         << u"Schedule \"monthly\""_s;
    }

    void frequency()
    {
        QFETCH(Schedule, input);
        QFETCH(QString, text);
        QVERIFY2(ScheduleText::frequency(input, english).startsWith(text),
                 qPrintable(ScheduleText::frequency(input, english)));
    }

    void budgetAndNotify()
    {
        QCOMPARE(ScheduleText::budget(RoutineBudget{}, english),
                 u"No cap for one run. Your daily budget still applies."_s);
        QCOMPARE(ScheduleText::budget(RoutineBudget{50000}, english),
                 u"Up to 50,000 tokens per run. Your daily budget still applies."_s);
        QCOMPARE(ScheduleText::budget(RoutineBudget{50000}, QLocale(u"de_DE"_s)),
                 u"Up to 50.000 tokens per run. Your daily budget still applies."_s);
    }

    void notify_data()
    {
        QTest::addColumn<RoutineNotify>("choices");
        QTest::addColumn<QString>("text");

        QTest::newRow("none") << RoutineNotify{false, false, false}
                              << u"No notifications. Outcomes still show in Activity."_s;
        QTest::newRow("failure") << RoutineNotify{false, true, false}
                                 << u"Notify me when it fails. Outcomes always show in Activity."_s;
        QTest::newRow("two") << RoutineNotify{true, false, true}
                             << u"Notify me when it completes and it needs your approval. Outcomes always show in "
                                "Activity."_s;
        QTest::newRow("all") << RoutineNotify{true, true, true}
                             << u"Notify me when it completes, it fails and it needs your approval. Outcomes always "
                                "show in Activity."_s;
    }

    void notify()
    {
        QFETCH(RoutineNotify, choices);
        QFETCH(QString, text);
        QCOMPARE(ScheduleText::notify(choices), text);
    }

    void summary()
    {
        RoutineDefinition definition;
        definition.name = u"Digest"_s;
        definition.schedule = schedule(ScheduleKindCase::daily, u"07:00"_s);
        definition.skill = RoutineSkill{u"sk_1"_s, 3, {}};
        SchedulePreview preview;
        for (int i = 0; i < 5; ++i)
            preview.next.append(instant.addDays(i));
        preview.notes = {u"Clocks change on 29 March."_s};
        const RoutineSummary made = RoutineSummary::make(definition, u"Ada"_s, std::nullopt, preview, english);
        QCOMPARE(made.workLabel, u"Skill"_s);
        QCOMPARE(made.workText, u"sk_1, revision 3"_s);
        QCOMPARE(made.nextRuns.size(), 3);
        QVERIFY(made.nextRuns.first().startsWith(u"Mon 14 Dec 2026 15:30 "_s));
        QCOMPARE(made.dstNotes, preview.notes);
        QCOMPARE(made.timezone, u"Europe/Berlin"_s);
        QCOMPARE(made.frequencyText, u"Every day at 07:00"_s);

        definition.skill.reset();
        definition.instructions = u"Sum up"_s;
        const RoutineSummary plain = RoutineSummary::make(definition, u"Ada"_s, u"Digest"_s, std::nullopt, english);
        QCOMPARE(plain.workLabel, u"Instructions"_s);
        QCOMPARE(plain.workText, u"Sum up"_s);
        QVERIFY(plain.nextRuns.isEmpty());
        QVERIFY(plain.dstNotes.isEmpty());
    }

    // The work row of a routine that runs a skill: the skill's name (its id when none is known) and the
    // pinned revision. A name is the user's own text, so a per cent sign in it stays as written.
    void summarySkillText_data()
    {
        QTest::addColumn<std::optional<QString>>("skillName");
        QTest::addColumn<QString>("workText");

        QTest::newRow("named") << std::optional(u"Digest"_s) << u"Digest, revision 3"_s;
        QTest::newRow("no name known: the id") << std::optional<QString>() << u"sk_1, revision 3"_s;
        QTest::newRow("a name holding %2") << std::optional(u"Top 10%2"_s) << u"Top 10%2, revision 3"_s;
        QTest::newRow("a name holding %1") << std::optional(u"50%1 off"_s) << u"50%1 off, revision 3"_s;
    }

    void summarySkillText()
    {
        QFETCH(std::optional<QString>, skillName);
        QFETCH(QString, workText);

        RoutineDefinition definition;
        definition.name = u"Digest"_s;
        definition.schedule = schedule(ScheduleKindCase::daily, u"07:00"_s);
        definition.skill = RoutineSkill{u"sk_1"_s, 3, {}};
        const RoutineSummary made = RoutineSummary::make(definition, u"Ada"_s, skillName, std::nullopt, english);
        QCOMPARE(made.workLabel, u"Skill"_s);
        QCOMPARE(made.workText, workText);
    }

    void failure_data()
    {
        QTest::addColumn<std::optional<QString>>("category");
        QTest::addColumn<QString>("occurrence");
        QTest::addColumn<std::optional<QString>>("run");

        const std::optional<QString> none;
        QTest::newRow("none") << none << u"The run failed."_s << none;
        QTest::newRow("empty") << std::optional(QString()) << u"The run failed."_s << none;
        QTest::newRow("time limit")
            << std::optional(u"time_limit"_s)
            << u"The run stopped because it reached the time limit (15 minutes of active work)."_s
            << std::optional(u"The run stopped because it reached the time limit (15 minutes of active work). What "
                             "arrived is kept. You can retry."_s);
        QTest::newRow("skill unavailable")
            << std::optional(u"skill_unavailable"_s)
            << u"The run did not start because the skill is archived or no longer assigned to the Kov."_s << none;
        QTest::newRow("connection revoked")
            << std::optional(u"connection_revoked"_s)
            << u"The run did not start because the connected account was disconnected or lost access."_s << none;
        QTest::newRow("inputs invalid")
            << std::optional(u"skill_inputs_invalid"_s)
            << u"The run did not start because the saved skill inputs are not valid any more."_s << none;
        QTest::newRow("missing capability")
            << std::optional(u"skill_missing_capability"_s)
            << u"The run did not start because the Kov lacks access the skill needs."_s << none;
        QTest::newRow("limit reached") << std::optional(u"limit_reached"_s)
                                       << u"The run stopped because a usage limit was reached."_s << none;
        QTest::newRow("another") << std::optional(u"quota_hit_today"_s) << u"The run failed (quota hit today)."_s
                                 << none;
        QTest::newRow("case counts") << std::optional(u"TIME_LIMIT"_s) << u"The run failed (TIME LIMIT)."_s << none;
    }

    void failure()
    {
        QFETCH(std::optional<QString>, category);
        QFETCH(QString, occurrence);
        QFETCH(std::optional<QString>, run);
        QCOMPARE(FailureText::occurrence(category), occurrence);
        QCOMPARE(FailureText::run(category), run);
    }

    void routineStatus_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<std::optional<QDateTime>>("nextRunAt");
        QTest::addColumn<std::optional<PausedReason>>("reason");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");

        const std::optional<PausedReason> none;
        QTest::newRow("next run in the routine's zone")
            << true << std::optional(instant) << none << u"Active"_s << u"Next run: Mon 14 Dec 2026 15:30 "_s;
        QTest::newRow("one-time, finished") << true << std::optional<QDateTime>() << none << u"Active"_s
                                            << u"No run is scheduled. A one-time routine has finished."_s;
        QTest::newRow("paused, no reason")
            << false << std::optional(instant) << none << u"Paused"_s << u"You paused this routine."_s;
        QTest::newRow("paused after failures")
            << false << std::optional<QDateTime>() << std::optional(PausedReason(PausedReasonCase::failures))
            << u"Paused"_s << u"Paused after three failed runs in a row. Check the last runs, then resume."_s;
        QTest::newRow("a reason this client does not know")
            << false << std::optional<QDateTime>() << std::optional(PausedReason::fromRawValue(u"budget"_s))
            << u"Paused"_s << u"Paused by the service."_s;
    }

    void routineStatus()
    {
        QFETCH(bool, enabled);
        QFETCH(std::optional<QDateTime>, nextRunAt);
        QFETCH(std::optional<PausedReason>, reason);
        QFETCH(QString, title);
        QFETCH(QString, detail);

        Routine r;
        r.enabled = enabled;
        r.nextRunAt = nextRunAt;
        r.pausedReason = reason;
        r.definition.schedule = schedule(ScheduleKindCase::daily, u"07:00"_s);
        const RoutineStatus status = RoutineStatus::make(r, std::nullopt, english);
        QCOMPARE(status.title, title);
        QVERIFY2(status.detail.startsWith(detail), qPrintable(status.detail));
        QCOMPARE(status.isPaused, !enabled);
    }

    void occurrenceRow_data()
    {
        QTest::addColumn<Occurrence>("input");
        QTest::addColumn<std::optional<QDateTime>>("budgetResetsAt");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<std::optional<QString>>("detail");

        const std::optional<QDateTime> unknown;
        const std::optional<QString> none;
        Occurrence failedTest = run(OccurrenceStatus::failed, true);
        failedTest.failureCategory = u"time_limit"_s;
        Occurrence budget = run(OccurrenceStatus::skipped);
        budget.skipReason = SkipReason(SkipReasonCase::budgetExhausted);
        Occurrence budgetWithItsOwn = budget;
        budgetWithItsOwn.resumesAt = instant.addDays(2);
        Occurrence overlap = run(OccurrenceStatus::skipped);
        overlap.skipReason = SkipReason(SkipReasonCase::overlap);
        const QString usedUp = u"Skipped because your daily budget was used up."_s;

        QTest::newRow("completed") << run(OccurrenceStatus::completed) << unknown << u"Completed"_s << none;
        QTest::newRow("a failed test")
            << failedTest << unknown << u"Test: Failed"_s
            << std::optional(u"The run stopped because it reached the time limit (15 minutes of active work)."_s);
        QTest::newRow("waiting") << run(OccurrenceStatus::awaitingApproval) << unknown << u"Waiting for your approval"_s
                                 << std::optional(
                                        u"The routine waits for your decision. It cannot approve a write by itself."_s);
        QTest::newRow("overlap") << overlap << unknown << u"Skipped"_s
                                 << std::optional(u"Skipped because the previous run was still going or waiting for "
                                                  "your approval. This is not a failure."_s);
        QTest::newRow("skipped without a reason")
            << run(OccurrenceStatus::skipped) << unknown << u"Skipped"_s << std::optional(u"Skipped."_s);
        QTest::newRow("budget, no date known") << budget << unknown << u"Skipped"_s << std::optional(usedUp);
        QTest::newRow("budget, the reset known")
            << budget << std::optional(instant.addDays(1)) << u"Skipped"_s
            << std::optional(usedUp + u" Work can resume after Tue 15 Dec 2026 15:30 "_s);
        QTest::newRow("budget, its own resume time first")
            << budgetWithItsOwn << std::optional(instant.addDays(1)) << u"Skipped"_s
            << std::optional(usedUp + u" Work can resume after Wed 16 Dec 2026 15:30 "_s);
        QTest::newRow("stopped") << run(OccurrenceStatus::cancelled) << unknown << u"Stopped"_s << none;
    }

    void occurrenceRow()
    {
        QFETCH(Occurrence, input);
        QFETCH(std::optional<QDateTime>, budgetResetsAt);
        QFETCH(QString, statusText);
        QFETCH(std::optional<QString>, detail);

        const OccurrenceRow row = OccurrenceRow::make(input, u"Europe/Berlin"_s, budgetResetsAt, english);
        QCOMPARE(row.statusText, statusText);
        QCOMPARE(row.detail.has_value(), detail.has_value());
        if (detail) {
            QVERIFY2(row.detail->startsWith(*detail), qPrintable(*row.detail));
            QVERIFY(row.detail->endsWith(u'.'));
        }
        QVERIFY(row.whenText.startsWith(u"Mon 14 Dec 2026 15:30 "_s));
        QCOMPARE(row.isTest, input.isTest);
    }
};

} // namespace tst_scheduletexts

KOVS_TEST_GUILESS_MAIN(tst_scheduletexts::TestScheduleTexts);
#include "tst_scheduletexts.moc"

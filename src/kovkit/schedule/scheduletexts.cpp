#include "schedule/scheduletexts.h"

#include "core/timezones.h"
#include "schedule/activitytexts.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString scheduleText(const char *text)
{
    return QCoreApplication::translate("ScheduleText", text);
}

} // namespace

QStringList ScheduleText::weekdayNames()
{
    return {scheduleText("Mon"), scheduleText("Tue"), scheduleText("Wed"), scheduleText("Thu"),
            scheduleText("Fri"), scheduleText("Sat"), scheduleText("Sun")};
}

QString ScheduleText::format(const QDateTime &date, const QString &timeZone, const QLocale &locale)
{
    const QTimeZone zone = TimeZones::known(timeZone).value_or(QTimeZone(QByteArrayLiteral("UTC")));
    return locale.toString(date.toTimeZone(zone), u"ddd d MMM yyyy HH:mm t"_s);
}

QString ScheduleText::zoneName(const QString &timeZone)
{
    if (TimeZones::known(timeZone))
        return timeZone;
    return scheduleText("%1 (a time zone this system does not know; times are shown in UTC)").arg(timeZone);
}

QString ScheduleText::weekdayList(QList<qint64> days)
{
    std::sort(days.begin(), days.end());
    const QStringList names = weekdayNames();
    QStringList shown;
    for (const qint64 day : std::as_const(days))
        if (day >= 1 && day <= 7)
            shown.append(names.at(day - 1));
    return shown.join(u", "_s);
}

QString ScheduleText::frequency(const Schedule &schedule, const QLocale &locale)
{
    const QString time = schedule.time.value_or(u"?"_s);
    switch (schedule.kind.value()) {
    case ScheduleKindCase::once:
        if (schedule.at)
            return scheduleText("Once on %1").arg(format(*schedule.at, schedule.timezone, locale));
        return scheduleText("Once");
    case ScheduleKindCase::daily: return scheduleText("Every day at %1").arg(time);
    case ScheduleKindCase::weekdays: return scheduleText("Every weekday (Mon to Fri) at %1").arg(time);
    case ScheduleKindCase::weekly: return scheduleText("Every %1 at %2").arg(weekdayList(schedule.days), time);
    case ScheduleKindCase::other: break;
    }
    return scheduleText("Schedule \"%1\"").arg(schedule.kind.rawValue());
}

QString ScheduleText::budget(const RoutineBudget &budget, const QLocale &locale)
{
    if (!budget.maxTokens)
        return scheduleText("No cap for one run. Your daily budget still applies.");
    return scheduleText("Up to %1 tokens per run. Your daily budget still applies.")
        .arg(locale.toString(*budget.maxTokens));
}

QString ScheduleText::notify(const RoutineNotify &notify)
{
    QStringList when;
    if (notify.onComplete)
        when.append(scheduleText("it completes"));
    if (notify.onFailure)
        when.append(scheduleText("it fails"));
    if (notify.onApproval)
        when.append(scheduleText("it needs your approval"));
    if (when.isEmpty())
        return scheduleText("No notifications. Outcomes still show in Activity.");
    const QString last = when.takeLast();
    const QString list = when.isEmpty() ? last : scheduleText("%1 and %2").arg(when.join(u", "_s), last);
    return scheduleText("Notify me when %1. Outcomes always show in Activity.").arg(list);
}

RoutineSummary RoutineSummary::make(const RoutineDefinition &definition, const QString &kovName,
                                    const std::optional<QString> &skillName,
                                    const std::optional<SchedulePreview> &preview, const QLocale &locale)
{
    RoutineSummary summary;
    summary.routineName = definition.name;
    summary.kovName = kovName;
    if (definition.skill) {
        summary.workLabel = scheduleText("Skill");
        // One pass over the places: a skill's name may itself hold "%2".
        summary.workText =
            scheduleText("%1, revision %2")
                .arg(skillName.value_or(definition.skill->skillId), QString::number(definition.skill->revision));
    } else {
        summary.workLabel = scheduleText("Instructions");
        summary.workText = definition.instructions.value_or(QString());
    }
    summary.timezone = definition.schedule.timezone;
    summary.frequencyText = ScheduleText::frequency(definition.schedule, locale);
    if (preview) {
        for (const QDateTime &next : preview->next.mid(0, 3))
            summary.nextRuns.append(ScheduleText::format(next, definition.schedule.timezone, locale));
        summary.dstNotes = preview->notes;
    }
    summary.budgetText = ScheduleText::budget(definition.budget, locale);
    summary.notifyText = ScheduleText::notify(definition.notify);
    return summary;
}

QString FailureText::occurrence(const std::optional<QString> &category)
{
    if (!category || category->isEmpty())
        return scheduleText("The run failed.");
    const QString &c = *category;
    if (c == u"time_limit"_s)
        return scheduleText("The run stopped because it reached the time limit (15 minutes of active work).");
    if (c == u"skill_unavailable"_s)
        return scheduleText("The run did not start because the skill is archived or no longer assigned to the Kov.");
    if (c == u"connection_revoked"_s)
        return scheduleText("The run did not start because the connected account was disconnected or lost access.");
    if (c == u"skill_inputs_invalid"_s)
        return scheduleText("The run did not start because the saved skill inputs are not valid any more.");
    if (c == u"skill_missing_capability"_s)
        return scheduleText("The run did not start because the Kov lacks access the skill needs.");
    if (c == u"limit_reached"_s)
        return scheduleText("The run stopped because a usage limit was reached.");
    return scheduleText("The run failed (%1).").arg(QString(c).replace(u'_', u' '));
}

std::optional<QString> FailureText::run(const std::optional<QString> &category)
{
    if (category == u"time_limit"_s)
        return scheduleText(
            "The run stopped because it reached the time limit (15 minutes of active work). What arrived "
            "is kept. You can retry.");
    return std::nullopt;
}

RoutineStatus RoutineStatus::make(const Routine &routine, const std::optional<QString> &zone, const QLocale &locale)
{
    RoutineStatus status;
    status.isPaused = !routine.enabled;
    if (routine.enabled) {
        status.title = scheduleText("Active");
        status.detail = routine.nextRunAt
                            ? scheduleText("Next run: %1")
                                  .arg(ScheduleText::format(
                                      *routine.nextRunAt, zone.value_or(routine.definition.schedule.timezone), locale))
                            : scheduleText("No run is scheduled. A one-time routine has finished.");
    } else {
        status.title = scheduleText("Paused");
        status.detail = explanation(routine.pausedReason.value_or(PausedReason(PausedReasonCase::user)));
    }
    return status;
}

OccurrenceRow OccurrenceRow::make(const Occurrence &occurrence, const QString &zone,
                                  const std::optional<QDateTime> &budgetResetsAt, const QLocale &locale)
{
    OccurrenceRow row;
    row.id = occurrence.id;
    row.isTest = occurrence.isTest;
    row.runId = occurrence.runId;
    row.status = occurrence.status;
    row.whenText = ScheduleText::format(occurrence.scheduledAt, zone, locale);
    row.statusText =
        occurrence.isTest ? scheduleText("Test: %1").arg(label(occurrence.status)) : label(occurrence.status);
    switch (occurrence.status) {
    case OccurrenceStatus::failed: row.detail = FailureText::occurrence(occurrence.failureCategory); break;
    case OccurrenceStatus::awaitingApproval:
        row.detail = scheduleText("The routine waits for your decision. It cannot approve a write by itself.");
        break;
    case OccurrenceStatus::skipped: {
        const SkipReason reason = occurrence.skipReason.value_or(SkipReason::fromRawValue({}));
        QString detail = explanation(reason);
        const std::optional<QDateTime> resumes = occurrence.resumesAt ? occurrence.resumesAt : budgetResetsAt;
        if (reason == SkipReasonCase::budgetExhausted && resumes)
            detail +=
                u' ' + scheduleText("Work can resume after %1.").arg(ScheduleText::format(*resumes, zone, locale));
        row.detail = detail;
        break;
    }
    default: break;
    }
    return row;
}

} // namespace kov

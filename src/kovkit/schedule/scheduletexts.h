#pragma once

// The sentences of schedules, budgets, notification choices, a routine about to be saved, a routine's
// status line, a run's row and a failed run. Pure functions of the records; dates in the schedule's zone
// and the given locale (the user's by default).

#include "records/activity.h"
#include "records/routine.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace kov {

namespace ScheduleText {

// "Mon" … "Sun": day 1 is Monday.
QStringList weekdayNames();
// Weekday, day, month, year, 24-hour time and the zone's short name, in the named zone (UTC when it names
// none).
QString format(const QDateTime &date, const QString &timeZone, const QLocale &locale = QLocale());
// The day numbers sorted, those outside 1…7 dropped, repeats kept: "Mon, Wed, Sun".
QString weekdayList(QList<qint64> days);
// "Every day at 07:00", "Once on …", "Every Mon, Wed at 09:30"; a kind this client does not know is
// named as sent.
QString frequency(const Schedule &schedule, const QLocale &locale = QLocale());
QString budget(const RoutineBudget &budget, const QLocale &locale = QLocale());
QString notify(const RoutineNotify &notify);
// A routine's time zone as the screens name it: the id when the system knows it; one it does not know (any
// id outside its list) says so, and that its times are shown in UTC, as format() shows them.
QString zoneName(const QString &timeZone);

} // namespace ScheduleText

// What a routine about to be saved, or a saved one, does and when.
struct RoutineSummary
{
    QString routineName;
    QString kovName;
    QString workLabel; // "Instructions" or "Skill"
    QString workText;
    QString timezone;
    QString frequencyText;
    QStringList nextRuns; // up to three
    QStringList dstNotes;
    QString budgetText;
    QString notifyText;

    static RoutineSummary make(const RoutineDefinition &definition, const QString &kovName,
                               const std::optional<QString> &skillName, const std::optional<SchedulePreview> &preview,
                               const QLocale &locale = QLocale());
    friend bool operator==(const RoutineSummary &, const RoutineSummary &) = default;
};

namespace FailureText {

// Why a routine's run failed, by its failure category.
QString occurrence(const std::optional<QString> &category);
// The extra sentence of a failed conversation run, for the categories that have one.
std::optional<QString> run(const std::optional<QString> &category);

} // namespace FailureText

// The status line of a routine in its list.
struct RoutineStatus
{
    QString title; // "Active" or "Paused"
    QString detail;
    bool isPaused = false;

    // Dates in `zone`, or the routine's own schedule zone.
    static RoutineStatus make(const Routine &routine, const std::optional<QString> &zone = std::nullopt,
                              const QLocale &locale = QLocale());
    friend bool operator==(const RoutineStatus &, const RoutineStatus &) = default;
};

// The texts of one run of a routine.
struct OccurrenceRow
{
    QString id;
    QString whenText;
    QString statusText; // "Test: " first for a test run
    std::optional<QString> detail;
    bool isTest = false;
    std::optional<QString> runId;
    OccurrenceStatus status = OccurrenceStatus::unknown;

    // A run skipped for the daily budget without a resume time of its own shows `budgetResetsAt`.
    static OccurrenceRow make(const Occurrence &occurrence, const QString &zone,
                              const std::optional<QDateTime> &budgetResetsAt, const QLocale &locale = QLocale());
    friend bool operator==(const OccurrenceRow &, const OccurrenceRow &) = default;
};

} // namespace kov

#pragma once

// Routines: work a Kov does on its own on a schedule, with the schedule itself, the skill or
// instructions it runs, its token cap and notification choices.

#include "core/coding.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace kov {

// ----------------------------------------------------------------------------------------------------
// Schedules
// ----------------------------------------------------------------------------------------------------

enum class ScheduleKindCase { once, daily, weekdays, weekly, other };
template <>
struct EnumTraits<ScheduleKindCase>
{
    static constexpr std::array cases{
        WireCase{ScheduleKindCase::once, "once"}, WireCase{ScheduleKindCase::daily, "daily"},
        WireCase{ScheduleKindCase::weekdays, "weekdays"}, WireCase{ScheduleKindCase::weekly, "weekly"}};
};
// A kind this client does not know is kept and written back unchanged.
using ScheduleKind = Open<ScheduleKindCase>;

// When a routine runs. Nothing here checks ranges or consistency (day numbers, the time text, the zone
// id): values decode and encode unchanged, and the routine form deals with them.
struct Schedule
{
    ScheduleKind kind = ScheduleKind::fromRawValue({});
    std::optional<QDateTime> at;              // the instant of a `once` schedule
    std::optional<QString> time;              // "HH:mm" on the 24-hour clock, read in `timezone`
    QList<qint64> days;                       // weekdays of a `weekly` schedule, 1 = Monday … 7 = Sunday
    QString timezone = QStringLiteral("UTC"); // an IANA zone id; an empty text stays empty
    friend bool operator==(const Schedule &, const Schedule &) = default;

    static Schedule once(const QDateTime &at, const QString &timezone);
    static Schedule daily(const QString &time, const QString &timezone);
    static Schedule weekdays(const QString &time, const QString &timezone);
    static Schedule weekly(const QList<qint64> &days, const QString &time, const QString &timezone);

    // The hour (0…23) and minute (0…59) of `time`, or nothing when it does not read as such.
    std::optional<std::pair<int, int>> hourMinute() const;
    // "07:05"
    static QString formatTime(int hour, int minute);

    bool writesAt() const;
    bool writesTime() const;
};

// Weekly schedules send their days sorted, even when empty; unknown kinds send what they hold when it is
// not empty; other kinds send none.
struct ScheduleDaysField
{
    QLatin1String key;
    void decodeInto(const QJsonObject &object, Schedule &out) const;
    void encodeInto(const Schedule &in, QJsonObject &object) const;
};

KOV_DECLARE_RECORD(Schedule);

// ----------------------------------------------------------------------------------------------------
// Definition
// ----------------------------------------------------------------------------------------------------

// The skill a routine runs, pinned to one revision.
struct RoutineSkill
{
    QString skillId;
    qint64 revision = 0;
    QMap<QString, QString> inputs;
    friend bool operator==(const RoutineSkill &, const RoutineSkill &) = default;
};
KOV_DECLARE_RECORD(RoutineSkill);

// The token cap of one run; nothing means no cap (the account's daily budget still applies).
struct RoutineBudget
{
    std::optional<qint64> maxTokens;
    friend bool operator==(const RoutineBudget &, const RoutineBudget &) = default;
};
KOV_DECLARE_RECORD(RoutineBudget);

struct RoutineNotify
{
    bool onComplete = true;
    bool onFailure = true;
    bool onApproval = true;
    friend bool operator==(const RoutineNotify &, const RoutineNotify &) = default;

    bool isNone() const { return !onComplete && !onFailure && !onApproval; }
};
KOV_DECLARE_RECORD(RoutineNotify);

// What the user defines: the body of create and update requests. One of `instructions` and `skill` is
// meant to be set; the routine form sees to that, the record does not check it.
struct RoutineDefinition
{
    QString name;
    Schedule schedule;
    std::optional<QString> instructions;
    std::optional<RoutineSkill> skill;
    RoutineBudget budget;
    RoutineNotify notify;
    friend bool operator==(const RoutineDefinition &, const RoutineDefinition &) = default;
};
KOV_DECLARE_RECORD(RoutineDefinition);

// ----------------------------------------------------------------------------------------------------
// Routine
// ----------------------------------------------------------------------------------------------------

enum class PausedReasonCase { user, failures, skillUnavailable, connectionRevoked, other };
template <>
struct EnumTraits<PausedReasonCase>
{
    static constexpr std::array cases{WireCase{PausedReasonCase::user, "user"},
                                      WireCase{PausedReasonCase::failures, "failures"},
                                      WireCase{PausedReasonCase::skillUnavailable, "skill_unavailable"},
                                      WireCase{PausedReasonCase::connectionRevoked, "connection_revoked"}};
};
using PausedReason = Open<PausedReasonCase>;

// A saved routine as the service returns it.
struct Routine
{
    QString id;
    QString kovId;
    QString conversationId;
    bool enabled = true;
    qint64 revision = 1;
    RoutineDefinition definition;
    std::optional<QDateTime> nextRunAt;
    qint64 consecutiveFailures = 0;
    std::optional<PausedReason> pausedReason;
    QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); // what a missing date reads as
    QDateTime updatedAt = createdAt;
    friend bool operator==(const Routine &, const Routine &) = default;

    const QString &name() const { return definition.name; }
    bool isPaused() const { return !enabled; }
    // Active with nothing scheduled: a one-time routine after its run.
    bool isFinished() const { return enabled && !nextRunAt; }
    // Whether this copy may replace `other`, a copy of the same routine: the higher revision wins, and at
    // equal revisions the later (or equal) update.
    bool isNewerOrEqual(const Routine &other) const;
};
KOV_DECLARE_RECORD(Routine);

// The answer of the routine list. One routine that does not read fails the whole answer.
struct RoutinesResponse
{
    QList<Routine> routines;
    friend bool operator==(const RoutinesResponse &, const RoutinesResponse &) = default;
};
KOV_DECLARE_RECORD(RoutinesResponse);

// The service's preview of a schedule before a routine is saved.
struct SchedulePreview
{
    QList<QDateTime> next;
    QList<QString> notes; // shown word for word
    friend bool operator==(const SchedulePreview &, const SchedulePreview &) = default;
};
KOV_DECLARE_RECORD(SchedulePreview);

// The body of a 409 answer to a routine update or skill upgrade: "current" sits beside the error
// envelope's "error". A current routine that does not read is left out.
struct RoutineConflictBody
{
    std::optional<Routine> current;
    friend bool operator==(const RoutineConflictBody &, const RoutineConflictBody &) = default;
};
KOV_DECLARE_RECORD(RoutineConflictBody);

// Thrown when the service refuses a routine update or skill upgrade because the routine changed since
// the client read it. Carries the service's current routine when the answer had one that reads.
class RoutineConflictError : public std::exception
{
public:
    RoutineConflictError(std::optional<Routine> current, QString message);

    const std::optional<Routine> &current() const { return m_current; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

    friend bool operator==(const RoutineConflictError &a, const RoutineConflictError &b)
    {
        return a.m_current == b.m_current && a.m_message == b.m_message;
    }

private:
    std::optional<Routine> m_current;
    QString m_message;
    QByteArray m_what;
};

} // namespace kov

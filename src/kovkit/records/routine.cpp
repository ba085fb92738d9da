#include "records/routine.h"

#include <algorithm>

namespace kov {

Schedule Schedule::once(const QDateTime &at, const QString &timezone)
{
    Schedule schedule;
    schedule.kind = ScheduleKindCase::once;
    schedule.at = at;
    schedule.timezone = timezone;
    return schedule;
}

Schedule Schedule::daily(const QString &time, const QString &timezone)
{
    Schedule schedule;
    schedule.kind = ScheduleKindCase::daily;
    schedule.time = time;
    schedule.timezone = timezone;
    return schedule;
}

Schedule Schedule::weekdays(const QString &time, const QString &timezone)
{
    Schedule schedule = daily(time, timezone);
    schedule.kind = ScheduleKindCase::weekdays;
    return schedule;
}

Schedule Schedule::weekly(const QList<qint64> &days, const QString &time, const QString &timezone)
{
    Schedule schedule = daily(time, timezone);
    schedule.kind = ScheduleKindCase::weekly;
    schedule.days = days;
    return schedule;
}

namespace {

// An optional sign and one or more ASCII digits, nothing else (no blanks), within 64 bits.
std::optional<qint64> readInteger(QStringView text)
{
    qsizetype i = (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j)
        if (text[j] < u'0' || text[j] > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.mid(i).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return text[0] == u'-' ? -value : value;
}

} // namespace

std::optional<std::pair<int, int>> Schedule::hourMinute() const
{
    if (!time)
        return std::nullopt;
    const QList<QStringView> pieces = QStringView(*time).split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const auto hour = readInteger(pieces[0]);
    const auto minute = readInteger(pieces[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return std::pair{int(*hour), int(*minute)};
}

QString Schedule::formatTime(int hour, int minute)
{
    return QString::asprintf("%02d:%02d", hour, minute);
}

bool Schedule::writesAt() const
{
    return kind == ScheduleKindCase::once || kind.isOther();
}

bool Schedule::writesTime() const
{
    return kind != ScheduleKindCase::once;
}

void ScheduleDaysField::decodeInto(const QJsonObject &object, Schedule &out) const
{
    out.days.clear();
    const QJsonValue json = object.value(key);
    if (json.isArray()) {
        try {
            out.days = Coder<QList<qint64>>::decode(json);
        } catch (const DecodingError &) {
        }
    }
}

void ScheduleDaysField::encodeInto(const Schedule &in, QJsonObject &object) const
{
    if (in.kind == ScheduleKindCase::weekly) {
        QList<qint64> sorted = in.days;
        std::sort(sorted.begin(), sorted.end());
        object.insert(key, Coder<QList<qint64>>::encode(sorted));
    } else if (in.kind.isOther() && !in.days.isEmpty()) {
        object.insert(key, Coder<QList<qint64>>::encode(in.days));
    }
}

bool Routine::isNewerOrEqual(const Routine &other) const
{
    if (revision != other.revision)
        return revision > other.revision;
    return updatedAt >= other.updatedAt;
}

RoutineConflictError::RoutineConflictError(std::optional<Routine> current, QString message)
    : m_current(std::move(current))
    , m_message(std::move(message))
    , m_what(m_message.toUtf8())
{}

template <>
struct Fields<Schedule>
{
    static inline const auto list = std::tuple{
        defaulted("kind", &Schedule::kind, ScheduleKind::fromRawValue({})),
        writtenWhen(lenient("at", &Schedule::at), [](const Schedule &s) { return s.writesAt(); }),
        writtenWhen(lenient("time", &Schedule::time), [](const Schedule &s) { return s.writesTime(); }),
        ScheduleDaysField{QLatin1String("days")},
        defaulted("timezone", &Schedule::timezone, QStringLiteral("UTC")),
    };
};
KOV_DEFINE_RECORD(Schedule);

template <>
struct Fields<RoutineSkill>
{
    static constexpr auto list = std::tuple{
        required("skillId", &RoutineSkill::skillId),
        required("revision", &RoutineSkill::revision),
        lenient("inputs", &RoutineSkill::inputs),
    };
};
KOV_DEFINE_RECORD(RoutineSkill);

template <>
struct Fields<RoutineBudget>
{
    static constexpr auto list = std::tuple{writtenAsNull(lenient("maxTokens", &RoutineBudget::maxTokens))};
};
KOV_DEFINE_RECORD(RoutineBudget);

template <>
struct Fields<RoutineNotify>
{
    static constexpr auto list = std::tuple{
        defaulted("onComplete", &RoutineNotify::onComplete, true),
        defaulted("onFailure", &RoutineNotify::onFailure, true),
        defaulted("onApproval", &RoutineNotify::onApproval, true),
    };
};
KOV_DEFINE_RECORD(RoutineNotify);

template <>
struct Fields<RoutineDefinition>
{
    static constexpr auto list = std::tuple{
        defaulted("name", &RoutineDefinition::name),
        required("schedule", &RoutineDefinition::schedule),
        writtenAsNull(optional("instructions", &RoutineDefinition::instructions)),
        writtenAsNull(lenient("skill", &RoutineDefinition::skill)),
        lenient("budget", &RoutineDefinition::budget),
        lenient("notify", &RoutineDefinition::notify),
    };
};
KOV_DEFINE_RECORD(RoutineDefinition);

template <>
struct Fields<Routine>
{
    static constexpr auto list = std::tuple{
        required("id", &Routine::id),
        required("kovId", &Routine::kovId),
        defaulted("conversationId", &Routine::conversationId),
        defaulted("enabled", &Routine::enabled, true),
        defaulted("revision", &Routine::revision, qint64(1)),
        required("definition", &Routine::definition),
        lenient("nextRunAt", &Routine::nextRunAt),
        defaulted("consecutiveFailures", &Routine::consecutiveFailures),
        lenient("pausedReason", &Routine::pausedReason),
        defaulted("createdAt", &Routine::createdAt,
                  [](const Routine &) { return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); }),
        defaulted("updatedAt", &Routine::updatedAt, [](const Routine &routine) { return routine.createdAt; }),
    };
};
KOV_DEFINE_RECORD(Routine);

template <>
struct Fields<RoutinesResponse>
{
    static constexpr auto list = std::tuple{required("routines", &RoutinesResponse::routines)};
};
KOV_DEFINE_RECORD(RoutinesResponse);

template <>
struct Fields<SchedulePreview>
{
    static constexpr auto list = std::tuple{
        defaulted("next", &SchedulePreview::next),
        defaulted("notes", &SchedulePreview::notes),
    };
};
KOV_DEFINE_RECORD(SchedulePreview);

template <>
struct Fields<RoutineConflictBody>
{
    static constexpr auto list = std::tuple{lenient("current", &RoutineConflictBody::current)};
};
KOV_DEFINE_RECORD(RoutineConflictBody);

} // namespace kov

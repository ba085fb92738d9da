#pragma once

#include "fakeapi.h"
#include "networking/api/scheduleapi.h"

namespace kov::test {

class FakeScheduleAPI : public virtual ScheduleAPI, public FakeAPIBase
{
public:
    QCoro::Task<QList<Routine>> routines(QString kovId, CancelToken = {}) override
    {
        return reply<QList<Routine>>(QStringLiteral("routines"), {{QStringLiteral("kovId"), kovId}});
    }
    QCoro::Task<Routine> createRoutine(QString kovId, QString operationId, RoutineDefinition definition,
                                       CancelToken = {}) override
    {
        return reply<Routine>(QStringLiteral("createRoutine"), {{QStringLiteral("kovId"), kovId},
                                                                {QStringLiteral("operationId"), operationId},
                                                                {QStringLiteral("definition"), arg(definition)}});
    }
    QCoro::Task<SchedulePreview> previewSchedule(Schedule schedule, CancelToken = {}) override
    {
        return reply<SchedulePreview>(QStringLiteral("previewSchedule"), {{QStringLiteral("schedule"), arg(schedule)}});
    }
    QCoro::Task<Routine> routine(QString id, CancelToken = {}) override
    {
        return reply<Routine>(QStringLiteral("routine"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<Routine> updateRoutine(QString id, qint64 expectedRevision, RoutineDefinition definition,
                                       CancelToken = {}) override
    {
        return reply<Routine>(QStringLiteral("updateRoutine"), {{QStringLiteral("id"), id},
                                                                {QStringLiteral("expectedRevision"), expectedRevision},
                                                                {QStringLiteral("definition"), arg(definition)}});
    }
    QCoro::Task<Routine> pauseRoutine(QString id, CancelToken = {}) override
    {
        return reply<Routine>(QStringLiteral("pauseRoutine"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<Routine> resumeRoutine(QString id, CancelToken = {}) override
    {
        return reply<Routine>(QStringLiteral("resumeRoutine"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<Occurrence> testRoutine(QString id, QString operationId, CancelToken = {}) override
    {
        return reply<Occurrence>(QStringLiteral("testRoutine"),
                                 {{QStringLiteral("id"), id}, {QStringLiteral("operationId"), operationId}});
    }
    QCoro::Task<Routine> upgradeRoutineSkill(QString id, qint64 expectedRevision, qint64 skillRevision,
                                             CancelToken = {}) override
    {
        return reply<Routine>(QStringLiteral("upgradeRoutineSkill"),
                              {{QStringLiteral("id"), id},
                               {QStringLiteral("expectedRevision"), expectedRevision},
                               {QStringLiteral("skillRevision"), skillRevision}});
    }
    QCoro::Task<> deleteRoutine(QString id, CancelToken = {}) override
    {
        return replyNothing(QStringLiteral("deleteRoutine"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<OccurrencePage> occurrences(QString routineId, std::optional<QString> before, CancelToken = {}) override
    {
        return reply<OccurrencePage>(QStringLiteral("occurrences"), {{QStringLiteral("routineId"), routineId},
                                                                     {QStringLiteral("before"), optionalArg(before)}});
    }
    QCoro::Task<ActivityPage> activity(std::optional<QString> before, CancelToken = {}) override
    {
        return reply<ActivityPage>(QStringLiteral("activity"), {{QStringLiteral("before"), optionalArg(before)}});
    }
    QCoro::Task<ActivityItem> activityItem(QString id, CancelToken = {}) override
    {
        return reply<ActivityItem>(QStringLiteral("activityItem"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<ActivityItem> markActivityRead(QString id, CancelToken = {}) override
    {
        return reply<ActivityItem>(QStringLiteral("markActivityRead"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<Device> registerDevice(QString installationId, DevicePlatform platform, QString apnsToken,
                                       PushEnvironment environment, DevicePreferences preferences,
                                       CancelToken = {}) override
    {
        return reply<Device>(QStringLiteral("registerDevice"), {{QStringLiteral("installationId"), installationId},
                                                                {QStringLiteral("platform"), arg(platform)},
                                                                {QStringLiteral("apnsToken"), apnsToken},
                                                                {QStringLiteral("environment"), arg(environment)},
                                                                {QStringLiteral("preferences"), arg(preferences)}});
    }
    QCoro::Task<Device> updateDevice(QString installationId, DevicePreferences preferences, CancelToken = {}) override
    {
        return reply<Device>(QStringLiteral("updateDevice"), {{QStringLiteral("installationId"), installationId},
                                                              {QStringLiteral("preferences"), arg(preferences)}});
    }
    QCoro::Task<> deleteDevice(QString installationId, CancelToken = {}) override
    {
        return replyNothing(QStringLiteral("deleteDevice"), {{QStringLiteral("installationId"), installationId}});
    }
    QCoro::Task<Budget> budget(CancelToken = {}) override { return reply<Budget>(QStringLiteral("budget"), {}); }
    QCoro::Task<Budget> setBudget(qint64 dailySpendCeilingTokens, CancelToken = {}) override
    {
        return reply<Budget>(QStringLiteral("setBudget"),
                             {{QStringLiteral("dailySpendCeilingTokens"), dailySpendCeilingTokens}});
    }

private:
    // An absent argument is logged as null.
    template <class T>
    static QJsonValue optionalArg(const std::optional<T> &value)
    {
        return value ? arg(*value) : QJsonValue(QJsonValue::Null);
    }
};

} // namespace kov::test

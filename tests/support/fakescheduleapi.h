#pragma once

#include "fakeapi.h"
#include "networking/api/scheduleapi.h"

namespace kov::test {

class FakeScheduleAPI : public virtual ScheduleAPI, public FakeAPIBase
{
public:
    QCoro::Task<QList<Routine>> routines(QString kovId, CancelToken cancel = {}) override
    {
        return reply<QList<Routine>>(QStringLiteral("routines"), {{QStringLiteral("kovId"), kovId}}, cancel);
    }
    QCoro::Task<Routine> createRoutine(QString kovId, QString operationId, RoutineDefinition definition,
                                       CancelToken cancel = {}) override
    {
        return reply<Routine>(QStringLiteral("createRoutine"),
                              {{QStringLiteral("kovId"), kovId},
                               {QStringLiteral("operationId"), operationId},
                               {QStringLiteral("definition"), arg(definition)}},
                              cancel);
    }
    QCoro::Task<SchedulePreview> previewSchedule(Schedule schedule, CancelToken cancel = {}) override
    {
        return reply<SchedulePreview>(QStringLiteral("previewSchedule"), {{QStringLiteral("schedule"), arg(schedule)}},
                                      cancel);
    }
    QCoro::Task<Routine> routine(QString id, CancelToken cancel = {}) override
    {
        return reply<Routine>(QStringLiteral("routine"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Routine> updateRoutine(QString id, qint64 expectedRevision, RoutineDefinition definition,
                                       CancelToken cancel = {}) override
    {
        return reply<Routine>(QStringLiteral("updateRoutine"),
                              {{QStringLiteral("id"), id},
                               {QStringLiteral("expectedRevision"), expectedRevision},
                               {QStringLiteral("definition"), arg(definition)}},
                              cancel);
    }
    QCoro::Task<Routine> pauseRoutine(QString id, CancelToken cancel = {}) override
    {
        return reply<Routine>(QStringLiteral("pauseRoutine"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Routine> resumeRoutine(QString id, CancelToken cancel = {}) override
    {
        return reply<Routine>(QStringLiteral("resumeRoutine"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Occurrence> testRoutine(QString id, QString operationId, CancelToken cancel = {}) override
    {
        return reply<Occurrence>(QStringLiteral("testRoutine"),
                                 {{QStringLiteral("id"), id}, {QStringLiteral("operationId"), operationId}}, cancel);
    }
    QCoro::Task<Routine> upgradeRoutineSkill(QString id, qint64 expectedRevision, qint64 skillRevision,
                                             CancelToken cancel = {}) override
    {
        return reply<Routine>(QStringLiteral("upgradeRoutineSkill"),
                              {{QStringLiteral("id"), id},
                               {QStringLiteral("expectedRevision"), expectedRevision},
                               {QStringLiteral("skillRevision"), skillRevision}},
                              cancel);
    }
    QCoro::Task<> deleteRoutine(QString id, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("deleteRoutine"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<OccurrencePage> occurrences(QString routineId, std::optional<QString> before,
                                            CancelToken cancel = {}) override
    {
        return reply<OccurrencePage>(
            QStringLiteral("occurrences"),
            {{QStringLiteral("routineId"), routineId}, {QStringLiteral("before"), optionalArg(before)}}, cancel);
    }
    QCoro::Task<ActivityPage> activity(std::optional<QString> before, CancelToken cancel = {}) override
    {
        return reply<ActivityPage>(QStringLiteral("activity"), {{QStringLiteral("before"), optionalArg(before)}},
                                   cancel);
    }
    QCoro::Task<ActivityItem> activityItem(QString id, CancelToken cancel = {}) override
    {
        return reply<ActivityItem>(QStringLiteral("activityItem"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<ActivityItem> markActivityRead(QString id, CancelToken cancel = {}) override
    {
        return reply<ActivityItem>(QStringLiteral("markActivityRead"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Device> registerDevice(QString installationId, DevicePlatform platform, QString apnsToken,
                                       PushEnvironment environment, DevicePreferences preferences,
                                       CancelToken cancel = {}) override
    {
        return reply<Device>(QStringLiteral("registerDevice"),
                             {{QStringLiteral("installationId"), installationId},
                              {QStringLiteral("platform"), arg(platform)},
                              {QStringLiteral("apnsToken"), apnsToken},
                              {QStringLiteral("environment"), arg(environment)},
                              {QStringLiteral("preferences"), arg(preferences)}},
                             cancel);
    }
    QCoro::Task<Device> updateDevice(QString installationId, DevicePreferences preferences,
                                     CancelToken cancel = {}) override
    {
        return reply<Device>(
            QStringLiteral("updateDevice"),
            {{QStringLiteral("installationId"), installationId}, {QStringLiteral("preferences"), arg(preferences)}},
            cancel);
    }
    QCoro::Task<> deleteDevice(QString installationId, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("deleteDevice"), {{QStringLiteral("installationId"), installationId}},
                            cancel);
    }
    QCoro::Task<Budget> budget(CancelToken cancel = {}) override
    {
        return reply<Budget>(QStringLiteral("budget"), {}, cancel);
    }
    QCoro::Task<Budget> setBudget(qint64 dailySpendCeilingTokens, CancelToken cancel = {}) override
    {
        return reply<Budget>(QStringLiteral("setBudget"),
                             {{QStringLiteral("dailySpendCeilingTokens"), dailySpendCeilingTokens}}, cancel);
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

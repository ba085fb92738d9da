#include "fakescheduleapi.h"

namespace kov::test {

FakeScheduleAPI::~FakeScheduleAPI() = default;

QCoro::Task<QList<Routine>> FakeScheduleAPI::routines(QString kovId, CancelToken cancel)
{
    return reply<QList<Routine>>(QStringLiteral("routines"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<Routine> FakeScheduleAPI::createRoutine(QString kovId, QString operationId, RoutineDefinition definition,
                                                    CancelToken cancel)
{
    return reply<Routine>(QStringLiteral("createRoutine"),
                          {{QStringLiteral("kovId"), kovId},
                           {QStringLiteral("operationId"), operationId},
                           {QStringLiteral("definition"), arg(definition)}},
                          cancel);
}

QCoro::Task<SchedulePreview> FakeScheduleAPI::previewSchedule(Schedule schedule, CancelToken cancel)
{
    return reply<SchedulePreview>(QStringLiteral("previewSchedule"), {{QStringLiteral("schedule"), arg(schedule)}},
                                  cancel);
}

QCoro::Task<Routine> FakeScheduleAPI::routine(QString id, CancelToken cancel)
{
    return reply<Routine>(QStringLiteral("routine"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Routine> FakeScheduleAPI::updateRoutine(QString id, qint64 expectedRevision, RoutineDefinition definition,
                                                    CancelToken cancel)
{
    return reply<Routine>(QStringLiteral("updateRoutine"),
                          {{QStringLiteral("id"), id},
                           {QStringLiteral("expectedRevision"), expectedRevision},
                           {QStringLiteral("definition"), arg(definition)}},
                          cancel);
}

QCoro::Task<Routine> FakeScheduleAPI::pauseRoutine(QString id, CancelToken cancel)
{
    return reply<Routine>(QStringLiteral("pauseRoutine"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Routine> FakeScheduleAPI::resumeRoutine(QString id, CancelToken cancel)
{
    return reply<Routine>(QStringLiteral("resumeRoutine"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Occurrence> FakeScheduleAPI::testRoutine(QString id, QString operationId, CancelToken cancel)
{
    return reply<Occurrence>(QStringLiteral("testRoutine"),
                             {{QStringLiteral("id"), id}, {QStringLiteral("operationId"), operationId}}, cancel);
}

QCoro::Task<Routine> FakeScheduleAPI::upgradeRoutineSkill(QString id, qint64 expectedRevision, qint64 skillRevision,
                                                          CancelToken cancel)
{
    return reply<Routine>(QStringLiteral("upgradeRoutineSkill"),
                          {{QStringLiteral("id"), id},
                           {QStringLiteral("expectedRevision"), expectedRevision},
                           {QStringLiteral("skillRevision"), skillRevision}},
                          cancel);
}

QCoro::Task<> FakeScheduleAPI::deleteRoutine(QString id, CancelToken cancel)
{
    return replyNothing(QStringLiteral("deleteRoutine"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<OccurrencePage> FakeScheduleAPI::occurrences(QString routineId, std::optional<QString> before,
                                                         CancelToken cancel)
{
    return reply<OccurrencePage>(
        QStringLiteral("occurrences"),
        {{QStringLiteral("routineId"), routineId}, {QStringLiteral("before"), optionalArg(before)}}, cancel);
}

QCoro::Task<ActivityPage> FakeScheduleAPI::activity(std::optional<QString> before, CancelToken cancel)
{
    return reply<ActivityPage>(QStringLiteral("activity"), {{QStringLiteral("before"), optionalArg(before)}}, cancel);
}

QCoro::Task<ActivityItem> FakeScheduleAPI::activityItem(QString id, CancelToken cancel)
{
    return reply<ActivityItem>(QStringLiteral("activityItem"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<ActivityItem> FakeScheduleAPI::markActivityRead(QString id, CancelToken cancel)
{
    return reply<ActivityItem>(QStringLiteral("markActivityRead"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Device> FakeScheduleAPI::registerDevice(QString installationId, DevicePlatform platform, QString apnsToken,
                                                    PushEnvironment environment, DevicePreferences preferences,
                                                    CancelToken cancel)
{
    return reply<Device>(QStringLiteral("registerDevice"),
                         {{QStringLiteral("installationId"), installationId},
                          {QStringLiteral("platform"), arg(platform)},
                          {QStringLiteral("apnsToken"), apnsToken},
                          {QStringLiteral("environment"), arg(environment)},
                          {QStringLiteral("preferences"), arg(preferences)}},
                         cancel);
}

QCoro::Task<Device> FakeScheduleAPI::updateDevice(QString installationId, DevicePreferences preferences,
                                                  CancelToken cancel)
{
    return reply<Device>(
        QStringLiteral("updateDevice"),
        {{QStringLiteral("installationId"), installationId}, {QStringLiteral("preferences"), arg(preferences)}},
        cancel);
}

QCoro::Task<> FakeScheduleAPI::deleteDevice(QString installationId, CancelToken cancel)
{
    return replyNothing(QStringLiteral("deleteDevice"), {{QStringLiteral("installationId"), installationId}}, cancel);
}

QCoro::Task<Budget> FakeScheduleAPI::budget(CancelToken cancel)
{
    return reply<Budget>(QStringLiteral("budget"), {}, cancel);
}

QCoro::Task<Budget> FakeScheduleAPI::setBudget(qint64 dailySpendCeilingTokens, CancelToken cancel)
{
    return reply<Budget>(QStringLiteral("setBudget"),
                         {{QStringLiteral("dailySpendCeilingTokens"), dailySpendCeilingTokens}}, cancel);
}

} // namespace kov::test

#include "networking/api/scheduleapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<QList<Routine>> ScheduleAPI::routines(QString, CancelToken)
{
    return unimplementedOperation<QList<Routine>>();
}

QCoro::Task<Routine> ScheduleAPI::createRoutine(QString, QString, RoutineDefinition, CancelToken)
{
    return unimplementedOperation<Routine>();
}

QCoro::Task<SchedulePreview> ScheduleAPI::previewSchedule(Schedule, CancelToken)
{
    return unimplementedOperation<SchedulePreview>();
}

QCoro::Task<Routine> ScheduleAPI::routine(QString, CancelToken)
{
    return unimplementedOperation<Routine>();
}

QCoro::Task<Routine> ScheduleAPI::updateRoutine(QString, qint64, RoutineDefinition, CancelToken)
{
    return unimplementedOperation<Routine>();
}

QCoro::Task<Routine> ScheduleAPI::pauseRoutine(QString, CancelToken)
{
    return unimplementedOperation<Routine>();
}

QCoro::Task<Routine> ScheduleAPI::resumeRoutine(QString, CancelToken)
{
    return unimplementedOperation<Routine>();
}

QCoro::Task<Occurrence> ScheduleAPI::testRoutine(QString, QString, CancelToken)
{
    return unimplementedOperation<Occurrence>();
}

QCoro::Task<Routine> ScheduleAPI::upgradeRoutineSkill(QString, qint64, qint64, CancelToken)
{
    return unimplementedOperation<Routine>();
}

QCoro::Task<> ScheduleAPI::deleteRoutine(QString, CancelToken)
{
    return unimplementedOperation();
}

QCoro::Task<OccurrencePage> ScheduleAPI::occurrences(QString, std::optional<QString>, CancelToken)
{
    return unimplementedOperation<OccurrencePage>();
}

QCoro::Task<ActivityPage> ScheduleAPI::activity(std::optional<QString>, CancelToken)
{
    return unimplementedOperation<ActivityPage>();
}

QCoro::Task<ActivityItem> ScheduleAPI::activityItem(QString, CancelToken)
{
    return unimplementedOperation<ActivityItem>();
}

QCoro::Task<ActivityItem> ScheduleAPI::markActivityRead(QString, CancelToken)
{
    return unimplementedOperation<ActivityItem>();
}

QCoro::Task<Device> ScheduleAPI::registerDevice(QString, DevicePlatform, QString, PushEnvironment, DevicePreferences,
                                                CancelToken)
{
    return unimplementedOperation<Device>();
}

QCoro::Task<Device> ScheduleAPI::updateDevice(QString, DevicePreferences, CancelToken)
{
    return unimplementedOperation<Device>();
}

QCoro::Task<> ScheduleAPI::deleteDevice(QString, CancelToken)
{
    return unimplementedOperation();
}

QCoro::Task<Budget> ScheduleAPI::budget(CancelToken)
{
    return unimplementedOperation<Budget>();
}

QCoro::Task<Budget> ScheduleAPI::setBudget(qint64, CancelToken)
{
    return unimplementedOperation<Budget>();
}

} // namespace kov

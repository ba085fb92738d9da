#pragma once

#include "core/async.h"
#include "records/activity.h"
#include "records/device.h"
#include "records/routine.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// Routines of a Kov and their runs, the account's activity feed, this installation's push device and the daily spend
// ceiling.
class ScheduleAPI
{
public:
    virtual ~ScheduleAPI() = default;

    virtual QCoro::Task<QList<Routine>> routines(QString kovId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Routine> createRoutine(QString kovId, QString operationId, RoutineDefinition definition,
                                               CancelToken cancel = {}) = 0;
    virtual QCoro::Task<SchedulePreview> previewSchedule(Schedule schedule, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Routine> routine(QString id, CancelToken cancel = {}) = 0;
    // Fails with RoutineConflictError when the routine changed since `expectedRevision`.
    virtual QCoro::Task<Routine> updateRoutine(QString id, qint64 expectedRevision, RoutineDefinition definition,
                                               CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Routine> pauseRoutine(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Routine> resumeRoutine(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Occurrence> testRoutine(QString id, QString operationId, CancelToken cancel = {}) = 0;
    // Fails with RoutineConflictError when the routine changed since `expectedRevision`.
    virtual QCoro::Task<Routine> upgradeRoutineSkill(QString id, qint64 expectedRevision, qint64 skillRevision,
                                                     CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> deleteRoutine(QString id, CancelToken cancel = {}) = 0;
    // `before`: the cursor of the older page; nothing for the newest.
    virtual QCoro::Task<OccurrencePage> occurrences(QString routineId, std::optional<QString> before,
                                                    CancelToken cancel = {}) = 0;
    virtual QCoro::Task<ActivityPage> activity(std::optional<QString> before, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<ActivityItem> activityItem(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<ActivityItem> markActivityRead(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Device> registerDevice(QString installationId, DevicePlatform platform, QString apnsToken,
                                               PushEnvironment environment, DevicePreferences preferences,
                                               CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Device> updateDevice(QString installationId, DevicePreferences preferences,
                                             CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> deleteDevice(QString installationId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Budget> budget(CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Budget> setBudget(qint64 dailySpendCeilingTokens, CancelToken cancel = {}) = 0;
};

} // namespace kov

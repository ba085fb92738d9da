#pragma once

#include "networking/api/scheduleapi.h"
#include "networking/requestpipeline.h"

#include <QByteArray>

#include <optional>

namespace kov {

// The service's routine, activity, device and budget endpoints, through the one pipeline.
class ScheduleEndpoints : public virtual ScheduleAPI
{
public:
    explicit ScheduleEndpoints(const RequestPipeline &pipeline)
        : m_pipeline(&pipeline)
    {}

    QCoro::Task<QList<Routine>> routines(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<Routine> createRoutine(QString kovId, QString operationId, RoutineDefinition definition,
                                       CancelToken cancel = {}) override;
    QCoro::Task<SchedulePreview> previewSchedule(Schedule schedule, CancelToken cancel = {}) override;
    QCoro::Task<Routine> routine(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Routine> updateRoutine(QString id, qint64 expectedRevision, RoutineDefinition definition,
                                       CancelToken cancel = {}) override;
    QCoro::Task<Routine> pauseRoutine(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Routine> resumeRoutine(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Occurrence> testRoutine(QString id, QString operationId, CancelToken cancel = {}) override;
    QCoro::Task<Routine> upgradeRoutineSkill(QString id, qint64 expectedRevision, qint64 skillRevision,
                                             CancelToken cancel = {}) override;
    QCoro::Task<> deleteRoutine(QString id, CancelToken cancel = {}) override;
    QCoro::Task<OccurrencePage> occurrences(QString routineId, std::optional<QString> before,
                                            CancelToken cancel = {}) override;
    QCoro::Task<ActivityPage> activity(std::optional<QString> before, CancelToken cancel = {}) override;
    QCoro::Task<ActivityItem> activityItem(QString id, CancelToken cancel = {}) override;
    QCoro::Task<ActivityItem> markActivityRead(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Device> registerDevice(QString installationId, DevicePlatform platform, QString apnsToken,
                                       PushEnvironment environment, DevicePreferences preferences,
                                       CancelToken cancel = {}) override;
    QCoro::Task<Device> updateDevice(QString installationId, DevicePreferences preferences,
                                     CancelToken cancel = {}) override;
    QCoro::Task<> deleteDevice(QString installationId, CancelToken cancel = {}) override;
    QCoro::Task<Budget> budget(CancelToken cancel = {}) override;
    QCoro::Task<Budget> setBudget(qint64 dailySpendCeilingTokens, CancelToken cancel = {}) override;

    // What a failed routine update's or skill upgrade's answer means: a 409 is always a conflict, with the
    // service's current routine when the body holds one that reads, and the service's message or else
    // routineChangedElsewhere(); any other status is nothing of its own.
    static std::optional<RoutineConflictError> routineConflictMapper(const QByteArray &body, int status);
    // The sentence of a conflict whose answer carries no message of its own.
    static QString routineChangedElsewhere();

private:
    // A versioned routine write: one attempt, a 409 read by routineConflictMapper.
    QCoro::Task<Routine> revisedRoutine(QString method, QString path, QByteArray body, CancelToken cancel);

    const RequestPipeline *m_pipeline;
};

} // namespace kov

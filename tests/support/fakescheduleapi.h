#pragma once

#include "fakeapi.h"
#include "records/routine.h"
#include "stubscheduleapi.h"

namespace kov::test {

class FakeScheduleAPI : public virtual StubScheduleAPI, public FakeAPIBase
{
public:
    ~FakeScheduleAPI() override;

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

private:
    // An absent argument is logged as null.
    template <class T>
    static QJsonValue optionalArg(const std::optional<T> &value)
    {
        return value ? arg(*value) : QJsonValue(QJsonValue::Null);
    }
};

} // namespace kov::test

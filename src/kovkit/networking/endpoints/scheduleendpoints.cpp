#include "networking/endpoints/scheduleendpoints.h"

#include "core/decodingerror.h"
#include "networking/requestbodies/schedulebodies.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QList<QueryItem> cursorQuery(std::optional<QString> before)
{
    if (!before) // an empty cursor is still a cursor and is sent
        return {};
    return {QueryItem{u"before"_s, std::move(before)}};
}

} // namespace

QCoro::Task<QList<Routine>> ScheduleEndpoints::routines(QString kovId, CancelToken cancel)
{
    const RoutinesResponse response = co_await m_pipeline->request<RoutinesResponse>(
        u"GET"_s, u"/kovs/"_s + pathSegment(kovId) + u"/routines"_s, {}, NoBody{}, true, true, std::move(cancel));
    co_return response.routines;
}

QCoro::Task<Routine> ScheduleEndpoints::createRoutine(QString kovId, QString operationId, RoutineDefinition definition,
                                                      CancelToken cancel)
{
    return m_pipeline->request<Routine>(u"POST"_s, u"/kovs/"_s + pathSegment(kovId) + u"/routines"_s, {},
                                        CreateRoutineBody{std::move(operationId), std::move(definition)}, true, true,
                                        std::move(cancel));
}

QCoro::Task<SchedulePreview> ScheduleEndpoints::previewSchedule(Schedule schedule, CancelToken cancel)
{
    return m_pipeline->request<SchedulePreview>(u"POST"_s, u"/routines/preview"_s, {}, PreviewBody{std::move(schedule)},
                                                true, true, std::move(cancel));
}

QCoro::Task<Routine> ScheduleEndpoints::routine(QString id, CancelToken cancel)
{
    return m_pipeline->request<Routine>(u"GET"_s, u"/routines/"_s + pathSegment(id), {}, NoBody{}, true, true,
                                        std::move(cancel));
}

QCoro::Task<Routine> ScheduleEndpoints::updateRoutine(QString id, qint64 expectedRevision, RoutineDefinition definition,
                                                      CancelToken cancel)
{
    // Encoded inside the task, so that a body that cannot be encoded fails the call like any other error.
    QByteArray body = Coding::encodeBytes(UpdateRoutineBody{expectedRevision, std::move(definition)});
    co_return co_await revisedRoutine(u"PATCH"_s, u"/routines/"_s + pathSegment(id), std::move(body),
                                      std::move(cancel));
}

QCoro::Task<Routine> ScheduleEndpoints::pauseRoutine(QString id, CancelToken cancel)
{
    return m_pipeline->request<Routine>(u"POST"_s, u"/routines/"_s + pathSegment(id) + u"/pause"_s, {}, NoBody{}, true,
                                        true, std::move(cancel));
}

QCoro::Task<Routine> ScheduleEndpoints::resumeRoutine(QString id, CancelToken cancel)
{
    return m_pipeline->request<Routine>(u"POST"_s, u"/routines/"_s + pathSegment(id) + u"/resume"_s, {}, NoBody{}, true,
                                        true, std::move(cancel));
}

QCoro::Task<Occurrence> ScheduleEndpoints::testRoutine(QString id, QString operationId, CancelToken cancel)
{
    return m_pipeline->request<Occurrence>(u"POST"_s, u"/routines/"_s + pathSegment(id) + u"/test"_s, {},
                                           OperationBody{std::move(operationId)}, true, true, std::move(cancel));
}

QCoro::Task<Routine> ScheduleEndpoints::upgradeRoutineSkill(QString id, qint64 expectedRevision, qint64 skillRevision,
                                                            CancelToken cancel)
{
    QByteArray body = Coding::encodeBytes(UpgradeBody{expectedRevision, skillRevision});
    co_return co_await revisedRoutine(u"POST"_s, u"/routines/"_s + pathSegment(id) + u"/upgrade-skill"_s,
                                      std::move(body), std::move(cancel));
}

QCoro::Task<> ScheduleEndpoints::deleteRoutine(QString id, CancelToken cancel)
{
    APIRequest call;
    call.method = u"DELETE"_s;
    call.path = u"/routines/"_s + pathSegment(id);
    return m_pipeline->requestNoContent(std::move(call), std::move(cancel));
}

QCoro::Task<OccurrencePage> ScheduleEndpoints::occurrences(QString routineId, std::optional<QString> before,
                                                           CancelToken cancel)
{
    return m_pipeline->request<OccurrencePage>(u"GET"_s, u"/routines/"_s + pathSegment(routineId) + u"/occurrences"_s,
                                               cursorQuery(std::move(before)), NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<ActivityPage> ScheduleEndpoints::activity(std::optional<QString> before, CancelToken cancel)
{
    return m_pipeline->request<ActivityPage>(u"GET"_s, u"/activity"_s, cursorQuery(std::move(before)), NoBody{}, true,
                                             true, std::move(cancel));
}

QCoro::Task<ActivityItem> ScheduleEndpoints::activityItem(QString id, CancelToken cancel)
{
    return m_pipeline->request<ActivityItem>(u"GET"_s, u"/activity/"_s + pathSegment(id), {}, NoBody{}, true, true,
                                             std::move(cancel));
}

QCoro::Task<ActivityItem> ScheduleEndpoints::markActivityRead(QString id, CancelToken cancel)
{
    return m_pipeline->request<ActivityItem>(u"POST"_s, u"/activity/"_s + pathSegment(id) + u"/read"_s, {}, NoBody{},
                                             true, true, std::move(cancel));
}

QCoro::Task<Device> ScheduleEndpoints::registerDevice(QString installationId, DevicePlatform platform,
                                                      QString apnsToken, PushEnvironment environment,
                                                      DevicePreferences preferences, CancelToken cancel)
{
    return m_pipeline->request<Device>(
        u"POST"_s, u"/devices"_s, {},
        DeviceBody{std::move(installationId), platform, std::move(apnsToken), environment, preferences}, true, true,
        std::move(cancel));
}

QCoro::Task<Device> ScheduleEndpoints::updateDevice(QString installationId, DevicePreferences preferences,
                                                    CancelToken cancel)
{
    return m_pipeline->request<Device>(u"PATCH"_s, u"/devices/"_s + pathSegment(installationId), {},
                                       PreferencesBody{preferences}, true, true, std::move(cancel));
}

QCoro::Task<> ScheduleEndpoints::deleteDevice(QString installationId, CancelToken cancel)
{
    APIRequest call;
    call.method = u"DELETE"_s;
    call.path = u"/devices/"_s + pathSegment(installationId);
    return m_pipeline->requestNoContent(std::move(call), std::move(cancel));
}

QCoro::Task<Budget> ScheduleEndpoints::budget(CancelToken cancel)
{
    return m_pipeline->request<Budget>(u"GET"_s, u"/me/budget"_s, {}, NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<Budget> ScheduleEndpoints::setBudget(qint64 dailySpendCeilingTokens, CancelToken cancel)
{
    return m_pipeline->request<Budget>(u"PUT"_s, u"/me/budget"_s, {}, BudgetBody{dailySpendCeilingTokens}, true, true,
                                       std::move(cancel));
}

QCoro::Task<Routine> ScheduleEndpoints::revisedRoutine(QString method, QString path, QByteArray body,
                                                       CancelToken cancel)
{
    APIRequest call;
    call.method = std::move(method);
    call.path = std::move(path);
    call.body = std::move(body);
    // Sent once: a repeat after a lost answer would only meet the revision it made itself.
    call.retry = false;
    const APIAnswer answer = co_await m_pipeline->exchange(std::move(call), std::move(cancel));
    const HTTPResponse &response = answer.response;
    if (response.isSuccess())
        co_return RequestPipeline::decode<Routine>(response.body);
    if (std::optional<RoutineConflictError> conflict = routineConflictMapper(response.body, response.status))
        throw *std::move(conflict);
    throw RequestPipeline::mapError(response.body, response.status, response.headers);
}

std::optional<RoutineConflictError> ScheduleEndpoints::routineConflictMapper(const QByteArray &body, int status)
{
    if (status != 409)
        return std::nullopt;
    // The envelope and the current routine are read independently: either may be missing or unreadable.
    QString message;
    try {
        message = Coding::decodeBytes<ErrorEnvelope>(body).error.message.value_or(QString());
    } catch (const DecodingError &) {
    }
    std::optional<Routine> current;
    try {
        current = Coding::decodeBytes<RoutineConflictBody>(body).current;
    } catch (const DecodingError &) {
    }
    // A blank message would leave the user with an empty sentence.
    if (message.trimmed().isEmpty())
        message = routineChangedElsewhere();
    return RoutineConflictError(std::move(current), std::move(message));
}

QString ScheduleEndpoints::routineChangedElsewhere()
{
    return QCoreApplication::translate("Routines", "This routine changed on another device.");
}

} // namespace kov

#include "schedule/schedulefeature.h"

#include "networking/workspaceevents.h"
#include "records/account.h"
#include "records/routine.h"
#include "schedule/activitymodel.h"
#include "schedule/budgetmodel.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routineformmodel.h"
#include "schedule/routinesmodel.h"

#include <QTimeZone>

namespace kov {

ScheduleFeature::ScheduleFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    m_activity = new ActivityModel(m_context, {m_services.api}, this);
    m_budget = new BudgetModel(m_context, {m_services.api}, this);
    // What the conversations' streams say of routines and their runs reaches the kept models and the feed.
    if (m_context.events) {
        connect(m_context.events, &WorkspaceEvents::routineUpdated, this,
                [this](const Routine &routine) { apply(routine); });
        connect(m_context.events, &WorkspaceEvents::occurrenceUpdated, this,
                [this](const Occurrence &occurrence) { apply(occurrence); });
    }
}

ScheduleFeature::~ScheduleFeature() = default;

RoutinesModel *ScheduleFeature::routines(const QString &kovId)
{
    if (RoutinesModel *existing = m_routineLists.value(kovId))
        return existing;
    auto *model = new RoutinesModel(m_context, {m_services.api}, kovId, this);
    m_routineLists.insert(kovId, model);
    return model;
}

RoutineDetailModel *ScheduleFeature::routineDetail(const Routine &routine)
{
    if (RoutineDetailModel *existing = m_routineDetails.value(routine.id)) {
        existing->apply(routine);
        return existing;
    }
    auto *model =
        new RoutineDetailModel(m_context, {m_services.api, m_services.skills, m_services.runs}, routine, this);
    // The detail is a child: its hooks never outlive the feature.
    model->onChanged = [this](const Routine &changed) {
        if (RoutinesModel *list = m_routineLists.value(changed.kovId))
            list->apply(changed);
    };
    model->onDeleted = [this](const QString &routineId) {
        for (RoutinesModel *list : std::as_const(m_routineLists))
            list->remove(routineId);
        if (RoutineDetailModel *detail = m_routineDetails.take(routineId))
            detail->deleteLater();
    };
    m_routineDetails.insert(routine.id, model);
    return model;
}

std::optional<Routine> ScheduleFeature::routineOfConversation(const QString &kovId, const QString &conversationId) const
{
    if (const RoutinesModel *list = m_routineLists.value(kovId))
        for (const Routine &routine : list->routines())
            if (routine.conversationId == conversationId)
                return routine;
    return std::nullopt;
}

RoutineFormModel::Services ScheduleFeature::formServices() const
{
    return {m_services.api, QString::fromUtf8(QTimeZone::systemTimeZoneId()), m_services.skills, m_services.connections,
            m_services.files};
}

RoutineFormModel *ScheduleFeature::makeRoutineForm(const Kov &kov, const std::optional<QString> &prefill)
{
    auto *model =
        new RoutineFormModel(m_context, formServices(), RoutineFormModel::Mode::create(kov.id), kov.name, prefill);
    model->onSaved = [this, alive = m_tasks.token()](const Routine &saved) {
        if (!alive.isCancelled())
            apply(saved);
    };
    return model;
}

RoutineFormModel *ScheduleFeature::makeRoutineForm(const Routine &editing, const QString &kovName)
{
    auto *model =
        new RoutineFormModel(m_context, formServices(), RoutineFormModel::Mode::edit(editing), kovName, std::nullopt);
    model->onSaved = [this, alive = m_tasks.token()](const Routine &saved) {
        if (!alive.isCancelled())
            apply(saved);
    };
    return model;
}

void ScheduleFeature::apply(const Routine &routine)
{
    if (RoutinesModel *list = m_routineLists.value(routine.kovId))
        list->apply(routine);
    if (RoutineDetailModel *detail = m_routineDetails.value(routine.id))
        detail->apply(routine);
}

void ScheduleFeature::apply(const Occurrence &occurrence)
{
    if (RoutineDetailModel *detail = m_routineDetails.value(occurrence.routineId))
        detail->apply(occurrence);
    switch (occurrence.status) {
    case OccurrenceStatus::completed:
    case OccurrenceStatus::failed:
    case OccurrenceStatus::skipped:
    case OccurrenceStatus::cancelled:
    case OccurrenceStatus::awaitingApproval:
        // A run that ended (or waits) shows in the activity feed: refresh it later, without waiting. The
        // feed is a child, so the scope's token guards it.
        m_tasks.spawn([](ActivityModel *activity, CancelToken cancel) -> QCoro::Task<> {
            if (!cancel.isCancelled())
                co_await activity->awaitLoad();
        }(m_activity, m_tasks.token()));
        break;
    default: break;
    }
}

void ScheduleFeature::stop()
{
    m_tasks.cancelAll();
    m_activity->stop();
    m_budget->stop();
    for (RoutinesModel *model : std::as_const(m_routineLists))
        model->deleteLater();
    m_routineLists.clear();
    for (RoutineDetailModel *model : std::as_const(m_routineDetails))
        model->deleteLater();
    m_routineDetails.clear();
}

} // namespace kov

#include "moc_schedulefeature.cpp"

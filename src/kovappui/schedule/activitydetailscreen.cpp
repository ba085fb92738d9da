#include "activitydetailscreen.h"

#include "schedule/activitytexts.h"
#include "schedule/routineconversationrequest.h"
#include "schedule/routinedetailscreen.h"
#include "schedule/schedulefeature.h"
#include "shell/panelrouter.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

ActivityDetailScreen::ActivityDetailScreen(ActivityTarget target, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
{}

ActivityDetailScreen::Shows ActivityDetailScreen::shows() const
{
    switch (m_target.kind()) {
    case ActivityTarget::Kind::approval: return Shows::Approval;
    case ActivityTarget::Kind::routine: return Shows::Routine;
    case ActivityTarget::Kind::item: return Shows::Item;
    case ActivityTarget::Kind::unavailable: return Shows::Unavailable;
    }
    return Shows::Unavailable;
}

QString ActivityDetailScreen::title() const
{
    const std::optional<ActivityItem> &item = m_target.activityItem();
    return item ? ActivityRow::make(*item, std::nullopt, false).title : QString();
}

QString ActivityDetailScreen::kindLabel() const
{
    const std::optional<ActivityItem> &item = m_target.activityItem();
    return item ? label(item->kind) : QString();
}

QString ActivityDetailScreen::approvalId() const
{
    const std::optional<Approval> &approval = m_target.approvalRecord();
    return approval ? approval->id : QString();
}

void ActivityDetailScreen::openRoutine(ScheduleFeature *feature, PanelRouter *panels) const
{
    const std::optional<Routine> &routine = m_target.routineRecord();
    if (routine)
        RoutineDetailScreen::open(feature, panels, *routine);
}

void ActivityDetailScreen::openConversation()
{
    const std::optional<Routine> &routine = m_target.routineRecord();
    if (routine)
        setRequest(new RoutineConversationRequest(*routine, this));
}

void ActivityDetailScreen::closeConversation()
{
    setRequest(nullptr);
}

void ActivityDetailScreen::setRequest(RoutineConversationRequest *request)
{
    if (m_request == request)
        return;
    // The sheet may still hold the old request for this turn.
    if (m_request)
        m_request->deleteLater();
    m_request = request;
    Q_EMIT conversationRequestChanged();
}

} // namespace kov

#include "moc_activitydetailscreen.cpp"

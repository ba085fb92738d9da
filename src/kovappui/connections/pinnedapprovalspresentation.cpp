#include "pinnedapprovalspresentation.h"

#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"

using namespace Qt::StringLiterals;

namespace kov {

PinnedApprovalsPresentation::PinnedApprovalsPresentation(QObject *parent)
    : QObject(parent)
    , m_items(new PinnedApprovalListModel(this))
{}

ApprovalsModel *PinnedApprovalsPresentation::approvals() const
{
    return m_approvals;
}

void PinnedApprovalsPresentation::setApprovals(ApprovalsModel *approvals)
{
    if (m_approvals == approvals)
        return;
    m_approvals = approvals;
    watch();
    Q_EMIT sourceChanged();
}

KovListModel *PinnedApprovalsPresentation::kovList() const
{
    return m_kovList;
}

void PinnedApprovalsPresentation::setKovList(KovListModel *list)
{
    if (m_kovList == list)
        return;
    m_kovList = list;
    watch();
    Q_EMIT sourceChanged();
}

ScheduleFeature *PinnedApprovalsPresentation::schedule() const
{
    return m_schedule;
}

void PinnedApprovalsPresentation::setSchedule(ScheduleFeature *schedule)
{
    if (m_schedule == schedule)
        return;
    m_schedule = schedule;
    watch();
    Q_EMIT sourceChanged();
}

std::optional<Kov> PinnedApprovalsPresentation::kov() const
{
    return m_kovList ? m_kovList->kov(m_kovId) : std::nullopt;
}

QString PinnedApprovalsPresentation::sourceLine(const ApprovalOrigin &origin, const QString &kovId) const
{
    std::optional<QString> routineName;
    if (origin.kind() == ApprovalOrigin::Kind::routine && m_schedule)
        if (const std::optional<Routine> routine = m_schedule->routineOfConversation(kovId, origin.conversationId()))
            routineName = routine->definition.name;
    return origin.sourceLine(routineName).value_or(QString());
}

void PinnedApprovalsPresentation::setKovId(const QString &kovId)
{
    if (m_kovId == kovId)
        return;
    m_kovId = kovId;
    watch();
    Q_EMIT sourceChanged();
}

void PinnedApprovalsPresentation::watch()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_watches))
        disconnect(connection);
    m_watches.clear();
    if (m_approvals)
        m_watches << connect(m_approvals, &ApprovalsModel::changed, this, &PinnedApprovalsPresentation::reread)
                  << connect(m_approvals, &ApprovalsModel::pendingChanged, this, &PinnedApprovalsPresentation::reread);
    if (m_kovList)
        m_watches << connect(m_kovList, &KovListModel::kovsChanged, this, &PinnedApprovalsPresentation::watch);
    const std::optional<Kov> shown = kov();
    // A routine's name comes once its routines are known.
    if (RoutinesModel *routines = shown && m_schedule ? m_schedule->routines(shown->id) : nullptr)
        m_watches << connect(routines, &RoutinesModel::routinesChanged, this, &PinnedApprovalsPresentation::reread);
    reread();
}

void PinnedApprovalsPresentation::reread()
{
    QList<PinnedApprovalRow> rows;
    const std::optional<Kov> shown = kov();
    if (m_approvals && shown) {
        for (const PinnedApproval &item : m_approvals->pinned(shown->id, shown->conversationId)) {
            const bool fromTask = item.origin.kind() == ApprovalOrigin::Kind::task;
            rows.append({item.approval.id, sourceLine(item.origin, shown->id), fromTask ? u"person.2"_s : u"clock"_s});
        }
    }
    const bool wasEmpty = isEmpty();
    m_items->store().replaceAll(std::move(rows));
    if (wasEmpty != isEmpty())
        Q_EMIT changed();
}

QString PinnedApprovalsPresentation::accessibleName() const
{
    const std::optional<Kov> shown = kov();
    return tr("Approvals waiting for %1").arg(shown ? shown->name : QString());
}

} // namespace kov

#include "moc_pinnedapprovalspresentation.cpp"

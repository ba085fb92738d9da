#include "pinnedapprovalspresentation.h"

#include "app/appmodel.h"
#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "schedule/routinesmodel.h"

using namespace Qt::StringLiterals;

namespace kov {

PinnedApprovalListModel::PinnedApprovalListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const PinnedApprovalRow &row) { return row.approvalId; }, parent)
{}

QVariant PinnedApprovalListModel::roleData(const PinnedApprovalRow &row, int role) const
{
    switch (Role(role)) {
    case ApprovalIdRole: return row.approvalId;
    case SourceLineRole: return row.sourceLine;
    case SymbolRole: return row.symbol;
    }
    return {};
}

PinnedApprovalsPresentation::PinnedApprovalsPresentation(QObject *parent)
    : QObject(parent)
    , m_items(new PinnedApprovalListModel(this))
{}

AppModel *PinnedApprovalsPresentation::app() const
{
    return m_app;
}

void PinnedApprovalsPresentation::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    watch();
    Q_EMIT sourceChanged();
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
    if (m_app) {
        m_watches << connect(m_app, &AppModel::accountModelsChanged, this, &PinnedApprovalsPresentation::watch);
        if (ApprovalsModel *approvals = m_app->approvals())
            m_watches << connect(approvals, &ApprovalsModel::changed, this, &PinnedApprovalsPresentation::reread)
                      << connect(approvals, &ApprovalsModel::pendingChanged, this,
                                 &PinnedApprovalsPresentation::reread);
        if (KovListModel *list = m_app->kovList())
            m_watches << connect(list, &KovListModel::kovsChanged, this, &PinnedApprovalsPresentation::watch);
        const std::optional<Kov> kov = m_app->kovList() ? m_app->kovList()->kov(m_kovId) : std::nullopt;
        // A routine's name comes once its routines are known.
        if (RoutinesModel *routines = kov ? m_app->routinesModel(*kov) : nullptr)
            m_watches << connect(routines, &RoutinesModel::routinesChanged, this, &PinnedApprovalsPresentation::reread);
    }
    reread();
}

void PinnedApprovalsPresentation::reread()
{
    QList<PinnedApprovalRow> rows;
    const ApprovalsModel *approvals = m_app ? m_app->approvals() : nullptr;
    const std::optional<Kov> kov = m_app && m_app->kovList() ? m_app->kovList()->kov(m_kovId) : std::nullopt;
    if (approvals && kov) {
        for (const PinnedApproval &item : approvals->pinned(kov->id, kov->conversationId)) {
            const bool fromTask = item.origin.kind() == ApprovalOrigin::Kind::task;
            rows.append({item.approval.id, m_app->approvalSourceLine(item.origin, kov->id).value_or(QString()),
                         fromTask ? u"person.2"_s : u"clock"_s});
        }
    }
    const bool wasEmpty = isEmpty();
    m_items->store().replaceAll(std::move(rows));
    if (wasEmpty != isEmpty())
        Q_EMIT changed();
}

QString PinnedApprovalsPresentation::accessibleName() const
{
    const std::optional<Kov> kov = m_app && m_app->kovList() ? m_app->kovList()->kov(m_kovId) : std::nullopt;
    return tr("Approvals waiting for %1").arg(kov ? kov->name : QString());
}

} // namespace kov

#include "moc_pinnedapprovalspresentation.cpp"

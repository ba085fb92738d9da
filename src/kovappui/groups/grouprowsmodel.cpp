#include "grouprowsmodel.h"

#include "grouppresentation.h"

namespace kov {

GroupRow GroupRow::make(const KovGroup &group, const std::optional<GroupStatusLine> &status,
                        const KovNameLookup &kovName, const QList<Approval> &approvals, bool approvalsLoaded)
{
    QStringList names;
    for (const QString &id : group.memberKovIds) {
        if (const std::optional<QString> name = kovName ? kovName(id) : std::nullopt)
            names.append(*name);
    }
    int pending = int(group.pendingApprovals);
    if (approvalsLoaded) {
        pending = int(std::count_if(approvals.begin(), approvals.end(), [&group](const Approval &approval) {
            return approval.conversationId == group.conversationId;
        }));
    }
    GroupRow row;
    row.groupId = group.id;
    row.name = group.name;
    row.memberIds = group.memberKovIds;
    row.secondLine = GroupPresentation::rowSecondLine(GroupPresentation::memberNames(names), status);
    row.secondLineIsAccent = GroupPresentation::rowSecondLineIsAccent(status);
    row.statusText = status ? status->text : QString();
    row.isWorking = kov::isWorking(group);
    row.isArchived = group.isArchived();
    row.unread = group.unread ? int(std::max<qint64>(0, group.unread->count)) : 0;
    row.pendingApprovals = pending;
    row.accessibleName =
        GroupPresentation::rowAccessibleName(group.name, row.isArchived, row.statusText, row.unread, pending);
    return row;
}

GroupRowsModel::GroupRowsModel(QObject *parent)
    : ListModel<GroupRow>(
          QMetaEnum::fromType<Role>(), [](const GroupRow &row) { return row.groupId; }, parent)
{}

QVariant GroupRowsModel::roleData(const GroupRow &row, int role) const
{
    switch (Role(role)) {
    case GroupIdRole: return row.groupId;
    case NameRole: return row.name;
    case MemberIdsRole: return row.memberIds;
    case SecondLineRole: return row.secondLine;
    case SecondLineIsAccentRole: return row.secondLineIsAccent;
    case StatusTextRole: return row.statusText;
    case IsWorkingRole: return row.isWorking;
    case IsArchivedRole: return row.isArchived;
    case UnreadRole: return row.unread;
    case PendingApprovalsRole: return row.pendingApprovals;
    case AccessibleNameRole: return row.accessibleName;
    }
    return {};
}

} // namespace kov

#include "moc_grouprowsmodel.cpp"

#pragma once

// The sidebar's group rows: each group with its members' names, its status line, whether it is working,
// its unread replies and the approvals that wait in its conversation.

#include "core/listmodel.h"
#include "groups/grouptexts.h"
#include "records/approval.h"
#include "records/group.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

struct GroupRow
{
    QString groupId;
    QString name;
    QStringList memberIds; // the avatars' seeds
    QString secondLine;
    bool secondLineIsAccent = false;
    QString statusText; // empty without a status line
    bool isWorking = false;
    bool isArchived = false;
    int unread = 0;
    int pendingApprovals = 0;
    QString accessibleName;

    // The row of `group`. The approvals that wait are counted from `approvals` once they have loaded
    // (`approvalsLoaded`), else taken from the group's own record.
    static GroupRow make(const KovGroup &group, const std::optional<GroupStatusLine> &status,
                         const KovNameLookup &kovName, const QList<Approval> &approvals, bool approvalsLoaded);

    friend bool operator==(const GroupRow &, const GroupRow &) = default;
};

class GroupRowsModel : public ListModel<GroupRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window's group rows.")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role {
        GroupIdRole = Qt::UserRole + 1,
        NameRole,
        MemberIdsRole,
        SecondLineRole,
        SecondLineIsAccentRole,
        StatusTextRole,
        IsWorkingRole,
        IsArchivedRole,
        UnreadRole,
        PendingApprovalsRole,
        AccessibleNameRole,
    };
    Q_ENUM(Role)

    explicit GroupRowsModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const GroupRow &row, int role) const override;
};

} // namespace kov

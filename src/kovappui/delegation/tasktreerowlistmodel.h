#pragma once

#include "core/listmodel.h"
#include "delegation/delegationcard.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

struct TaskTreeNode;

// One row of the tree: the task's card and its depth.
struct TaskTreeRow
{
    DelegationCard card;
    int level = 0;

    const QString &id() const { return card.taskId; }
    // "Level <level + 1>. <recipient>. <status>. <objective>".
    QString accessibilityText() const;
    // The card of a task as the tree shows it; a Kov not in the list is "A Kov".
    static TaskTreeRow make(const TaskTreeNode &node, const std::optional<QString> &recipientName,
                            const std::optional<QString> &senderName);

    friend bool operator==(const TaskTreeRow &, const TaskTreeRow &) = default;
};

// A delegation tree flattened into indented rows, so the panel draws it as one list.
class TaskTreeRowListModel : public ListModel<TaskTreeRow>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The rows of a task tree panel.")

public:
    // The card's roles, as a delegation block's cards have them, then the row's own.
    enum Role {
        TaskIdRole = Qt::UserRole + 1,
        RecipientNameRole,
        StatusTextRole,
        ObjectiveRole,
        HasDetailRole,
        DetailRole,
        SymbolRole,
        ToneRole,
        BarFractionRole,
        BarStyleRole,
        IsFailureRole,
        AccessibilityTextRole, // the row's, which names its level
        IndentRole,            // 18 points a level
    };
    Q_ENUM(Role)

    explicit TaskTreeRowListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const TaskTreeRow &row, int role) const override;
};

} // namespace kov

#pragma once

#include "core/listmodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// A message of the task's conversation under its author's name.
struct TaskMessageRow
{
    QString messageId;
    QString author;
    QString content; // Markdown as written

    const QString &id() const { return messageId; }
    friend bool operator==(const TaskMessageRow &, const TaskMessageRow &) = default;
};

// The messages of a delegated task's conversation, as the task panel shows them.
class TaskMessageListModel : public ListModel<TaskMessageRow>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a task panel.")

public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1,
        AuthorRole,
        ContentRole,
    };
    Q_ENUM(Role)

    explicit TaskMessageListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const TaskMessageRow &row, int role) const override;
};

} // namespace kov

#pragma once

#include "core/listmodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One thing a task grants: a file, a connected account or an MCP server, in that order.
struct TaskGrantRow
{
    QString key;    // kind and id
    QString symbol; // "doc.text", "link", "server.rack"
    QString title;
    QString detail; // repositories; empty when none
    QString note;   // operations or tools, muted; empty when none
    bool noteIsCode = false;

    const QString &id() const { return key; }
    friend bool operator==(const TaskGrantRow &, const TaskGrantRow &) = default;
};

// What a delegated task was given to work with, as the task panel lists it.
class TaskGrantListModel : public ListModel<TaskGrantRow>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a task panel.")

public:
    enum Role {
        SymbolRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole,
        NoteRole,
        NoteIsCodeRole,
    };
    Q_ENUM(Role)

    explicit TaskGrantListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const TaskGrantRow &row, int role) const override;
};

} // namespace kov

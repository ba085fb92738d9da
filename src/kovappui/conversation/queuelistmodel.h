#pragma once

#include "core/listmodel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One queued message, as drawn; its position counts from 1.
struct QueueRow
{
    QString id;
    int position = 0;
    QString text;          // "<position>. <content>"
    QString withdrawLabel; // "Withdraw queued message <position>"
    friend bool operator==(const QueueRow &, const QueueRow &) = default;
};

// The messages queued behind a running reply, numbered as the status area shows them.
class QueueListModel : public ListModel<QueueRow>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The queued messages of a status area.")

public:
    enum Role {
        SubmissionIdRole = Qt::UserRole + 1,
        PositionRole,
        LabelRole, // "<position>. <content>"
        WithdrawLabelRole,
    };
    Q_ENUM(Role)

    explicit QueueListModel(QObject *parent = nullptr);
    void setRows(QList<QueueRow> rows) { store().replaceAll(std::move(rows)); }

protected:
    QVariant roleData(const QueueRow &row, int role) const override;
};

} // namespace kov

#pragma once

#include "core/listmodel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One attachment, as drawn.
struct AttachmentRow
{
    // What stands at the row's end: a spinner while the file is on its way, a tick once ready.
    enum class Mark { busy, ready, none };

    QString id;
    QString fileName;
    QString symbol;
    QString statusText;
    bool isFailed = false;
    Mark mark = Mark::none;
    bool canRetry = false;
    QString removeLabel;    // "Remove <name>"
    QString accessibleName; // "<name>. <status>"
    friend bool operator==(const AttachmentRow &, const AttachmentRow &) = default;
};

// The composer's attachments as the tray draws them, each with its state in words.
class AttachmentListModel : public ListModel<AttachmentRow>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The rows of an attachment tray.")

public:
    enum Role {
        AttachmentIdRole = Qt::UserRole + 1,
        FileNameRole,
        SymbolRole,
        StatusTextRole,
        IsFailedRole,
        MarkRole, // "busy", "ready" or "none"
        CanRetryRole,
        RemoveLabelRole,
        AccessibleNameRole,
    };
    Q_ENUM(Role)

    explicit AttachmentListModel(QObject *parent = nullptr);
    void setRows(QList<AttachmentRow> rows) { store().replaceAll(std::move(rows)); }

protected:
    QVariant roleData(const AttachmentRow &row, int role) const override;
};

} // namespace kov

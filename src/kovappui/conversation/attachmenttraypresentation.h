#pragma once

// The files attached to the next message: one row per attachment of the conversation's upload manager with
// its state, Retry for a failure worth retrying and Remove, then the manager's notice line.

#include "core/listmodel.h"
#include "files/uploadmanager.h"

#include <QList>
#include <QObject>
#include <QPointer>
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

class AttachmentListModel : public ListModel<AttachmentRow>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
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

class AttachmentTrayPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::UploadManager *uploads READ uploads WRITE setUploads NOTIFY uploadsChanged)
    Q_PROPERTY(kov::AttachmentListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    // Something to show: an attachment or a notice.
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(QString retryTitle READ retryTitle CONSTANT)
    Q_PROPERTY(QString removeTitle READ removeTitle CONSTANT)

public:
    explicit AttachmentTrayPresentation(QObject *parent = nullptr);

    static QString retryTitle() { return tr("Retry"); }
    static QString removeTitle() { return tr("Remove"); }

    static AttachmentRow row(const Attachment &attachment);
    static bool isShown(bool hasAttachments, const QString &notice);

    UploadManager *uploads() const { return m_uploads; }
    void setUploads(UploadManager *uploads);
    // Without an upload manager: shows these attachments and notice (fixed scenes).
    void setItems(const QList<Attachment> &items, const QString &notice);

    AttachmentListModel *rows() const { return m_rows; }
    QString notice() const { return m_notice; }
    bool isShown() const { return isShown(m_rows->count() > 0, m_notice); }

    Q_INVOKABLE void retry(const QString &id);
    Q_INVOKABLE void remove(const QString &id);

Q_SIGNALS:
    void uploadsChanged();
    void changed();

private:
    void refresh();
    void show(const QList<Attachment> &items, const QString &notice);

    QPointer<UploadManager> m_uploads;
    QList<QMetaObject::Connection> m_connections;
    AttachmentListModel *m_rows;
    QString m_notice;
};

} // namespace kov

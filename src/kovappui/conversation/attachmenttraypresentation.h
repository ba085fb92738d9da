#pragma once

// The files attached to the next message: one row per attachment of the conversation's upload manager with
// its state, Retry for a failure worth retrying and Remove, then the manager's notice line.

#include "conversation/attachmentlistmodel.h"
#include "files/uploadmanager.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class AttachmentTrayPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::UploadManager *uploads READ uploads WRITE setUploads NOTIFY uploadsChanged FINAL)
    Q_PROPERTY(kov::AttachmentListModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY changed FINAL)
    // Something to show: an attachment or a notice.
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed FINAL)
    Q_PROPERTY(QString retryTitle READ retryTitle CONSTANT FINAL)

public:
    explicit AttachmentTrayPresentation(QObject *parent = nullptr);

    static QString retryTitle() { return tr("Retry"); }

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

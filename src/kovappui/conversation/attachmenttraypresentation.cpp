#include "attachmenttraypresentation.h"

#include "files/filetypes.h"

namespace kov {

AttachmentTrayPresentation::AttachmentTrayPresentation(QObject *parent)
    : QObject(parent)
    , m_rows(new AttachmentListModel(this))
{}

AttachmentRow AttachmentTrayPresentation::row(const Attachment &attachment)
{
    AttachmentRow row;
    row.id = attachment.id;
    row.fileName = attachment.fileName;
    row.symbol = FileTypes::symbol(attachment.mediaType);
    row.statusText = attachment.statusText();
    row.isFailed = attachment.phase == UploadPhase::failed;
    switch (attachment.phase) {
    case UploadPhase::preparing:
    case UploadPhase::uploading:
    case UploadPhase::processing: row.mark = AttachmentRow::Mark::busy; break;
    case UploadPhase::ready: row.mark = AttachmentRow::Mark::ready; break;
    case UploadPhase::failed: row.mark = AttachmentRow::Mark::none; break;
    }
    row.canRetry = row.isFailed && attachment.failure && attachment.failure->isRetryable();
    row.removeLabel = tr("Remove ") + attachment.fileName;
    row.accessibleName = attachment.fileName + QStringLiteral(". ") + row.statusText;
    return row;
}

bool AttachmentTrayPresentation::isShown(bool hasAttachments, const QString &notice)
{
    return hasAttachments || !notice.isEmpty();
}

void AttachmentTrayPresentation::setUploads(UploadManager *uploads)
{
    if (m_uploads == uploads)
        return;
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_uploads = uploads;
    if (uploads) {
        const auto refresh = [this] { this->refresh(); };
        m_connections.append(QObject::connect(uploads, &UploadManager::itemsChanged, this, refresh));
        m_connections.append(QObject::connect(uploads, &UploadManager::noticeChanged, this, refresh));
        m_connections.append(QObject::connect(uploads, &QObject::destroyed, this, [this] { show({}, {}); }));
    }
    Q_EMIT uploadsChanged();
    refresh();
}

void AttachmentTrayPresentation::setItems(const QList<Attachment> &items, const QString &notice)
{
    if (!m_uploads)
        show(items, notice);
}

void AttachmentTrayPresentation::refresh()
{
    if (m_uploads)
        show(m_uploads->items(), m_uploads->noticeText());
    else
        show({}, {});
}

void AttachmentTrayPresentation::show(const QList<Attachment> &items, const QString &notice)
{
    QList<AttachmentRow> rows;
    rows.reserve(items.size());
    for (const Attachment &attachment : items)
        rows.append(row(attachment));
    m_rows->setRows(std::move(rows));
    m_notice = notice;
    Q_EMIT changed();
}

void AttachmentTrayPresentation::retry(const QString &id)
{
    if (m_uploads)
        m_uploads->retry(id);
}

void AttachmentTrayPresentation::remove(const QString &id)
{
    if (m_uploads)
        m_uploads->remove(id);
}

} // namespace kov

#include "moc_attachmenttraypresentation.cpp"

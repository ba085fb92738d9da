#include "files/uploadmanager.h"

#include <algorithm>

namespace kov {

std::optional<FileRef> Attachment::ref() const
{
    if (!fileId || !version)
        return std::nullopt;
    return FileRef{*fileId, fileName, mediaType, byteSize, *version};
}

UploadManager::UploadManager(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.makeOperationId)
        m_services.makeOperationId = &OperationID::make;
    if (!m_services.sleep)
        m_services.sleep = realSleep();
    if (!m_services.now)
        m_services.now = systemNow;
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

UploadManager::~UploadManager() = default;

bool UploadManager::allReady() const
{
    return std::all_of(m_items.cbegin(), m_items.cend(), [](const Attachment &item) { return item.isReady(); });
}

bool UploadManager::hasFailed() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [](const Attachment &item) { return item.phase == UploadPhase::failed; });
}

bool UploadManager::isBusy() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [](const Attachment &item) {
        return item.phase == UploadPhase::preparing || item.phase == UploadPhase::uploading ||
               item.phase == UploadPhase::processing;
    });
}

QList<FileRef> UploadManager::readyRefs() const
{
    QList<FileRef> refs;
    for (const Attachment &item : m_items)
        if (item.isReady())
            if (const std::optional<FileRef> ref = item.ref())
                refs.append(*ref);
    return refs;
}

void UploadManager::clear()
{
    m_tasks.cancelAll();
    if (m_items.isEmpty())
        return;
    m_items.clear();
    emit itemsChanged();
}

} // namespace kov

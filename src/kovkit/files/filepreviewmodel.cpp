#include "files/filepreviewmodel.h"

namespace kov {

FilePreviewModel::FilePreviewModel(Services services, QString fileId, QString name, QString mediaType, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_fileId(std::move(fileId))
    , m_name(std::move(name))
    , m_mediaType(std::move(mediaType))
{
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

FilePreviewModel::~FilePreviewModel() = default;

void FilePreviewModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

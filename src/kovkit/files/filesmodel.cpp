#include "files/filesmodel.h"

#include <algorithm>

namespace kov {

FilesModel::FilesModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
    if (m_services.cache) {
        m_files = m_services.cache->files();
        m_files.removeIf([](const File &file) { return file.status == FileStatus::deleted; });
    }
}

FilesModel::~FilesModel() = default;

void FilesModel::apply(const File &file)
{
    const auto sameId = [&file](const File &listed) { return listed.id == file.id; };
    if (file.status == FileStatus::deleted) {
        if (m_files.removeIf(sameId) > 0)
            emit filesChanged();
        return;
    }
    const auto found = std::find_if(m_files.begin(), m_files.end(), sameId);
    if (found == m_files.end()) {
        m_files.prepend(file);
        emit filesChanged();
    } else if (*found != file) {
        *found = file;
        emit filesChanged();
    }
    saveCache();
}

void FilesModel::stop()
{
    m_tasks.cancelAll();
}

void FilesModel::saveCache() const
{
    if (m_services.cache)
        m_services.cache->saveFiles(m_files);
}

} // namespace kov

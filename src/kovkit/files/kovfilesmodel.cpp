#include "files/kovfilesmodel.h"

namespace kov {

KovFilesModel::KovFilesModel(Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

KovFilesModel::~KovFilesModel() = default;

void KovFilesModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

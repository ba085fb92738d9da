#include "files/filesfeature.h"

#include "files/filepreviewmodel.h"
#include "files/filesmodel.h"
#include "files/kovfilesmodel.h"
#include "networking/workspaceevents.h"
#include "records/account.h"

namespace kov {

FilesFeature::FilesFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    m_library = new FilesModel(m_context, {m_services.api}, this);
    // A file the conversations' streams announce is shown changed in the library.
    if (m_context.events)
        connect(m_context.events, &WorkspaceEvents::fileUpdated, m_library,
                [library = m_library](const File &file) { library->apply(file); });
}

FilesFeature::~FilesFeature() = default;

KovFilesModel *FilesFeature::makeKovFiles(const Kov &kov)
{
    return new KovFilesModel(m_context, {m_services.api}, kov.id);
}

FilePreviewModel *FilesFeature::makePreview(const QString &fileId, const QString &name, const QString &mediaType)
{
    return new FilePreviewModel(m_context, {m_services.api, m_services.temp}, fileId, name, mediaType);
}

void FilesFeature::stop()
{
    m_library->stop();
}

} // namespace kov

#include "moc_filesfeature.cpp"

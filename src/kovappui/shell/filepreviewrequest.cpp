#include "filepreviewrequest.h"

namespace kov {

FilePreviewRequest FilePreviewRequest::make(QString fileId, QString name, QString mediaType)
{
    return FilePreviewRequest{QUuid::createUuid(), std::move(fileId), std::move(name), std::move(mediaType)};
}

} // namespace kov

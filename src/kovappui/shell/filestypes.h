#pragma once

// The files feature and its models of KovKit, made known to QML under their own names.

#include "files/filepreviewmodel.h"
#include "files/filesfeature.h"
#include "files/filesmodel.h"
#include "files/kovfilesmodel.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

// The feature object, as QML reaches it through the session.
struct FilesFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::FilesFeature)
    QML_NAMED_ELEMENT(FilesFeature)
    QML_UNCREATABLE("Made by the account session.")
};

struct FilesModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::FilesModel)
    QML_NAMED_ELEMENT(FilesModel)
    QML_UNCREATABLE("Made by the account session.")
};

struct FilePreviewModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::FilePreviewModel)
    QML_NAMED_ELEMENT(FilePreviewModel)
    QML_UNCREATABLE("Made by the app model for a preview panel.")
};

struct KovFilesModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::KovFilesModel)
    QML_NAMED_ELEMENT(KovFilesModel)
    QML_UNCREATABLE("Made by the app model for a Kov's files panel.")
};

} // namespace kov::qml

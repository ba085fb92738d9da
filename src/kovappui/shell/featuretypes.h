#pragma once

// The file, model-choice and usage models of KovKit, made known to QML under their own names.

#include "files/filepreviewmodel.h"
#include "files/filesfeature.h"
#include "files/filesmodel.h"
#include "files/kovfilesmodel.h"
#include "modelchoice/modelcatalogmodel.h"
#include "modelchoice/modelchoicefeature.h"
#include "modelchoice/modelchoicemodel.h"
#include "usage/usagemodel.h"
#include "usage/usagereportsfeature.h"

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

// The feature object, as QML reaches it through the session.
struct ModelChoiceFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ModelChoiceFeature)
    QML_NAMED_ELEMENT(ModelChoiceFeature)
    QML_UNCREATABLE("Made by the account session.")
};

// The feature object, as QML reaches it through the session.
struct UsageReportsFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::UsageReportsFeature)
    QML_NAMED_ELEMENT(UsageReportsFeature)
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

struct ModelCatalogModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ModelCatalogModel)
    QML_NAMED_ELEMENT(ModelCatalogModel)
    QML_UNCREATABLE("Made by the account session.")
};

struct ModelChoiceModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ModelChoiceModel)
    QML_NAMED_ELEMENT(ModelChoiceModel)
    QML_UNCREATABLE("Made by the Kov editor.")
};

struct ModelOptionListModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ModelOptionListModel)
    QML_NAMED_ELEMENT(ModelOptionListModel)
    QML_UNCREATABLE("A list of the model choice model.")
};

struct UsageModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::UsageModel)
    QML_NAMED_ELEMENT(UsageModel)
    QML_UNCREATABLE("Made by the account session.")
};

} // namespace kov::qml

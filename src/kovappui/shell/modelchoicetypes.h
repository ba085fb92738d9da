#pragma once

// The model-choice feature and its models of KovKit, made known to QML under their own names.

#include "modelchoice/displaypreferences.h"
#include "modelchoice/modelcatalogmodel.h"
#include "modelchoice/modelchoicefeature.h"
#include "modelchoice/modelchoicemodel.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

// The feature object, as QML reaches it through the session.
struct ModelChoiceFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ModelChoiceFeature)
    QML_NAMED_ELEMENT(ModelChoiceFeature)
    QML_UNCREATABLE("Made by the account session.")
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

struct DisplayPreferencesForeign
{
    Q_GADGET
    QML_FOREIGN(kov::DisplayPreferences)
    QML_NAMED_ELEMENT(DisplayPreferences)
    QML_UNCREATABLE("Made by the app model.")
};

} // namespace kov::qml

#pragma once

// The group models of KovKit, made known to QML under their own names.

#include "groups/groupeditormodel.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

// The feature object, as QML reaches it through the session.
struct GroupsFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::GroupsFeature)
    QML_NAMED_ELEMENT(GroupsFeature)
    QML_UNCREATABLE("Made by the account session.")
};

struct GroupsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::GroupsModel)
    QML_NAMED_ELEMENT(GroupsModel)
    QML_UNCREATABLE("Made by the account session.")
};

struct GroupEditorModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::GroupEditorModel)
    QML_NAMED_ELEMENT(GroupEditorModel)
    QML_UNCREATABLE("Made by the app model for the new group or a group's settings.")
};

struct GroupCandidatesModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::GroupCandidatesModel)
    QML_NAMED_ELEMENT(GroupCandidatesModel)
    QML_UNCREATABLE("The Kovs a group editor offers.")
};

} // namespace kov::qml

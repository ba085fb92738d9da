#pragma once

// The delegation models of KovKit, made known to QML under their own names.

#include "delegation/delegationfeature.h"
#include "delegation/delegationsmodel.h"
#include "delegation/kovdelegationmodel.h"
#include "delegation/taskdetailmodel.h"
#include "delegation/tasktreemodel.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

// The feature object, as QML reaches it through the session.
struct DelegationFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::DelegationFeature)
    QML_NAMED_ELEMENT(DelegationFeature)
    QML_UNCREATABLE("Made by the account session.")
};

struct DelegationsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::DelegationsModel)
    QML_NAMED_ELEMENT(DelegationsModel)
    QML_UNCREATABLE("Made by the account session.")
};

struct TaskTreeModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::TaskTreeModel)
    QML_NAMED_ELEMENT(TaskTreeModel)
    QML_UNCREATABLE("Kept by the account's delegated tasks.")
};

struct TaskDetailModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::TaskDetailModel)
    QML_NAMED_ELEMENT(TaskDetailModel)
    QML_UNCREATABLE("Kept by the account's delegated tasks.")
};

struct KovDelegationModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::KovDelegationModel)
    QML_NAMED_ELEMENT(KovDelegationModel)
    QML_UNCREATABLE("Made by the app model for a Kov's delegation panel.")
};

} // namespace kov::qml

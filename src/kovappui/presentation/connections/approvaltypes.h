#pragma once

// The approvals store of KovKit, made known to QML under its own name.

#include "connections/approvalsmodel.h"
#include "pinnedapprovalspresentation.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

struct ApprovalsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ApprovalsModel)
    QML_NAMED_ELEMENT(ApprovalsModel)
    QML_UNCREATABLE("Made by the account session, one per account.")
};

struct PinnedApprovalListModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::PinnedApprovalListModel)
    QML_NAMED_ELEMENT(PinnedApprovalListModel)
    QML_UNCREATABLE("The rows of the pinned approvals.")
};

} // namespace kov::qml

#pragma once

// The pinned approvals' rows, made known to QML under their own name (the approvals store itself is in the
// shell's connectionstypes.h: the conversation, delegation and activity name it too).

#include "connections/pinnedapprovallistmodel.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

struct PinnedApprovalListModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::PinnedApprovalListModel)
    QML_NAMED_ELEMENT(PinnedApprovalListModel)
    QML_UNCREATABLE("The rows of the pinned approvals.")
};

} // namespace kov::qml

#include "connections/approvalphase.h"

#include <QCoreApplication>

namespace kov {

QString ApprovalPhase::title() const
{
    switch (kind) {
    case succeeded: return QCoreApplication::translate("ApprovalPhase", "Issue created");
    case failed: return QCoreApplication::translate("ApprovalPhase", "Failed");
    case pending: return QCoreApplication::translate("ApprovalPhase", "Waiting for your approval");
    case rejected: return QCoreApplication::translate("ApprovalPhase", "Rejected");
    case expired: return QCoreApplication::translate("ApprovalPhase", "Expired");
    case invalidated: return QCoreApplication::translate("ApprovalPhase", "No longer valid");
    case approvedWaiting: return QCoreApplication::translate("ApprovalPhase", "Approved. Starting…");
    case executing: return QCoreApplication::translate("ApprovalPhase", "Creating the issue…");
    case needsReview: return QCoreApplication::translate("ApprovalPhase", "Needs review");
    case cancelled: return QCoreApplication::translate("ApprovalPhase", "Cancelled");
    }
    return {};
}

std::optional<QString> ApprovalPhase::detail() const
{
    switch (kind) {
    case succeeded: return std::nullopt;
    case failed:
    case rejected: return QCoreApplication::translate("ApprovalPhase", "Nothing was created.");
    case pending: return QCoreApplication::translate("ApprovalPhase", "Nothing is sent to GitHub until you approve.");
    case expired:
        return QCoreApplication::translate("ApprovalPhase", "This approval expired. Ask the Kov to propose it again.");
    case invalidated:
        return QCoreApplication::translate(
            "ApprovalPhase",
            "The draft changed or the run stopped. Nothing was created. Ask the Kov to propose it again.");
    case approvedWaiting:
    case executing:
        return QCoreApplication::translate("ApprovalPhase", "The issue link appears after GitHub confirms.");
    case needsReview:
        return QCoreApplication::translate("ApprovalPhase",
                                           "The app cannot tell if GitHub created the issue. It will not try again by "
                                           "itself. Check GitHub, then choose an option below.");
    case cancelled:
        return QCoreApplication::translate("ApprovalPhase", "The action was cancelled. Nothing was created.");
    }
    return std::nullopt;
}

} // namespace kov

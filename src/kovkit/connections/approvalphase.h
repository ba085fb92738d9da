#pragma once

// What an approval's card shows for it, worked out from the approval and its action each time the card is
// drawn, never stored: a passing expiry shows at the next draw.

#include <QString>
#include <QUrl>

#include <optional>

namespace kov {

struct ApprovalPhase
{
    enum Kind {
        succeeded,
        failed,
        pending,
        rejected,
        expired,
        invalidated,
        approvedWaiting,
        executing,
        needsReview,
        cancelled
    };

    Kind kind = pending;
    std::optional<QUrl> url;        // succeeded: the created issue, only an https address
    std::optional<QString> message; // failed: the action's error, already redacted

    QString title() const;
    // Absent only for succeeded.
    std::optional<QString> detail() const;

    friend bool operator==(const ApprovalPhase &, const ApprovalPhase &) = default;
};

} // namespace kov

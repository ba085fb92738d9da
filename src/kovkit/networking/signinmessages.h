#pragma once

// The sentences of a failed sign-in step.

#include "records/signin.h"

#include <QString>

#include <exception>
#include <optional>

namespace kov {

// The sentence the user sees for the reason.
QString signInFailureMessage(SignInFailureReason reason);

namespace SignInMessages {

inline const QString offline = QStringLiteral("You appear to be offline. Connect to the internet and try again.");
inline const QString googleUnavailable =
    QStringLiteral("Google sign-in is not available right now. Use another method.");
inline const QString emailUnavailable =
    QStringLiteral("Sign in with email is not available right now. Use another method.");
inline const QString cancelled = QStringLiteral("Sign in was cancelled.");
inline const QString appleNeedsSignedApp =
    QStringLiteral("Sign in with Apple needs a signed copy of the app. Use another method.");
inline const QString appleFailed = QStringLiteral("Sign in with Apple failed. Try again.");
inline const QString invalidEmail = QStringLiteral("Enter a valid email address.");
inline const QString invalidCode = QStringLiteral("Enter the six-digit code from the email.");
// The same sentence as the message of the failure reason `invalidCode`.
inline const QString inviteRejected =
    QStringLiteral("That invite code did not work. Check it for typing mistakes. A code works once, expires after "
                   "a while, and the owner can cancel it. Ask for a new code if it still fails.");
inline const QString inviteMalformed = QStringLiteral(
    "That does not look like an invite code. A code starts with KOVS and has five groups of four characters.");
inline const QString inviteUnavailable =
    QStringLiteral("Invite codes are not available right now. Use another method.");

// The one sentence for a failed sign-in step: the offline sentence for a network failure, the reason's
// sentence when the service gave a known sign-in failure reason, else worded by the error code and the
// provider of the step (nothing: a step of no particular provider).
QString message(const std::exception &error, std::optional<SignInProvider> provider);
QString message(const std::exception_ptr &error, std::optional<SignInProvider> provider);

} // namespace SignInMessages

} // namespace kov

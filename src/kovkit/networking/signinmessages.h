#pragma once

// The sentences of a failed sign-in step.

#include "records/signin.h"

#include <QString>

#include <exception>
#include <optional>

namespace kov {

struct Failure;

// The sentence the user sees for the reason.
QString signInFailureMessage(SignInFailureReason reason);

namespace SignInMessages {

QString offline();
QString googleUnavailable();
QString emailUnavailable();
QString cancelled();
QString appleNeedsSignedApp();
QString appleFailed();
QString invalidEmail();
QString invalidCode();
QString inviteRejected(); // the message of the failure reason `invalidCode`
QString inviteMalformed();
QString inviteUnavailable();

// The one sentence for a failed sign-in step: the offline sentence for a network failure, the reason's
// sentence when the service gave a known sign-in failure reason, else worded by the error code and the
// provider of the step (nothing: a step of no particular provider).
QString message(const std::exception &error, std::optional<SignInProvider> provider);
QString message(const Failure &failure, std::optional<SignInProvider> provider);

} // namespace SignInMessages

} // namespace kov

#pragma once

#include "core/coding.h"

#include <QStringView>

#include <optional>

namespace kov {

// The finer reason the service gives for a failed sign-in step, in the "reason" of an error answer.
// Read from that text only (never decoded from a record), by exact match.
enum class SignInFailureReason {
    invalidToken,
    wrongCode,
    flowExpired,
    flowUsed,
    tooManyAttempts,
    identityInUse,
    lastMethod,
    invalidCode,
};
template <>
struct EnumTraits<SignInFailureReason>
{
    static constexpr std::array cases{
        WireCase{SignInFailureReason::invalidToken, "invalid_token"},
        WireCase{SignInFailureReason::wrongCode, "wrong_code"},
        WireCase{SignInFailureReason::flowExpired, "flow_expired"},
        WireCase{SignInFailureReason::flowUsed, "flow_used"},
        WireCase{SignInFailureReason::tooManyAttempts, "too_many_attempts"},
        WireCase{SignInFailureReason::identityInUse, "identity_in_use"},
        WireCase{SignInFailureReason::lastMethod, "last_method"},
        WireCase{SignInFailureReason::invalidCode, "invalid_code"},
    };
};

// The reason whose wire text is exactly `text`; nothing for any other text, the empty one included.
inline std::optional<SignInFailureReason> signInFailureReason(QStringView text)
{
    return enumFromWireText<SignInFailureReason>(text);
}

} // namespace kov

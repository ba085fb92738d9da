#pragma once

#include "core/coding.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kov {

// One sign-in method attached to the account. The provider stays text, so a provider this client does
// not know is still listed rather than failing the account.
struct SignInMethod
{
    QString id;
    QString provider;
    QString label;
    QDateTime createdAt;
    std::optional<QDateTime> lastUsedAt;
    friend bool operator==(const SignInMethod &, const SignInMethod &) = default;
};
KOV_DECLARE_RECORD(SignInMethod);

} // namespace kov

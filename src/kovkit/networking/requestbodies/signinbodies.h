#pragma once

// The JSON bodies the API client sends for sign-in. Like every body they go out through the one coder (keys
// sorted, absent optionals left out, never null unless a field says so) and decode too, so recording fakes
// and tests can read a sent body back.

#include "core/coding.h"

#include <QString>

#include <optional>

namespace kov {

// `purpose` is "link" when the flow adds e-mail to a signed-in account, and absent for a sign-in.
struct EmailStartBody
{
    QString email;
    QString verifierChallenge;
    std::optional<QString> purpose;
    friend bool operator==(const EmailStartBody &, const EmailStartBody &) = default;
};
KOV_DECLARE_RECORD(EmailStartBody);

struct EmailCompleteBody
{
    QString flowId;
    QString verifier;
    std::optional<QString> token;
    std::optional<QString> code;
    friend bool operator==(const EmailCompleteBody &, const EmailCompleteBody &) = default;
};
KOV_DECLARE_RECORD(EmailCompleteBody);

struct RedeemBody
{
    QString code;
    friend bool operator==(const RedeemBody &, const RedeemBody &) = default;
};
KOV_DECLARE_RECORD(RedeemBody);

} // namespace kov

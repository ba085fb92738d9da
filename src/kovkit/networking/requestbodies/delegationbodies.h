#pragma once

// The JSON bodies the API client sends for delegation. Like every body they go out through the one coder (keys
// sorted, absent optionals left out, never null unless a field says so) and decode too, so recording fakes
// and tests can read a sent body back.

#include "core/coding.h"
#include "records/awareness.h"

#include <QList>
#include <QString>

namespace kov {

struct DelegationBody
{
    bool enabled = false;
    QList<QString> allowedRecipientKovIds;
    friend bool operator==(const DelegationBody &, const DelegationBody &) = default;
};
KOV_DECLARE_RECORD(DelegationBody);

struct DelegationModeBody
{
    bool enabled = false;
    RecipientMode recipientMode = RecipientMode::selected;
    QList<QString> allowedRecipientKovIds;
    friend bool operator==(const DelegationModeBody &, const DelegationModeBody &) = default;
};
KOV_DECLARE_RECORD(DelegationModeBody);

} // namespace kov

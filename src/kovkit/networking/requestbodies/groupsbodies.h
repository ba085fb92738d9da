#pragma once

// The JSON bodies the API client sends for groups. Like every body they go out through the one coder (keys
// sorted, absent optionals left out, never null unless a field says so) and decode too, so recording fakes
// and tests can read a sent body back.

#include "core/coding.h"

#include <QList>
#include <QString>

#include <optional>

namespace kov {

struct CreateGroupBody
{
    QString operationId;
    QString name;
    QList<QString> memberKovIds;
    QString leadKovId;
    friend bool operator==(const CreateGroupBody &, const CreateGroupBody &) = default;
};
KOV_DECLARE_RECORD(CreateGroupBody);

// Only what is given changes: with nothing given the body is the empty object.
struct UpdateGroupBody
{
    std::optional<QString> name;
    std::optional<QList<QString>> memberKovIds;
    std::optional<QString> leadKovId;
    friend bool operator==(const UpdateGroupBody &, const UpdateGroupBody &) = default;
};
KOV_DECLARE_RECORD(UpdateGroupBody);

} // namespace kov

#pragma once

// The JSON bodies the API client sends for GitHub connections. Like every body they go out through the one coder (keys
// sorted, absent optionals left out, never null unless a field says so) and decode too, so recording fakes
// and tests can read a sent body back.

#include "core/coding.h"
#include "records/awareness.h"

#include <QList>
#include <QString>

namespace kov {

struct StartBody
{
    QString operationId;
    QString returnScheme;
    friend bool operator==(const StartBody &, const StartBody &) = default;
};
KOV_DECLARE_RECORD(StartBody);

struct CompleteBody
{
    QString code;
    QString state;
    friend bool operator==(const CompleteBody &, const CompleteBody &) = default;
};
KOV_DECLARE_RECORD(CompleteBody);

// Repository full names and operation wire texts (unknown ones included, so an edit keeps them).
struct GrantBody
{
    QList<QString> repositories;
    QList<QString> operations;
    friend bool operator==(const GrantBody &, const GrantBody &) = default;
};
KOV_DECLARE_RECORD(GrantBody);

struct AccessBody
{
    ConnectionAccessMode mode = ConnectionAccessMode::selected;
    friend bool operator==(const AccessBody &, const AccessBody &) = default;
};
KOV_DECLARE_RECORD(AccessBody);

} // namespace kov

#pragma once

// The JSON bodies the API client sends for approvals and actions. Like every body they go out through the one coder
// (keys sorted, absent optionals left out, never null unless a field says so) and decode too, so recording fakes and
// tests can read a sent body back.

#include "core/coding.h"
#include "core/jsonvalue.h"
#include "records/action.h"
#include "records/approval.h"

#include <QMap>
#include <QString>

#include <optional>

namespace kov {

// The edited inputs go back as they are: JSONValue keeps big integers exact and nulls as nulls.
struct DraftBody
{
    qint64 expectedVersion = 0;
    QMap<QString, JSONValue> inputs;
    friend bool operator==(const DraftBody &, const DraftBody &) = default;
};
KOV_DECLARE_RECORD(DraftBody);

struct DecisionBody
{
    qint64 expectedVersion = 0;
    ApprovalDecision decision = ApprovalDecision::approve;
    QString operationId;
    friend bool operator==(const DecisionBody &, const DecisionBody &) = default;
};
KOV_DECLARE_RECORD(DecisionBody);

struct ReconcileBody
{
    std::optional<ReconcileResolution> resolution;
    std::optional<QString> url;
    friend bool operator==(const ReconcileBody &, const ReconcileBody &) = default;
};
KOV_DECLARE_RECORD(ReconcileBody);

} // namespace kov

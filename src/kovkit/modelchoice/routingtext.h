#pragma once

// The plain words of why each step of a reply ran on its model: the sentence for the service's routing
// reason code, and the display value of one model step.

#include "records/modelmode.h"
#include "records/runcontext.h"

#include <QString>

#include <functional>
#include <optional>

namespace kov {

namespace RoutingText {

// One sentence for a reason code. The code is matched by keywords after lower-casing and dropping every
// character that is not a letter or a digit, so "Owner-Choice" and "owner_choice" read alike; a code with
// no letter or digit answers by tier, and a code with no known keyword becomes its own sentence.
QString reason(const QString &code, const ModelTier &tier);

// "Retried on a stronger model"
QString escalationLabel();

} // namespace RoutingText

// One model step of a reply as the step list shows it. Identified by `id`.
struct StepRow
{
    // `modelName` names a model id; it is called for the step's model, then for the escalated-from model.
    StepRow(const ContextStep &step, const std::function<QString(const QString &modelId)> &modelName);

    QString id;    // the step's identity: "3#model#" or "3#model#earlier-model"
    QString title; // "Step 3"
    QString modelName;
    QString tierLabel;
    QString reason;
    std::optional<QString> escalationLabel;  // only for an escalated step
    std::optional<QString> escalationDetail; // "First attempt: <name>", only for an escalated step
    // Title, model name, tier label, escalation label (when present) and reason, joined with ". ".
    QString accessibilityLabel;

    friend bool operator==(const StepRow &, const StepRow &) = default;
};

} // namespace kov

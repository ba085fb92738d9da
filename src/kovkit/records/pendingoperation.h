#pragma once

// A message that was submitted but not yet confirmed by the service, kept per conversation so that it can
// be sent again, under the same operation id, after a lost connection or a restart.

#include "core/coding.h"
#include "records/skill.h"

#include <QList>
#include <QString>

#include <optional>

namespace kov {

struct PendingOperation
{
    QString operationId;
    QString content;
    std::optional<QString> retryOfRunId;
    std::optional<QList<QString>> attachments; // file ids
    std::optional<SkillInvocation> skill;
    friend bool operator==(const PendingOperation &, const PendingOperation &) = default;
};
KOV_DECLARE_RECORD(PendingOperation);

} // namespace kov

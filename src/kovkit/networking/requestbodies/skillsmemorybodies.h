#pragma once

// The JSON bodies the API client sends for skills and memory. Like every body they go out through the one coder (keys
// sorted, absent optionals left out, never null unless a field says so) and decode too, so recording fakes
// and tests can read a sent body back.

#include "core/coding.h"
#include "records/memory.h"
#include "records/skill.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kov {

struct CreateSkillBody
{
    QString operationId;
    SkillDefinition definition;
    std::optional<QString> sourceRunId;
    friend bool operator==(const CreateSkillBody &, const CreateSkillBody &) = default;
};
KOV_DECLARE_RECORD(CreateSkillBody);

struct ReviseSkillBody
{
    qint64 expectedRevision = 0;
    SkillDefinition definition;
    friend bool operator==(const ReviseSkillBody &, const ReviseSkillBody &) = default;
};
KOV_DECLARE_RECORD(ReviseSkillBody);

struct EnabledBody
{
    bool enabled = false;
    friend bool operator==(const EnabledBody &, const EnabledBody &) = default;
};
KOV_DECLARE_RECORD(EnabledBody);

// A record for the whole workspace has no Kov: "kovId" then goes out as null, the one null of any body.
struct CreateMemoryBody
{
    QString operationId;
    std::optional<QString> kovId;
    MemoryScope scope = MemoryScope::kov;
    QString content;
    std::optional<QString> sourceMessageId;
    std::optional<QString> sourceRunId;
    std::optional<QDateTime> expiresAt;
    friend bool operator==(const CreateMemoryBody &, const CreateMemoryBody &) = default;
};
KOV_DECLARE_RECORD(CreateMemoryBody);

// Leaving content or expiry out leaves it unchanged; an update cannot remove an expiry.
struct UpdateMemoryBody
{
    qint64 expectedVersion = 0;
    std::optional<QString> content;
    std::optional<QDateTime> expiresAt;
    friend bool operator==(const UpdateMemoryBody &, const UpdateMemoryBody &) = default;
};
KOV_DECLARE_RECORD(UpdateMemoryBody);

} // namespace kov

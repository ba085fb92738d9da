#pragma once

// Memory: short texts the service gives to a Kov's runs as context, for one Kov or for the whole workspace.

#include "core/coding.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kov {

// Who a memory record is for.
enum class MemoryScope { kov, workspace, unknown };
template <>
struct EnumTraits<MemoryScope>
{
    static constexpr std::array cases{WireCase{MemoryScope::kov, "kov"}, WireCase{MemoryScope::workspace, "workspace"},
                                      WireCase{MemoryScope::unknown, "unknown"}};
    static constexpr MemoryScope fallback = MemoryScope::unknown;
};

inline constexpr std::array allMemoryScopes{MemoryScope::kov, MemoryScope::workspace, MemoryScope::unknown};

struct MemoryRecord
{
    QString id;
    QString workspaceId;
    std::optional<QString> kovId; // set for a record of one Kov only
    MemoryScope scope = MemoryScope::workspace;
    QString content;
    qint64 version = 0; // sent back as the expected version with an update
    std::optional<QString> sourceMessageId;
    std::optional<QString> sourceRunId;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> expiresAt;

    friend bool operator==(const MemoryRecord &, const MemoryRecord &) = default;
};
KOV_DECLARE_RECORD(MemoryRecord);

struct MemoryBudget
{
    qint64 maxRecords = 50;
    qint64 maxCharsPerRecord = 2000;
    qint64 maxInjectedChars = 8000; // characters of memory given to one run

    // The preset budget the memory model starts from until it has loaded a Kov's memory.
    static const MemoryBudget standard;

    friend bool operator==(const MemoryBudget &, const MemoryBudget &) = default;
};
inline constexpr MemoryBudget MemoryBudget::standard{};

KOV_DECLARE_RECORD(MemoryBudget);

struct KovMemory
{
    bool enabled = true;
    QList<MemoryRecord> records;
    MemoryBudget budget = MemoryBudget::standard;

    friend bool operator==(const KovMemory &, const KovMemory &) = default;
};
KOV_DECLARE_RECORD(KovMemory);

// The answer to switching a Kov's memory on or off.
struct MemoryEnabled
{
    bool enabled = false;
    friend bool operator==(const MemoryEnabled &, const MemoryEnabled &) = default;
};
KOV_DECLARE_RECORD(MemoryEnabled);

// Records the service reports as conflicting with each other, and why.
struct MemoryConflict
{
    QList<QString> recordIds;
    QString reason;
    friend bool operator==(const MemoryConflict &, const MemoryConflict &) = default;
};
KOV_DECLARE_RECORD(MemoryConflict);

struct MemoryConflictsResponse
{
    QList<MemoryConflict> conflicts;
    friend bool operator==(const MemoryConflictsResponse &, const MemoryConflictsResponse &) = default;
};
KOV_DECLARE_RECORD(MemoryConflictsResponse);

// The body of the service's 409 answer to a versioned memory update.
struct MemoryConflictBody
{
    std::optional<MemoryRecord> current; // the service's copy as it now stands
    friend bool operator==(const MemoryConflictBody &, const MemoryConflictBody &) = default;
};
KOV_DECLARE_RECORD(MemoryConflictBody);

// Raised for a memory update based on an older version of the record; carries the service's copy when
// the answer gave one.
struct MemoryConflictError
{
    std::optional<MemoryRecord> current;
    friend bool operator==(const MemoryConflictError &, const MemoryConflictError &) = default;
};

} // namespace kov

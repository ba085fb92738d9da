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

inline QString label(MemoryScope scope)
{
    switch (scope) {
    case MemoryScope::kov: return QStringLiteral("This Kov only");
    case MemoryScope::workspace: return QStringLiteral("All Kovs");
    case MemoryScope::unknown: break;
    }
    return QStringLiteral("Unknown scope");
}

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
template <>
struct Fields<MemoryRecord>
{
    static inline const auto list = std::tuple{
        required("id", &MemoryRecord::id),
        defaulted("workspaceId", &MemoryRecord::workspaceId),
        optional("kovId", &MemoryRecord::kovId),
        defaulted("scope", &MemoryRecord::scope,
                  [](const MemoryRecord &record) { return record.kovId ? MemoryScope::kov : MemoryScope::workspace; }),
        required("content", &MemoryRecord::content),
        required("version", &MemoryRecord::version),
        optional("sourceMessageId", &MemoryRecord::sourceMessageId),
        optional("sourceRunId", &MemoryRecord::sourceRunId),
        required("createdAt", &MemoryRecord::createdAt),
        defaulted("updatedAt", &MemoryRecord::updatedAt, [](const MemoryRecord &record) { return record.createdAt; }),
        optional("expiresAt", &MemoryRecord::expiresAt),
    };
};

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

template <>
struct Fields<MemoryBudget>
{
    static inline const auto list = std::tuple{
        defaulted("maxRecords", &MemoryBudget::maxRecords, MemoryBudget::standard.maxRecords),
        defaulted("maxCharsPerRecord", &MemoryBudget::maxCharsPerRecord, MemoryBudget::standard.maxCharsPerRecord),
        defaulted("maxInjectedChars", &MemoryBudget::maxInjectedChars, MemoryBudget::standard.maxInjectedChars),
    };
};

struct KovMemory
{
    bool enabled = true;
    QList<MemoryRecord> records;
    MemoryBudget budget = MemoryBudget::standard;

    friend bool operator==(const KovMemory &, const KovMemory &) = default;
};
template <>
struct Fields<KovMemory>
{
    static inline const auto list = std::tuple{
        defaulted("enabled", &KovMemory::enabled, true),
        defaulted("records", &KovMemory::records),
        defaulted("budget", &KovMemory::budget, MemoryBudget::standard),
    };
};

// The answer to switching a Kov's memory on or off.
struct MemoryEnabled
{
    bool enabled = false;
    friend bool operator==(const MemoryEnabled &, const MemoryEnabled &) = default;
};
template <>
struct Fields<MemoryEnabled>
{
    static inline const auto list = std::tuple{required("enabled", &MemoryEnabled::enabled)};
};

// Records the service reports as conflicting with each other, and why.
struct MemoryConflict
{
    QList<QString> recordIds;
    QString reason;
    friend bool operator==(const MemoryConflict &, const MemoryConflict &) = default;
};
template <>
struct Fields<MemoryConflict>
{
    static inline const auto list = std::tuple{
        defaulted("recordIds", &MemoryConflict::recordIds),
        defaulted("reason", &MemoryConflict::reason),
    };
};

struct MemoryConflictsResponse
{
    QList<MemoryConflict> conflicts;
    friend bool operator==(const MemoryConflictsResponse &, const MemoryConflictsResponse &) = default;
};
template <>
struct Fields<MemoryConflictsResponse>
{
    static inline const auto list = std::tuple{defaulted("conflicts", &MemoryConflictsResponse::conflicts)};
};

// The body of the service's 409 answer to a versioned memory update.
struct MemoryConflictBody
{
    std::optional<MemoryRecord> current; // the service's copy as it now stands
    friend bool operator==(const MemoryConflictBody &, const MemoryConflictBody &) = default;
};
template <>
struct Fields<MemoryConflictBody>
{
    static inline const auto list = std::tuple{optional("current", &MemoryConflictBody::current)};
};

// Raised for a memory update based on an older version of the record; carries the service's copy when
// the answer gave one.
struct MemoryConflictError
{
    std::optional<MemoryRecord> current;
    friend bool operator==(const MemoryConflictError &, const MemoryConflictError &) = default;
};

} // namespace kov

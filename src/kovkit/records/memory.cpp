#include "records/memory.h"

namespace kov {

template <>
struct Fields<MemoryRecord>
{
    static constexpr auto list = std::tuple{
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
KOV_DEFINE_RECORD(MemoryRecord);

template <>
struct Fields<MemoryBudget>
{
    static constexpr auto list = std::tuple{
        defaulted("maxRecords", &MemoryBudget::maxRecords, MemoryBudget::standard.maxRecords),
        defaulted("maxCharsPerRecord", &MemoryBudget::maxCharsPerRecord, MemoryBudget::standard.maxCharsPerRecord),
        defaulted("maxInjectedChars", &MemoryBudget::maxInjectedChars, MemoryBudget::standard.maxInjectedChars),
    };
};
KOV_DEFINE_RECORD(MemoryBudget);

template <>
struct Fields<KovMemory>
{
    static constexpr auto list = std::tuple{
        defaulted("enabled", &KovMemory::enabled, true),
        defaulted("records", &KovMemory::records),
        defaulted("budget", &KovMemory::budget, MemoryBudget::standard),
    };
};
KOV_DEFINE_RECORD(KovMemory);

template <>
struct Fields<MemoryEnabled>
{
    static constexpr auto list = std::tuple{required("enabled", &MemoryEnabled::enabled)};
};
KOV_DEFINE_RECORD(MemoryEnabled);

template <>
struct Fields<MemoryConflict>
{
    static constexpr auto list = std::tuple{
        defaulted("recordIds", &MemoryConflict::recordIds),
        defaulted("reason", &MemoryConflict::reason),
    };
};
KOV_DEFINE_RECORD(MemoryConflict);

template <>
struct Fields<MemoryConflictsResponse>
{
    static constexpr auto list = std::tuple{defaulted("conflicts", &MemoryConflictsResponse::conflicts)};
};
KOV_DEFINE_RECORD(MemoryConflictsResponse);

template <>
struct Fields<MemoryConflictBody>
{
    static constexpr auto list = std::tuple{optional("current", &MemoryConflictBody::current)};
};
KOV_DEFINE_RECORD(MemoryConflictBody);

} // namespace kov

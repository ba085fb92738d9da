#pragma once

#include "core/async.h"
#include "records/memory.h"
#include "records/runcontext.h"
#include "records/skill.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// The skill library and the skills assigned to a Kov, a Kov's memory and its records, the context of one
// run, and the proposals a reply makes. Every operation a conformer leaves out fails with
// APIError::invalidResponse() before anything is sent.
class SkillsMemoryAPI
{
public:
    virtual ~SkillsMemoryAPI() = default;

    virtual QCoro::Task<QList<Skill>> skills(bool includeArchived, CancelToken cancel = {});
    virtual QCoro::Task<Skill> createSkill(QString operationId, SkillDefinition definition,
                                           std::optional<QString> sourceRunId, CancelToken cancel = {});
    virtual QCoro::Task<Skill> skill(QString id, CancelToken cancel = {});
    virtual QCoro::Task<SkillRevision> skillRevision(QString skillId, qint64 revision, CancelToken cancel = {});
    virtual QCoro::Task<Skill> reviseSkill(QString id, qint64 expectedRevision, SkillDefinition definition,
                                           CancelToken cancel = {});
    virtual QCoro::Task<Skill> archiveSkill(QString id, CancelToken cancel = {});
    virtual QCoro::Task<QList<KovSkillAssignment>> kovSkills(QString kovId, CancelToken cancel = {});
    virtual QCoro::Task<KovSkillAssignment> assignSkill(QString kovId, QString skillId, CancelToken cancel = {});
    virtual QCoro::Task<> unassignSkill(QString kovId, QString skillId, CancelToken cancel = {});
    virtual QCoro::Task<KovMemory> kovMemory(QString kovId, CancelToken cancel = {});
    // The setting as the service reports it, which may differ from the one asked for.
    virtual QCoro::Task<bool> setMemoryEnabled(QString kovId, bool enabled, CancelToken cancel = {});
    virtual QCoro::Task<MemoryRecord> createMemory(QString operationId, std::optional<QString> kovId, MemoryScope scope,
                                                   QString content, std::optional<QString> sourceMessageId,
                                                   std::optional<QString> sourceRunId,
                                                   std::optional<QDateTime> expiresAt, CancelToken cancel = {});
    // Fails with MemoryConflictError when the record changed since `expectedVersion`.
    virtual QCoro::Task<MemoryRecord> updateMemory(QString id, qint64 expectedVersion, std::optional<QString> content,
                                                   std::optional<QDateTime> expiresAt, CancelToken cancel = {});
    virtual QCoro::Task<> deleteMemory(QString id, CancelToken cancel = {});
    virtual QCoro::Task<QList<MemoryConflict>> memoryConflicts(std::optional<QString> kovId, CancelToken cancel = {});
    virtual QCoro::Task<RunContextSnapshot> runContext(QString runId, CancelToken cancel = {});
    virtual QCoro::Task<Proposal> proposal(QString id, CancelToken cancel = {});
    virtual QCoro::Task<Proposal> dismissProposal(QString id, CancelToken cancel = {});
};

} // namespace kov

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

// The skill library and the skills assigned to a Kov, a Kov's memory and its records, the context of one run, and the
// proposals a reply makes.
class SkillsMemoryAPI
{
public:
    virtual ~SkillsMemoryAPI() = default;

    virtual QCoro::Task<QList<Skill>> skills(bool includeArchived, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Skill> createSkill(QString operationId, SkillDefinition definition,
                                           std::optional<QString> sourceRunId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Skill> skill(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<SkillRevision> skillRevision(QString skillId, qint64 revision, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Skill> reviseSkill(QString id, qint64 expectedRevision, SkillDefinition definition,
                                           CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Skill> archiveSkill(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<QList<KovSkillAssignment>> kovSkills(QString kovId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<KovSkillAssignment> assignSkill(QString kovId, QString skillId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> unassignSkill(QString kovId, QString skillId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<KovMemory> kovMemory(QString kovId, CancelToken cancel = {}) = 0;
    // The setting as the service reports it, which may differ from the one asked for.
    virtual QCoro::Task<bool> setMemoryEnabled(QString kovId, bool enabled, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<MemoryRecord> createMemory(QString operationId, std::optional<QString> kovId, MemoryScope scope,
                                                   QString content, std::optional<QString> sourceMessageId,
                                                   std::optional<QString> sourceRunId,
                                                   std::optional<QDateTime> expiresAt, CancelToken cancel = {}) = 0;
    // Fails with MemoryConflictError when the record changed since `expectedVersion`.
    virtual QCoro::Task<MemoryRecord> updateMemory(QString id, qint64 expectedVersion, std::optional<QString> content,
                                                   std::optional<QDateTime> expiresAt, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> deleteMemory(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<QList<MemoryConflict>> memoryConflicts(std::optional<QString> kovId,
                                                               CancelToken cancel = {}) = 0;
    virtual QCoro::Task<RunContextSnapshot> runContext(QString runId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Proposal> proposal(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Proposal> dismissProposal(QString id, CancelToken cancel = {}) = 0;
};

} // namespace kov

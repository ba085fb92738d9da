#pragma once

#include "fakeapi.h"
#include "records/skill.h"
#include "stubskillsmemoryapi.h"

namespace kov::test {

class FakeSkillsMemoryAPI : public virtual StubSkillsMemoryAPI, public FakeAPIBase
{
public:
    ~FakeSkillsMemoryAPI() override;

    QCoro::Task<QList<Skill>> skills(bool includeArchived, CancelToken cancel = {}) override;
    QCoro::Task<Skill> createSkill(QString operationId, SkillDefinition definition, std::optional<QString> sourceRunId,
                                   CancelToken cancel = {}) override;
    QCoro::Task<Skill> skill(QString id, CancelToken cancel = {}) override;
    QCoro::Task<SkillRevision> skillRevision(QString skillId, qint64 revision, CancelToken cancel = {}) override;
    QCoro::Task<Skill> reviseSkill(QString id, qint64 expectedRevision, SkillDefinition definition,
                                   CancelToken cancel = {}) override;
    QCoro::Task<Skill> archiveSkill(QString id, CancelToken cancel = {}) override;
    QCoro::Task<QList<KovSkillAssignment>> kovSkills(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<KovSkillAssignment> assignSkill(QString kovId, QString skillId, CancelToken cancel = {}) override;
    QCoro::Task<> unassignSkill(QString kovId, QString skillId, CancelToken cancel = {}) override;
    QCoro::Task<KovMemory> kovMemory(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<bool> setMemoryEnabled(QString kovId, bool enabled, CancelToken cancel = {}) override;
    QCoro::Task<MemoryRecord> createMemory(QString operationId, std::optional<QString> kovId, MemoryScope scope,
                                           QString content, std::optional<QString> sourceMessageId,
                                           std::optional<QString> sourceRunId, std::optional<QDateTime> expiresAt,
                                           CancelToken cancel = {}) override;
    QCoro::Task<MemoryRecord> updateMemory(QString id, qint64 expectedVersion, std::optional<QString> content,
                                           std::optional<QDateTime> expiresAt, CancelToken cancel = {}) override;
    QCoro::Task<> deleteMemory(QString id, CancelToken cancel = {}) override;
    QCoro::Task<QList<MemoryConflict>> memoryConflicts(std::optional<QString> kovId, CancelToken cancel = {}) override;
    QCoro::Task<RunContextSnapshot> runContext(QString runId, CancelToken cancel = {}) override;
    QCoro::Task<Proposal> proposal(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Proposal> dismissProposal(QString id, CancelToken cancel = {}) override;

private:
    // An absent argument is logged as null.
    template <class T>
    static QJsonValue optionalArg(const std::optional<T> &value)
    {
        return value ? arg(*value) : QJsonValue(QJsonValue::Null);
    }
};

} // namespace kov::test

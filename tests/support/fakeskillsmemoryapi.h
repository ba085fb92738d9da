#pragma once

#include "fakeapi.h"
#include "networking/api/skillsmemoryapi.h"

namespace kov::test {

class FakeSkillsMemoryAPI : public virtual SkillsMemoryAPI, public FakeAPIBase
{
public:
    QCoro::Task<QList<Skill>> skills(bool includeArchived, CancelToken cancel = {}) override
    {
        return reply<QList<Skill>>(QStringLiteral("skills"), {{QStringLiteral("includeArchived"), includeArchived}},
                                   cancel);
    }
    QCoro::Task<Skill> createSkill(QString operationId, SkillDefinition definition, std::optional<QString> sourceRunId,
                                   CancelToken cancel = {}) override
    {
        return reply<Skill>(QStringLiteral("createSkill"),
                            {{QStringLiteral("operationId"), operationId},
                             {QStringLiteral("definition"), arg(definition)},
                             {QStringLiteral("sourceRunId"), optionalArg(sourceRunId)}},
                            cancel);
    }
    QCoro::Task<Skill> skill(QString id, CancelToken cancel = {}) override
    {
        return reply<Skill>(QStringLiteral("skill"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<SkillRevision> skillRevision(QString skillId, qint64 revision, CancelToken cancel = {}) override
    {
        return reply<SkillRevision>(QStringLiteral("skillRevision"),
                                    {{QStringLiteral("skillId"), skillId}, {QStringLiteral("revision"), revision}},
                                    cancel);
    }
    QCoro::Task<Skill> reviseSkill(QString id, qint64 expectedRevision, SkillDefinition definition,
                                   CancelToken cancel = {}) override
    {
        return reply<Skill>(QStringLiteral("reviseSkill"),
                            {{QStringLiteral("id"), id},
                             {QStringLiteral("expectedRevision"), expectedRevision},
                             {QStringLiteral("definition"), arg(definition)}},
                            cancel);
    }
    QCoro::Task<Skill> archiveSkill(QString id, CancelToken cancel = {}) override
    {
        return reply<Skill>(QStringLiteral("archiveSkill"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<QList<KovSkillAssignment>> kovSkills(QString kovId, CancelToken cancel = {}) override
    {
        return reply<QList<KovSkillAssignment>>(QStringLiteral("kovSkills"), {{QStringLiteral("kovId"), kovId}},
                                                cancel);
    }
    QCoro::Task<KovSkillAssignment> assignSkill(QString kovId, QString skillId, CancelToken cancel = {}) override
    {
        return reply<KovSkillAssignment>(QStringLiteral("assignSkill"),
                                         {{QStringLiteral("kovId"), kovId}, {QStringLiteral("skillId"), skillId}},
                                         cancel);
    }
    QCoro::Task<> unassignSkill(QString kovId, QString skillId, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("unassignSkill"),
                            {{QStringLiteral("kovId"), kovId}, {QStringLiteral("skillId"), skillId}}, cancel);
    }
    QCoro::Task<KovMemory> kovMemory(QString kovId, CancelToken cancel = {}) override
    {
        return reply<KovMemory>(QStringLiteral("kovMemory"), {{QStringLiteral("kovId"), kovId}}, cancel);
    }
    QCoro::Task<bool> setMemoryEnabled(QString kovId, bool enabled, CancelToken cancel = {}) override
    {
        return reply<bool>(QStringLiteral("setMemoryEnabled"),
                           {{QStringLiteral("kovId"), kovId}, {QStringLiteral("enabled"), enabled}}, cancel);
    }
    QCoro::Task<MemoryRecord> createMemory(QString operationId, std::optional<QString> kovId, MemoryScope scope,
                                           QString content, std::optional<QString> sourceMessageId,
                                           std::optional<QString> sourceRunId, std::optional<QDateTime> expiresAt,
                                           CancelToken cancel = {}) override
    {
        return reply<MemoryRecord>(QStringLiteral("createMemory"),
                                   {{QStringLiteral("operationId"), operationId},
                                    {QStringLiteral("kovId"), optionalArg(kovId)},
                                    {QStringLiteral("scope"), arg(scope)},
                                    {QStringLiteral("content"), content},
                                    {QStringLiteral("sourceMessageId"), optionalArg(sourceMessageId)},
                                    {QStringLiteral("sourceRunId"), optionalArg(sourceRunId)},
                                    {QStringLiteral("expiresAt"), optionalArg(expiresAt)}},
                                   cancel);
    }
    QCoro::Task<MemoryRecord> updateMemory(QString id, qint64 expectedVersion, std::optional<QString> content,
                                           std::optional<QDateTime> expiresAt, CancelToken cancel = {}) override
    {
        return reply<MemoryRecord>(QStringLiteral("updateMemory"),
                                   {{QStringLiteral("id"), id},
                                    {QStringLiteral("expectedVersion"), expectedVersion},
                                    {QStringLiteral("content"), optionalArg(content)},
                                    {QStringLiteral("expiresAt"), optionalArg(expiresAt)}},
                                   cancel);
    }
    QCoro::Task<> deleteMemory(QString id, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("deleteMemory"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<QList<MemoryConflict>> memoryConflicts(std::optional<QString> kovId, CancelToken cancel = {}) override
    {
        return reply<QList<MemoryConflict>>(QStringLiteral("memoryConflicts"),
                                            {{QStringLiteral("kovId"), optionalArg(kovId)}}, cancel);
    }
    QCoro::Task<RunContextSnapshot> runContext(QString runId, CancelToken cancel = {}) override
    {
        return reply<RunContextSnapshot>(QStringLiteral("runContext"), {{QStringLiteral("runId"), runId}}, cancel);
    }
    QCoro::Task<Proposal> proposal(QString id, CancelToken cancel = {}) override
    {
        return reply<Proposal>(QStringLiteral("proposal"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Proposal> dismissProposal(QString id, CancelToken cancel = {}) override
    {
        return reply<Proposal>(QStringLiteral("dismissProposal"), {{QStringLiteral("id"), id}}, cancel);
    }

private:
    // An absent argument is logged as null.
    template <class T>
    static QJsonValue optionalArg(const std::optional<T> &value)
    {
        return value ? arg(*value) : QJsonValue(QJsonValue::Null);
    }
};

} // namespace kov::test

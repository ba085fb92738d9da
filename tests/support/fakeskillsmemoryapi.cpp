#include "fakeskillsmemoryapi.h"

namespace kov::test {

FakeSkillsMemoryAPI::~FakeSkillsMemoryAPI() = default;

QCoro::Task<QList<Skill>> FakeSkillsMemoryAPI::skills(bool includeArchived, CancelToken cancel)
{
    return reply<QList<Skill>>(QStringLiteral("skills"), {{QStringLiteral("includeArchived"), includeArchived}},
                               cancel);
}

QCoro::Task<Skill> FakeSkillsMemoryAPI::createSkill(QString operationId, SkillDefinition definition,
                                                    std::optional<QString> sourceRunId, CancelToken cancel)
{
    return reply<Skill>(QStringLiteral("createSkill"),
                        {{QStringLiteral("operationId"), operationId},
                         {QStringLiteral("definition"), arg(definition)},
                         {QStringLiteral("sourceRunId"), optionalArg(sourceRunId)}},
                        cancel);
}

QCoro::Task<Skill> FakeSkillsMemoryAPI::skill(QString id, CancelToken cancel)
{
    return reply<Skill>(QStringLiteral("skill"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<SkillRevision> FakeSkillsMemoryAPI::skillRevision(QString skillId, qint64 revision, CancelToken cancel)
{
    return reply<SkillRevision>(QStringLiteral("skillRevision"),
                                {{QStringLiteral("skillId"), skillId}, {QStringLiteral("revision"), revision}}, cancel);
}

QCoro::Task<Skill> FakeSkillsMemoryAPI::reviseSkill(QString id, qint64 expectedRevision, SkillDefinition definition,
                                                    CancelToken cancel)
{
    return reply<Skill>(QStringLiteral("reviseSkill"),
                        {{QStringLiteral("id"), id},
                         {QStringLiteral("expectedRevision"), expectedRevision},
                         {QStringLiteral("definition"), arg(definition)}},
                        cancel);
}

QCoro::Task<Skill> FakeSkillsMemoryAPI::archiveSkill(QString id, CancelToken cancel)
{
    return reply<Skill>(QStringLiteral("archiveSkill"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<QList<KovSkillAssignment>> FakeSkillsMemoryAPI::kovSkills(QString kovId, CancelToken cancel)
{
    return reply<QList<KovSkillAssignment>>(QStringLiteral("kovSkills"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<KovSkillAssignment> FakeSkillsMemoryAPI::assignSkill(QString kovId, QString skillId, CancelToken cancel)
{
    return reply<KovSkillAssignment>(QStringLiteral("assignSkill"),
                                     {{QStringLiteral("kovId"), kovId}, {QStringLiteral("skillId"), skillId}}, cancel);
}

QCoro::Task<> FakeSkillsMemoryAPI::unassignSkill(QString kovId, QString skillId, CancelToken cancel)
{
    return replyNothing(QStringLiteral("unassignSkill"),
                        {{QStringLiteral("kovId"), kovId}, {QStringLiteral("skillId"), skillId}}, cancel);
}

QCoro::Task<KovMemory> FakeSkillsMemoryAPI::kovMemory(QString kovId, CancelToken cancel)
{
    return reply<KovMemory>(QStringLiteral("kovMemory"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<bool> FakeSkillsMemoryAPI::setMemoryEnabled(QString kovId, bool enabled, CancelToken cancel)
{
    return reply<bool>(QStringLiteral("setMemoryEnabled"),
                       {{QStringLiteral("kovId"), kovId}, {QStringLiteral("enabled"), enabled}}, cancel);
}

QCoro::Task<MemoryRecord> FakeSkillsMemoryAPI::createMemory(QString operationId, std::optional<QString> kovId,
                                                            MemoryScope scope, QString content,
                                                            std::optional<QString> sourceMessageId,
                                                            std::optional<QString> sourceRunId,
                                                            std::optional<QDateTime> expiresAt, CancelToken cancel)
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

QCoro::Task<MemoryRecord> FakeSkillsMemoryAPI::updateMemory(QString id, qint64 expectedVersion,
                                                            std::optional<QString> content,
                                                            std::optional<QDateTime> expiresAt, CancelToken cancel)
{
    return reply<MemoryRecord>(QStringLiteral("updateMemory"),
                               {{QStringLiteral("id"), id},
                                {QStringLiteral("expectedVersion"), expectedVersion},
                                {QStringLiteral("content"), optionalArg(content)},
                                {QStringLiteral("expiresAt"), optionalArg(expiresAt)}},
                               cancel);
}

QCoro::Task<> FakeSkillsMemoryAPI::deleteMemory(QString id, CancelToken cancel)
{
    return replyNothing(QStringLiteral("deleteMemory"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<QList<MemoryConflict>> FakeSkillsMemoryAPI::memoryConflicts(std::optional<QString> kovId,
                                                                        CancelToken cancel)
{
    return reply<QList<MemoryConflict>>(QStringLiteral("memoryConflicts"),
                                        {{QStringLiteral("kovId"), optionalArg(kovId)}}, cancel);
}

QCoro::Task<RunContextSnapshot> FakeSkillsMemoryAPI::runContext(QString runId, CancelToken cancel)
{
    return reply<RunContextSnapshot>(QStringLiteral("runContext"), {{QStringLiteral("runId"), runId}}, cancel);
}

QCoro::Task<Proposal> FakeSkillsMemoryAPI::proposal(QString id, CancelToken cancel)
{
    return reply<Proposal>(QStringLiteral("proposal"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Proposal> FakeSkillsMemoryAPI::dismissProposal(QString id, CancelToken cancel)
{
    return reply<Proposal>(QStringLiteral("dismissProposal"), {{QStringLiteral("id"), id}}, cancel);
}

} // namespace kov::test

#include "networking/api/skillsmemoryapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<QList<Skill>> SkillsMemoryAPI::skills(bool, CancelToken)
{
    return unimplementedOperation<QList<Skill>>();
}

QCoro::Task<Skill> SkillsMemoryAPI::createSkill(QString, SkillDefinition, std::optional<QString>, CancelToken)
{
    return unimplementedOperation<Skill>();
}

QCoro::Task<Skill> SkillsMemoryAPI::skill(QString, CancelToken)
{
    return unimplementedOperation<Skill>();
}

QCoro::Task<SkillRevision> SkillsMemoryAPI::skillRevision(QString, qint64, CancelToken)
{
    return unimplementedOperation<SkillRevision>();
}

QCoro::Task<Skill> SkillsMemoryAPI::reviseSkill(QString, qint64, SkillDefinition, CancelToken)
{
    return unimplementedOperation<Skill>();
}

QCoro::Task<Skill> SkillsMemoryAPI::archiveSkill(QString, CancelToken)
{
    return unimplementedOperation<Skill>();
}

QCoro::Task<QList<KovSkillAssignment>> SkillsMemoryAPI::kovSkills(QString, CancelToken)
{
    return unimplementedOperation<QList<KovSkillAssignment>>();
}

QCoro::Task<KovSkillAssignment> SkillsMemoryAPI::assignSkill(QString, QString, CancelToken)
{
    return unimplementedOperation<KovSkillAssignment>();
}

QCoro::Task<> SkillsMemoryAPI::unassignSkill(QString, QString, CancelToken)
{
    return unimplementedOperation();
}

QCoro::Task<KovMemory> SkillsMemoryAPI::kovMemory(QString, CancelToken)
{
    return unimplementedOperation<KovMemory>();
}

QCoro::Task<bool> SkillsMemoryAPI::setMemoryEnabled(QString, bool, CancelToken)
{
    return unimplementedOperation<bool>();
}

QCoro::Task<MemoryRecord> SkillsMemoryAPI::createMemory(QString, std::optional<QString>, MemoryScope, QString,
                                                        std::optional<QString>, std::optional<QString>,
                                                        std::optional<QDateTime>, CancelToken)
{
    return unimplementedOperation<MemoryRecord>();
}

QCoro::Task<MemoryRecord> SkillsMemoryAPI::updateMemory(QString, qint64, std::optional<QString>,
                                                        std::optional<QDateTime>, CancelToken)
{
    return unimplementedOperation<MemoryRecord>();
}

QCoro::Task<> SkillsMemoryAPI::deleteMemory(QString, CancelToken)
{
    return unimplementedOperation();
}

QCoro::Task<QList<MemoryConflict>> SkillsMemoryAPI::memoryConflicts(std::optional<QString>, CancelToken)
{
    return unimplementedOperation<QList<MemoryConflict>>();
}

QCoro::Task<RunContextSnapshot> SkillsMemoryAPI::runContext(QString, CancelToken)
{
    return unimplementedOperation<RunContextSnapshot>();
}

QCoro::Task<Proposal> SkillsMemoryAPI::proposal(QString, CancelToken)
{
    return unimplementedOperation<Proposal>();
}

QCoro::Task<Proposal> SkillsMemoryAPI::dismissProposal(QString, CancelToken)
{
    return unimplementedOperation<Proposal>();
}

} // namespace kov

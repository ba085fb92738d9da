#include "networking/endpoints/skillsmemoryendpoints.h"

#include "core/decodingerror.h"
#include "networking/requestbodies/skillsmemorybodies.h"

using namespace Qt::StringLiterals;

namespace kov {

QCoro::Task<QList<Skill>> SkillsMemoryEndpoints::skills(bool includeArchived, CancelToken cancel)
{
    QList<QueryItem> query;
    if (includeArchived)
        query.append({u"includeArchived"_s, u"true"_s});
    const SkillsResponse response = co_await m_pipeline->request<SkillsResponse>(
        u"GET"_s, u"/skills"_s, std::move(query), NoBody{}, true, true, std::move(cancel));
    co_return response.skills;
}

QCoro::Task<Skill> SkillsMemoryEndpoints::createSkill(QString operationId, SkillDefinition definition,
                                                      std::optional<QString> sourceRunId, CancelToken cancel)
{
    return m_pipeline->request<Skill>(
        u"POST"_s, u"/skills"_s, {},
        CreateSkillBody{std::move(operationId), std::move(definition), std::move(sourceRunId)}, true, true,
        std::move(cancel));
}

QCoro::Task<Skill> SkillsMemoryEndpoints::skill(QString id, CancelToken cancel)
{
    return m_pipeline->request<Skill>(u"GET"_s, u"/skills/"_s + pathSegment(id), {}, NoBody{}, true, true,
                                      std::move(cancel));
}

QCoro::Task<SkillRevision> SkillsMemoryEndpoints::skillRevision(QString skillId, qint64 revision, CancelToken cancel)
{
    return m_pipeline->request<SkillRevision>(
        u"GET"_s, u"/skills/"_s + pathSegment(skillId) + u"/revisions/"_s + QString::number(revision), {}, NoBody{},
        true, true, std::move(cancel));
}

QCoro::Task<Skill> SkillsMemoryEndpoints::reviseSkill(QString id, qint64 expectedRevision, SkillDefinition definition,
                                                      CancelToken cancel)
{
    return m_pipeline->request<Skill>(u"POST"_s, u"/skills/"_s + pathSegment(id) + u"/revisions"_s, {},
                                      ReviseSkillBody{expectedRevision, std::move(definition)}, true, false,
                                      std::move(cancel));
}

QCoro::Task<Skill> SkillsMemoryEndpoints::archiveSkill(QString id, CancelToken cancel)
{
    return m_pipeline->request<Skill>(u"POST"_s, u"/skills/"_s + pathSegment(id) + u"/archive"_s, {}, NoBody{}, true,
                                      true, std::move(cancel));
}

QCoro::Task<QList<KovSkillAssignment>> SkillsMemoryEndpoints::kovSkills(QString kovId, CancelToken cancel)
{
    const SkillAssignmentsResponse response = co_await m_pipeline->request<SkillAssignmentsResponse>(
        u"GET"_s, u"/kovs/"_s + pathSegment(kovId) + u"/skills"_s, {}, NoBody{}, true, true, std::move(cancel));
    co_return response.assignments;
}

QCoro::Task<KovSkillAssignment> SkillsMemoryEndpoints::assignSkill(QString kovId, QString skillId, CancelToken cancel)
{
    return m_pipeline->request<KovSkillAssignment>(
        u"PUT"_s, u"/kovs/"_s + pathSegment(kovId) + u"/skills/"_s + pathSegment(skillId), {}, NoBody{}, true, true,
        std::move(cancel));
}

QCoro::Task<> SkillsMemoryEndpoints::unassignSkill(QString kovId, QString skillId, CancelToken cancel)
{
    APIRequest call;
    call.method = u"DELETE"_s;
    call.path = u"/kovs/"_s + pathSegment(kovId) + u"/skills/"_s + pathSegment(skillId);
    return m_pipeline->requestNoContent(std::move(call), std::move(cancel));
}

QCoro::Task<KovMemory> SkillsMemoryEndpoints::kovMemory(QString kovId, CancelToken cancel)
{
    return m_pipeline->request<KovMemory>(u"GET"_s, u"/kovs/"_s + pathSegment(kovId) + u"/memory"_s, {}, NoBody{}, true,
                                          true, std::move(cancel));
}

QCoro::Task<bool> SkillsMemoryEndpoints::setMemoryEnabled(QString kovId, bool enabled, CancelToken cancel)
{
    const MemoryEnabled response =
        co_await m_pipeline->request<MemoryEnabled>(u"PUT"_s, u"/kovs/"_s + pathSegment(kovId) + u"/memory/settings"_s,
                                                    {}, EnabledBody{enabled}, true, true, std::move(cancel));
    co_return response.enabled;
}

QCoro::Task<MemoryRecord> SkillsMemoryEndpoints::createMemory(QString operationId, std::optional<QString> kovId,
                                                              MemoryScope scope, QString content,
                                                              std::optional<QString> sourceMessageId,
                                                              std::optional<QString> sourceRunId,
                                                              std::optional<QDateTime> expiresAt, CancelToken cancel)
{
    return m_pipeline->request<MemoryRecord>(u"POST"_s, u"/memory"_s, {},
                                             CreateMemoryBody{std::move(operationId), std::move(kovId), scope,
                                                              std::move(content), std::move(sourceMessageId),
                                                              std::move(sourceRunId), std::move(expiresAt)},
                                             true, true, std::move(cancel));
}

QCoro::Task<MemoryRecord> SkillsMemoryEndpoints::updateMemory(QString id, qint64 expectedVersion,
                                                              std::optional<QString> content,
                                                              std::optional<QDateTime> expiresAt, CancelToken cancel)
{
    APIRequest call;
    call.method = u"PATCH"_s;
    call.path = u"/memory/"_s + pathSegment(id);
    call.body = Coding::encodeBytes(UpdateMemoryBody{expectedVersion, std::move(content), std::move(expiresAt)});
    // A versioned write is sent once: a repeat after a lost answer would only meet its own new version.
    call.retry = false;
    const APIAnswer answer = co_await m_pipeline->exchange(std::move(call), std::move(cancel));
    const HTTPResponse &response = answer.response;
    if (response.isSuccess())
        co_return RequestPipeline::decode<MemoryRecord>(response.body);
    if (std::optional<MemoryConflictError> conflict = memoryConflictMapper(response.body, response.status))
        throw *std::move(conflict);
    throw RequestPipeline::mapError(response.body, response.status, response.headers);
}

QCoro::Task<> SkillsMemoryEndpoints::deleteMemory(QString id, CancelToken cancel)
{
    APIRequest call;
    call.method = u"DELETE"_s;
    call.path = u"/memory/"_s + pathSegment(id);
    return m_pipeline->requestNoContent(std::move(call), std::move(cancel));
}

QCoro::Task<QList<MemoryConflict>> SkillsMemoryEndpoints::memoryConflicts(std::optional<QString> kovId,
                                                                          CancelToken cancel)
{
    QList<QueryItem> query;
    if (kovId) // an empty id is still an id and is sent
        query.append({u"kovId"_s, *kovId});
    const MemoryConflictsResponse response = co_await m_pipeline->request<MemoryConflictsResponse>(
        u"GET"_s, u"/memory/conflicts"_s, std::move(query), NoBody{}, true, true, std::move(cancel));
    co_return response.conflicts;
}

QCoro::Task<RunContextSnapshot> SkillsMemoryEndpoints::runContext(QString runId, CancelToken cancel)
{
    return m_pipeline->request<RunContextSnapshot>(u"GET"_s, u"/runs/"_s + pathSegment(runId) + u"/context"_s, {},
                                                   NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<Proposal> SkillsMemoryEndpoints::proposal(QString id, CancelToken cancel)
{
    return m_pipeline->request<Proposal>(u"GET"_s, u"/proposals/"_s + pathSegment(id), {}, NoBody{}, true, true,
                                         std::move(cancel));
}

QCoro::Task<Proposal> SkillsMemoryEndpoints::dismissProposal(QString id, CancelToken cancel)
{
    return m_pipeline->request<Proposal>(u"POST"_s, u"/proposals/"_s + pathSegment(id) + u"/dismiss"_s, {}, NoBody{},
                                         true, true, std::move(cancel));
}

std::optional<MemoryConflictError> SkillsMemoryEndpoints::memoryConflictMapper(const QByteArray &body, int status)
{
    if (status != 409)
        return std::nullopt;
    MemoryConflictError conflict;
    try {
        conflict.current = Coding::decodeBytes<MemoryConflictBody>(body).current;
    } catch (const DecodingError &) {
        // Not JSON, or no record that reads: still a conflict, only without the service's copy.
    }
    return conflict;
}

} // namespace kov

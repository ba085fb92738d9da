#include "fakeworkspaceapi.h"

#include <QJsonArray>

namespace kov::test {

FakeWorkspaceAPI::~FakeWorkspaceAPI() = default;

QCoro::Task<QList<KovGroup>> FakeWorkspaceAPI::groups(bool includeArchived, CancelToken cancel)
{
    return reply<QList<KovGroup>>(QStringLiteral("groups"), {{QStringLiteral("includeArchived"), includeArchived}},
                                  cancel);
}

QCoro::Task<ReadState> FakeWorkspaceAPI::markRead(QString conversationId, qint64 sequence, CancelToken cancel)
{
    return reply<ReadState>(
        QStringLiteral("markRead"),
        {{QStringLiteral("conversationId"), conversationId}, {QStringLiteral("sequence"), sequence}}, cancel);
}

QCoro::Task<> FakeWorkspaceAPI::deleteGroup(QString id, bool permanent, CancelToken cancel)
{
    return replyNothing(QStringLiteral("deleteGroup"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("permanent"), permanent}}, cancel);
}

QCoro::Task<KovGroup> FakeWorkspaceAPI::stopGroup(QString id, CancelToken cancel)
{
    return reply<KovGroup>(QStringLiteral("stopGroup"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<KovGroup> FakeWorkspaceAPI::createGroup(QString operationId, QString name, QList<QString> memberKovIds,
                                                    QString leadKovId, CancelToken cancel)
{
    QJsonArray members;
    for (const QString &id : memberKovIds)
        members.append(id);
    return reply<KovGroup>(QStringLiteral("createGroup"),
                           {{QStringLiteral("operationId"), operationId},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("memberKovIds"), members},
                            {QStringLiteral("leadKovId"), leadKovId}},
                           cancel);
}

QCoro::Task<KovGroup> FakeWorkspaceAPI::group(QString id, CancelToken cancel)
{
    return reply<KovGroup>(QStringLiteral("group"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<KovGroup> FakeWorkspaceAPI::restoreGroup(QString id, CancelToken cancel)
{
    return reply<KovGroup>(QStringLiteral("restoreGroup"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<QList<Connection>> FakeWorkspaceAPI::connections(CancelToken cancel)
{
    return reply<QList<Connection>>(QStringLiteral("connections"), {}, cancel);
}

QCoro::Task<ConnectionStart> FakeWorkspaceAPI::startGitHubConnection(QString operationId, QString returnScheme,
                                                                     CancelToken cancel)
{
    return reply<ConnectionStart>(
        QStringLiteral("startGitHubConnection"),
        {{QStringLiteral("operationId"), operationId}, {QStringLiteral("returnScheme"), returnScheme}}, cancel);
}

QCoro::Task<Connection> FakeWorkspaceAPI::completeGitHubConnection(QString code, QString state, CancelToken cancel)
{
    return reply<Connection>(QStringLiteral("completeGitHubConnection"),
                             {{QStringLiteral("code"), code}, {QStringLiteral("state"), state}}, cancel);
}

QCoro::Task<> FakeWorkspaceAPI::disconnect(QString connectionId, CancelToken cancel)
{
    return replyNothing(QStringLiteral("disconnect"), {{QStringLiteral("connectionId"), connectionId}}, cancel);
}

QCoro::Task<QList<Repository>> FakeWorkspaceAPI::repositories(QString connectionId, CancelToken cancel)
{
    return reply<QList<Repository>>(QStringLiteral("repositories"), {{QStringLiteral("connectionId"), connectionId}},
                                    cancel);
}

QCoro::Task<QList<KovConnectionGrant>> FakeWorkspaceAPI::kovGrants(QString kovId, CancelToken cancel)
{
    return reply<QList<KovConnectionGrant>>(QStringLiteral("kovGrants"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<KovConnectionGrant> FakeWorkspaceAPI::setGrant(QString kovId, QString connectionId,
                                                           QList<QString> repositories, QList<QString> operations,
                                                           CancelToken cancel)
{
    return reply<KovConnectionGrant>(QStringLiteral("setGrant"),
                                     {{QStringLiteral("kovId"), kovId},
                                      {QStringLiteral("connectionId"), connectionId},
                                      {QStringLiteral("repositories"), arg(repositories)},
                                      {QStringLiteral("operations"), arg(operations)}},
                                     cancel);
}

QCoro::Task<> FakeWorkspaceAPI::removeGrant(QString kovId, QString connectionId, CancelToken cancel)
{
    return replyNothing(QStringLiteral("removeGrant"),
                        {{QStringLiteral("kovId"), kovId}, {QStringLiteral("connectionId"), connectionId}}, cancel);
}

QCoro::Task<ConnectionAccess> FakeWorkspaceAPI::connectionAccess(QString kovId, CancelToken cancel)
{
    return reply<ConnectionAccess>(QStringLiteral("connectionAccess"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<ConnectionAccess> FakeWorkspaceAPI::setConnectionAccess(QString kovId, ConnectionAccessMode mode,
                                                                    CancelToken cancel)
{
    return reply<ConnectionAccess>(QStringLiteral("setConnectionAccess"),
                                   {{QStringLiteral("kovId"), kovId}, {QStringLiteral("mode"), arg(mode)}}, cancel);
}

QCoro::Task<DelegationSettings> FakeWorkspaceAPI::delegationSettings(QString kovId, CancelToken cancel)
{
    return reply<DelegationSettings>(QStringLiteral("delegationSettings"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<DelegationSettings> FakeWorkspaceAPI::setDelegationSettings(QString kovId, bool enabled,
                                                                        RecipientMode recipientMode,
                                                                        QList<QString> allowedRecipientKovIds,
                                                                        CancelToken cancel)
{
    return reply<DelegationSettings>(QStringLiteral("setDelegationSettings"),
                                     {{QStringLiteral("kovId"), kovId},
                                      {QStringLiteral("enabled"), enabled},
                                      {QStringLiteral("recipientMode"), arg(recipientMode)},
                                      {QStringLiteral("allowedRecipientKovIds"), arg(allowedRecipientKovIds)}},
                                     cancel);
}

QCoro::Task<TaskTree> FakeWorkspaceAPI::taskTree(QString runId, CancelToken cancel)
{
    return reply<TaskTree>(QStringLiteral("taskTree"), {{QStringLiteral("runId"), runId}}, cancel);
}

QCoro::Task<Delegation> FakeWorkspaceAPI::task(QString id, CancelToken cancel)
{
    return reply<Delegation>(QStringLiteral("task"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<MessagesPage> FakeWorkspaceAPI::taskMessages(QString taskId, std::optional<qint64> before,
                                                         CancelToken cancel)
{
    return reply<MessagesPage>(
        QStringLiteral("taskMessages"),
        {{QStringLiteral("taskId"), taskId}, {QStringLiteral("before"), before ? QJsonValue(*before) : QJsonValue()}},
        cancel);
}

QCoro::Task<TaskTree> FakeWorkspaceAPI::cancelTree(QString runId, CancelToken cancel)
{
    return reply<TaskTree>(QStringLiteral("cancelTree"), {{QStringLiteral("runId"), runId}}, cancel);
}

QCoro::Task<McpDirectory> FakeWorkspaceAPI::mcpDirectory(CancelToken cancel)
{
    return reply<McpDirectory>(QStringLiteral("mcpDirectory"), {}, cancel);
}

QCoro::Task<QList<McpConnection>> FakeWorkspaceAPI::mcpConnections(CancelToken cancel)
{
    return reply<QList<McpConnection>>(QStringLiteral("mcpConnections"), {}, cancel);
}

QCoro::Task<QList<Routine>> FakeWorkspaceAPI::routines(QString kovId, CancelToken cancel)
{
    return reply<QList<Routine>>(QStringLiteral("routines"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<SchedulePreview> FakeWorkspaceAPI::previewSchedule(Schedule schedule, CancelToken cancel)
{
    return reply<SchedulePreview>(QStringLiteral("previewSchedule"), {{QStringLiteral("timezone"), schedule.timezone}},
                                  cancel);
}

QCoro::Task<Routine> FakeWorkspaceAPI::createRoutine(QString kovId, QString operationId, RoutineDefinition definition,
                                                     CancelToken cancel)
{
    return reply<Routine>(QStringLiteral("createRoutine"),
                          {{QStringLiteral("kovId"), kovId},
                           {QStringLiteral("operationId"), operationId},
                           {QStringLiteral("name"), definition.name}},
                          cancel);
}

QCoro::Task<McpConnection> FakeWorkspaceAPI::createMcpConnection(QString operationId,
                                                                 std::optional<QString> directoryId,
                                                                 std::optional<QString> url,
                                                                 std::optional<QString> displayName, CancelToken cancel)
{
    return reply<McpConnection>(
        QStringLiteral("createMcpConnection"),
        {{QStringLiteral("operationId"), operationId},
         {QStringLiteral("directoryId"), directoryId ? QJsonValue(*directoryId) : QJsonValue()},
         {QStringLiteral("url"), url ? QJsonValue(*url) : QJsonValue()},
         {QStringLiteral("displayName"), displayName ? QJsonValue(*displayName) : QJsonValue()}},
        cancel);
}

QCoro::Task<ConnectionStart> FakeWorkspaceAPI::startMcpAuth(QString connectionId, QString returnScheme,
                                                            CancelToken cancel)
{
    return reply<ConnectionStart>(
        QStringLiteral("startMcpAuth"),
        {{QStringLiteral("connectionId"), connectionId}, {QStringLiteral("returnScheme"), returnScheme}}, cancel);
}

QCoro::Task<McpConnection> FakeWorkspaceAPI::setMcpApiKey(QString connectionId, QString headerName, QString value,
                                                          CancelToken cancel)
{
    return reply<McpConnection>(QStringLiteral("setMcpApiKey"),
                                {{QStringLiteral("connectionId"), connectionId},
                                 {QStringLiteral("headerName"), headerName},
                                 {QStringLiteral("value"), value}},
                                cancel);
}

QCoro::Task<McpConnection> FakeWorkspaceAPI::mcpConnection(QString id, CancelToken cancel)
{
    return reply<McpConnection>(QStringLiteral("mcpConnection"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<QList<KovMcpGrant>> FakeWorkspaceAPI::kovMcpGrants(QString kovId, CancelToken cancel)
{
    return reply<QList<KovMcpGrant>>(QStringLiteral("kovMcpGrants"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<KovMcpGrant> FakeWorkspaceAPI::setKovMcpGrant(QString kovId, QString connectionId,
                                                          QList<McpGrantToolRequest> tools, CancelToken cancel)
{
    return reply<KovMcpGrant>(QStringLiteral("setKovMcpGrant"),
                              {{QStringLiteral("kovId"), kovId},
                               {QStringLiteral("connectionId"), connectionId},
                               {QStringLiteral("tools"), arg(tools)}},
                              cancel);
}

QCoro::Task<Routine> FakeWorkspaceAPI::updateRoutine(QString id, qint64 expectedRevision, RoutineDefinition definition,
                                                     CancelToken cancel)
{
    return reply<Routine>(QStringLiteral("updateRoutine"),
                          {{QStringLiteral("id"), id},
                           {QStringLiteral("expectedRevision"), expectedRevision},
                           {QStringLiteral("name"), definition.name}},
                          cancel);
}

QCoro::Task<ActivityPage> FakeWorkspaceAPI::activity(std::optional<QString> before, CancelToken cancel)
{
    return reply<ActivityPage>(QStringLiteral("activity"),
                               {{QStringLiteral("before"), before ? QJsonValue(*before) : QJsonValue()}}, cancel);
}

QCoro::Task<ActivityItem> FakeWorkspaceAPI::activityItem(QString id, CancelToken cancel)
{
    return reply<ActivityItem>(QStringLiteral("activityItem"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<ActivityItem> FakeWorkspaceAPI::markActivityRead(QString id, CancelToken cancel)
{
    return reply<ActivityItem>(QStringLiteral("markActivityRead"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Budget> FakeWorkspaceAPI::budget(CancelToken cancel)
{
    return reply<Budget>(QStringLiteral("budget"), {}, cancel);
}

QCoro::Task<Budget> FakeWorkspaceAPI::setBudget(qint64 dailySpendCeilingTokens, CancelToken cancel)
{
    return reply<Budget>(QStringLiteral("setBudget"),
                         {{QStringLiteral("dailySpendCeilingTokens"), dailySpendCeilingTokens}}, cancel);
}

QCoro::Task<Approval> FakeWorkspaceAPI::approval(QString id, CancelToken cancel)
{
    return reply<Approval>(QStringLiteral("approval"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<QList<Approval>> FakeWorkspaceAPI::pendingApprovals(CancelToken cancel)
{
    return reply<QList<Approval>>(QStringLiteral("pendingApprovals"), {}, cancel);
}

QCoro::Task<FileList> FakeWorkspaceAPI::listFiles(std::optional<QString> cursor, CancelToken cancel)
{
    return reply<FileList>(QStringLiteral("listFiles"),
                           {{QStringLiteral("cursor"), cursor ? QJsonValue(*cursor) : QJsonValue()}}, cancel);
}

QCoro::Task<FilePreview> FakeWorkspaceAPI::preview(QString fileId, CancelToken cancel)
{
    return reply<FilePreview>(QStringLiteral("preview"), {{QStringLiteral("fileId"), fileId}}, cancel);
}

QCoro::Task<QList<File>> FakeWorkspaceAPI::kovFiles(QString kovId, CancelToken cancel)
{
    return reply<QList<File>>(QStringLiteral("kovFiles"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<> FakeWorkspaceAPI::grantFile(QString kovId, QString fileId, CancelToken cancel)
{
    return replyNothing(QStringLiteral("grantFile"),
                        {{QStringLiteral("kovId"), kovId}, {QStringLiteral("fileId"), fileId}}, cancel);
}

QCoro::Task<ModelCatalog> FakeWorkspaceAPI::models(CancelToken cancel)
{
    return reply<ModelCatalog>(QStringLiteral("models"), {}, cancel);
}

QCoro::Task<UsageSummary> FakeWorkspaceAPI::usage(UsagePeriodChoice period, CancelToken cancel)
{
    return reply<UsageSummary>(QStringLiteral("usage"), {{QStringLiteral("period"), arg(period)}}, cancel);
}

QCoro::Task<QList<Skill>> FakeWorkspaceAPI::skills(bool includeArchived, CancelToken cancel)
{
    return reply<QList<Skill>>(QStringLiteral("skills"), {{QStringLiteral("includeArchived"), includeArchived}},
                               cancel);
}

QCoro::Task<Skill> FakeWorkspaceAPI::skill(QString id, CancelToken cancel)
{
    return reply<Skill>(QStringLiteral("skill"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Skill> FakeWorkspaceAPI::createSkill(QString operationId, SkillDefinition definition,
                                                 std::optional<QString> sourceRunId, CancelToken cancel)
{
    return reply<Skill>(QStringLiteral("createSkill"),
                        {{QStringLiteral("operationId"), operationId},
                         {QStringLiteral("definition"), arg(definition)},
                         {QStringLiteral("sourceRunId"), optionalArg(sourceRunId)}},
                        cancel);
}

QCoro::Task<SkillRevision> FakeWorkspaceAPI::skillRevision(QString skillId, qint64 revision, CancelToken cancel)
{
    return reply<SkillRevision>(QStringLiteral("skillRevision"),
                                {{QStringLiteral("skillId"), skillId}, {QStringLiteral("revision"), revision}}, cancel);
}

QCoro::Task<QList<KovSkillAssignment>> FakeWorkspaceAPI::kovSkills(QString kovId, CancelToken cancel)
{
    return reply<QList<KovSkillAssignment>>(QStringLiteral("kovSkills"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<KovMemory> FakeWorkspaceAPI::kovMemory(QString kovId, CancelToken cancel)
{
    return reply<KovMemory>(QStringLiteral("kovMemory"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<MemoryRecord> FakeWorkspaceAPI::updateMemory(QString id, qint64 expectedVersion,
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

QCoro::Task<QList<MemoryConflict>> FakeWorkspaceAPI::memoryConflicts(std::optional<QString> kovId, CancelToken cancel)
{
    return reply<QList<MemoryConflict>>(QStringLiteral("memoryConflicts"),
                                        {{QStringLiteral("kovId"), kovId ? QJsonValue(*kovId) : QJsonValue()}}, cancel);
}

QCoro::Task<Routine> FakeWorkspaceAPI::routine(QString id, CancelToken cancel)
{
    return reply<Routine>(QStringLiteral("routine"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<OccurrencePage> FakeWorkspaceAPI::occurrences(QString routineId, std::optional<QString> before,
                                                          CancelToken cancel)
{
    return reply<OccurrencePage>(
        QStringLiteral("occurrences"),
        {{QStringLiteral("routineId"), routineId}, {QStringLiteral("before"), optionalArg(before)}}, cancel);
}

QCoro::Task<Occurrence> FakeWorkspaceAPI::testRoutine(QString id, QString operationId, CancelToken cancel)
{
    return reply<Occurrence>(QStringLiteral("testRoutine"),
                             {{QStringLiteral("id"), id}, {QStringLiteral("operationId"), operationId}}, cancel);
}

QCoro::Task<Approval> FakeWorkspaceAPI::updateDraft(QString approvalId, qint64 expectedVersion,
                                                    QMap<QString, JSONValue> inputs, CancelToken cancel)
{
    return reply<Approval>(QStringLiteral("updateDraft"),
                           {{QStringLiteral("approvalId"), approvalId},
                            {QStringLiteral("expectedVersion"), expectedVersion},
                            {QStringLiteral("inputs"), arg(inputs)}},
                           cancel);
}

QCoro::Task<Approval> FakeWorkspaceAPI::decide(QString approvalId, qint64 expectedVersion, ApprovalDecision decision,
                                               QString operationId, CancelToken cancel)
{
    return reply<Approval>(QStringLiteral("decide"),
                           {{QStringLiteral("approvalId"), approvalId},
                            {QStringLiteral("expectedVersion"), expectedVersion},
                            {QStringLiteral("decision"), arg(decision)},
                            {QStringLiteral("operationId"), operationId}},
                           cancel);
}

QCoro::Task<Action> FakeWorkspaceAPI::action(QString id, CancelToken cancel)
{
    return reply<Action>(QStringLiteral("action"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Action> FakeWorkspaceAPI::reconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                                std::optional<QString> url, CancelToken cancel)
{
    return reply<Action>(QStringLiteral("reconcile"),
                         {{QStringLiteral("actionId"), actionId},
                          {QStringLiteral("resolution"), optionalArg(resolution)},
                          {QStringLiteral("url"), optionalArg(url)}},
                         cancel);
}

QCoro::Task<KovSkillAssignment> FakeWorkspaceAPI::assignSkill(QString kovId, QString skillId, CancelToken cancel)
{
    return reply<KovSkillAssignment>(QStringLiteral("assignSkill"),
                                     {{QStringLiteral("kovId"), kovId}, {QStringLiteral("skillId"), skillId}}, cancel);
}

QCoro::Task<Skill> FakeWorkspaceAPI::reviseSkill(QString id, qint64 expectedRevision, SkillDefinition definition,
                                                 CancelToken cancel)
{
    return reply<Skill>(QStringLiteral("reviseSkill"),
                        {{QStringLiteral("id"), id},
                         {QStringLiteral("expectedRevision"), expectedRevision},
                         {QStringLiteral("definition"), arg(definition)}},
                        cancel);
}

QCoro::Task<> FakeWorkspaceAPI::deleteFile(QString id, CancelToken cancel)
{
    return replyNothing(QStringLiteral("deleteFile"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<DownloadLink> FakeWorkspaceAPI::downloadLink(QString fileId, CancelToken cancel)
{
    return reply<DownloadLink>(QStringLiteral("downloadLink"), {{QStringLiteral("fileId"), fileId}}, cancel);
}

QCoro::Task<UploadIntent> FakeWorkspaceAPI::createUpload(QString operationId, QString fileName, QString mediaType,
                                                         qint64 byteSize, QString sha256, CancelToken cancel)
{
    return reply<UploadIntent>(QStringLiteral("createUpload"),
                               {{QStringLiteral("operationId"), operationId},
                                {QStringLiteral("fileName"), fileName},
                                {QStringLiteral("mediaType"), mediaType},
                                {QStringLiteral("byteSize"), byteSize},
                                {QStringLiteral("sha256"), sha256}},
                               cancel);
}

QCoro::Task<> FakeWorkspaceAPI::uploadContent(QString uploadId, QString mediaType, QByteArray data, CancelToken cancel)
{
    return replyNothing(QStringLiteral("uploadContent"),
                        {{QStringLiteral("uploadId"), uploadId},
                         {QStringLiteral("mediaType"), mediaType},
                         {QStringLiteral("byteSize"), data.size()}},
                        cancel);
}

QCoro::Task<File> FakeWorkspaceAPI::finalizeUpload(QString uploadId, CancelToken cancel)
{
    return reply<File>(QStringLiteral("finalizeUpload"), {{QStringLiteral("uploadId"), uploadId}}, cancel);
}

QCoro::Task<File> FakeWorkspaceAPI::file(QString id, CancelToken cancel)
{
    return reply<File>(QStringLiteral("file"), {{QStringLiteral("id"), id}}, cancel);
}

} // namespace kov::test

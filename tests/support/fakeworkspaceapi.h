#pragma once

#include "fakekovapi.h"

namespace kov::test {

// The whole service as the app model's account sees it: the Kov family's operations (FakeKovAPI) plus the
// family operations that starting, routing and the Kov and group actions reach, all in one script and one
// call log. Operations not listed keep their defaults (they fail unsent).
class FakeWorkspaceAPI : public FakeKovAPI
{
public:
    ~FakeWorkspaceAPI() override;

    QCoro::Task<QList<KovGroup>> groups(bool includeArchived, CancelToken cancel = {}) override;
    // What an open conversation reports as read.
    QCoro::Task<ReadState> markRead(QString conversationId, qint64 sequence, CancelToken cancel = {}) override;
    QCoro::Task<> deleteGroup(QString id, bool permanent, CancelToken cancel = {}) override;
    QCoro::Task<KovGroup> stopGroup(QString id, CancelToken cancel = {}) override;
    QCoro::Task<KovGroup> createGroup(QString operationId, QString name, QList<QString> memberKovIds, QString leadKovId,
                                      CancelToken cancel = {}) override;
    QCoro::Task<KovGroup> group(QString id, CancelToken cancel = {}) override;
    QCoro::Task<KovGroup> restoreGroup(QString id, CancelToken cancel = {}) override;
    QCoro::Task<QList<Connection>> connections(CancelToken cancel = {}) override;
    // What the connections panels load and save.
    QCoro::Task<ConnectionStart> startGitHubConnection(QString operationId, QString returnScheme,
                                                       CancelToken cancel = {}) override;
    QCoro::Task<Connection> completeGitHubConnection(QString code, QString state, CancelToken cancel = {}) override;
    QCoro::Task<> disconnect(QString connectionId, CancelToken cancel = {}) override;
    QCoro::Task<QList<Repository>> repositories(QString connectionId, CancelToken cancel = {}) override;
    QCoro::Task<QList<KovConnectionGrant>> kovGrants(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<KovConnectionGrant> setGrant(QString kovId, QString connectionId, QList<QString> repositories,
                                             QList<QString> operations, CancelToken cancel = {}) override;
    QCoro::Task<> removeGrant(QString kovId, QString connectionId, CancelToken cancel = {}) override;
    QCoro::Task<ConnectionAccess> connectionAccess(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<ConnectionAccess> setConnectionAccess(QString kovId, ConnectionAccessMode mode,
                                                      CancelToken cancel = {}) override;
    QCoro::Task<DelegationSettings> delegationSettings(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<DelegationSettings> setDelegationSettings(QString kovId, bool enabled, RecipientMode recipientMode,
                                                          QList<QString> allowedRecipientKovIds,
                                                          CancelToken cancel = {}) override;
    QCoro::Task<TaskTree> taskTree(QString runId, CancelToken cancel = {}) override;
    QCoro::Task<Delegation> task(QString id, CancelToken cancel = {}) override;
    QCoro::Task<MessagesPage> taskMessages(QString taskId, std::optional<qint64> before,
                                           CancelToken cancel = {}) override;
    QCoro::Task<TaskTree> cancelTree(QString runId, CancelToken cancel = {}) override;
    QCoro::Task<McpDirectory> mcpDirectory(CancelToken cancel = {}) override;
    QCoro::Task<QList<McpConnection>> mcpConnections(CancelToken cancel = {}) override;
    // What the routine list and form load and save.
    QCoro::Task<QList<Routine>> routines(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<SchedulePreview> previewSchedule(Schedule schedule, CancelToken cancel = {}) override;
    QCoro::Task<Routine> createRoutine(QString kovId, QString operationId, RoutineDefinition definition,
                                       CancelToken cancel = {}) override;
    // What the window's MCP panels send.
    QCoro::Task<McpConnection> createMcpConnection(QString operationId, std::optional<QString> directoryId,
                                                   std::optional<QString> url, std::optional<QString> displayName,
                                                   CancelToken cancel = {}) override;
    // A server's browser sign-in, as a directory server's Connect starts it.
    QCoro::Task<ConnectionStart> startMcpAuth(QString connectionId, QString returnScheme,
                                              CancelToken cancel = {}) override;
    QCoro::Task<McpConnection> setMcpApiKey(QString connectionId, QString headerName, QString value,
                                            CancelToken cancel = {}) override;
    QCoro::Task<McpConnection> mcpConnection(QString id, CancelToken cancel = {}) override;
    QCoro::Task<QList<KovMcpGrant>> kovMcpGrants(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<KovMcpGrant> setKovMcpGrant(QString kovId, QString connectionId, QList<McpGrantToolRequest> tools,
                                            CancelToken cancel = {}) override;
    QCoro::Task<Routine> updateRoutine(QString id, qint64 expectedRevision, RoutineDefinition definition,
                                       CancelToken cancel = {}) override;
    QCoro::Task<ActivityPage> activity(std::optional<QString> before, CancelToken cancel = {}) override;
    QCoro::Task<ActivityItem> activityItem(QString id, CancelToken cancel = {}) override;
    // What the activity panel reports read, and the settings' daily spend ceiling.
    QCoro::Task<ActivityItem> markActivityRead(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Budget> budget(CancelToken cancel = {}) override;
    QCoro::Task<Budget> setBudget(qint64 dailySpendCeilingTokens, CancelToken cancel = {}) override;
    QCoro::Task<Approval> approval(QString id, CancelToken cancel = {}) override;
    QCoro::Task<QList<Approval>> pendingApprovals(CancelToken cancel = {}) override;
    // What an approval card sends.
    QCoro::Task<Approval> updateDraft(QString approvalId, qint64 expectedVersion, QMap<QString, JSONValue> inputs,
                                      CancelToken cancel = {}) override;
    QCoro::Task<Approval> decide(QString approvalId, qint64 expectedVersion, ApprovalDecision decision,
                                 QString operationId, CancelToken cancel = {}) override;
    QCoro::Task<Action> action(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Action> reconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                  std::optional<QString> url, CancelToken cancel = {}) override;
    // What the window's file, catalogue and usage panels load.
    QCoro::Task<FileList> listFiles(std::optional<QString> cursor, CancelToken cancel = {}) override;
    QCoro::Task<FilePreview> preview(QString fileId, CancelToken cancel = {}) override;
    QCoro::Task<QList<File>> kovFiles(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<> grantFile(QString kovId, QString fileId, CancelToken cancel = {}) override;
    // What a file's panels and a composer's attachments send.
    QCoro::Task<> deleteFile(QString id, CancelToken cancel = {}) override;
    QCoro::Task<DownloadLink> downloadLink(QString fileId, CancelToken cancel = {}) override;
    QCoro::Task<UploadIntent> createUpload(QString operationId, QString fileName, QString mediaType, qint64 byteSize,
                                           QString sha256, CancelToken cancel = {}) override;
    QCoro::Task<> uploadContent(QString uploadId, QString mediaType, QByteArray data, CancelToken cancel = {}) override;
    QCoro::Task<File> finalizeUpload(QString uploadId, CancelToken cancel = {}) override;
    QCoro::Task<File> file(QString id, CancelToken cancel = {}) override;
    QCoro::Task<ModelCatalog> models(CancelToken cancel = {}) override;
    QCoro::Task<UsageSummary> usage(UsagePeriodChoice period, CancelToken cancel = {}) override;
    // What the window's skill and memory panels load.
    QCoro::Task<QList<Skill>> skills(bool includeArchived, CancelToken cancel = {}) override;
    QCoro::Task<Skill> skill(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Skill> createSkill(QString operationId, SkillDefinition definition, std::optional<QString> sourceRunId,
                                   CancelToken cancel = {}) override;
    QCoro::Task<SkillRevision> skillRevision(QString skillId, qint64 revision, CancelToken cancel = {}) override;
    QCoro::Task<QList<KovSkillAssignment>> kovSkills(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<KovSkillAssignment> assignSkill(QString kovId, QString skillId, CancelToken cancel = {}) override;
    QCoro::Task<Skill> reviseSkill(QString id, qint64 expectedRevision, SkillDefinition definition,
                                   CancelToken cancel = {}) override;
    QCoro::Task<KovMemory> kovMemory(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<QList<MemoryConflict>> memoryConflicts(std::optional<QString> kovId, CancelToken cancel = {}) override;
    QCoro::Task<MemoryRecord> updateMemory(QString id, qint64 expectedVersion, std::optional<QString> content,
                                           std::optional<QDateTime> expiresAt, CancelToken cancel = {}) override;
    // What a routine's panel loads and tests.
    QCoro::Task<Routine> routine(QString id, CancelToken cancel = {}) override;
    QCoro::Task<OccurrencePage> occurrences(QString routineId, std::optional<QString> before,
                                            CancelToken cancel = {}) override;
    QCoro::Task<Occurrence> testRoutine(QString id, QString operationId, CancelToken cancel = {}) override;
};

} // namespace kov::test

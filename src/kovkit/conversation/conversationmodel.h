#pragma once

// One open conversation: a Kov's, a group's (over a Kov record made from the group) or a routine's history.
// The app model makes one per conversation id on first use and keeps it until the account stops or the Kov
// or group goes away. This holds the conversation's identity and state that the app model drives, its
// collaborating models, the draft, and the workspace hooks through which the live events of its stream
// reach the account's other models; the transcript, sending and the rest of the engine build on it.

#include "connections/approvalsmodel.h"
#include "conversation/backoff.h"
#include "conversation/readreporter.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/taskscope.h"
#include "delegation/delegationsmodel.h"
#include "files/uploadmanager.h"
#include "networking/operationid.h"
#include "records/account.h"
#include "records/activity.h"
#include "records/awareness.h"
#include "records/events.h"
#include "records/files.h"
#include "records/githubconnection.h"
#include "records/group.h"
#include "records/mcpconnection.h"
#include "records/readstate.h"
#include "records/routine.h"
#include "skills/skillcomposermodel.h"
#include "storage/accountcache.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class EventStreaming;
class KovAPI;
class SessionWatch;

class ConversationModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString conversationId READ conversationId CONSTANT)
    Q_PROPERTY(QString kovId READ kovId CONSTANT)
    Q_PROPERTY(QString kovName READ kovName NOTIFY kovNameChanged)
    Q_PROPERTY(bool isArchived READ isArchived NOTIFY isArchivedChanged)
    Q_PROPERTY(bool isGroup READ isGroup NOTIFY isGroupChanged)
    Q_PROPERTY(bool isGroupActive READ isGroupActive NOTIFY isGroupActiveChanged)
    Q_PROPERTY(bool isReadOnly READ isReadOnly NOTIFY isReadOnlyChanged)
    Q_PROPERTY(QString activeRunId READ activeRunIdText NOTIFY activeRunIdChanged)
    Q_PROPERTY(bool isRunActive READ isRunActive NOTIFY activeRunIdChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(kov::ReadReporter *reads READ reads CONSTANT)

public:
    struct Services
    {
        std::shared_ptr<KovAPI> api;
        std::shared_ptr<EventStreaming> events;
        MakeOperationId makeOperationId = &OperationID::make;
        Sleep sleep = realSleep();
        std::optional<int> maxReconnectAttempts; // none: reconnect without limit
        Backoff backoff;
        Now now = systemNow;
        // Shared collaborators; the model makes its own for each one not given.
        QPointer<UploadManager> uploads;
        QPointer<ApprovalsModel> approvals;
        QPointer<DelegationsModel> delegations;
        QPointer<SkillComposerModel> skillComposer;
        // The unauthorized hook; one of its own when not given.
        std::shared_ptr<SessionWatch> session;
    };

    // Reads the cached draft; starts no task.
    ConversationModel(Services services, const Kov &kov, AccountCache cache, QObject *parent = nullptr);
    ~ConversationModel() override;

    QString conversationId() const { return m_conversationId; }
    QString kovId() const { return m_kovId; }
    QString kovName() const { return m_kovName; }
    bool isArchived() const { return m_isArchived; }
    bool isGroup() const { return m_isGroup; }
    bool isGroupActive() const { return m_isGroupActive; }
    void setIsGroupActive(bool active);
    bool isReadOnly() const { return m_isReadOnly; }
    void setIsReadOnly(bool readOnly);

    std::optional<QString> activeRunId() const { return m_activeRunId; }
    QString activeRunIdText() const { return m_activeRunId.value_or(QString()); }
    void setActiveRunId(const std::optional<QString> &runId);
    bool isRunActive() const { return m_activeRunId.has_value(); }

    // The composer's text. Every assignment is written to the account cache (an empty one removes it).
    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);

    qint64 openUnreadCount() const { return m_openUnreadCount; }
    ReadReporter *reads() const { return m_reads; }
    UploadManager *uploads() const { return m_uploads; }
    ApprovalsModel *approvals() const { return m_approvals; }
    DelegationsModel *delegations() const { return m_delegations; }
    SkillComposerModel *skillComposer() const { return m_skillComposer; }

    // Marks the model as a group conversation; stopping it then stops the group's round through `stop`.
    void configureAsGroup(std::function<QCoro::Task<>()> stop);
    // A newer record of the same Kov (or group): name and archived state follow it; the read position and
    // the unread count known at opening only ever grow.
    void update(const Kov &kov);

    // Asks the service to stop the working run (a group's round through the group).
    QCoro::Task<> cancelRun();

    // The live events of the conversation, until stopListening(); reconnecting comes with the engine.
    void startListening(bool asReconnect);
    void stopListening();
    bool isListening() const { return m_listenTask.isRunning(); }

    // One live event. Workspace events go to the hooks; a connection change first updates the suggestions.
    void apply(const EventEnvelope &envelope);

    // Hooks the app model fills; each is called only when set.
    std::function<void(const File &)> onFileUpdated;
    std::function<void(const Connection &)> onConnectionUpdated;
    std::function<void(const McpConnection &)> onMcpConnectionUpdated;
    std::function<void(const KovGroup &)> onGroupUpdated;
    std::function<QCoro::Task<ConnectionOutcome>(ConnectionSuggestion)> connectSuggestion;
    std::function<QCoro::Task<>()> groupStop;
    std::function<void(const Routine &)> onRoutineUpdated;
    std::function<void(const Occurrence &)> onOccurrenceUpdated;
    std::function<void(const KovUnreadEvent &)> onKovUnread;
    std::function<void(const ReadState &)> onConversationRead;

Q_SIGNALS:
    void kovNameChanged();
    void isArchivedChanged();
    void isGroupChanged();
    void isGroupActiveChanged();
    void isReadOnlyChanged();
    void activeRunIdChanged();
    void draftChanged();

private:
    QCoro::Task<> listen(CancelToken cancel);
    QCoro::Task<> doCancelRun(QString runId, CancelToken cancel);

    Services m_services;
    AccountCache m_cache;
    QString m_conversationId;
    QString m_kovId;
    QString m_kovName;
    bool m_isArchived = false;
    bool m_isGroup = false;
    bool m_isGroupActive = false;
    bool m_isReadOnly = false;
    std::optional<QString> m_activeRunId;
    QString m_draft;
    qint64 m_openUnreadCount = 0;
    ReadReporter *m_reads = nullptr;
    QPointer<UploadManager> m_uploads;
    QPointer<ApprovalsModel> m_approvals;
    QPointer<DelegationsModel> m_delegations;
    QPointer<SkillComposerModel> m_skillComposer;
    TaskHandle m_listenTask;
    TaskScope m_tasks;
};

} // namespace kov

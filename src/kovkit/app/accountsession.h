#pragma once

// One signed-in account's workspace: made on sign-in, ended on sign-out, expiry or a change of account, and
// destroyed by its owner on a later turn of the event loop (never inside a model's own call). It builds the
// account's context (watch, cache, clock, queries) and, over it, the Kov list and one feature object per
// feature folder in a fixed order (a feature is one add<>() line and its property); it holds the
// conversation models made for the account, and reports a session-ending answer once. Once
// ended, nothing it started reaches the session state or the cache: its watch reports nothing more, its
// models' tasks are cancelled and its cache handle is closed.

#include "account/accountcontext.h"
#include "account/authmodel.h"
#include "account/capabilities.h"
#include "account/sessionwatch.h"
#include "core/taskscope.h"
#include "networking/workspaceevents.h"
#include "storage/accountcache.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class CacheStore;
class ConnectionsFeature;
class ConversationModel;
class DelegationFeature;
class FilesFeature;
class GroupsFeature;
class HTTPTransport;
class KovAPI;
class KovListModel;
class McpFeature;
class MemoryFeature;
class ModelChoiceFeature;
class ScheduleFeature;
class SignInMethodsModel;
class SkillsFeature;
class TempFileStore;
class UsageReportsFeature;
class WebAuthenticator;

class AccountSession : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("connections/connectionsfeature.h")
    Q_MOC_INCLUDE("delegation/delegationfeature.h")
    Q_MOC_INCLUDE("files/filesfeature.h")
    Q_MOC_INCLUDE("groups/groupsfeature.h")
    Q_MOC_INCLUDE("mcp/mcpfeature.h")
    Q_MOC_INCLUDE("memory/memoryfeature.h")
    Q_MOC_INCLUDE("modelchoice/modelchoicefeature.h")
    Q_MOC_INCLUDE("schedule/schedulefeature.h")
    Q_MOC_INCLUDE("skills/skillsfeature.h")
    Q_MOC_INCLUDE("usage/usagereportsfeature.h")
    // One property per feature.
    Q_PROPERTY(kov::GroupsFeature *groups READ groups CONSTANT)
    Q_PROPERTY(kov::FilesFeature *files READ files CONSTANT)
    Q_PROPERTY(kov::ConnectionsFeature *connections READ connections CONSTANT)
    Q_PROPERTY(kov::McpFeature *mcp READ mcp CONSTANT)
    Q_PROPERTY(kov::SkillsFeature *skills READ skills CONSTANT)
    Q_PROPERTY(kov::MemoryFeature *memory READ memory CONSTANT)
    Q_PROPERTY(kov::ScheduleFeature *schedule READ schedule CONSTANT)
    Q_PROPERTY(kov::ModelChoiceFeature *modelChoice READ modelChoice CONSTANT)
    Q_PROPERTY(kov::UsageReportsFeature *usage READ usage CONSTANT)
    Q_PROPERTY(kov::DelegationFeature *delegation READ delegation CONSTANT)

public:
    struct Services
    {
        std::shared_ptr<KovAPI> api;
        std::shared_ptr<CacheStore> cacheStore;
        std::shared_ptr<WebAuthenticator> authenticator;
        std::shared_ptr<HTTPTransport> transport;
        std::shared_ptr<TempFileStore> tempFiles;
        QString callbackScheme;
        AppCapabilities capabilities;
        Now now = systemNow;
    };

    // `onSessionEnded` runs on a later turn of the event loop, at most once, and never after end(). The
    // models ask `queries` about the workspace until the session ends, and get the empty answers after.
    AccountSession(Account account, Services services, WorkspaceQueries queries, std::function<void()> onSessionEnded,
                   QObject *parent = nullptr);
    ~AccountSession() override;

    const Account &account() const { return m_account; }
    const AccountCache &cache() const { return m_cache; }
    // The unauthorized hook of every model of this account.
    const std::shared_ptr<SessionWatch> &watch() const { return m_watch; }
    // What the open conversations' streams say about the rest of this account.
    const std::shared_ptr<WorkspaceEvents> &workspaceEvents() const { return m_workspaceEvents; }
    // What every model of this account shares.
    const AccountContext &context() const { return m_context; }
    // Work the app starts for this account; end() cancels it.
    TaskScope &tasks() { return m_tasks; }

    KovListModel *kovList() const { return m_kovList; }
    SignInMethodsModel *signInMethods() const { return m_signInMethods; }
    // The account's features.
    GroupsFeature *groups() const { return m_groups; }
    FilesFeature *files() const { return m_files; }
    ConnectionsFeature *connections() const { return m_connections; }
    McpFeature *mcp() const { return m_mcp; }
    SkillsFeature *skills() const { return m_skills; }
    MemoryFeature *memory() const { return m_memory; }
    ScheduleFeature *schedule() const { return m_schedule; }
    ModelChoiceFeature *modelChoice() const { return m_modelChoice; }
    UsageReportsFeature *usage() const { return m_usage; }
    DelegationFeature *delegation() const { return m_delegation; }

    // The conversation models made for this account, by conversation id.
    QHash<QString, QPointer<ConversationModel>> conversations;

    // Drops one conversation: its live events stop and the next request makes a new model.
    void dropConversation(const QString &conversationId);

    // The session is over, in this order: every conversation stops listening and is dropped; the account's
    // models and features stop (approval polling ends, delegated tasks are forgotten, the routine models
    // are dropped); the cache handle closes. Nothing of it reports any more. The owner destroys it later.
    void end();
    bool hasEnded() const { return m_watch->hasEnded(); }

private:
    // Makes a feature over the account's context and has end() stop it; one line per feature.
    template <class Feature>
    Feature *add(typename Feature::Services services);

    Account m_account;
    std::shared_ptr<SessionWatch> m_watch;
    std::shared_ptr<WorkspaceEvents> m_workspaceEvents = std::make_shared<WorkspaceEvents>();
    AccountCache m_cache;
    AccountContext m_context;
    TaskScope m_tasks;
    // The features, stopped by end() in the order they were added.
    QList<std::function<void()>> m_stopFeatures;
    // Children, built in this order.
    KovListModel *m_kovList = nullptr;
    GroupsFeature *m_groups = nullptr;
    FilesFeature *m_files = nullptr;
    ConnectionsFeature *m_connections = nullptr;
    McpFeature *m_mcp = nullptr;
    SkillsFeature *m_skills = nullptr;
    MemoryFeature *m_memory = nullptr;
    ScheduleFeature *m_schedule = nullptr;
    ModelChoiceFeature *m_modelChoice = nullptr;
    UsageReportsFeature *m_usage = nullptr;
    DelegationFeature *m_delegation = nullptr;
    SignInMethodsModel *m_signInMethods = nullptr;
};

} // namespace kov

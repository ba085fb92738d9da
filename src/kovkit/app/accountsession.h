#pragma once

// One signed-in account's workspace: made on sign-in, ended on sign-out, expiry or a change of account, and
// destroyed by its owner on a later turn of the event loop (never inside a model's own call). It builds the
// account's context (watch, cache, clock, queries) and, over it, the Kov list and one feature object per
// feature folder in a fixed order (a feature is one KOVS_ACCOUNT_FEATURE line below and its add<>() line in
// the constructor); it holds the conversation models made for the account (within a bound), runs the account's first
// load (no screen needs to be shown for it), and reports a session-ending answer once. Once ended, nothing it started
// reaches the session state or the cache: its watch reports nothing more, its models' tasks are cancelled and its cache
// handle is closed.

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
#include <QStringList>

#include <functional>
#include <memory>

namespace kov {

class CacheStore;
class ConversationModel;
class EventStreaming;
class HTTPTransport;
class KovAPI;
class KovListModel;
class SignInMethodsModel;
class TempFileStore;
class WebAuthenticator;

// One account feature as C++ and QML reach it: the constant property `app.session.<name>` (moc includes the
// feature's header for its type), its accessor and its member, which the constructor's add<>() line fills.
// `class Type` names the feature in this namespace, as a forward declaration would; the class goes on private.
// clang-format off
#define KOVS_ACCOUNT_FEATURE(Type, name, header)             \
    Q_MOC_INCLUDE(header)                                   \
    Q_PROPERTY(kov::Type *name READ name CONSTANT FINAL)    \
public:                                                     \
    class Type *name() const { return m_##name; }           \
private:                                                    \
    class Type *m_##name = nullptr;
// clang-format on

class AccountSession : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("account/signinmethodsmodel.h")
    Q_MOC_INCLUDE("app/kovlistmodel.h")
    Q_PROPERTY(kov::KovListModel *kovList READ kovList CONSTANT FINAL)
    Q_PROPERTY(kov::SignInMethodsModel *signInMethods READ signInMethods CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<KovAPI> api;
        std::shared_ptr<CacheStore> cacheStore;
        // The live events every conversation of the account listens to.
        std::shared_ptr<EventStreaming> events;
        std::shared_ptr<WebAuthenticator> authenticator;
        std::shared_ptr<HTTPTransport> transport;
        std::shared_ptr<TempFileStore> tempFiles;
        QString callbackScheme;
        AppCapabilities capabilities;
        Now now = systemNow;
        // Every wait of the account's models; tests give a fake clock's.
        Sleep sleep = realSleep();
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

    // The conversation models made for this account, by conversation id.
    QHash<QString, QPointer<ConversationModel>> conversations;

    // Drops one conversation: its live events stop and the next request makes a new model.
    void dropConversation(const QString &conversationId);

    // A conversation left whole is what reopening it at once needs (its rows, and the replies' readings and lines
    // that go with the model), a few megabytes for a reply of one; the cache holds its last messages for a model
    // made again, and its lines stay kept (ReplyLines). So of the conversations opened, the models of the
    // `keptConversations` opened last are kept, and of the others only those that cannot go yet
    // (ConversationModel::canBeLetGo: shown, listening, a reply or a message on its way, an attachment); those go
    // at a later opening once they can.
    static constexpr int keptConversations = 3;
    // The conversation was asked for by a screen: it is the one opened last, and those beyond the bound go.
    void conversationOpened(const QString &conversationId);

    // The account's first load, whoever shows it: the Kovs, then the approvals that wait, the groups made of
    // those Kovs and the activity feed, one after the other; then the approvals are asked again every
    // ApprovalsModel::reloadInterval until the session ends. A failed step shows on its own model and the
    // next goes on. Only the first call does anything.
    void start();

    // The session is over, in this order: every conversation stops listening and is dropped; the account's
    // models and features stop (approval polling ends, delegated tasks are forgotten, the routine models
    // are dropped); the cache handle closes. Nothing of it reports any more. The owner destroys it later.
    void end();
    bool hasEnded() const { return m_watch->hasEnded(); }

private:
    // Makes a feature over the account's context and has end() stop it; one line per feature.
    template <class Feature>
    Feature *add(typename Feature::Services services);
    QCoro::Task<> loadAccount(CancelToken cancel);

    Account m_account;
    std::shared_ptr<SessionWatch> m_watch;
    std::shared_ptr<WorkspaceEvents> m_workspaceEvents = std::make_shared<WorkspaceEvents>();
    AccountCache m_cache;
    AccountContext m_context;
    TaskScope m_tasks;
    bool m_started = false;
    // The conversations asked for, the one opened last at the end.
    QStringList m_opened;
    // The features, stopped by end() in the order they were added.
    QList<std::function<void()>> m_stopFeatures;
    // Children, built in this order.
    KovListModel *m_kovList = nullptr;
    SignInMethodsModel *m_signInMethods = nullptr;

    // The account's features, one line each, in the order the constructor adds them.
    KOVS_ACCOUNT_FEATURE(GroupsFeature, groups, "groups/groupsfeature.h")
    KOVS_ACCOUNT_FEATURE(FilesFeature, files, "files/filesfeature.h")
    KOVS_ACCOUNT_FEATURE(ConnectionsFeature, connections, "connections/connectionsfeature.h")
    KOVS_ACCOUNT_FEATURE(McpFeature, mcp, "mcp/mcpfeature.h")
    KOVS_ACCOUNT_FEATURE(SkillsFeature, skills, "skills/skillsfeature.h")
    KOVS_ACCOUNT_FEATURE(MemoryFeature, memory, "memory/memoryfeature.h")
    KOVS_ACCOUNT_FEATURE(ScheduleFeature, schedule, "schedule/schedulefeature.h")
    KOVS_ACCOUNT_FEATURE(ModelChoiceFeature, modelChoice, "modelchoice/modelchoicefeature.h")
    KOVS_ACCOUNT_FEATURE(UsageReportsFeature, usage, "usage/usagereportsfeature.h")
    KOVS_ACCOUNT_FEATURE(DelegationFeature, delegation, "delegation/delegationfeature.h")
    KOVS_ACCOUNT_FEATURE(KovsFeature, kovs, "app/kovsfeature.h")
};

} // namespace kov

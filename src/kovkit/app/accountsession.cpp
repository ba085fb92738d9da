#include "app/accountsession.h"

#include "account/signinmethodsmodel.h"
#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "conversation/conversationmodel.h"
#include "delegation/delegationfeature.h"
#include "delegation/delegationsmodel.h"
#include "files/filesfeature.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "mcp/mcpfeature.h"
#include "memory/memoryfeature.h"
#include "modelchoice/modelchoicefeature.h"
#include "networking/api/kovapi.h"
#include "records/modelcatalog.h"
#include "schedule/activitymodel.h"
#include "schedule/schedulefeature.h"
#include "skills/skillsfeature.h"
#include "usage/usagereportsfeature.h"

namespace kov {

AccountSession::AccountSession(Account account, Services services, WorkspaceQueries queries,
                               std::function<void()> onSessionEnded, QObject *parent)
    : QObject(parent)
    , m_account(std::move(account))
    , m_watch(std::make_shared<SessionWatch>(std::move(onSessionEnded)))
    , m_cache(m_account.userId, services.cacheStore)
{
    m_context.session = m_watch;
    m_context.cache = m_cache;
    m_context.now = services.now;
    m_context.sleep = services.sleep;
    m_context.events = m_workspaceEvents.get();
    // A model a screen keeps may ask after the session ended: the cancelled token answers then.
    m_context.queries.isViewing = [ask = std::move(queries.isViewing), alive = m_tasks.token()](const QString &id) {
        return !alive.isCancelled() && ask && ask(id);
    };
    m_context.queries.kovName = [ask = std::move(queries.kovName),
                                 alive = m_tasks.token()](const QString &kovId) -> std::optional<QString> {
        if (alive.isCancelled() || !ask)
            return std::nullopt;
        return ask(kovId);
    };

    const std::shared_ptr<KovAPI> &api = services.api;

    m_kovList = new KovListModel(m_context, {api}, this);
    // What the conversations' streams say of unread replies and what was read, for the Kovs' rows.
    connect(m_workspaceEvents.get(), &WorkspaceEvents::kovUnread, m_kovList,
            [list = m_kovList](const KovUnreadEvent &event) { list->apply(event); });
    connect(m_workspaceEvents.get(), &WorkspaceEvents::conversationRead, m_kovList,
            [list = m_kovList](const ReadState &state) { list->apply(state); });

    // The list is asked afresh on every use, and answers nothing once the account has ended.
    m_context.queries.kovs = [list = m_kovList, alive = m_tasks.token()] {
        return alive.isCancelled() ? QList<Kov>() : list->kovs();
    };

    m_groups = add<GroupsFeature>({api});
    m_files = add<FilesFeature>({api, services.tempFiles});
    m_connections = add<ConnectionsFeature>({api, api, api, services.authenticator, services.callbackScheme});
    m_mcp = add<McpFeature>({api, services.authenticator, services.callbackScheme});
    m_skills = add<SkillsFeature>({api});
    m_memory = add<MemoryFeature>({api});
    m_schedule = add<ScheduleFeature>({api, api, api, api, api});
    m_modelChoice = add<ModelChoiceFeature>({api});
    // A usage screen may outlive the catalogue; names then fall back to the short form of the id.
    m_usage =
        add<UsageReportsFeature>({api, [catalog = QPointer<ModelChoiceFeature>(m_modelChoice)](const QString &modelId) {
                                      return catalog ? catalog->displayName(modelId) : ModelNames::shortName(modelId);
                                  }});
    // A task's detail shows the approvals its own run or conversation raised, and names granted MCP servers
    // from the account's connections; both models are children, and may be gone when asked late.
    DelegationFeature::Services delegation{api, api, {}, {}, {}};
    delegation.pendingApprovals = [approvals =
                                       QPointer<ApprovalsModel>(m_connections->approvals())](const Delegation &task) {
        QList<Approval> found;
        if (!approvals)
            return found;
        for (const Approval &approval : approvals->pending()) {
            if ((task.childRunId && approval.runId == *task.childRunId) ||
                (task.childConversationId && approval.conversationId == *task.childConversationId))
                found.append(approval);
        }
        return found;
    };
    delegation.mcpServerName = [mcp = QPointer<McpConnectionsModel>(m_mcp->connections())](const QString &id) {
        std::optional<QString> name;
        if (mcp) {
            for (const McpConnection &connection : mcp->connections())
                if (connection.id == id)
                    name = connection.displayName;
        }
        return name;
    };
    delegation.mcpTool = [mcp = QPointer<McpConnectionsModel>(m_mcp->connections())](const QString &connectionId,
                                                                                     const QString &tool) {
        return mcp ? mcp->tool(connectionId, tool) : std::nullopt;
    };
    m_delegation = add<DelegationFeature>(std::move(delegation));
    // Last: the Kovs' conversations listen to the features above.
    m_kovs = add<KovsFeature>({api, services.events, this});
    connect(m_connections->approvals(), &ApprovalsModel::pendingChanged, m_delegation->delegations(),
            &DelegationsModel::noteApprovalsChanged);

    // Loads the tools of an approval's server once, for the card's tool title. Both models are children,
    // and the task is this session's.
    connect(m_connections->approvals(), &ApprovalsModel::mcpApprovalSeen, this, [this](const Approval &approval) {
        m_tasks.spawn([](McpConnectionsModel *mcp, QString connectionId, CancelToken cancel) -> QCoro::Task<> {
            if (!cancel.isCancelled())
                co_await mcp->awaitTools(connectionId);
        }(m_mcp->connections(), approval.connectionId, m_tasks.token()));
    });

    SignInMethodsModel::Services methods;
    methods.api = api;
    methods.account = api;
    methods.authenticator = services.authenticator;
    methods.transport = services.transport;
    methods.now = services.now;
    methods.session = m_watch;
    m_signInMethods = new SignInMethodsModel(std::move(methods), {}, std::nullopt, services.capabilities, this);
}

template <class Feature>
Feature *AccountSession::add(typename Feature::Services services)
{
    auto *feature = new Feature(m_context, std::move(services), this);
    m_stopFeatures.append([feature] { feature->stop(); });
    return feature;
}

AccountSession::~AccountSession()
{
    end();
}

void AccountSession::dropConversation(const QString &conversationId)
{
    m_opened.removeOne(conversationId);
    const QPointer<ConversationModel> model = conversations.take(conversationId);
    if (!model)
        return;
    model->stopListening();
    // A screen may still show it until it sees the change.
    model->deleteLater();
}

void AccountSession::conversationOpened(const QString &conversationId)
{
    m_opened.removeOne(conversationId);
    m_opened.append(conversationId);
    for (qsizetype i = m_opened.size() - keptConversations - 1; i >= 0; --i) {
        const QString id = m_opened.at(i);
        const QPointer<ConversationModel> model = conversations.value(id);
        if (!model)
            m_opened.removeAt(i);
        else if (model->canBeLetGo())
            dropConversation(id);
    }
}

void AccountSession::start()
{
    if (m_started || hasEnded())
        return;
    m_started = true;
    m_tasks.spawn(loadAccount(m_tasks.token()));
}

QCoro::Task<> AccountSession::loadAccount(CancelToken cancel)
{
    // One after the other: the service sees the list first. The models are children, alive until the token
    // is cancelled.
    co_await m_kovList->awaitLoad();
    cancel.throwIfCancelled();
    co_await m_connections->approvals()->awaitLoad();
    cancel.throwIfCancelled();
    co_await m_groups->groups()->awaitLoad();
    cancel.throwIfCancelled();
    // The account menu counts the unread activity before the user opens the feed.
    co_await m_schedule->activity()->awaitLoad();
    cancel.throwIfCancelled();
    m_connections->approvals()->startReloading();
}

void AccountSession::end()
{
    if (m_watch->hasEnded())
        return;
    m_watch->end();
    m_tasks.cancelAll();
    for (const QPointer<ConversationModel> &model : std::as_const(conversations)) {
        if (model) {
            model->stopListening();
            model->deleteLater();
        }
    }
    conversations.clear();
    m_opened.clear();
    m_kovList->stop();
    for (const std::function<void()> &stop : std::as_const(m_stopFeatures))
        stop();
    m_signInMethods->stop();
    // Whatever of this account still finishes later writes nothing: sign-out may have removed the folder.
    m_cache.close();
}

} // namespace kov

#include "moc_accountsession.cpp"

#include "app/accountsession.h"

#include "account/signinmethodsmodel.h"
#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsmodel.h"
#include "conversation/conversationmodel.h"
#include "delegation/delegationsmodel.h"
#include "files/filesmodel.h"
#include "groups/groupsmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "modelchoice/modelcatalogmodel.h"
#include "networking/api/kovapi.h"
#include "records/modelcatalog.h"
#include "schedule/activitymodel.h"
#include "schedule/budgetmodel.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routinesmodel.h"
#include "skills/skillsfeature.h"
#include "usage/usagemodel.h"

namespace kov {

AccountSession::AccountSession(Account account, Services services, Hooks hooks, std::function<void()> onSessionEnded,
                               QObject *parent)
    : QObject(parent)
    , m_account(std::move(account))
    , m_watch(std::make_shared<SessionWatch>(std::move(onSessionEnded)))
    , m_cache(m_account.userId, services.cacheStore)
{
    m_context.session = m_watch;
    m_context.cache = m_cache;
    m_context.now = services.now;
    m_context.queries.isViewing = hooks.isViewing;
    m_context.queries.kovName = hooks.kovName;

    const std::shared_ptr<KovAPI> &api = services.api;

    KovListModel::Services kovList;
    kovList.api = api;
    kovList.cache = m_cache;
    kovList.session = m_watch;
    m_kovList = new KovListModel(std::move(kovList), this);
    m_kovList->isViewing = hooks.isViewing;

    GroupsModel::Services groups;
    groups.api = api;
    groups.session = m_watch;
    m_groups = new GroupsModel(std::move(groups), this);
    m_groups->kovName = hooks.kovName;
    m_groups->isViewing = hooks.isViewing;
    m_groups->onApplied = hooks.groupDidChange;
    m_groups->onRemoved = hooks.groupWasRemoved;

    FilesModel::Services files;
    files.api = api;
    files.cache = m_cache;
    files.session = m_watch;
    m_files = new FilesModel(std::move(files), this);

    ApprovalsModel::Services approvals;
    approvals.api = api;
    approvals.pollsActions = true;
    approvals.session = m_watch;
    m_approvals = new ApprovalsModel(std::move(approvals), this);

    ConnectionsModel::Services connections;
    connections.api = api;
    connections.authenticator = services.authenticator;
    connections.callbackScheme = services.callbackScheme;
    connections.session = m_watch;
    m_connections = new ConnectionsModel(std::move(connections), this);

    McpConnectionsModel::Services mcp;
    mcp.api = api;
    mcp.authenticator = services.authenticator;
    mcp.callbackScheme = services.callbackScheme;
    mcp.session = m_watch;
    m_mcp = new McpConnectionsModel(std::move(mcp), this);

    m_approvals->onMcpApproval = hooks.mcpApproval;

    m_skills = add<SkillsFeature>({api});

    ActivityModel::Services activity;
    activity.api = api;
    activity.cache = m_cache;
    activity.session = m_watch;
    m_activity = new ActivityModel(std::move(activity), this);

    BudgetModel::Services budget;
    budget.api = api;
    budget.session = m_watch;
    m_budget = new BudgetModel(std::move(budget), this);

    ModelCatalogModel::Services catalog;
    catalog.api = api;
    catalog.session = m_watch;
    m_modelCatalog = new ModelCatalogModel(std::move(catalog), std::nullopt, this);

    UsageModel::Services usage;
    usage.api = api;
    // A usage screen may outlive the catalogue; names then fall back to the short form of the id.
    usage.modelName = [catalog = QPointer<ModelCatalogModel>(m_modelCatalog)](const QString &modelId) {
        return catalog ? catalog->displayName(modelId) : ModelNames::shortName(modelId);
    };
    usage.session = m_watch;
    m_usage = new UsageModel(std::move(usage), {}, this);

    DelegationsModel::Services delegations;
    delegations.api = api;
    delegations.kovName = hooks.kovName;
    delegations.session = m_watch;
    m_delegations = new DelegationsModel(std::move(delegations), this);

    SignInMethodsModel::Services methods;
    methods.api = api;
    // The whole service stays here: the model gets the sign-in family and the one account call it makes.
    methods.me = [api](CancelToken cancel) { return api->me(std::move(cancel)); };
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
    const QPointer<ConversationModel> model = conversations.take(conversationId);
    if (!model)
        return;
    model->stopListening();
    // A screen may still show it until it sees the change.
    model->deleteLater();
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
    m_kovList->stop();
    m_groups->stop();
    m_files->stop();
    m_approvals->stopTracking();
    m_approvals->stop();
    m_connections->stop();
    m_mcp->stop();
    for (const std::function<void()> &stop : std::as_const(m_stopFeatures))
        stop();
    m_activity->stop();
    m_budget->stop();
    m_modelCatalog->stop();
    m_usage->stop();
    m_delegations->clearAll();
    m_delegations->stop();
    m_signInMethods->stop();
    for (const QPointer<RoutinesModel> &model : std::as_const(routineLists))
        if (model)
            model->deleteLater();
    routineLists.clear();
    for (const QPointer<RoutineDetailModel> &model : std::as_const(routineDetails))
        if (model)
            model->deleteLater();
    routineDetails.clear();
    // Whatever of this account still finishes later writes nothing: sign-out may have removed the folder.
    m_cache.close();
}

} // namespace kov

#include "moc_accountsession.cpp"

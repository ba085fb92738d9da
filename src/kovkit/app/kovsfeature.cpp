#include "app/kovsfeature.h"

#include "app/accountsession.h"
#include "app/kovlistmodel.h"
#include "connections/connectionsfeature.h"
#include "connections/connectionsmodel.h"
#include "conversation/conversationmodel.h"
#include "delegation/delegationfeature.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "mcp/mcpfeature.h"
#include "modelchoice/modelchoicefeature.h"
#include "networking/api/kovapi.h"
#include "records/modelcatalog.h"
#include "skills/runcontextmodel.h"
#include "skills/skillcomposermodel.h"
#include "skills/skilleditormodel.h"
#include "skills/skillsfeature.h"

#include <algorithm>

namespace kov {

namespace {

// Reloads what a composer offers in a task of the session's that nobody waits for; the composer belongs to
// its conversation, which the session may drop while the load runs.
void reloadComposer(AccountSession *session, SkillComposerModel *composer)
{
    if (!composer)
        return;
    session->tasks().spawn([](QPointer<SkillComposerModel> composer) -> QCoro::Task<> {
        if (composer)
            co_await composer->awaitLoad();
    }(composer));
}

// Reloads what every open composer offers.
void reloadComposers(AccountSession *session)
{
    for (const QPointer<ConversationModel> &model : std::as_const(session->conversations))
        if (model)
            reloadComposer(session, model->skillComposer());
}

} // namespace

KovsFeature::KovsFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_services(std::move(services))
{
    AccountSession *session = m_services.session;
    // The session is the context of each: its end disconnects all of it.
    QObject::connect(session->groups(), &GroupsFeature::groupApplied, this, &KovsFeature::groupDidChange);
    QObject::connect(session->groups(), &GroupsFeature::groupRemoved, this,
                     [session](const KovGroup &group) { session->dropConversation(group.conversationId); });
    QObject::connect(session->skills(), &SkillsFeature::skillSaved, session,
                     [session](const Skill &saved, const std::optional<QString> &proposalId) {
                         if (proposalId)
                             for (const QPointer<ConversationModel> &conversation :
                                  std::as_const(session->conversations))
                                 if (conversation)
                                     conversation->skillProposalSaved(*proposalId, saved);
                         reloadComposers(session);
                     });
    // The Kov's composer offers the changed skills, if its conversation was opened.
    QObject::connect(session->skills(), &SkillsFeature::kovSkillsChanged, session,
                     [session](const QString &conversationId) {
                         const QPointer<ConversationModel> conversation = session->conversations.value(conversationId);
                         if (conversation)
                             reloadComposer(session, conversation->skillComposer());
                     });
}

KovsFeature::~KovsFeature() = default;

KovListModel *KovsFeature::list() const
{
    return m_services.session->kovList();
}

ConversationModel *KovsFeature::conversation(const Kov &kov)
{
    AccountSession *session = m_services.session;
    ConversationModel *model = session->conversations.value(kov.conversationId);
    if (!model) {
        model = makeConversationModel(kov);
        session->conversations.insert(kov.conversationId, model);
    }
    session->conversationOpened(kov.conversationId);
    return model;
}

ConversationModel *KovsFeature::conversation(const KovGroup &group)
{
    AccountSession *session = m_services.session;
    if (ConversationModel *existing = session->conversations.value(group.conversationId)) {
        session->conversationOpened(group.conversationId);
        return existing;
    }
    ConversationModel *model = makeConversationModel(groupKov(group));
    const QString groupId = group.id;
    // Stops the group as the groups model holds it when the user stops the conversation; the conversation
    // is the session's child, as is the groups model, and nothing here is touched after the wait.
    model->configureAsGroup([groups = QPointer<GroupsModel>(session->groups()->groups()), groupId]() -> QCoro::Task<> {
        if (!groups)
            co_return;
        const std::optional<KovGroup> current = groups->group(groupId);
        if (current)
            co_await groups->awaitStop(*current);
    });
    model->setIsGroupActive(isWorking(group));
    session->conversations.insert(group.conversationId, model);
    session->conversationOpened(group.conversationId);
    return model;
}

ConversationModel *KovsFeature::routineConversation(const Routine &routine)
{
    ConversationModel *model = conversation(routineKov(routine));
    if (model)
        model->setIsReadOnly(true);
    return model;
}

ConversationModel *KovsFeature::makeConversationModel(const Kov &kov)
{
    AccountSession *session = m_services.session;
    ConversationModel::Services services;
    services.useFamiliesOf(m_services.api);
    services.events = m_services.events;
    services.backoff = Backoff{0.5, 5.0};
    services.approvals = session->connections()->approvals();
    services.delegations = session->delegation()->delegations();
    auto *model = new ConversationModel(m_context, std::move(services), kov, session->cache(), session);
    // A list of Kovs read from the cache while offline is read again once the service answers this
    // conversation: the first load of the session is its only one otherwise.
    QObject::connect(model, &ConversationModel::connectionChanged, model,
                     [list = QPointer<KovListModel>(session->kovList()), model] {
                         if (list && model->connection() == ConnectionState::connected)
                             list->connectionBack();
                     });
    // The conversation is a child of the account session, as is this feature.
    model->connectSuggestion = [this](ConnectionSuggestion suggestion) -> QCoro::Task<ConnectionOutcome> {
        co_return co_await awaitConnect(std::move(suggestion));
    };
    return model;
}

void KovsFeature::groupDidChange(const KovGroup &group)
{
    ConversationModel *model = m_services.session->conversations.value(group.conversationId);
    if (!model)
        return;
    model->setIsGroupActive(isWorking(group));
    model->update(groupKov(group));
}

Kov KovsFeature::routineKov(const Routine &routine) const
{
    const std::optional<Kov> owner = list()->kov(routine.kovId);
    Kov kov;
    kov.id = routine.kovId;
    kov.workspaceId = owner ? owner->workspaceId : QString();
    kov.name = (owner ? owner->name : tr("Kov")) + QStringLiteral(": ") + routine.definition.name;
    kov.instructions = owner ? owner->instructions : QString();
    kov.configVersion = owner ? owner->configVersion : 1;
    kov.conversationId = routine.conversationId;
    kov.createdAt = owner ? owner->createdAt : routine.createdAt;
    kov.updatedAt = owner ? owner->updatedAt : routine.updatedAt;
    kov.modelMode = ModelModeCase::automatic;
    return kov;
}

Kov KovsFeature::groupKov(const KovGroup &group)
{
    Kov kov;
    kov.id = group.id;
    kov.workspaceId = group.workspaceId;
    kov.name = group.name;
    kov.configVersion = 1;
    kov.conversationId = group.conversationId;
    kov.archivedAt = group.archivedAt;
    kov.createdAt = group.createdAt;
    kov.updatedAt = group.updatedAt;
    kov.modelMode = ModelModeCase::automatic;
    kov.unread = group.unread;
    return kov;
}

bool KovsFeature::hasActiveRun(const Kov &kov) const
{
    const ConversationModel *model = m_services.session->conversations.value(kov.conversationId);
    return model && model->isRunActive();
}

bool KovsFeature::isViewing(const QString &conversationId) const
{
    const ConversationModel *model = m_services.session->conversations.value(conversationId);
    return model && model->reads()->isViewing();
}

std::optional<QString> KovsFeature::kovName(const QString &kovId) const
{
    const std::optional<Kov> kov = list()->kov(kovId);
    return kov ? std::optional(kov->name) : std::nullopt;
}

KovEditorModel *KovsFeature::makeEditor(KovEditorModel::Mode mode)
{
    KovEditorModel::Services services;
    services.api = m_services.api;
    services.operationId = OperationID::make();
    services.catalog = m_services.session->modelChoice()->catalog();
    return new KovEditorModel(m_context, std::move(services), std::move(mode));
}

SkillEditorModel *KovsFeature::makeSkillEditor(const ChatMessage &message, ConversationModel *conversation)
{
    const std::optional<ProposalActions::SkillProposal> proposal =
        conversation ? ProposalActions::skillProposal(message) : std::nullopt;
    SkillsFeature *skills = m_services.session->skills();
    if (proposal)
        return skills->makeEditor(SkillEditorModel::Mode::create(message.runId, proposal->id), proposal->definition);
    return skills->makeEditor(SkillEditorModel::Mode::create(message.runId), std::nullopt);
}

RunContextModel *KovsFeature::makeRunContext(const QString &runId, const Kov &kov)
{
    // The account's catalogue while it lasts (the panel may outlive the account); then the short form of
    // the id.
    return m_services.session->skills()->makeRunContext(
        runId, kov.id,
        [catalog = QPointer<ModelChoiceFeature>(m_services.session->modelChoice())](const QString &modelId) {
            return catalog ? catalog->displayName(modelId) : ModelNames::shortName(modelId);
        });
}

QCoro::Task<ConnectionOutcome> KovsFeature::awaitConnect(ConnectionSuggestion suggestion)
{
    // The models are the account session's: they last while its token is not cancelled.
    const CancelToken alive = m_services.session->tasks().token();
    switch (suggestion.kind) {
    case ConnectionSuggestionKind::github: {
        ConnectionsModel *model = m_services.session->connections()->connections();
        const auto anyConnected = [&model] {
            const QList<Connection> list = model->connections();
            return std::any_of(list.begin(), list.end(),
                               [](const Connection &c) { return c.status == ConnectionStatus::connected; });
        };
        if (!model->hasLoaded())
            co_await model->awaitLoad();
        if (alive.isCancelled())
            co_return ConnectionOutcome::notConnected();
        if (anyConnected())
            co_return ConnectionOutcome::connected();
        co_await model->awaitConnect();
        if (alive.isCancelled())
            co_return ConnectionOutcome::notConnected();
        if (anyConnected())
            co_return ConnectionOutcome::connected();
        co_return ConnectionOutcome::notConnected(!model->errorMessage().isEmpty()
                                                      ? std::optional(model->errorMessage())
                                                  : !model->notice().isEmpty() ? std::optional(model->notice())
                                                                               : std::nullopt);
    }
    case ConnectionSuggestionKind::mcp: {
        if (!suggestion.directoryId)
            co_return ConnectionOutcome::notConnected();
        const QString directoryId = *suggestion.directoryId;
        McpConnectionsModel *model = m_services.session->mcp()->connections();
        if (!model->hasLoaded())
            co_await model->awaitLoad();
        if (alive.isCancelled())
            co_return ConnectionOutcome::notConnected();
        const QList<McpConnection> before = model->connections();
        const auto first = std::find_if(before.begin(), before.end(),
                                        [&](const McpConnection &c) { return c.directoryId == directoryId; });
        if (first != before.end() && first->status == McpConnectionStatus::connected)
            co_return ConnectionOutcome::connected();
        co_await model->awaitConnect(directoryId);
        if (alive.isCancelled())
            co_return ConnectionOutcome::notConnected();
        const QList<McpConnection> after = model->connections();
        if (std::any_of(after.begin(), after.end(), [&](const McpConnection &c) {
                return c.directoryId == directoryId && c.status == McpConnectionStatus::connected;
            }))
            co_return ConnectionOutcome::connected();
        co_return ConnectionOutcome::notConnected(!model->errorMessage().isEmpty()
                                                      ? std::optional(model->errorMessage())
                                                  : !model->notice().isEmpty() ? std::optional(model->notice())
                                                                               : std::nullopt);
    }
    case ConnectionSuggestionKind::unknown: break;
    }
    co_return ConnectionOutcome::notConnected();
}

// Each step after a wait checks that the account is still the one it started with (the session's token is
// cancelled when it ends, before it goes): an action of an account that has ended changes nothing.

QCoro::Task<> KovsFeature::awaitArchive(Kov kov)
{
    AccountSession *session = m_services.session;
    const CancelToken alive = session->tasks().token();
    if (const QPointer<ConversationModel> model = session->conversations.value(kov.conversationId);
        model && model->isRunActive()) {
        co_await model->awaitCancelRun();
        if (alive.isCancelled())
            co_return;
    }
    KovListModel *list = session->kovList();
    const bool archived = co_await list->awaitArchive(kov);
    if (!archived || alive.isCancelled())
        co_return;
    const std::optional<Kov> updated = list->kov(kov.id);
    if (!updated)
        co_return;
    if (ConversationModel *model = session->conversations.value(kov.conversationId))
        model->update(*updated);
    co_await session->groups()->groups()->awaitLoad();
}

QCoro::Task<> KovsFeature::awaitRestore(Kov kov)
{
    AccountSession *session = m_services.session;
    const CancelToken alive = session->tasks().token();
    KovListModel *list = session->kovList();
    const bool restored = co_await list->awaitRestore(kov);
    if (!restored || alive.isCancelled())
        co_return;
    const std::optional<Kov> updated = list->kov(kov.id);
    if (!updated)
        co_return;
    if (ConversationModel *model = session->conversations.value(updated->conversationId))
        model->update(*updated);
}

QCoro::Task<> KovsFeature::awaitRemove(Kov kov)
{
    AccountSession *session = m_services.session;
    const CancelToken alive = session->tasks().token();
    // The conversation stops before the request and is forgotten; a refused delete gives it back with its
    // live events, since the Kov is still there.
    const QPointer<ConversationModel> model = session->conversations.take(kov.conversationId);
    const bool wasListening = model && model->isListening();
    if (model)
        model->stopListening();
    const bool deleted = co_await session->kovList()->awaitRemove(kov);
    if (alive.isCancelled())
        co_return;
    if (deleted) {
        if (model)
            model->deleteLater();
        session->cache().removeConversation(kov.conversationId);
    } else if (model && !session->conversations.contains(kov.conversationId)) {
        session->conversations.insert(kov.conversationId, model);
        if (wasListening)
            model->startListening(true);
    }
    co_await session->groups()->groups()->awaitLoad();
}

QCoro::Task<> KovsFeature::awaitArchive(KovGroup group)
{
    AccountSession *session = m_services.session;
    const CancelToken alive = session->tasks().token();
    GroupsModel *groups = session->groups()->groups();
    if (isWorking(group)) {
        co_await groups->awaitStop(group);
        if (alive.isCancelled())
            co_return;
    }
    // The groups model's copy after the stop, if it still holds the group.
    const KovGroup current = groups->group(group.id).value_or(group);
    co_await groups->awaitArchive(current);
}

QCoro::Task<> KovsFeature::awaitRemove(KovGroup group)
{
    AccountSession *session = m_services.session;
    const CancelToken alive = session->tasks().token();
    // The conversation keeps listening while the request runs: a refused delete leaves the group, its
    // screen and its live connection exactly as they were. The list drops the conversation when the
    // group leaves it.
    const bool deleted = co_await session->groups()->groups()->awaitRemove(group);
    if (alive.isCancelled() || !deleted)
        co_return;
    session->dropConversation(group.conversationId);
    session->cache().removeConversation(group.conversationId);
}

} // namespace kov

#include "moc_kovsfeature.cpp"

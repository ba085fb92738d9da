// The conversation models of the account, one per conversation id, and the live workspace events their
// streams carry to the account's other models.

#include "app/appmodel.h"

#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsmodel.h"
#include "conversation/conversationmodel.h"
#include "delegation/delegationsmodel.h"
#include "files/filesmodel.h"
#include "groups/groupsmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "schedule/activitymodel.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"

#include <algorithm>

namespace kov {

ConversationModel *AppModel::conversationModel(const Kov &kov)
{
    if (!m_session)
        return nullptr;
    if (ConversationModel *existing = m_session->conversations.value(kov.conversationId))
        return existing;
    ConversationModel *model = makeConversationModel(kov);
    m_session->conversations.insert(kov.conversationId, model);
    return model;
}

ConversationModel *AppModel::conversationModel(const KovGroup &group)
{
    if (!m_session)
        return nullptr;
    if (ConversationModel *existing = m_session->conversations.value(group.conversationId))
        return existing;
    ConversationModel *model = makeConversationModel(groupKov(group));
    const QString groupId = group.id;
    // Stops the group as the groups model holds it when the user stops the conversation; the conversation
    // is this model's grandchild, and nothing here is touched after the wait.
    model->configureAsGroup([this, groupId]() -> QCoro::Task<> {
        GroupsModel *groups = this->groups();
        if (!groups)
            co_return;
        const std::optional<KovGroup> current = groups->group(groupId);
        if (current)
            co_await groups->stop(*current);
    });
    model->setIsGroupActive(isWorking(group));
    m_session->conversations.insert(group.conversationId, model);
    return model;
}

ConversationModel *AppModel::makeConversationModel(const Kov &kov)
{
    ConversationModel::Services services;
    services.useFamiliesOf(m_services.api);
    services.events = m_services.events;
    services.backoff = Backoff{0.5, 5.0};
    services.approvals = approvals();
    services.delegations = delegations();
    auto *model = new ConversationModel(m_session->context(), std::move(services), kov, m_session->cache(), m_session);
    // A list of Kovs read from the cache while offline is read again once the service answers this
    // conversation: the first load of the session is its only one otherwise.
    QObject::connect(model, &ConversationModel::connectionChanged, model, [this, model] {
        KovListModel *list = kovList();
        if (list && model->connection() == ConnectionState::connected)
            list->connectionBack();
    });
    // The conversation is a child of the account session, itself a child of this model.
    model->connectSuggestion = [this](ConnectionSuggestion suggestion) -> QCoro::Task<ConnectionOutcome> {
        co_return co_await connect(std::move(suggestion));
    };
    return model;
}

QCoro::Task<ConnectionOutcome> AppModel::connect(ConnectionSuggestion suggestion)
{
    // The models are the account session's: they last while its token is not cancelled.
    const CancelToken alive = m_session ? m_session->tasks().token() : CancelToken();
    switch (suggestion.kind) {
    case ConnectionSuggestionKind::github: {
        ConnectionsModel *model = connections();
        if (!model)
            co_return ConnectionOutcome::notConnected();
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
        McpConnectionsModel *model = mcp();
        if (!model)
            co_return ConnectionOutcome::notConnected();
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

void AppModel::groupDidChange(const KovGroup &group)
{
    if (!m_session)
        return;
    ConversationModel *model = m_session->conversations.value(group.conversationId);
    if (!model)
        return;
    model->setIsGroupActive(isWorking(group));
    model->update(groupKov(group));
}

void AppModel::groupWasRemoved(const KovGroup &group)
{
    if (m_session)
        m_session->dropConversation(group.conversationId);
}

bool AppModel::isViewing(const QString &conversationId) const
{
    if (!m_session)
        return false;
    const ConversationModel *model = m_session->conversations.value(conversationId);
    return model && model->reads()->isViewing();
}

std::optional<QString> AppModel::kovName(const QString &kovId) const
{
    const KovListModel *list = kovList();
    if (!list)
        return std::nullopt;
    const std::optional<Kov> kov = list->kov(kovId);
    return kov ? std::optional(kov->name) : std::nullopt;
}

} // namespace kov

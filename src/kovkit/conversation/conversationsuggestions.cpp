#include "conversation/conversationmodel.h"

// The connection suggestions of replies: the state of each card, connecting through the app model's hook,
// and following live connection updates. The `connected` flags live with the messages (and so in the
// cache); what is being connected and what failed live only here.

namespace kov {

ConnectionSuggestionState ConversationModel::suggestionState(const ConnectionSuggestion &suggestion) const
{
    if (suggestion.connected)
        return ConnectionSuggestionState::connected();
    const QString id = suggestion.id();
    if (m_connectingSuggestions.contains(id))
        return ConnectionSuggestionState::connecting();
    if (const auto failure = m_suggestionFailures.constFind(id); failure != m_suggestionFailures.cend())
        return ConnectionSuggestionState::failed(*failure);
    return ConnectionSuggestionState::ready();
}

void ConversationModel::setSuggestionFailure(const QString &id, const std::optional<QString> &text)
{
    if (text) {
        if (m_suggestionFailures.value(id) == *text && m_suggestionFailures.contains(id))
            return;
        m_suggestionFailures.insert(id, *text);
    } else if (!m_suggestionFailures.remove(id)) {
        return;
    }
    Q_EMIT suggestionsChanged();
}

QCoro::Task<> ConversationModel::connectSuggested(ConnectionSuggestion suggestion)
{
    const QString id = suggestion.id();
    if (!suggestion.canConnect() || suggestion.connected || m_connectingSuggestions.contains(id))
        co_return;
    if (!connectSuggestion) {
        setSuggestionFailure(id, tr("This app cannot start the connection here. Open Connections from the account "
                                    "menu."));
        co_return;
    }
    m_connectingSuggestions.insert(id);
    m_suggestionFailures.remove(id);
    Q_EMIT suggestionsChanged();

    // The hook holds what it needs; this model may go while it works, which cancels the token.
    const CancelToken cancel = m_tasks.token();
    const auto hook = connectSuggestion;
    const ConnectionOutcome outcome = co_await hook(suggestion);
    if (cancel.isCancelled())
        co_return;
    if (outcome.kind == ConnectionOutcome::Kind::connected)
        setSuggestion([&id](const ConnectionSuggestion &other) { return other.id() == id; }, true);
    else
        m_suggestionFailures.insert(id,
                                    outcome.reason.value_or(tr("%1 was not connected.").arg(suggestion.displayName)));
    m_connectingSuggestions.remove(id);
    Q_EMIT suggestionsChanged();
}

void ConversationModel::setSuggestion(const std::function<bool(const ConnectionSuggestion &)> &matches, bool connected)
{
    if (!m_store->setSuggestionConnected(matches, connected))
        return;
    saveTranscript();
    Q_EMIT suggestionsChanged();
}

void ConversationModel::clearSuggestionFailures(ConnectionSuggestionKind kind,
                                                const std::optional<QString> &directoryId)
{
    bool cleared = false;
    for (const ChatMessage &row : messages())
        for (const ConnectionSuggestion &suggestion : row.connectionSuggestions)
            if (suggestion.kind == kind && (!directoryId || suggestion.directoryId == directoryId))
                cleared = m_suggestionFailures.remove(suggestion.id()) || cleared;
    if (cleared)
        Q_EMIT suggestionsChanged();
}

void ConversationModel::applySuggestionState(const McpConnection &connection)
{
    if (!connection.directoryId)
        return;
    const std::optional<QString> directoryId = connection.directoryId;
    const bool connected = connection.status == McpConnectionStatus::connected;
    setSuggestion(
        [&directoryId](const ConnectionSuggestion &suggestion) {
            return suggestion.kind == ConnectionSuggestionKind::mcp && suggestion.directoryId == directoryId;
        },
        connected);
    if (connected)
        clearSuggestionFailures(ConnectionSuggestionKind::mcp, directoryId);
}

void ConversationModel::applySuggestionState(const Connection &connection)
{
    if (connection.provider != QLatin1String("github"))
        return;
    const bool connected = connection.status == ConnectionStatus::connected;
    setSuggestion(
        [](const ConnectionSuggestion &suggestion) { return suggestion.kind == ConnectionSuggestionKind::github; },
        connected);
    if (connected)
        clearSuggestionFailures(ConnectionSuggestionKind::github, std::nullopt);
}

} // namespace kov

#include "conversation/suggestioncards.h"

#include <QCoreApplication>

namespace kov {

SuggestionCards::SuggestionCards(TranscriptStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{}

QString SuggestionCards::shownName(const ConnectionSuggestion &suggestion)
{
    return suggestion.displayName.value_or(QCoreApplication::translate("Awareness", "Connection"));
}

ConnectionSuggestionState SuggestionCards::state(const ConnectionSuggestion &suggestion) const
{
    if (suggestion.connected)
        return ConnectionSuggestionState::connected();
    const QString id = suggestion.id();
    if (m_connecting.contains(id))
        return ConnectionSuggestionState::connecting();
    if (const auto failure = m_failures.constFind(id); failure != m_failures.cend())
        return ConnectionSuggestionState::failed(*failure);
    return ConnectionSuggestionState::ready();
}

void SuggestionCards::setSuggestionFailure(const QString &id, const std::optional<QString> &text)
{
    if (text) {
        if (m_failures.value(id) == *text && m_failures.contains(id))
            return;
        m_failures.insert(id, *text);
    } else if (!m_failures.remove(id)) {
        return;
    }
    Q_EMIT changed();
}

void SuggestionCards::connect(ConnectionSuggestion suggestion, Hook hook)
{
    m_tasks.spawn(awaitConnect(std::move(suggestion), std::move(hook)));
}

QCoro::Task<> SuggestionCards::awaitConnect(ConnectionSuggestion suggestion, Hook hook)
{
    const QString id = suggestion.id();
    if (!suggestion.canConnect() || suggestion.connected || m_connecting.contains(id))
        co_return;
    if (!hook) {
        setSuggestionFailure(id, QCoreApplication::translate("ConversationModel",
                                                             "This app cannot start the connection here. Open "
                                                             "Connections from the account menu."));
        co_return;
    }
    m_connecting.insert(id);
    m_failures.remove(id);
    Q_EMIT changed();

    // The hook holds what it needs; these cards may go while it works, which cancels the token.
    const CancelToken cancel = m_tasks.token();
    const ConnectionOutcome outcome = co_await hook(suggestion);
    if (cancel.isCancelled())
        co_return;
    if (outcome.kind == ConnectionOutcome::Kind::connected)
        setSuggestion([&id](const ConnectionSuggestion &other) { return other.id() == id; }, true);
    else
        m_failures.insert(
            id,
            outcome.reason.value_or(
                QCoreApplication::translate("ConversationModel", "%1 was not connected.").arg(shownName(suggestion))));
    m_connecting.remove(id);
    Q_EMIT changed();
}

void SuggestionCards::setSuggestion(const std::function<bool(const ConnectionSuggestion &)> &matches, bool connected)
{
    if (!m_store.setSuggestionConnected(matches, connected))
        return;
    Q_EMIT transcriptChanged();
    Q_EMIT changed();
}

void SuggestionCards::clearSuggestionFailures(ConnectionSuggestionKind kind, const std::optional<QString> &directoryId)
{
    bool cleared = false;
    for (const ChatMessage &row : m_store.messages())
        for (const ConnectionSuggestion &suggestion : row.connectionSuggestions)
            if (suggestion.kind == kind && (!directoryId || suggestion.directoryId == directoryId))
                cleared = m_failures.remove(suggestion.id()) || cleared;
    if (cleared)
        Q_EMIT changed();
}

void SuggestionCards::take(const McpConnection &connection)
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

void SuggestionCards::take(const Connection &connection)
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

#include "moc_suggestioncards.cpp"

#pragma once

// The connection suggestions of replies: the state of each card, connecting through the app's hook, and
// following live connection updates. The `connected` flags live with the rows (and so in the cache); what
// is being connected and what failed live only here.

#include "conversation/transcriptstore.h"
#include "core/taskscope.h"
#include "records/awareness.h"
#include "records/githubconnection.h"
#include "records/mcpconnection.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace kov {

class SuggestionCards : public QObject
{
    Q_OBJECT

public:
    using Hook = std::function<QCoro::Task<ConnectionOutcome>(ConnectionSuggestion)>;

    explicit SuggestionCards(TranscriptStore &store, QObject *parent = nullptr);

    // The name a card and its sentences give the suggestion: its own, else "Connection".
    static QString shownName(const ConnectionSuggestion &suggestion);

    ConnectionSuggestionState state(const ConnectionSuggestion &suggestion) const;
    // Connects what a reply suggests through `hook`, in these cards' own scope; without a hook the card says
    // where to connect instead.
    void connect(ConnectionSuggestion suggestion, Hook hook);
    // The same, for C++ that awaits its end.
    QCoro::Task<> awaitConnect(ConnectionSuggestion suggestion, Hook hook);
    // A live update of a connection marks the cards it answers.
    void take(const Connection &connection);
    void take(const McpConnection &connection);

Q_SIGNALS:
    void changed();
    // A change the account cache should keep.
    void transcriptChanged();

private:
    void setSuggestionFailure(const QString &id, const std::optional<QString> &text);
    void setSuggestion(const std::function<bool(const ConnectionSuggestion &)> &matches, bool connected);
    void clearSuggestionFailures(ConnectionSuggestionKind kind, const std::optional<QString> &directoryId);

    TranscriptStore &m_store;
    TaskScope m_tasks;
    QSet<QString> m_connecting;
    QHash<QString, QString> m_failures;
};

} // namespace kov

#include "conversationharness.h"

#include "core/asyncqueue.h"
#include "testmain.h"

#include <QTest>

namespace tst_conversationsuggestions {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

ConnectionSuggestion suggestion(ConnectionSuggestionKind kind, std::optional<QString> directoryId,
                                bool connected = false, const QString &name = u"Linear"_s)
{
    ConnectionSuggestion s;
    s.kind = kind;
    s.directoryId = std::move(directoryId);
    s.displayName = name;
    s.reason = u"to read issues"_s;
    s.connected = connected;
    return s;
}

ConnectionSuggestion mcp(const QString &directoryId, bool connected = false)
{
    return suggestion(ConnectionSuggestionKind::mcp, directoryId, connected);
}

ConnectionSuggestion github(std::optional<QString> directoryId = std::nullopt, bool connected = false)
{
    return suggestion(ConnectionSuggestionKind::github, std::move(directoryId), connected, u"GitHub"_s);
}

Message suggesting(const QString &id, qint64 sequence, QList<ConnectionSuggestion> suggestions)
{
    Message m = message(id, sequence);
    m.connectionSuggestions = std::move(suggestions);
    return m;
}

struct Fixture : ConversationHarness
{
    ConversationModel &makeWith(const QList<Message> &rows) { return make(rows); }

    // "connected" flags of every suggestion, row by row: "10|1".
    QString flags() const
    {
        QStringList rows;
        for (const ChatMessage &row : model->store()->messages()) {
            QString text;
            for (const ConnectionSuggestion &s : row.connectionSuggestions)
                text += s.connected ? u'1' : u'0';
            rows.append(text);
        }
        return rows.join(u'|');
    }
};

QCoro::Task<ConnectionOutcome> answerWhenOpen(const Gate &gate, ConnectionOutcome outcome)
{
    co_await gate.wait();
    co_return outcome;
}

McpConnection mcpConnection(std::optional<QString> directoryId, McpConnectionStatus status)
{
    McpConnection c = Coding::decodeBytes<McpConnection>(fixtureBytes(u"records/mcp-connection-minimal.json"_s));
    c.directoryId = std::move(directoryId);
    c.status = status;
    return c;
}

Connection githubConnection(ConnectionStatus status, const QString &provider = u"github"_s)
{
    Connection c = Coding::decodeBytes<Connection>(fixtureBytes(u"records/github-connection-minimal.json"_s));
    c.provider = provider;
    c.status = status;
    return c;
}

} // namespace

class TestConversationSuggestions : public QObject
{
    Q_OBJECT

private slots:
    // Connecting: the hook's outcome marks every suggestion of that connection, or leaves a sentence.
    void connecting_data()
    {
        QTest::addColumn<int>("outcome"); // 0 no hook, 1 connected, 2 not connected with a reason, 3 without
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("writes");
        QTest::newRow("no hook")
            << 0 << u"01|0"_s << u"This app cannot start the connection here. Open Connections from the account menu."_s
            << 0;
        QTest::newRow("connected") << 1 << u"11|1"_s << QString() << 1;
        QTest::newRow("refused with a reason") << 2 << u"01|0"_s << u"The server asked for a key."_s << 0;
        QTest::newRow("refused") << 3 << u"01|0"_s << u"Linear was not connected."_s << 0;
    }
    void connecting()
    {
        QFETCH(int, outcome);
        QFETCH(QString, flags);
        QFETCH(QString, failure);
        QFETCH(int, writes);
        Fixture f;
        ConversationModel &model = f.makeWith(
            {suggesting(u"m1"_s, 1, {mcp(u"linear"_s), github({}, true)}), suggesting(u"m2"_s, 2, {mcp(u"linear"_s)})});
        Gate gate;
        QList<ConnectionSuggestion> asked;
        if (outcome != 0)
            model.connectSuggestion = [&](ConnectionSuggestion s) {
                asked.append(s);
                const ConnectionOutcome result = outcome == 1 ? ConnectionOutcome::connected()
                                                 : outcome == 2
                                                     ? ConnectionOutcome::notConnected(u"The server asked for a key."_s)
                                                     : ConnectionOutcome::notConnected();
                return answerWhenOpen(gate, result);
            };
        const ConnectionSuggestion card = model.store()->messages().at(1).connectionSuggestions.first();
        model.connectSuggested(card);
        if (outcome != 0) {
            QCOMPARE(model.suggestions()->state(card), ConnectionSuggestionState::connecting());
            // A second tap on either card of the same connection does nothing meanwhile.
            model.connectSuggested(model.store()->messages().at(0).connectionSuggestions.first());
            drainEventLoop();
            QCOMPARE(asked.size(), 1);
        }
        gate.open();
        drainEventLoop();
        QCOMPARE(f.flags(), flags);
        f.cache.waitForWrites();
        QCOMPARE(f.counting->transcriptWrites, writes);
        const ConnectionSuggestion after = model.store()->messages().at(1).connectionSuggestions.first();
        QCOMPARE(model.suggestions()->state(after), failure.isEmpty() ? ConnectionSuggestionState::connected()
                                                                      : ConnectionSuggestionState::failed(failure));
        if (writes)
            QCOMPARE(f.cache.messages(u"conv_1"_s).at(1).connectionSuggestions.first().connected, true);
    }

    // Only GitHub and MCP suggestions with a directory entry can be connected; a connected one is left alone.
    void whatCannotBeConnected_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::optional<QString>>("directoryId");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("asked");
        QTest::newRow("MCP without an entry")
            << int(ConnectionSuggestionKind::mcp) << std::optional<QString>() << false << false;
        QTest::newRow("MCP with an empty entry")
            << int(ConnectionSuggestionKind::mcp) << std::optional<QString>(QString()) << false << false;
        QTest::newRow("unknown kind") << int(ConnectionSuggestionKind::unknown) << std::optional<QString>(u"x"_s)
                                      << false << false;
        QTest::newRow("already connected")
            << int(ConnectionSuggestionKind::github) << std::optional<QString>() << true << false;
        QTest::newRow("GitHub") << int(ConnectionSuggestionKind::github) << std::optional<QString>() << false << true;
    }
    void whatCannotBeConnected()
    {
        QFETCH(int, kind);
        QFETCH(std::optional<QString>, directoryId);
        QFETCH(bool, connected);
        QFETCH(bool, asked);
        Fixture f;
        ConversationModel &model = f.makeWith({});
        int calls = 0;
        model.connectSuggestion = [&](ConnectionSuggestion) -> QCoro::Task<ConnectionOutcome> {
            ++calls;
            co_return ConnectionOutcome::notConnected();
        };
        const ConnectionSuggestion s = suggestion(ConnectionSuggestionKind(kind), directoryId, connected);
        model.connectSuggested(s);
        drainEventLoop();
        QCOMPARE(calls, asked ? 1 : 0);
        QCOMPARE(model.suggestions()->state(s).kind == ConnectionSuggestionState::Kind::failed, asked);
    }

    // Live connection updates: GitHub marks every GitHub card, MCP only the cards of its directory entry; a
    // connected update clears old failures, any other status leaves them.
    void connectionUpdates_data()
    {
        QTest::addColumn<int>("update"); // 0 MCP linear, 1 MCP other entry, 2 MCP without entry, 3 GitHub,
                                         // 4 another provider
        QTest::addColumn<bool>("connectedStatus");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("failuresLeft");
        QTest::newRow("MCP connected") << 0 << true << u"1011|1"_s << 1 << 1;
        QTest::newRow("MCP of another entry") << 1 << true << u"0011|0"_s << 0 << 2;
        QTest::newRow("MCP added by address") << 2 << true << u"0011|0"_s << 0 << 2;
        QTest::newRow("GitHub connected") << 3 << true << u"0111|0"_s << 1 << 1;
        QTest::newRow("GitHub expired") << 3 << false << u"0010|0"_s << 1 << 2;
        QTest::newRow("another provider") << 4 << true << u"0011|0"_s << 0 << 2;
    }
    void connectionUpdates()
    {
        QFETCH(int, update);
        QFETCH(bool, connectedStatus);
        QFETCH(QString, flags);
        QFETCH(int, writes);
        QFETCH(int, failuresLeft);
        Fixture f;
        ConversationModel &model = f.makeWith(
            {suggesting(u"m1"_s, 1, {mcp(u"linear"_s), github(), mcp(u"notion"_s, true), github(u"octo"_s, true)}),
             suggesting(u"m2"_s, 2, {mcp(u"linear"_s)})});
        // Two failed cards: the Linear server's and GitHub's.
        model.connectSuggestion = [](ConnectionSuggestion) -> QCoro::Task<ConnectionOutcome> {
            co_return ConnectionOutcome::notConnected();
        };
        model.connectSuggested(mcp(u"linear"_s));
        drainEventLoop();
        model.connectSuggested(github());
        drainEventLoop();
        int received = 0;
        QObject::connect(model.workspaceEvents(), &WorkspaceEvents::mcpConnectionUpdated, &model,
                         [&](const McpConnection &) { ++received; });
        QObject::connect(model.workspaceEvents(), &WorkspaceEvents::connectionUpdated, &model,
                         [&](const Connection &) { ++received; });
        if (update <= 2) {
            const std::optional<QString> entry = update == 0
                                                     ? std::optional<QString>(u"linear"_s)
                                                     : (update == 1 ? std::optional<QString>(u"jira"_s) : std::nullopt);
            model.sync()->apply(
                envelope(1, EventPayload(EventType::mcpConnectionUpdated,
                                         mcpConnection(entry, connectedStatus ? McpConnectionStatus::connected
                                                                              : McpConnectionStatus::error))));
        } else {
            model.sync()->apply(envelope(1, EventPayload(EventType::connectionUpdated,
                                                         githubConnection(connectedStatus ? ConnectionStatus::connected
                                                                                          : ConnectionStatus::expired,
                                                                          update == 4 ? u"gitlab"_s : u"github"_s))));
        }
        QCOMPARE(f.flags(), flags);
        f.cache.waitForWrites();
        QCOMPARE(f.counting->transcriptWrites, writes);
        int failures = 0;
        for (const ConnectionSuggestion &s : {mcp(u"linear"_s), github()})
            failures += model.suggestions()->state(s).kind == ConnectionSuggestionState::Kind::failed;
        QCOMPARE(failures, failuresLeft);
        QCOMPARE(received, 1); // the hooks get every update after the cards
    }

    void mergingSuggestions_data()
    {
        QTest::addColumn<QList<ConnectionSuggestion>>("incoming");
        QTest::addColumn<QList<ConnectionSuggestion>>("existing");
        QTest::addColumn<QList<ConnectionSuggestion>>("merged");
        QTest::newRow("connected here stays connected")
            << QList{mcp(u"a"_s)} << QList{mcp(u"a"_s, true)} << QList{mcp(u"a"_s, true)};
        QTest::newRow("the newer copy may connect")
            << QList{mcp(u"a"_s, true)} << QList{mcp(u"a"_s)} << QList{mcp(u"a"_s, true)};
        QTest::newRow("dropped when no longer suggested")
            << QList{github()} << QList{mcp(u"a"_s, true)} << QList{github()};
        QTest::newRow("matched by id, the first held copy decides")
            << QList{mcp(u"a"_s), mcp(u"b"_s)} << QList{mcp(u"b"_s, false), mcp(u"b"_s, true), mcp(u"a"_s, true)}
            << QList{mcp(u"a"_s, true), mcp(u"b"_s)};
    }
    void mergingSuggestions()
    {
        QFETCH(QList<ConnectionSuggestion>, incoming);
        QFETCH(QList<ConnectionSuggestion>, existing);
        QFETCH(QList<ConnectionSuggestion>, merged);
        Fixture f;
        ConversationModel &model = f.makeWith({suggesting(u"m1"_s, 1, existing)});
        // A newer copy of the stored message goes through the model's merge.
        model.sync()->apply(envelope(1, EventPayload(EventType::messageCompleted, suggesting(u"m1"_s, 1, incoming))));
        QCOMPARE(model.store()->messages().first().connectionSuggestions, merged);
    }
};

} // namespace tst_conversationsuggestions

KOVS_TEST_GUILESS_MAIN(tst_conversationsuggestions::TestConversationSuggestions);
#include "tst_conversationsuggestions.moc"

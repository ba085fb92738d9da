// The suggestion cards on their own: what the connect hook's answer leaves on a card, and what a live
// update of a connection does to the rows.

#include "conversation/suggestioncards.h"
#include "conversationfixture.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_suggestioncards {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

ConnectionSuggestion linear(bool connected = false)
{
    ConnectionSuggestion s;
    s.kind = ConnectionSuggestionKind::mcp;
    s.directoryId = u"dir_linear"_s;
    s.displayName = u"Linear"_s;
    s.connected = connected;
    return s;
}

QCoro::Task<ConnectionOutcome> answer(ConnectionOutcome outcome)
{
    co_return outcome;
}

} // namespace

class TestSuggestionCards : public QObject
{
    Q_OBJECT

private slots:
    // The name a card gives: the service's, else the directory entry's id, else "Connection"; an empty name
    // the service gave is kept.
    void shownName_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("name");
        QTest::newRow("its own name") << QByteArray(R"({"kind":"mcp","directoryId":"files","displayName":"Files"})")
                                      << u"Files"_s;
        QTest::newRow("the directory entry") << QByteArray(R"({"kind":"mcp","directoryId":"files"})") << u"files"_s;
        QTest::newRow("a bad name: the directory entry")
            << QByteArray(R"({"kind":"mcp","directoryId":"files","displayName":7})") << u"files"_s;
        QTest::newRow("nothing") << QByteArray(R"({"kind":"github"})") << u"Connection"_s;
        QTest::newRow("a null name and no entry") << QByteArray(R"({"displayName":null})") << u"Connection"_s;
        QTest::newRow("an empty name is kept") << QByteArray(R"({"kind":"mcp","displayName":""})") << QString();
    }
    void shownName()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, name);
        const auto suggestion = Coding::decodeBytes<ConnectionSuggestion>(object);
        QCOMPARE(SuggestionCards::shownName(suggestion), name);
        // Kept through the account cache as it came: a missing name stays missing.
        QCOMPARE(Coding::decodeBytes<ConnectionSuggestion>(Coding::encodeBytes(suggestion)), suggestion);
    }

    // A made connection marks the row's card connected (and the row is saved); a refusal shows its reason
    // or a sentence of its own; with no way to connect here the card says where to go.
    void connecting_data()
    {
        QTest::addColumn<int>("hook"); // 0: none, 1: connected, 2: refused with a reason, 3: refused
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("saves");
        QTest::newRow("connected") << 1 << true << QString() << 1;
        QTest::newRow("refused with a reason") << 2 << false << u"Not allowed"_s << 0;
        QTest::newRow("refused") << 3 << false << u"Linear was not connected."_s << 0;
        QTest::newRow("no hook") << 0 << false
                                 << u"This app cannot start the connection here. Open Connections from the account "
                                    "menu."_s
                                 << 0;
    }
    void connecting()
    {
        QFETCH(int, hook);
        QFETCH(bool, connected);
        QFETCH(QString, failure);
        QFETCH(int, saves);
        TranscriptStore store;
        Message row = message(u"m1"_s, 1);
        row.connectionSuggestions = {linear()};
        store.upsert(row);
        SuggestionCards cards(store);
        QSignalSpy saved(&cards, &SuggestionCards::transcriptChanged);
        SuggestionCards::Hook connect;
        if (hook == 1)
            connect = [](ConnectionSuggestion) { return answer(ConnectionOutcome::connected()); };
        else if (hook == 2)
            connect = [](ConnectionSuggestion) { return answer(ConnectionOutcome::notConnected(u"Not allowed"_s)); };
        else if (hook == 3)
            connect = [](ConnectionSuggestion) { return answer(ConnectionOutcome::notConnected()); };
        runTask(cards.awaitConnect(linear(), connect));
        const ConnectionSuggestion held = store.message(u"m1"_s)->connectionSuggestions.first();
        QCOMPARE(held.connected, connected);
        QCOMPARE(saved.size(), saves);
        const ConnectionSuggestionState state = cards.state(held);
        QCOMPARE(state,
                 connected ? ConnectionSuggestionState::connected() : ConnectionSuggestionState::failed(failure));
    }

    // A live update of the suggested MCP connection marks every card of it and clears what failed before.
    void liveUpdates_data()
    {
        QTest::addColumn<McpConnectionStatus>("status");
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected") << McpConnectionStatus::connected << true;
        QTest::newRow("expired") << McpConnectionStatus::expired << false;
    }
    void liveUpdates()
    {
        QFETCH(McpConnectionStatus, status);
        QFETCH(bool, connected);
        TranscriptStore store;
        Message row = message(u"m1"_s, 1);
        row.connectionSuggestions = {linear()};
        store.upsert(row);
        SuggestionCards cards(store);
        runTask(cards.awaitConnect(linear(),
                                   [](ConnectionSuggestion) { return answer(ConnectionOutcome::notConnected()); }));
        McpConnection update;
        update.directoryId = u"dir_linear"_s;
        update.status = status;
        cards.take(update);
        const ConnectionSuggestion held = store.message(u"m1"_s)->connectionSuggestions.first();
        QCOMPARE(held.connected, connected);
        QCOMPARE(cards.state(held).kind == ConnectionSuggestionState::failed(QString()).kind, !connected);
    }
};

} // namespace tst_suggestioncards

KOVS_TEST_GUILESS_MAIN(tst_suggestioncards::TestSuggestionCards);
#include "tst_suggestioncards.moc"

#include "connections/connectiontexts.h"
#include "core/pixelavatar.h"
#include "delegation/delegationtexts.h"
#include "fixtures.h"
#include "records/awareness.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_awarenessrecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;

namespace {

int paletteOf(const QString &seed)
{
    return PixelAvatar(seed).backgroundIndex();
}

} // namespace

class TestAwarenessRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullAndMinimalFixtures()
    {
        const auto full = roundTrip<ConnectionSuggestion>(fixtureBytes(u"records/connection-suggestion-full.json"_s));
        QCOMPARE(full.kind, ConnectionSuggestionKind::mcp);
        QCOMPARE(full.directoryId, std::optional(u"files"_s));
        QCOMPARE(full.displayName, u"Files"_s);
        QCOMPARE(full.reason, u"Your question is about a shared folder."_s);
        QVERIFY(full.connected);
        QCOMPARE(full.id(), u"mcp:files"_s);
        QVERIFY(full.canConnect());
        QCOMPARE(full.iconChoice(full.displayName.value()),
                 DirectoryIconChoice::remote(QUrl(u"https://icons.example.com/files.png"_s)));

        // Everything falls back: the empty object is a suggestion of an unknown kind.
        const auto minimal =
            roundTrip<ConnectionSuggestion>(fixtureBytes(u"records/connection-suggestion-minimal.json"_s));
        QCOMPARE(minimal.kind, ConnectionSuggestionKind::unknown);
        QCOMPARE(minimal.directoryId, std::nullopt);
        QCOMPARE(minimal.displayName, std::nullopt); // the screen words a nameless suggestion
        QCOMPARE(minimal.iconUrl, std::nullopt);
        QCOMPARE(minimal.reason, QString());
        QVERIFY(!minimal.connected);
        QCOMPARE(minimal.id(), u"unknown:"_s);
        QVERIFY(!minimal.canConnect());
        QCOMPARE(minimal.iconChoice(u"Connection"_s), DirectoryIconChoice::letterTile(u"C"_s, paletteOf(u"unknown"_s)));
        QCOMPARE(minimal, ConnectionSuggestion{});
        QCOMPARE(Coding::encodeBytes(minimal), QByteArray(R"({"connected":false,"kind":"unknown","reason":""})"));

        const auto note = roundTrip<GroupNote>(fixtureBytes(u"records/group-note-full.json"_s));
        QCOMPARE(note, (GroupNote{GroupNoteType::nextSpeaker, u"kov_2"_s, u"Ada speaks next."_s}));
        const auto emptyNote = roundTrip<GroupNote>(fixtureBytes(u"records/group-note-minimal.json"_s));
        QCOMPARE(emptyNote, (GroupNote{GroupNoteType::unknown, std::nullopt, QString()}));
        QCOMPARE(Coding::encodeBytes(emptyNote), QByteArray(R"({"text":"","type":"unknown"})"));
    }

    void notAnObjectFails()
    {
        for (const QByteArray text : {"[]", "null", "\"mcp\"", "1"}) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ConnectionSuggestion>(json(text)));
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<GroupNote>(json(text)));
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ConnectionAccess>(json(text)));
        }
    }

    // Only "all" exactly widens access; any other text, known or not, reads as selected.
    void accessAndRecipientModes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("all");
        QTest::newRow("all") << u"all"_s << true;
        QTest::newRow("selected") << u"selected"_s << false;
        QTest::newRow("capitals") << u"ALL"_s << false;
        QTest::newRow("padded") << u" all"_s << false;
        QTest::newRow("other text") << u"everyone"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void accessAndRecipientModes()
    {
        QFETCH(QString, text);
        QFETCH(bool, all);
        const auto access = decode<ConnectionAccessMode>(QJsonValue(text));
        QCOMPARE(access, all ? ConnectionAccessMode::all : ConnectionAccessMode::selected);
        QCOMPARE(encode(access).toString(), all ? u"all"_s : u"selected"_s);
        const auto recipients = decode<RecipientMode>(QJsonValue(text));
        QCOMPARE(recipients, all ? RecipientMode::all : RecipientMode::selected);
        QCOMPARE(encode(recipients).toString(), all ? u"all"_s : u"selected"_s);
        const auto record = decode<ConnectionAccess>(QJsonObject{{u"mode"_s, text}});
        QCOMPARE(record.mode, access);
    }

    void labels()
    {
        QCOMPARE(label(ConnectionAccessMode::all), u"All (writes ask first)"_s);
        QCOMPARE(label(ConnectionAccessMode::selected), u"Selected"_s);
        QCOMPARE(label(RecipientMode::all), u"All Kovs"_s);
        QCOMPARE(label(RecipientMode::selected), u"Selected Kovs"_s);
    }

    void connectionAccess_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<ConnectionAccessMode>("mode");
        QTest::newRow("empty object") << QByteArray("{}") << ConnectionAccessMode::selected;
        QTest::newRow("null mode") << QByteArray(R"({"mode":null})") << ConnectionAccessMode::selected;
        QTest::newRow("number mode") << QByteArray(R"({"mode":1})") << ConnectionAccessMode::selected;
        QTest::newRow("all") << QByteArray(R"({"mode":"all"})") << ConnectionAccessMode::all;
    }

    void connectionAccess()
    {
        QFETCH(QByteArray, object);
        QFETCH(ConnectionAccessMode, mode);
        const auto access = decode<ConnectionAccess>(json(object));
        QCOMPARE(access.mode, mode);
        QCOMPARE(encode(access).toObject().value("mode"_L1).toString(), wireText(mode)); // always written
    }

    void standaloneEnumerationsNeedText()
    {
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ConnectionAccessMode>(json("1")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<RecipientMode>(json("null")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ConnectionSuggestionKind>(json("true")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<MessageKind>(json("{}")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<GroupNoteType>(json("[]")));
    }

    // Each field falls back on its own; the others are kept.
    void suggestionFields_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<ConnectionSuggestionKind>("kind");
        QTest::addColumn<QString>("displayName"); // "(none)": no name came
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("canConnect");
        QTest::addColumn<bool>("connected");

        using K = ConnectionSuggestionKind;
        QTest::newRow("name from directory id") << QByteArray(R"({"kind":"mcp","directoryId":"files"})") << K::mcp
                                                << u"files"_s << u"mcp:files"_s << true << false;
        QTest::newRow("null name from directory id")
            << QByteArray(R"({"kind":"mcp","directoryId":"files","displayName":null})") << K::mcp << u"files"_s
            << u"mcp:files"_s << true << false;
        QTest::newRow("bad name from directory id")
            << QByteArray(R"({"kind":"mcp","directoryId":"files","displayName":7})") << K::mcp << u"files"_s
            << u"mcp:files"_s << true << false;
        QTest::newRow("empty name is kept") << QByteArray(R"({"kind":"mcp","directoryId":"files","displayName":""})")
                                            << K::mcp << QString() << u"mcp:files"_s << true << false;
        QTest::newRow("bad directory id is absent")
            << QByteArray(R"({"kind":"mcp","directoryId":5})") << K::mcp << u"(none)"_s << u"mcp:"_s << false << false;
        QTest::newRow("connected as text")
            << QByteArray(R"({"kind":"github","displayName":"GitHub","reason":"r","connected":"yes"})") << K::github
            << u"GitHub"_s << u"github:"_s << true << false;
        QTest::newRow("connected does not enter canConnect")
            << QByteArray(R"({"kind":"mcp","connected":true})") << K::mcp << u"(none)"_s << u"mcp:"_s << false << true;
        QTest::newRow("mcp with empty directory id")
            << QByteArray(R"({"kind":"mcp","directoryId":""})") << K::mcp << QString() << u"mcp:"_s << false << false;
        QTest::newRow("github with directory id") << QByteArray(R"({"kind":"github","directoryId":"gh"})") << K::github
                                                  << u"gh"_s << u"github:gh"_s << true << false;
        QTest::newRow("kind unknown text") << QByteArray(R"({"kind":"slack","directoryId":"s"})") << K::unknown
                                           << u"s"_s << u"unknown:s"_s << false << false;
        QTest::newRow("kind capitals") << QByteArray(R"({"kind":"MCP","directoryId":"s"})") << K::unknown << u"s"_s
                                       << u"unknown:s"_s << false << false;
        QTest::newRow("kind not text") << QByteArray(R"({"kind":["mcp"],"directoryId":"s"})") << K::unknown << u"s"_s
                                       << u"unknown:s"_s << false << false;
    }

    void suggestionFields()
    {
        QFETCH(QByteArray, object);
        QFETCH(ConnectionSuggestionKind, kind);
        QFETCH(QString, displayName);
        QFETCH(QString, id);
        QFETCH(bool, canConnect);
        QFETCH(bool, connected);
        const auto suggestion = decode<ConnectionSuggestion>(json(object));
        QCOMPARE(suggestion.kind, kind);
        QCOMPARE(suggestion.displayName.value_or(u"(none)"_s), displayName);
        QCOMPARE(suggestion.id(), id);
        QCOMPARE(suggestion.canConnect(), canConnect);
        QCOMPARE(suggestion.connected, connected);
        QCOMPARE(suggestion.reason,
                 QString::fromUtf8(QTest::currentDataTag()).startsWith(u"connected as"_s) ? u"r"_s : QString());

        const QJsonObject encoded = encode(suggestion).toObject();
        QCOMPARE(encoded.value("kind"_L1).toString(), wireText(kind)); // an unknown text is not kept
        QCOMPARE(encoded.contains("directoryId"_L1), suggestion.directoryId.has_value());
        QVERIFY(!encoded.contains("iconUrl"_L1));
        QCOMPARE(decode<ConnectionSuggestion>(encoded), suggestion);
    }

    void oneBadFieldLeavesTheOthers()
    {
        const auto suggestion = decode<ConnectionSuggestion>(json(
            R"({"kind":"github","directoryId":"gh","displayName":"GitHub","iconUrl":5,"reason":"r","connected":"yes"})"));
        QCOMPARE(suggestion, (ConnectionSuggestion{ConnectionSuggestionKind::github, u"gh"_s, u"GitHub"_s, std::nullopt,
                                                   u"r"_s, false}));
    }

    void iconChoice_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("remote"); // empty: a letter tile
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("seed");

        QTest::newRow("digit after blanks") << QByteArray(R"({"kind":"mcp","directoryId":"d","displayName":"  4abc"})")
                                            << QString() << u"4"_s << u"d"_s;
        QTest::newRow("letter after hyphens")
            << QByteArray(R"({"kind":"mcp","directoryId":"d","displayName":"--x"})") << QString() << u"X"_s << u"d"_s;
        QTest::newRow("punctuation only")
            << QByteArray(R"({"kind":"mcp","directoryId":"d","displayName":"!?-."})") << QString() << u"?"_s << u"d"_s;
        QTest::newRow("empty name") << QByteArray(R"({"kind":"mcp","directoryId":"d","displayName":""})") << QString()
                                    << u"?"_s << u"d"_s;
        QTest::newRow("accented letter after line break")
            << QByteArray("{\"kind\":\"mcp\",\"displayName\":\"\\n\\u00e9t\\u00e9\"}") << QString() << u"\u00c9"_s
            << u"mcp"_s;
        QTest::newRow("combining accent stays with its letter")
            << QByteArray("{\"kind\":\"mcp\",\"displayName\":\"e\\u0301t\"}") << QString() << u"E\u0301"_s << u"mcp"_s;
        QTest::newRow("empty directory id is the seed")
            << QByteArray(R"({"kind":"mcp","directoryId":""})") << QString() << u"?"_s << QString();
        QTest::newRow("kind is the seed without directory id")
            << QByteArray(R"({"kind":"github","displayName":"GitHub"})") << QString() << u"G"_s << u"github"_s;
        QTest::newRow("http icon") << QByteArray("{\"kind\":\"github\",\"iconUrl\":\"http://example.com/i.png\"}")
                                   << QString() << u"C"_s << u"github"_s;
        QTest::newRow("icon not an address")
            << QByteArray(R"({"kind":"github","iconUrl":"not an address"})") << QString() << u"C"_s << u"github"_s;
        QTest::newRow("icon not a text") << QByteArray(R"({"kind":"github","iconUrl":3})") << QString() << u"C"_s
                                         << u"github"_s;
        QTest::newRow("https icon, trimmed")
            << QByteArray("{\"kind\":\"mcp\",\"iconUrl\":\" HTTPS://example.com/i.png\\n\"}")
            << u"https://example.com/i.png"_s << QString() << QString();
    }

    void iconChoice()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, remote);
        QFETCH(QString, letter);
        QFETCH(QString, seed);
        // A nameless suggestion's tile takes the letter of the word the card shows instead.
        const auto suggestion = decode<ConnectionSuggestion>(json(object));
        const auto choice = suggestion.iconChoice(suggestion.displayName.value_or(u"Connection"_s));
        if (!remote.isEmpty())
            QCOMPARE(choice, DirectoryIconChoice::remote(QUrl(remote)));
        else
            QCOMPARE(choice, DirectoryIconChoice::letterTile(letter, paletteOf(seed)));
    }

    void messageAndNoteKinds()
    {
        const auto kind = [](const char *text) { return decode<MessageKind>(QJsonValue(QLatin1String(text))); };
        QCOMPARE(kind("chat"), MessageKind::chat);
        QCOMPARE(kind("group_note"), MessageKind::groupNote);
        QCOMPARE(kind("groupNote"), MessageKind::unknown);
        QCOMPARE(kind("system"), MessageKind::unknown);
        QCOMPARE(encode(MessageKind::groupNote).toString(), u"group_note"_s);
        QCOMPARE(enumFromWireText<MessageKind>(u"unknown"), std::optional(MessageKind::unknown));
        QCOMPARE(enumFromWireText<MessageKind>(u"Chat"), std::nullopt);

        QCOMPARE(decode<GroupNote>(json(R"({"type":"ask_owner","text":"?"})")).type, GroupNoteType::askOwner);
        const auto strange = decode<GroupNote>(json(R"({"type":"celebrate","kovId":null,"text":4})"));
        QCOMPARE(strange, GroupNote{});
        QCOMPARE(Coding::encodeBytes(strange), QByteArray(R"({"text":"","type":"unknown"})"));
    }

    void groupNoteTypes()
    {
        using T = GroupNoteType;
        const QList<std::pair<const char *, T>> cases{{"next_speaker", T::nextSpeaker}, {"goal_done", T::goalDone},
                                                      {"ask_owner", T::askOwner},       {"paused", T::paused},
                                                      {"stopped", T::stopped},          {"failed", T::failed},
                                                      {"unknown", T::unknown}};
        for (const auto &[text, type] : cases) {
            QCOMPARE(decode<GroupNoteType>(QJsonValue(QLatin1String(text))), type);
            QCOMPARE(wireText(type), QLatin1String(text));
        }
    }

    void statesAndOutcomes()
    {
        using State = ConnectionSuggestionState;
        QCOMPARE(State::failed(u"No access"_s), State::failed(u"No access"_s));
        QVERIFY(State::failed(u"No access"_s) != State::failed(u"Timed out"_s));
        QVERIFY(State::failed(QString()) != State::connected());
        QVERIFY(State::ready() != State::connecting());
        QCOMPARE(State::ready(), State{});

        using Outcome = ConnectionOutcome;
        QCOMPARE(Outcome::notConnected(), Outcome::notConnected());
        QVERIFY(Outcome::notConnected() != Outcome::notConnected(u"Cancelled"_s));
        QVERIFY(Outcome::notConnected() != Outcome::notConnected(QString()));
        QCOMPARE(Outcome::notConnected(u"Cancelled"_s), Outcome::notConnected(u"Cancelled"_s));
        QVERIFY(Outcome::connected() != Outcome::notConnected());

        const QUrl url(u"https://example.com/i.png"_s);
        QCOMPARE(DirectoryIconChoice::remote(url), DirectoryIconChoice::remote(url));
        QVERIFY(DirectoryIconChoice::letterTile(u"A"_s, 1) != DirectoryIconChoice::letterTile(u"A"_s, 2));
        QVERIFY(DirectoryIconChoice::letterTile(u"A"_s, 1) != DirectoryIconChoice::letterTile(u"B"_s, 1));
        QVERIFY(DirectoryIconChoice::letterTile(u"A"_s, 0) != DirectoryIconChoice::remote(QUrl()));
    }
};

} // namespace tst_awarenessrecords

KOVS_TEST_GUILESS_MAIN(tst_awarenessrecords::TestAwarenessRecords);
#include "tst_awarenessrecords.moc"

#include "core/coding.h"
#include "fixtures.h"
#include "records/message.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_messagerecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

QJsonObject minimalObject()
{
    return json(fixtureBytes(u"records/message-minimal.json"_s)).toObject();
}

} // namespace

class TestMessageRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullMessage()
    {
        const Message message = roundTrip<Message>(fixtureBytes(u"records/message-full.json"_s));
        QCOMPARE(message.role, MessageRole::assistant);
        QCOMPARE(message.sequence, qint64(9007199254740993));
        QCOMPARE(message.runId, std::optional(u"run_01"_s));
        QCOMPARE(message.status, MessageStatus::partial);
        QCOMPARE(message.attachments.at(0).name, u"brief.pdf"_s);
        QCOMPARE(message.artifacts.at(0).version, 3);
        QCOMPARE(message.citations.at(0).page, std::optional<qint64>(2));
        QCOMPARE(message.toolCalls.at(0).status, ToolCallStatus::succeeded);
        QCOMPARE(message.proposals.size(), 1);
        QVERIFY(std::holds_alternative<SkillDefinition>(message.proposals.at(0).payload));
        QCOMPARE(message.skillRef, (std::optional(SkillRef{u"skl_1"_s, 2, u"Weekly report"_s})));
        QCOMPARE(message.delegations.at(0).status, DelegationStatusCase::running);
        QCOMPARE(message.readState, std::optional(MessageReadState::unread));
        QCOMPARE(message.connectionSuggestions.at(0).kind, ConnectionSuggestionKind::github);
        QCOMPARE(message.authorKovId, std::optional(u"kov_bob"_s));
        QCOMPARE(message.kind, std::optional(MessageKind::groupNote));
        QCOMPARE(message.groupNote->type, GroupNoteType::nextSpeaker);
        QVERIFY(message.isGroupNote());
    }

    // The cache writes messages straight into its buffer; the bytes are the same as from the message's tree.
    void writtenAsItsTree_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("full") << u"records/message-full.json"_s;
        QTest::newRow("minimal") << u"records/message-minimal.json"_s;
    }

    void writtenAsItsTree()
    {
        QFETCH(QString, fixture);
        const Message message = Coding::decodeBytes<Message>(fixtureBytes(fixture));
        const QByteArray bytes = Coding::encodeBytes(message);
        QCOMPARE(bytes, Coding::toJsonBytes(encode(message)));
        QCOMPARE(Coding::decodeBytes<Message>(bytes), message);
        const MessagesPage page{{message, message}, true};
        QCOMPARE(Coding::encodeBytes(page), Coding::toJsonBytes(encode(page)));
    }

    void minimalMessage()
    {
        const Message message = roundTrip<Message>(fixtureBytes(u"records/message-minimal.json"_s));
        QCOMPARE(message.role, MessageRole::user);
        QVERIFY(!message.isGroupNote());
        QCOMPARE(Coding::encodeBytes(message),
                 QByteArray(R"({"artifacts":[],"attachments":[],"citations":[],"connectionSuggestions":[],)"
                            R"("content":"","conversationId":"conv_01","createdAt":"2026-10-01T00:00:00.000Z",)"
                            R"("delegations":[],"id":"msg_02","proposals":[],"role":"user","sequence":1,)"
                            R"("status":"complete","toolCalls":[]})"));
    }

    void messageFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");    // empty: the key is removed
        QTest::addColumn<QByteArray>("expected"); // the field written back; empty: left out; "fails": no message

        const QByteArray a = R"({"taskId":"a","status":"done"})";
        const QByteArray b = R"({"taskId":"b","recipientName":"Bo"})";
        const QByteArray aOut =
            R"({"objective":"","recipientKovId":"","recipientName":"","status":"done","taskId":"a"})";
        const QByteArray bOut = R"({"objective":"","recipientKovId":"","recipientName":"Bo","status":"","taskId":"b"})";

        QTest::newRow("unknown role") << u"role"_s << QByteArray(R"("system")") << QByteArray(R"("unknown")");
        QTest::newRow("numeric role") << u"role"_s << QByteArray("1") << QByteArray("fails");
        QTest::newRow("unknown status") << u"status"_s << QByteArray(R"("queued")") << QByteArray(R"("unknown")");
        QTest::newRow("no status") << u"status"_s << QByteArray() << QByteArray("fails");
        QTest::newRow("null content") << u"content"_s << QByteArray("null") << QByteArray("fails");
        QTest::newRow("sequence as text") << u"sequence"_s << QByteArray(R"("1")") << QByteArray("fails");
        QTest::newRow("no createdAt") << u"createdAt"_s << QByteArray() << QByteArray("fails");
        QTest::newRow("numeric runId") << u"runId"_s << QByteArray("7") << QByteArray("fails");
        QTest::newRow("null runId") << u"runId"_s << QByteArray("null") << QByteArray();
        QTest::newRow("null attachments") << u"attachments"_s << QByteArray("null") << QByteArray("[]");
        QTest::newRow("attachment that does not decode")
            << u"attachments"_s << QByteArray("[{}]") << QByteArray("fails");
        QTest::newRow("attachments as text") << u"attachments"_s << QByteArray(R"("none")") << QByteArray("fails");
        QTest::newRow("citation without quote")
            << u"citations"_s << QByteArray(R"([{"fileId":"f","version":1}])") << QByteArray("fails");
        QTest::newRow("tool call without tool")
            << u"toolCalls"_s << QByteArray(R"([{"id":"t","status":"running"}])") << QByteArray("fails");
        QTest::newRow("proposals as object") << u"proposals"_s << QByteArray("{}") << QByteArray("fails");
        QTest::newRow("bad delegation skipped") << u"delegations"_s << "[" + a + ",5," + b + "]"
                                                << "[" + aOut + "," + bOut + "]";
        QTest::newRow("delegation without task id skipped") << u"delegations"_s << "[{\"status\":\"done\"}," + a + "]"
                                                            << "[" + aOut + "]";
        QTest::newRow("delegations as text") << u"delegations"_s << QByteArray(R"("none")") << QByteArray("[]");
        QTest::newRow("delegations as object") << u"delegations"_s << QByteArray("{}") << QByteArray("[]");
        QTest::newRow("null suggestion skipped")
            << u"connectionSuggestions"_s << QByteArray(R"([null,{"kind":"mcp","directoryId":"linear"}])")
            << QByteArray(R"([{"connected":false,"directoryId":"linear","displayName":"linear","kind":"mcp",)"
                          R"("reason":""}])");
        QTest::newRow("unread") << u"readState"_s << QByteArray(R"("unread")") << QByteArray(R"("unread")");
        QTest::newRow("read") << u"readState"_s << QByteArray(R"("read")") << QByteArray(R"("read")");
        QTest::newRow("other read state text") << u"readState"_s << QByteArray(R"("seen")") << QByteArray();
        QTest::newRow("read state in capitals") << u"readState"_s << QByteArray(R"("Read")") << QByteArray();
        QTest::newRow("numeric read state") << u"readState"_s << QByteArray("1") << QByteArray();
        QTest::newRow("skill ref") << u"skillRef"_s << QByteArray(R"({"skillId":"s","revision":2,"name":"n"})")
                                   << QByteArray(R"({"name":"n","revision":2,"skillId":"s"})");
        QTest::newRow("skill ref that does not decode")
            << u"skillRef"_s << QByteArray(R"({"skillId":"s","revision":"2","name":"n"})") << QByteArray();
        QTest::newRow("skill ref as text") << u"skillRef"_s << QByteArray(R"("s")") << QByteArray();
        QTest::newRow("numeric author") << u"authorKovId"_s << QByteArray("5") << QByteArray();
        QTest::newRow("unknown kind") << u"kind"_s << QByteArray(R"("memo")") << QByteArray(R"("unknown")");
        QTest::newRow("numeric kind") << u"kind"_s << QByteArray("2") << QByteArray();
        QTest::newRow("group note as text") << u"groupNote"_s << QByteArray(R"("note")") << QByteArray();
    }

    void messageFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const QJsonObject input = with(minimalObject(), key, value);
        if (expected == "fails") {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<Message>(input));
            return;
        }
        const Message message = decode<Message>(input);
        const QJsonObject encoded = encode(message).toObject();
        if (expected.isEmpty())
            QVERIFY(!encoded.contains(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
        QCOMPARE(decode<Message>(encoded), message);
    }

    void groupNote_data()
    {
        QTest::addColumn<QByteArray>("kind");      // empty: no kind
        QTest::addColumn<QByteArray>("groupNote"); // empty: no note
        QTest::addColumn<bool>("isGroupNote");

        const QByteArray note = R"({"type":"paused","text":"Paused"})";
        QTest::newRow("kind group note") << QByteArray(R"("group_note")") << QByteArray() << true;
        QTest::newRow("chat with a note") << QByteArray(R"("chat")") << note << true;
        QTest::newRow("note without kind") << QByteArray() << note << true;
        QTest::newRow("chat") << QByteArray(R"("chat")") << QByteArray() << false;
        QTest::newRow("unknown kind") << QByteArray(R"("memo")") << QByteArray() << false;
        QTest::newRow("neither") << QByteArray() << QByteArray() << false;
    }

    void groupNote()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, groupNote);
        QFETCH(bool, isGroupNote);
        const Message message =
            decode<Message>(with(with(minimalObject(), u"kind"_s, kind), u"groupNote"_s, groupNote));
        QCOMPARE(message.isGroupNote(), isGroupNote);
    }

    void messagesPage_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected"); // written back; empty: decoding fails

        const QByteArray message = fixtureBytes(u"records/message-minimal.json"_s).trimmed();
        QByteArray undated = message;
        undated.replace(R"(,"createdAt":"2026-10-01T00:00:00Z")", "");
        QTest::newRow("empty last page") << QByteArray(R"({"messages":[],"hasMore":false})")
                                         << QByteArray(R"({"hasMore":false,"messages":[]})");
        QTest::newRow("one message") << "{\"hasMore\":true,\"messages\":[" + message + "]}"
                                     << "{\"hasMore\":true,\"messages\":[" +
                                            Coding::encodeBytes(decode<Message>(json(message))) + "]}";
        QTest::newRow("a message without createdAt")
            << "{\"hasMore\":true,\"messages\":[" + message + "," + undated + "]}" << QByteArray();
        QTest::newRow("no hasMore") << QByteArray(R"({"messages":[]})") << QByteArray();
        QTest::newRow("hasMore as text") << QByteArray(R"({"messages":[],"hasMore":"false"})") << QByteArray();
        QTest::newRow("null messages") << QByteArray(R"({"messages":null,"hasMore":false})") << QByteArray();
    }

    void messagesPage()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<MessagesPage>(json(input)));
            return;
        }
        QCOMPARE(Coding::encodeBytes(decode<MessagesPage>(json(input))), expected);
        roundTrip<MessagesPage>(expected);
    }
};

} // namespace tst_messagerecords

KOVS_TEST_GUILESS_MAIN(tst_messagerecords::TestMessageRecords);
#include "tst_messagerecords.moc"

#include "core/coding.h"
#include "fixtures.h"
#include "records/events.h"
#include "testmain.h"

#include <QJsonDocument>
#include <QTest>

namespace tst_eventdecoder {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;

namespace {

const QDateTime decodingTime(QDate(2026, 11, 5), QTime(9, 30), Qt::UTC);
const QDateTime sentTime(QDate(2026, 10, 1), QTime(8, 0), Qt::UTC);

EventDecoder decoder()
{
    return EventDecoder([] { return decodingTime; });
}

// A full envelope around a payload; rows then remove or change keys.
QJsonObject envelope(const QString &type, const QJsonValue &payload)
{
    QJsonObject object{{u"schemaVersion"_s, 1},
                       {u"eventId"_s, u"evt_1"_s},
                       {u"conversationId"_s, u"conv_1"_s},
                       {u"sequence"_s, 7},
                       {u"runId"_s, u"run_1"_s},
                       {u"type"_s, type},
                       {u"createdAt"_s, u"2026-10-01T08:00:00Z"_s}};
    if (!payload.isUndefined())
        object.insert(u"payload"_s, payload);
    return object;
}

QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonValue fixture(const char *name)
{
    return json(fixtureBytes(u"records/"_s + QLatin1String(name)));
}

QJsonObject without(QJsonObject object, const QStringList &keys)
{
    for (const QString &key : keys)
        object.remove(key);
    return object;
}

} // namespace

class TestEventDecoder : public QObject
{
    Q_OBJECT

private slots:
    // Every known type with a payload its record accepts.
    void knownTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonValue>("payload");
        QTest::addColumn<EventType>("expected");

        const QJsonValue submission = json(R"({"id":"sub_1","conversationId":"conv_1","operationId":"op_1",)"
                                           R"("content":"hi","status":"queued","queuedAt":"2026-10-01T08:00:00Z"})");
        const QJsonValue steer = json(R"({"id":"st_1","runId":"run_1","operationId":"op_1","content":"shorter",)"
                                      R"("status":"pending","createdAt":"2026-10-01T08:00:00Z"})");
        const QJsonValue artifact = json(R"({"messageId":"msg_1","file":{"fileId":"file_1","name":"a.md",)"
                                         R"("mediaType":"text/markdown","byteSize":3,"version":1}})");

        using E = EventType;
        QTest::newRow("message.created") << u"message.created"_s << fixture("message-minimal.json")
                                         << E::messageCreated;
        QTest::newRow("message.delta") << u"message.delta"_s << json(R"({"messageId":"msg_1","text":"Hel"})")
                                       << E::messageDelta;
        QTest::newRow("message.completed")
            << u"message.completed"_s << fixture("message-full.json") << E::messageCompleted;
        QTest::newRow("run.updated") << u"run.updated"_s << fixture("run-minimal.json") << E::runUpdated;
        QTest::newRow("submission.queued") << u"submission.queued"_s << submission << E::submissionQueued;
        QTest::newRow("submission.withdrawn") << u"submission.withdrawn"_s << submission << E::submissionWithdrawn;
        QTest::newRow("steer.updated") << u"steer.updated"_s << steer << E::steerUpdated;
        QTest::newRow("file.updated") << u"file.updated"_s << fixture("file-minimal.json") << E::fileUpdated;
        QTest::newRow("artifact.created") << u"artifact.created"_s << artifact << E::artifactCreated;
        QTest::newRow("tool.updated") << u"tool.updated"_s << fixture("tool-call-minimal.json") << E::toolUpdated;
        QTest::newRow("approval.updated")
            << u"approval.updated"_s << fixture("approval-minimal.json") << E::approvalUpdated;
        QTest::newRow("action.updated") << u"action.updated"_s << fixture("action-minimal.json") << E::actionUpdated;
        QTest::newRow("connection.updated")
            << u"connection.updated"_s << fixture("github-connection-minimal.json") << E::connectionUpdated;
        QTest::newRow("mcp.connection.updated")
            << u"mcp.connection.updated"_s << fixture("mcp-connection-minimal.json") << E::mcpConnectionUpdated;
        QTest::newRow("proposal.updated")
            << u"proposal.updated"_s << fixture("proposal-full.json") << E::proposalUpdated;
        QTest::newRow("routine.updated") << u"routine.updated"_s
                                         << json(R"({"id":"rt_1","kovId":"kov_1","definition":{"schedule":{}}})")
                                         << E::routineUpdated;
        QTest::newRow("occurrence.updated")
            << u"occurrence.updated"_s
            << json(R"({"id":"occ_1","routineId":"rt_1","scheduledAt":"2026-10-01T08:00:00Z"})")
            << E::occurrenceUpdated;
        QTest::newRow("task.updated") << u"task.updated"_s << fixture("delegation-minimal.json") << E::taskUpdated;
        QTest::newRow("conversation.read")
            << u"conversation.read"_s << fixture("read-state.json") << E::conversationRead;
        QTest::newRow("kov.unread") << u"kov.unread"_s << fixture("kov-unread-event.json") << E::kovUnread;
        QTest::newRow("run.usage") << u"run.usage"_s << json(R"({"model":"vendor/model-small"})") << E::runUsage;
        QTest::newRow("group.updated") << u"group.updated"_s << fixture("group-minimal.json") << E::groupUpdated;
    }

    void knownTypes()
    {
        QFETCH(QString, type);
        QFETCH(QJsonValue, payload);
        QFETCH(EventType, expected);

        const auto decoded = decoder().decode(bytes(envelope(type, payload)));
        QVERIFY(decoded);
        QCOMPARE(decoded->type, type);
        QCOMPARE(decoded->payload.type(), expected);
        QVERIFY(decoded->isKnown());
        QCOMPARE(decoded->eventId, u"evt_1"_s);
        QCOMPARE(decoded->conversationId, u"conv_1"_s);
        QCOMPARE(decoded->sequence, 7);
        QCOMPARE(decoded->runId, std::optional(u"run_1"_s));
        QCOMPARE(decoded->createdAt, sentTime);

        // The same event without its payload, or with one of the wrong shape, is dropped whole.
        QVERIFY(!decoder().decode(bytes(envelope(type, QJsonValue()))));
        QVERIFY(!decoder().decode(bytes(envelope(type, QJsonValue(QJsonValue::Null)))));
        QVERIFY(!decoder().decode(bytes(envelope(type, QJsonValue(5)))));
    }

    void payloadRecords()
    {
        const auto delta =
            decoder().decode(bytes(envelope(u"message.delta"_s, json(R"({"messageId":"msg_1","text":"Hel"})"))));
        QVERIFY(delta && delta->payload.as<MessageDelta>());
        QCOMPARE(*delta->payload.as<MessageDelta>(), (MessageDelta{u"msg_1"_s, u"Hel"_s}));
        QCOMPARE(delta->payload.as<Message>(), nullptr);

        // A created and a completed message carry the same record but are different events.
        const QJsonValue message = fixture("message-minimal.json");
        const auto created = decoder().decode(bytes(envelope(u"message.created"_s, message)));
        const auto completed = decoder().decode(bytes(envelope(u"message.completed"_s, message)));
        QVERIFY(created && completed);
        QCOMPARE(*created->payload.as<Message>(), *completed->payload.as<Message>());
        QVERIFY(created->payload != completed->payload);
    }

    // Which keys may be missing, by the class of the type.
    void leniency_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonValue>("payload");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<bool>("decodes");

        const QJsonValue approval = fixture("approval-minimal.json");
        const QJsonValue delta = json(R"({"messageId":"msg_1","text":"x"})");
        const QJsonValue unread = fixture("kov-unread-event.json");
        const QStringList all{u"schemaVersion"_s, u"eventId"_s, u"conversationId"_s, u"sequence"_s, u"createdAt"_s};

        QTest::newRow("kov.unread with type and payload only") << u"kov.unread"_s << unread << all << true;
        QTest::newRow("conversation.read with type and payload only")
            << u"conversation.read"_s << fixture("read-state.json") << all << true;
        QTest::newRow("stream.reset with conversation id only")
            << u"stream.reset"_s << QJsonValue()
            << QStringList{u"schemaVersion"_s, u"eventId"_s, u"sequence"_s, u"createdAt"_s, u"runId"_s} << true;
        QTest::newRow("stream.reset without conversation id") << u"stream.reset"_s << QJsonValue() << all << false;
        QTest::newRow("approval without conversation and sequence")
            << u"approval.updated"_s << approval << QStringList{u"conversationId"_s, u"sequence"_s} << true;
        QTest::newRow("approval without event id")
            << u"approval.updated"_s << approval << QStringList{u"eventId"_s} << false;
        QTest::newRow("approval without creation time")
            << u"approval.updated"_s << approval << QStringList{u"createdAt"_s} << false;
        QTest::newRow("delta without sequence") << u"message.delta"_s << delta << QStringList{u"sequence"_s} << false;
        QTest::newRow("delta without schema version")
            << u"message.delta"_s << delta << QStringList{u"schemaVersion"_s} << false;
        QTest::newRow("delta without run id") << u"message.delta"_s << delta << QStringList{u"runId"_s} << true;
        QTest::newRow("unknown approval. type without conversation")
            << u"approval.expired"_s << QJsonValue(5) << QStringList{u"conversationId"_s, u"sequence"_s} << true;
        QTest::newRow("unknown other type without conversation")
            << u"message.pinned"_s << QJsonValue(5) << QStringList{u"conversationId"_s} << false;
        QTest::newRow("no type") << u"message.delta"_s << delta << QStringList{u"type"_s} << false;
    }

    void leniency()
    {
        QFETCH(QString, type);
        QFETCH(QJsonValue, payload);
        QFETCH(QStringList, removed);
        QFETCH(bool, decodes);
        const auto decoded = decoder().decode(bytes(without(envelope(type, payload), removed)));
        QCOMPARE(decoded.has_value(), decodes);
    }

    void controlDefaults()
    {
        const QJsonObject message{{u"type"_s, u"kov.unread"_s}, {u"payload"_s, fixture("kov-unread-event.json")}};
        const auto decoded = decoder().decode(bytes(message));
        QVERIFY(decoded);
        QCOMPARE(decoded->schemaVersion, 1);
        QCOMPARE(decoded->eventId, u"kov.unread"_s);
        QCOMPARE(decoded->conversationId, QString());
        QCOMPARE(decoded->sequence, 0);
        QCOMPARE(decoded->runId, std::nullopt);
        QCOMPARE(decoded->createdAt, decodingTime);

        const QJsonObject reset{
            {u"type"_s, u"stream.reset"_s}, {u"conversationId"_s, u"conv_1"_s}, {u"payload"_s, QJsonArray{1, 2}}};
        const auto resetEvent = decoder().decode(bytes(reset));
        QVERIFY(resetEvent);
        QCOMPARE(resetEvent->payload, EventPayload::streamReset());
        QCOMPARE(resetEvent->eventId, u"stream.reset"_s);
        QVERIFY(resetEvent->isKnown());
    }

    // A default replaces only an absent or null key, never a value of the wrong kind.
    void wrongKindsFail_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("schema version as text") << u"schemaVersion"_s << QJsonValue(u"2"_s);
        QTest::newRow("event id as number") << u"eventId"_s << QJsonValue(3);
        QTest::newRow("sequence as text") << u"sequence"_s << QJsonValue(u"4"_s);
        QTest::newRow("run id as number") << u"runId"_s << QJsonValue(9);
        QTest::newRow("creation time not a date") << u"createdAt"_s << QJsonValue(u"today"_s);
    }

    void wrongKindsFail()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject message = envelope(u"conversation.read"_s, fixture("read-state.json"));
        message.insert(key, value);
        QVERIFY(!decoder().decode(bytes(message)));
        message.insert(key, QJsonValue::Null);
        QVERIFY(decoder().decode(bytes(message)));
    }

    void unknownTypes()
    {
        const auto capital = decoder().decode(bytes(envelope(u"Message.Created"_s, QJsonValue(42))));
        QVERIFY(capital);
        QVERIFY(!capital->isKnown());
        QCOMPARE(capital->payload.type(), EventType::unknown);
        QCOMPARE(capital->payload.unknownType(), u"Message.Created"_s);
        QVERIFY(EventPayload::unknown(u"a"_s) != EventPayload::unknown(u"b"_s));
        QCOMPARE(EventPayload::unknown(u"a"_s), EventPayload::unknown(u"a"_s));
    }

    // A text delta is the most frequent frame and is read straight from its bytes; whatever its spelling, it
    // decodes exactly as the general reader decodes it, or not at all where that one refuses it.
    void deltaFramesReadAsTheGeneralReaderDoes_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("readable");
        const QByteArray head =
            "{\"schemaVersion\":1,\"eventId\":\"evt_9\",\"conversationId\":\"conv_1\",\"sequence\":9,"
            "\"runId\":\"run_1\",\"type\":\"message.delta\",\"createdAt\":\"2026-10-01T08:00:00.250Z\",";
        const auto withText = [&](const QByteArray &text) {
            return head + "\"payload\":{\"messageId\":\"a1\",\"text\":\"" + text + "\"}}";
        };
        QTest::newRow("plain") << withText("Hello") << true;
        QTest::newRow("empty text") << withText("") << true;
        QTest::newRow("escapes")
            << withText("line\\nnext \\\"quoted\\\" back\\\\slash \\/ \\t\\r\\b\\f \\u00e9 \\ud83d\\ude00") << true;
        QTest::newRow("UTF-8 as it comes") << withText("na\xc3\xafve \xf0\x9f\x98\x80") << true;
        QTest::newRow("another order, with spaces")
            << QByteArray(" {\n \"payload\" : { \"text\" : \"Hi\" , \"messageId\" : \"a1\" } ,\t\"type\":"
                          "\"message.delta\", \"createdAt\":\"2026-10-01T08:00:00Z\",\"sequence\" : 12,"
                          "\"conversationId\":\"conv_1\",\"eventId\":\"evt_12\",\"schemaVersion\":1 }\r\n")
            << true;
        QTest::newRow("no run") << QByteArray(head).replace("\"runId\":\"run_1\",", "") +
                                       "\"payload\":{\"messageId\":\"a1\",\"text\":\"x\"}}"
                                << true;
        QTest::newRow("a null run") << QByteArray(head).replace("\"run_1\"", "null") +
                                           "\"payload\":{\"messageId\":\"a1\",\"text\":\"x\"}}"
                                    << true;
        QTest::newRow("a key more") << "{\"trace\":\"t1\"," + head.mid(1) +
                                           "\"payload\":{\"messageId\":\"a1\",\"text\":\"x\"}}"
                                    << true;
        QTest::newRow("a payload key more")
            << head + "\"payload\":{\"messageId\":\"a1\",\"text\":\"x\",\"index\":2}}" << true;
        QTest::newRow("a key twice") << head + "\"payload\":{\"messageId\":\"a1\",\"text\":\"x\",\"text\":\"y\"}}"
                                     << true;
        QTest::newRow("a sequence with a fraction")
            << QByteArray(withText("x")).replace("\"sequence\":9", "\"sequence\":9.0") << true;
        QTest::newRow("a sequence with an exponent")
            << QByteArray(withText("x")).replace("\"sequence\":9", "\"sequence\":9e0") << true;
        QTest::newRow("a long sequence")
            << QByteArray(withText("x")).replace("\"sequence\":9", "\"sequence\":9007199254740993") << true;
        QTest::newRow("a sequence of 19 digits")
            << QByteArray(withText("x")).replace("\"sequence\":9", "\"sequence\":9999999999999999999") << false;
        QTest::newRow("a negative sequence of 20 digits")
            << QByteArray(withText("x")).replace("\"sequence\":9", "\"sequence\":-99999999999999999999") << false;
        QTest::newRow("a schema version of 25 digits")
            << QByteArray(withText("x")).replace("\"schemaVersion\":1", "\"schemaVersion\":1000000000000000000000001")
            << false;
        QTest::newRow("a negative sequence")
            << QByteArray(withText("x")).replace("\"sequence\":9", "\"sequence\":-3") << true;
        QTest::newRow("a sequence with a leading zero")
            << QByteArray(withText("x")).replace("\"sequence\":9", "\"sequence\":09") << false;
        QTest::newRow("a sequence as text")
            << QByteArray(withText("x")).replace("\"sequence\":9", "\"sequence\":\"9\"") << false;
        QTest::newRow("no creation time")
            << QByteArray(withText("x")).replace("\"createdAt\":\"2026-10-01T08:00:00.250Z\",", "") << false;
        QTest::newRow("a creation time without its zone")
            << QByteArray(withText("x")).replace(".250Z", ".250") << false;
        QTest::newRow("no text") << head + "\"payload\":{\"messageId\":\"a1\"}}" << false;
        QTest::newRow("a lone surrogate") << withText("\\ud83d") << true;
        QTest::newRow("an unknown escape") << withText("\\q") << true;
        QTest::newRow("a raw tab") << withText("a\tb") << true;
        QTest::newRow("not UTF-8") << withText("a\xff"
                                               "b")
                                   << false;
        QTest::newRow("something after it") << withText("x") + " x" << false;
        QTest::newRow("cut short") << withText("x").chopped(2) << false;
        QTest::newRow("another type of the same shape")
            << QByteArray(withText("x")).replace("message.delta", "message.deltas") << true;
    }
    void deltaFramesReadAsTheGeneralReaderDoes()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, readable);
        std::optional<EventEnvelope> general;
        try {
            general = decoder().decodeEnvelope(Coding::parseJson(message));
        } catch (const DecodingError &) {
        }
        QCOMPARE(general.has_value(), readable);
        QCOMPARE(decoder().decode(message), general);
    }

    void notAnEnvelope_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("not JSON") << QByteArray("{\"type\":");
        QTest::newRow("a list") << QByteArray("[]");
        QTest::newRow("a text") << QByteArray("\"message.delta\"");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a run without its model")
            << bytes(envelope(u"run.updated"_s, without(fixture("run-minimal.json").toObject(), {u"model"_s})));
    }

    void notAnEnvelope()
    {
        QFETCH(QByteArray, message);
        QCOMPARE(decoder().decode(message), std::nullopt);
    }
};

} // namespace tst_eventdecoder

KOVS_TEST_GUILESS_MAIN(tst_eventdecoder::TestEventDecoder);
#include "tst_eventdecoder.moc"

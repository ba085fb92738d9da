#include "fixtures.h"
#include "records/account.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_accountrecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

// The smallest Kov that decodes; rows change one key of it.
QJsonObject minimalKov()
{
    return json(fixtureBytes(u"records/kov-minimal.json"_s)).toObject();
}

QJsonObject merged(QJsonObject object, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QByteArray bytes(const QJsonValue &value)
{
    return Coding::toJsonBytes(value);
}

// Decodes `value` as the named record and encodes it again; throws DecodingError when it does not decode.
QByteArray reencode(const QString &record, const QJsonValue &value)
{
    if (record == u"ReadState")
        return Coding::encodeBytes(decode<ReadState>(value));
    if (record == u"KovUnread")
        return Coding::encodeBytes(decode<KovUnread>(value));
    if (record == u"KovUnreadEvent")
        return Coding::encodeBytes(decode<KovUnreadEvent>(value));
    if (record == u"ResolvedModels")
        return Coding::encodeBytes(decode<ResolvedModels>(value));
    if (record == u"SignInMethod")
        return Coding::encodeBytes(decode<SignInMethod>(value));
    if (record == u"AuthResponse")
        return Coding::encodeBytes(decode<AuthResponse>(value));
    if (record == u"MeResponse")
        return Coding::encodeBytes(decode<MeResponse>(value));
    if (record == u"KovsResponse")
        return Coding::encodeBytes(decode<KovsResponse>(value));
    qFatal("unknown record in test table");
}

const QByteArray user = R"("user":{"id":"u","createdAt":"2026-09-01T10:00:00Z"})";
const QByteArray workspace = R"("workspace":{"id":"w","ownerUserId":"u","createdAt":"2026-09-01T10:00:00Z"})";
const QByteArray userOut = R"("user":{"createdAt":"2026-09-01T10:00:00.000Z","id":"u"})";
const QByteArray workspaceOut = R"("workspace":{"createdAt":"2026-09-01T10:00:00.000Z","id":"w","ownerUserId":"u"})";
const QByteArray method = R"({"id":"s","provider":"google","label":"a@b.c","createdAt":"2026-10-01T00:00:00Z")";
const QByteArray methodOut = R"({"createdAt":"2026-10-01T00:00:00.000Z","id":"s","label":"a@b.c","provider":"google")";

} // namespace

class TestAccountRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullAndMinimalFixtures()
    {
        const Kov full = roundTrip<Kov>(fixtureBytes(u"records/kov-full.json"_s));
        QCOMPARE(full.configVersion, 7);
        QVERIFY(full.isArchived());
        QCOMPARE(full.createdAt.time().msec(), 250);
        QVERIFY(isPinned(full.modelMode));
        QCOMPARE(full.pinnedModelId(), std::optional(u"vendor/model-large"_s));
        QCOMPARE(full.resolvedModels->small, std::optional(u"vendor/model-small"_s));
        QCOMPARE(full.unread, std::optional(KovUnread(3, 40, 43)));
        QVERIFY(full.isStarter);
        QCOMPARE(full.instructions, u"Answer briefly.\nCite sources."_s);

        const Kov minimal = roundTrip<Kov>(fixtureBytes(u"records/kov-minimal.json"_s));
        QVERIFY(!minimal.isArchived());
        QCOMPARE(minimal.modelMode, ModelMode(ModelModeCase::automatic));
        QCOMPARE(minimal.modelId, std::nullopt);
        QCOMPARE(minimal.resolvedModels, std::nullopt);
        QCOMPARE(minimal.unread, std::nullopt);
        QVERIFY(!minimal.isStarter);
        QCOMPARE(minimal.pinnedModelId(), std::nullopt);
        QCOMPARE(encode(minimal).toObject().keys(),
                 (QStringList{u"configVersion"_s, u"conversationId"_s, u"createdAt"_s, u"id"_s, u"instructions"_s,
                              u"isStarter"_s, u"modelMode"_s, u"name"_s, u"updatedAt"_s, u"workspaceId"_s}));

        const KovsResponse kovs = roundTrip<KovsResponse>(fixtureBytes(u"records/kovs.json"_s));
        QCOMPARE(kovs.kovs.size(), 2);
        QCOMPARE(kovs.kovs.at(1).unread, std::optional(KovUnread(1)));

        const MeResponse me = roundTrip<MeResponse>(fixtureBytes(u"records/me.json"_s));
        QCOMPARE(me.user.id, u"user_1"_s);
        QCOMPARE(me.workspace.ownerUserId, u"user_1"_s);
        QCOMPARE(me.signInMethods.size(), 2);
        QCOMPARE(me.signInMethods.at(0).lastUsedAt, Coding::parseDate(u"2026-10-01T07:00:00Z"));
        QCOMPARE(me.signInMethods.at(1).provider, u"passkey"_s); // an unknown provider is kept as text
        QCOMPARE(me.signInMethods.at(1).lastUsedAt, std::nullopt);

        const MeResponse meMinimal = roundTrip<MeResponse>(fixtureBytes(u"records/me-minimal.json"_s));
        QVERIFY(meMinimal.signInMethods.isEmpty());
        QCOMPARE(encode(meMinimal).toObject().value("signInMethods"_L1), QJsonValue(QJsonArray()));

        const AuthResponse auth = roundTrip<AuthResponse>(fixtureBytes(u"records/auth.json"_s));
        QCOMPARE(auth.sessionToken, u"tok_abc"_s);
        QCOMPARE(auth.signInMethod->provider, u"email"_s);
        const AuthResponse authMinimal = roundTrip<AuthResponse>(fixtureBytes(u"records/auth-minimal.json"_s));
        QCOMPARE(authMinimal.signInMethod, std::nullopt);
        QVERIFY(!encode(authMinimal).toObject().contains("signInMethod"_L1));

        QCOMPARE(roundTrip<ReadState>(fixtureBytes(u"records/read-state.json"_s)), (ReadState{u"conv_1"_s, 42, 45, 3}));
        QCOMPARE(roundTrip<KovUnreadEvent>(fixtureBytes(u"records/kov-unread-event.json"_s)),
                 (KovUnreadEvent{u"kov_1"_s, u"conv_1"_s, 2, 45}));
    }

    // The late Kov fields are lenient: a bad value gives the default and never fails the Kov.
    void kovFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");    // empty: the key is removed
        QTest::addColumn<QByteArray>("expected"); // the re-encoded field, or empty when it is left out

        QTest::newRow("mode absent") << u"modelMode"_s << QByteArray() << QByteArray(R"("automatic")");
        QTest::newRow("mode null") << u"modelMode"_s << QByteArray("null") << QByteArray(R"("automatic")");
        QTest::newRow("mode number") << u"modelMode"_s << QByteArray("3") << QByteArray(R"("automatic")");
        QTest::newRow("mode unknown text kept")
            << u"modelMode"_s << QByteArray(R"("Pinned")") << QByteArray(R"("Pinned")");
        QTest::newRow("mode empty text kept") << u"modelMode"_s << QByteArray(R"("")") << QByteArray(R"("")");
        QTest::newRow("model id number") << u"modelId"_s << QByteArray("12") << QByteArray();
        QTest::newRow("starter text") << u"isStarter"_s << QByteArray(R"("yes")") << QByteArray("false");
        QTest::newRow("unread without count") << u"unread"_s << QByteArray(R"({"lastReadSequence":4})") << QByteArray();
        QTest::newRow("unread not an object") << u"unread"_s << QByteArray("[]") << QByteArray();
        QTest::newRow("unread negative count, bad sequence")
            << u"unread"_s << QByteArray(R"({"count":-4,"lastReadSequence":"x"})") << QByteArray(R"({"count":0})");
        QTest::newRow("resolved models text") << u"resolvedModels"_s << QByteArray(R"("m")") << QByteArray();
        QTest::newRow("resolved models bad field")
            << u"resolvedModels"_s << QByteArray(R"({"pinned":5,"small":"s"})") << QByteArray(R"({"small":"s"})");
        QTest::newRow("archived null") << u"archivedAt"_s << QByteArray("null") << QByteArray();
        QTest::newRow("archived whole second") << u"archivedAt"_s << QByteArray(R"("2026-10-01T00:00:00Z")")
                                               << QByteArray(R"("2026-10-01T00:00:00.000Z")");
    }

    void kovFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const Kov kov = decode<Kov>(with(minimalKov(), key, value));
        const QJsonObject encoded = encode(kov).toObject();
        if (expected.isEmpty())
            QVERIFY2(!encoded.contains(key), qPrintable(key));
        else
            QCOMPARE(bytes(encoded.value(key)), expected);
        QCOMPARE(kov.isArchived(), encoded.contains("archivedAt"_L1));
        QCOMPARE(decode<Kov>(encoded), kov);
    }

    void kovFailures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<DecodingError::Kind>("kind");

        using K = DecodingError::Kind;
        QTest::newRow("config version absent") << u"configVersion"_s << QByteArray() << K::missingKey;
        QTest::newRow("config version text") << u"configVersion"_s << QByteArray(R"("7")") << K::typeMismatch;
        QTest::newRow("name null") << u"name"_s << QByteArray("null") << K::missingValue;
        QTest::newRow("updated absent") << u"updatedAt"_s << QByteArray() << K::missingKey;
        QTest::newRow("archived not a date") << u"archivedAt"_s << QByteArray(R"("yesterday")") << K::corruptedData;
        QTest::newRow("archived date only") << u"archivedAt"_s << QByteArray(R"("2026-10-01")") << K::corruptedData;
        QTest::newRow("archived number") << u"archivedAt"_s << QByteArray("5") << K::typeMismatch;
    }

    void kovFailures()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(DecodingError::Kind, kind);
        try {
            decode<Kov>(with(minimalKov(), key, value));
            QFAIL("the Kov should not decode");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), kind);
            QCOMPARE(error.codingPathText(), key);
        }
    }

    void pinnedModelId_data()
    {
        QTest::addColumn<QByteArray>("fields"); // merged into the minimal Kov
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");

        QTest::newRow("pinned, resolved only")
            << QByteArray(R"({"modelMode":"pinned","resolvedModels":{"pinned":"m2"}})") << true << u"m2"_s;
        QTest::newRow("pinned, own id wins")
            << QByteArray(R"({"modelMode":"pinned","modelId":"m1","resolvedModels":{"pinned":"m2"}})") << true
            << u"m1"_s;
        QTest::newRow("pinned, bad own id falls to resolved")
            << QByteArray(R"({"modelMode":"pinned","modelId":12,"resolvedModels":{"pinned":"m2"}})") << true << u"m2"_s;
        QTest::newRow("pinned, resolved without pinned")
            << QByteArray(R"({"modelMode":"pinned","resolvedModels":{"large":"m3"}})") << false << QString();
        QTest::newRow("pinned, nothing") << QByteArray(R"({"modelMode":"pinned"})") << false << QString();
        QTest::newRow("automatic ignores model id")
            << QByteArray(R"({"modelMode":"automatic","modelId":"m1","resolvedModels":{"pinned":"m2"}})") << false
            << QString();
        QTest::newRow("unknown mode is not pinned")
            << QByteArray(R"({"modelMode":"Pinned","modelId":"m1"})") << false << QString();
        QTest::newRow("absent mode is automatic") << QByteArray(R"({"modelId":"m1"})") << false << QString();
    }

    void pinnedModelId()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, present);
        QFETCH(QString, expected);
        const Kov kov = decode<Kov>(merged(minimalKov(), json(fields).toObject()));
        QCOMPARE(kov.pinnedModelId(), present ? std::optional(expected) : std::nullopt);
    }

    // The smaller records and answers: what each input decodes to (re-encoded), or how it fails.
    void records_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected"); // empty: decoding fails with kind and path
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::addColumn<QString>("path");

        using K = DecodingError::Kind;
        const auto ok = [](const char *name, const char *record, const QByteArray &input, const QByteArray &output) {
            QTest::newRow(name) << QString::fromLatin1(record) << input << output << K::missingKey << QString();
        };
        const auto fails = [](const char *name, const char *record, const QByteArray &input, K kind,
                              const QString &path) {
            QTest::newRow(name) << QString::fromLatin1(record) << input << QByteArray() << kind << path;
        };

        ok("read state empty object", "ReadState", "{}", R"({"conversationId":""})");
        ok("read state count as text", "ReadState", R"({"conversationId":"c","unreadCount":"3","lastReadSequence":4})",
           R"({"conversationId":"c","lastReadSequence":4})");
        ok("read state id number", "ReadState", R"({"conversationId":7,"lastMessageSequence":null})",
           R"({"conversationId":""})");
        fails("read state list", "ReadState", "[]", K::typeMismatch, QString());

        ok("unread negative count", "KovUnread", R"({"count":-4})", R"({"count":0})");
        ok("unread bad sequence", "KovUnread", R"({"count":3,"lastReadSequence":"x","lastMessageSequence":9})",
           R"({"count":3,"lastMessageSequence":9})");
        ok("unread whole double count", "KovUnread", R"({"count":3.0})", R"({"count":3})");
        fails("unread count absent", "KovUnread", R"({"lastReadSequence":4})", K::missingKey, u"count"_s);
        fails("unread count null", "KovUnread", R"({"count":null})", K::missingKey, u"count"_s);
        fails("unread count text", "KovUnread", R"({"count":"2"})", K::missingKey, u"count"_s);
        fails("unread count fraction", "KovUnread", R"({"count":2.5})", K::missingKey, u"count"_s);
        fails("unread not an object", "KovUnread", "3", K::typeMismatch, QString());

        ok("unread event id number", "KovUnreadEvent", R"({"kovId":5,"conversationId":"c","unreadCount":2})",
           R"({"conversationId":"c","kovId":"","unreadCount":2})");
        ok("unread event empty object", "KovUnreadEvent", "{}", R"({"conversationId":"","kovId":""})");

        ok("resolved models bad fields", "ResolvedModels", R"({"small":1,"large":null,"pinned":"m2","x":"y"})",
           R"({"pinned":"m2"})");
        ok("resolved models empty", "ResolvedModels", "{}", "{}");
        fails("resolved models text", "ResolvedModels", R"("m2")", K::typeMismatch, QString());
        fails("resolved models null", "ResolvedModels", "null", K::typeMismatch, QString());

        ok("method last used null", "SignInMethod", method + R"(,"lastUsedAt":null})", methodOut + "}");
        fails("method last used not a date", "SignInMethod", method + R"(,"lastUsedAt":"yesterday"})", K::corruptedData,
              u"lastUsedAt"_s);
        fails("method created date only", "SignInMethod",
              R"({"id":"s","provider":"google","label":"a","createdAt":"2026-10-01"})", K::corruptedData,
              u"createdAt"_s);
        fails("method provider absent", "SignInMethod", R"({"id":"s","label":"a","createdAt":"2026-10-01T00:00:00Z"})",
              K::missingKey, u"provider"_s);
        fails("method label number", "SignInMethod",
              R"({"id":"s","provider":"google","label":3,"createdAt":"2026-10-01T00:00:00Z"})", K::typeMismatch,
              u"label"_s);

        ok("auth method null", "AuthResponse",
           "{" + user + "," + workspace + R"(,"sessionToken":"t","signInMethod":null})",
           "{\"sessionToken\":\"t\"," + userOut + "," + workspaceOut + "}");
        fails("auth method bad", "AuthResponse",
              "{" + user + "," + workspace + R"(,"sessionToken":"t","signInMethod":{}})", K::missingKey,
              u"signInMethod.id"_s);
        fails("auth token absent", "AuthResponse", "{" + user + "," + workspace + "}", K::missingKey,
              u"sessionToken"_s);
        fails("auth workspace bad", "AuthResponse", R"({"sessionToken":"t",)" + user + R"(,"workspace":{"id":"w"}})",
              K::missingKey, u"workspace.ownerUserId"_s);

        ok("me methods null", "MeResponse", "{" + user + "," + workspace + R"(,"signInMethods":null})",
           R"({"signInMethods":[],)" + userOut + "," + workspaceOut + "}");
        fails("me methods not a list", "MeResponse", "{" + user + "," + workspace + R"(,"signInMethods":"x"})",
              K::typeMismatch, u"signInMethods"_s);
        fails("me one bad method", "MeResponse",
              "{" + user + "," + workspace + R"(,"signInMethods":[)" + method + R"(},{"id":"s2"}]})", K::missingKey,
              u"signInMethods.1.provider"_s);
        fails("me user absent", "MeResponse", "{" + workspace + "}", K::missingKey, u"user"_s);

        const QByteArray kov = bytes(minimalKov());
        const QByteArray kovWithoutVersion = bytes(with(minimalKov(), u"configVersion"_s, {}));
        ok("kovs empty", "KovsResponse", R"({"kovs":[]})", R"({"kovs":[]})");
        fails("kovs absent", "KovsResponse", "{}", K::missingKey, u"kovs"_s);
        fails("kovs null", "KovsResponse", R"({"kovs":null})", K::missingValue, u"kovs"_s);
        fails("kovs one bad kov fails all", "KovsResponse", R"({"kovs":[)" + kov + "," + kovWithoutVersion + "]}",
              K::missingKey, u"kovs.1.configVersion"_s);
    }

    void records()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QFETCH(DecodingError::Kind, kind);
        QFETCH(QString, path);
        try {
            const QByteArray output = reencode(record, json(input));
            QVERIFY2(!expected.isEmpty(), output.constData());
            QCOMPARE(output, expected);
            QCOMPARE(reencode(record, json(output)), output);
        } catch (const DecodingError &error) {
            QVERIFY2(expected.isEmpty(), error.what());
            QCOMPARE(error.kind(), kind);
            QCOMPARE(error.codingPathText(), path);
            if (record == u"KovUnread" && kind == DecodingError::Kind::missingKey)
                QCOMPARE(error.debugText(), u"count"_s);
        }
    }

    void kovUnreadConstruction()
    {
        QCOMPARE(KovUnread(-1).count, 0);
        QCOMPARE(KovUnread(-1, -3, 9), (KovUnread(0, -3, 9))); // sequences are kept as given
        QCOMPARE(KovUnread(5).lastReadSequence, std::nullopt);
        QVERIFY(KovUnread(2, 1) != KovUnread(2));
    }

    void modelMode_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("other");

        QTest::newRow("automatic") << QByteArray(R"("automatic")") << false << false;
        QTest::newRow("pinned") << QByteArray(R"("pinned")") << true << false;
        QTest::newRow("capital P") << QByteArray(R"("Pinned")") << false << true;
        QTest::newRow("empty") << QByteArray(R"("")") << false << true;
    }

    void modelMode()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, pinned);
        QFETCH(bool, other);
        const ModelMode mode = decode<ModelMode>(json(value));
        QCOMPARE(isPinned(mode), pinned);
        QCOMPARE(mode.isOther(), other);
        QCOMPARE(bytes(encode(mode)), value); // an unknown mode is written back unchanged
    }

    void enumerationsOnTheirOwn()
    {
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ModelMode>(json("3")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ModelTier>(json("null")));
        QCOMPARE(decode<ModelTier>(json(R"("large")")), ModelTier(ModelTierCase::large));
        QCOMPARE(decode<ModelTier>(json(R"("x_large")")).rawValue(), u"x_large"_s);

        QCOMPARE(decode<MessageReadState>(json(R"("unread")")), MessageReadState::unread);
        QCOMPARE(enumFromWireText<MessageReadState>(u"seen"), std::nullopt);
        try {
            decode<MessageReadState>(json(R"("seen")"));
            QFAIL("an unknown read state should fail on its own");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), DecodingError::Kind::corruptedData);
        }
        try {
            decode<MessageReadState>(json("1"));
            QFAIL("a number should fail");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), DecodingError::Kind::typeMismatch);
        }
    }
};

} // namespace tst_accountrecords

KOVS_TEST_GUILESS_MAIN(tst_accountrecords::TestAccountRecords);
#include "tst_accountrecords.moc"

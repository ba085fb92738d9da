#include "core/coding.h"
#include "fixtures.h"
#include "groups/grouptexts.h"
#include "records/awareness.h"
#include "records/group.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_grouprecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

QDateTime date(const char *text)
{
    return *Coding::parseDate(QString::fromLatin1(text));
}

QJsonObject minimalGroup()
{
    return json(fixtureBytes(u"records/group-minimal.json"_s)).toObject();
}

// Knows the lead and one member; any other id is unknown.
const KovNameLookup names = [](const QString &kovId) -> std::optional<QString> {
    if (kovId == "lead"_L1)
        return u"Ada"_s;
    if (kovId == "k2"_L1)
        return u"Bo"_s;
    return std::nullopt;
};

} // namespace

class TestGroupRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullGroup()
    {
        const KovGroup group = roundTrip<KovGroup>(fixtureBytes(u"records/group-full.json"_s));
        QCOMPARE(group.id, u"grp_1"_s);
        QCOMPARE(group.workspaceId, u"ws_1"_s);
        QCOMPARE(group.name, u"Launch crew"_s);
        QCOMPARE(group.leadKovId, u"kov_1"_s);
        QCOMPARE(group.memberKovIds, (QList<QString>{u"kov_2"_s, u"kov_3"_s}));
        QCOMPARE(group.conversationId, u"gcv_grp_1"_s);
        QCOMPARE(group.status, GroupStatus::running);
        QCOMPARE(group.round, (KovGroupRound{u"rnd_4"_s, 41, 3, 12000, u"kov_2"_s, GroupRoundState::speaking,
                                             GroupEndReason::messageLimit}));
        QCOMPARE(group.unread, KovUnread(2, 40, 42));
        QCOMPARE(group.pendingApprovals, 1);
        QCOMPARE(group.archivedAt, date("2026-10-09T00:00:00Z"));
        QCOMPARE(group.createdAt, date("2026-10-01T08:05:09.250Z"));
        QCOMPARE(group.updatedAt, date("2026-10-02T09:00:00Z"));
        QVERIFY(group.isArchived());
        QVERIFY(group.isRunning());
        QVERIFY(!group.isPaused());
    }

    void minimalGroupDefaults()
    {
        const KovGroup group = roundTrip<KovGroup>(fixtureBytes(u"records/group-minimal.json"_s));
        QCOMPARE(group.workspaceId, QString());
        QVERIFY(group.memberKovIds.isEmpty());
        QCOMPARE(group.status, GroupStatus::idle);
        QCOMPARE(group.round, std::nullopt);
        QCOMPARE(group.unread, std::nullopt);
        QCOMPARE(group.pendingApprovals, 0);
        QCOMPARE(group.archivedAt, std::nullopt);
        QVERIFY(!group.isArchived() && !group.isRunning() && !group.isPaused());

        const QJsonObject encoded = encode(group).toObject();
        for (const auto key : {"round"_L1, "unread"_L1, "archivedAt"_L1})
            QVERIFY2(!encoded.contains(key), key.data());
        QCOMPARE(encoded.value("pendingApprovals"_L1), QJsonValue(0));
        QCOMPARE(encoded.value("memberKovIds"_L1), QJsonValue(QJsonArray()));
        QCOMPARE(encoded.value("status"_L1), QJsonValue(u"idle"_s));
    }

    void groupKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");    // empty: the key is removed
        QTest::addColumn<QByteArray>("expected"); // the re-encoded key, "-" when left out; empty: decoding fails

        QTest::newRow("status as number") << u"status"_s << QByteArray("5") << QByteArray(R"("idle")");
        QTest::newRow("status null") << u"status"_s << QByteArray("null") << QByteArray(R"("idle")");
        QTest::newRow("status unknown text")
            << u"status"_s << QByteArray(R"("sleeping")") << QByteArray(R"("unknown")");
        QTest::newRow("status in capitals") << u"status"_s << QByteArray(R"("Running")") << QByteArray(R"("unknown")");
        QTest::newRow("pendingApprovals as text") << u"pendingApprovals"_s << QByteArray(R"("3")") << QByteArray("0");
        QTest::newRow("pendingApprovals") << u"pendingApprovals"_s << QByteArray("3") << QByteArray("3");
        QTest::newRow("round as text") << u"round"_s << QByteArray(R"("r")") << QByteArray("-");
        QTest::newRow("round without id") << u"round"_s << QByteArray(R"({"state":"speaking"})") << QByteArray("-");
        QTest::newRow("round with id null") << u"round"_s << QByteArray(R"({"id":null})") << QByteArray("-");
        QTest::newRow("round with only id")
            << u"round"_s << QByteArray(R"({"id":"r"})")
            << QByteArray(R"({"id":"r","kovMessages":0,"startedBySequence":0,"state":"unknown","tokensUsed":0})");
        QTest::newRow("round with bad values")
            << u"round"_s
            << QByteArray(R"({"id":"r","kovMessages":"2","tokensUsed":1.5,"activeKovId":3,"state":4,"endReason":{}})")
            << QByteArray(R"({"id":"r","kovMessages":0,"startedBySequence":0,"state":"unknown","tokensUsed":0})");
        QTest::newRow("round with unknown texts")
            << u"round"_s << QByteArray(R"({"id":"r","state":"thinking","endReason":"bored"})")
            << QByteArray(R"({"endReason":"unknown","id":"r","kovMessages":0,"startedBySequence":0,)"
                          R"("state":"unknown","tokensUsed":0})");
        QTest::newRow("round with endReason null")
            << u"round"_s << QByteArray(R"({"id":"r","state":"done","endReason":null})")
            << QByteArray(R"({"id":"r","kovMessages":0,"startedBySequence":0,"state":"done","tokensUsed":0})");
        QTest::newRow("unread as list") << u"unread"_s << QByteArray("[]") << QByteArray("-");
        QTest::newRow("unread without count")
            << u"unread"_s << QByteArray(R"({"lastReadSequence":1})") << QByteArray("-");
        QTest::newRow("unread") << u"unread"_s << QByteArray(R"({"count":4})") << QByteArray(R"({"count":4})");
        QTest::newRow("workspaceId null") << u"workspaceId"_s << QByteArray("null") << QByteArray(R"("")");
        QTest::newRow("memberKovIds null") << u"memberKovIds"_s << QByteArray("null") << QByteArray("[]");

        QTest::newRow("member id that is a number") << u"memberKovIds"_s << QByteArray(R"(["k",5])") << QByteArray();
        QTest::newRow("archivedAt not a date") << u"archivedAt"_s << QByteArray(R"("yesterday")") << QByteArray();
        QTest::newRow("workspaceId as number") << u"workspaceId"_s << QByteArray("1") << QByteArray();
        QTest::newRow("no id") << u"id"_s << QByteArray() << QByteArray();
        QTest::newRow("no name") << u"name"_s << QByteArray() << QByteArray();
        QTest::newRow("no leadKovId") << u"leadKovId"_s << QByteArray() << QByteArray();
        QTest::newRow("conversationId null") << u"conversationId"_s << QByteArray("null") << QByteArray();
        QTest::newRow("no createdAt") << u"createdAt"_s << QByteArray() << QByteArray();
        QTest::newRow("no updatedAt") << u"updatedAt"_s << QByteArray() << QByteArray();
    }

    void groupKeys()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const QJsonObject input = with(minimalGroup(), key, value);
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<KovGroup>(input));
            return;
        }
        const KovGroup group = decode<KovGroup>(input);
        QCOMPARE(group.name, u"Pair"_s); // the rest of the group is read
        const QJsonObject encoded = encode(group).toObject();
        if (expected == "-")
            QVERIFY(!encoded.contains(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
        QCOMPARE(decode<KovGroup>(encoded), group);
    }

    void groupsResponse()
    {
        const QByteArray first = fixtureBytes(u"records/group-full.json"_s);
        const QByteArray second = fixtureBytes(u"records/group-minimal.json"_s);
        QCOMPARE(roundTrip<GroupsResponse>("{\"groups\":[" + first + ',' + second + "]}").groups.size(), 2);
        QVERIFY(roundTrip<GroupsResponse>(R"({"groups":[]})").groups.isEmpty());
        QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<GroupsResponse>("{}"));

        QJsonObject broken = minimalGroup();
        broken.remove("updatedAt"_L1);
        const QByteArray withBroken = "{\"groups\":[" + first + ',' + Coding::toJsonBytes(broken) + "]}";
        QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<GroupsResponse>(withBroken));
    }

    void derivedStates_data()
    {
        QTest::addColumn<GroupStatus>("status");
        QTest::addColumn<QString>("roundState"); // empty: no round
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("paused");

        QTest::newRow("idle") << GroupStatus::idle << QString() << false << false;
        QTest::newRow("running") << GroupStatus::running << QString() << true << false;
        QTest::newRow("paused, no round") << GroupStatus::paused << QString() << false << true;
        QTest::newRow("idle, paused_limit") << GroupStatus::idle << u"paused_limit"_s << false << true;
        QTest::newRow("paused, speaking") << GroupStatus::paused << u"speaking"_s << true << true;
        QTest::newRow("idle, evaluating") << GroupStatus::idle << u"evaluating"_s << true << false;
        QTest::newRow("unknown, done") << GroupStatus::unknown << u"done"_s << false << false;
        QTest::newRow("running, stopped") << GroupStatus::running << u"stopped"_s << true << false;
    }

    void derivedStates()
    {
        QFETCH(GroupStatus, status);
        QFETCH(QString, roundState);
        QFETCH(bool, running);
        QFETCH(bool, paused);
        KovGroup group;
        group.status = status;
        if (!roundState.isEmpty())
            group.round = KovGroupRound{
                u"r"_s, 0, 0, 0, std::nullopt, *enumFromWireText<GroupRoundState>(roundState), std::nullopt};
        QCOMPARE(group.isRunning(), running);
        QCOMPARE(group.isPaused(), paused);
    }

    void madeInCode()
    {
        const QDateTime at = date("2026-10-01T00:00:00Z");
        const KovGroup group(u"g1"_s, u"ws"_s, u"Pair"_s, u"lead"_s, {u"k2"_s, u"k3"_s}, std::nullopt,
                             GroupStatus::idle, std::nullopt, std::nullopt, 0, std::nullopt, at, at);
        QCOMPARE(group.conversationId, u"gcv_g1"_s);
        QCOMPARE(group.memberKovIds, (QList<QString>{u"k2"_s, u"k3"_s}));
        const KovGroup named(u"g1"_s, u"ws"_s, u"Pair"_s, u"lead"_s, {}, u"c9"_s, GroupStatus::running, std::nullopt,
                             KovUnread(1), 2, at, at, at);
        QCOMPARE(named.conversationId, u"c9"_s);
        QCOMPARE(roundTrip<KovGroup>(Coding::encodeBytes(named)), named);

        QVERIFY(isActive(GroupRoundState::evaluating) && isActive(GroupRoundState::speaking));
        QVERIFY(!isActive(GroupRoundState::waitingForOwner) && !isActive(GroupRoundState::unknown));
        QCOMPARE(enumFromWireText<GroupEndReason>(u"members_unavailable"), GroupEndReason::membersUnavailable);
        QCOMPARE(enumFromWireText<GroupEndReason>(u"bored"), std::nullopt);
        QCOMPARE(GroupLimits::membersMax, 6);
    }

    void statusLine_data()
    {
        QTest::addColumn<GroupStatus>("status");
        QTest::addColumn<qint64>("pending");
        QTest::addColumn<QByteArray>("round"); // empty: no round
        QTest::addColumn<QString>("text");     // empty: no line
        QTest::addColumn<GroupStatusTone>("tone");

        using S = GroupStatus;
        using T = GroupStatusTone;
        const QString working = u"Working\u2026"_s;
        const QString approval = u"Waiting for your approval"_s;

        QTest::newRow("idle") << S::idle << qint64(0) << QByteArray() << QString() << T::working;
        QTest::newRow("unknown status") << S::unknown << qint64(0) << QByteArray() << QString() << T::working;
        QTest::newRow("running") << S::running << qint64(0) << QByteArray() << working << T::working;
        QTest::newRow("paused") << S::paused << qint64(0) << QByteArray() << u"Paused"_s << T::paused;
        QTest::newRow("running, approvals, round done")
            << S::running << qint64(2) << QByteArray(R"({"id":"r","state":"done"})") << approval << T::waiting;
        QTest::newRow("idle, approvals, round done")
            << S::idle << qint64(2) << QByteArray(R"({"id":"r","state":"done"})") << u"Goal done"_s << T::done;
        QTest::newRow("idle, approval, round speaking")
            << S::idle << qint64(1) << QByteArray(R"({"id":"r","state":"speaking","activeKovId":"k2"})") << approval
            << T::waiting;
        QTest::newRow("idle, approval, round evaluating")
            << S::idle << qint64(1) << QByteArray(R"({"id":"r","state":"evaluating"})") << approval << T::waiting;
        QTest::newRow("idle, no approvals, round speaking")
            << S::idle << qint64(0) << QByteArray(R"({"id":"r","state":"speaking","activeKovId":"k2"})")
            << u"Bo is speaking\u2026"_s << T::working;
        QTest::newRow("paused, approval, no round")
            << S::paused << qint64(1) << QByteArray() << u"Paused"_s << T::paused;
        QTest::newRow("idle, approval, no round") << S::idle << qint64(1) << QByteArray() << QString() << T::working;
        QTest::newRow("negative approvals count as none")
            << S::running << qint64(-1) << QByteArray(R"({"id":"r","state":"done"})") << u"Goal done"_s << T::done;
        QTest::newRow("speaking without a speaker")
            << S::running << qint64(0) << QByteArray(R"({"id":"r","state":"speaking"})") << u"A Kov is speaking\u2026"_s
            << T::working;
        QTest::newRow("speaking, unknown speaker")
            << S::running << qint64(0) << QByteArray(R"({"id":"r","state":"speaking","activeKovId":"k9"})")
            << u"A Kov is speaking\u2026"_s << T::working;
        QTest::newRow("evaluating") << S::running << qint64(0) << QByteArray(R"({"id":"r","state":"evaluating"})")
                                    << u"Ada is deciding\u2026"_s << T::working;
        QTest::newRow("waiting for owner")
            << S::idle << qint64(0) << QByteArray(R"({"id":"r","state":"waiting_for_owner"})") << u"Waiting for you"_s
            << T::waiting;
        QTest::newRow("stopped") << S::idle << qint64(0) << QByteArray(R"({"id":"r","state":"stopped"})")
                                 << u"Stopped"_s << T::paused;
        QTest::newRow("paused after messages")
            << S::paused << qint64(0)
            << QByteArray(R"({"id":"r","state":"paused_limit","endReason":"message_limit","kovMessages":12})")
            << u"Paused after 12 messages"_s << T::paused;
        QTest::newRow("paused by tokens")
            << S::paused << qint64(0) << QByteArray(R"({"id":"r","state":"paused_limit","endReason":"token_limit"})")
            << u"Paused: the token limit for this round was reached"_s << T::paused;
        QTest::newRow("paused for the day")
            << S::paused << qint64(0) << QByteArray(R"({"id":"r","state":"paused_limit","endReason":"daily_limit"})")
            << u"Paused: the daily limit was reached"_s << T::paused;
        QTest::newRow("paused, members gone")
            << S::paused << qint64(0)
            << QByteArray(R"({"id":"r","state":"paused_limit","endReason":"members_unavailable"})")
            << u"Paused: fewer than 2 active Kovs are left"_s << T::paused;
        QTest::newRow("paused without a reason")
            << S::idle << qint64(0) << QByteArray(R"({"id":"r","state":"paused_limit"})") << u"Paused"_s << T::paused;
        QTest::newRow("paused, other reason")
            << S::idle << qint64(0) << QByteArray(R"({"id":"r","state":"paused_limit","endReason":"stopped"})")
            << u"Paused"_s << T::paused;
        QTest::newRow("lead failed") << S::idle << qint64(0)
                                     << QByteArray(R"({"id":"r","state":"failed","endReason":"lead_failed"})")
                                     << u"Ada could not decide. Send a message to continue."_s << T::problem;
        QTest::newRow("failed, token limit")
            << S::idle << qint64(0) << QByteArray(R"({"id":"r","state":"failed","endReason":"token_limit"})")
            << u"The round failed. Send a message to continue."_s << T::problem;
        QTest::newRow("failed, no reason") << S::idle << qint64(0) << QByteArray(R"({"id":"r","state":"failed"})")
                                           << u"The round failed. Send a message to continue."_s << T::problem;
        QTest::newRow("unknown round, idle")
            << S::idle << qint64(0) << QByteArray(R"({"id":"r","state":"thinking"})") << QString() << T::working;
        QTest::newRow("unknown round, running")
            << S::running << qint64(0) << QByteArray(R"({"id":"r"})") << working << T::working;
        QTest::newRow("unknown round, approvals, paused")
            << S::paused << qint64(3) << QByteArray(R"({"id":"r"})") << u"Paused"_s << T::paused;
    }

    void statusLine()
    {
        QFETCH(GroupStatus, status);
        QFETCH(qint64, pending);
        QFETCH(QByteArray, round);
        QFETCH(QString, text);
        QFETCH(GroupStatusTone, tone);
        KovGroup group;
        group.leadKovId = u"lead"_s;
        group.status = status;
        group.pendingApprovals = pending;
        if (!round.isEmpty())
            group.round = Coding::decodeBytes<KovGroupRound>(round);

        const auto line = GroupStatusLine::make(group, names);
        if (text.isEmpty()) {
            QCOMPARE(line, std::nullopt);
        } else {
            QVERIFY(line);
            QCOMPARE(line->text, text);
            QCOMPARE(line->tone, tone);
        }
    }

    void statusLineWithUnknownLead()
    {
        KovGroup group;
        group.leadKovId = u"k9"_s;
        group.round = KovGroupRound{u"r"_s, 0, 0, 0, std::nullopt, GroupRoundState::evaluating, std::nullopt};
        QCOMPARE(GroupStatusLine::make(group, names),
                 (GroupStatusLine{u"A Kov is deciding\u2026"_s, GroupStatusTone::working}));
        QCOMPARE(GroupStatusLine::make(group, {}),
                 (GroupStatusLine{u"A Kov is deciding\u2026"_s, GroupStatusTone::working}));
    }

    void notePresentation_data()
    {
        QTest::addColumn<GroupNoteType>("type");
        QTest::addColumn<QString>("kovId"); // empty: absent
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("author"); // empty: absent
        QTest::addColumn<GroupNoteStyle>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("plain");

        using N = GroupNoteType;
        using St = GroupNoteStyle;
        QTest::newRow("next speaker") << N::nextSpeaker << u"k2"_s << u"Your turn."_s << u"Ada"_s << St::line
                                      << u"Ada \u2192 Bo"_s << u"Your turn."_s << u"bubble.left"_s
                                      << u"Ada \u2192 Bo: Your turn."_s;
        QTest::newRow("next speaker, no kov")
            << N::nextSpeaker << QString() << QString() << u"Ada"_s << St::line << u"Ada \u2192 a Kov"_s << QString()
            << u"bubble.left"_s << u"Ada \u2192 a Kov"_s;
        QTest::newRow("next speaker, unknown kov, no author")
            << N::nextSpeaker << u"k9"_s << u"Go."_s << QString() << St::line << u"Lead \u2192 a Kov"_s << u"Go."_s
            << u"bubble.left"_s << u"Lead \u2192 a Kov: Go."_s;
        QTest::newRow("goal done, no author")
            << N::goalDone << QString() << u"Shipped."_s << QString() << St::summary << u"Lead: goal done"_s
            << u"Shipped."_s << u"checkmark.circle"_s << u"Lead: goal done: Shipped."_s;
        QTest::newRow("ask owner") << N::askOwner << QString() << u"Which date?"_s << u"Ada"_s << St::question
                                   << u"Ada asks you"_s << u"Which date?"_s << u"questionmark.bubble"_s
                                   << u"Ada asks you: Which date?"_s;
        QTest::newRow("paused") << N::paused << QString() << u"Paused after 12 messages."_s << u"Ada"_s << St::line
                                << QString() << u"Paused after 12 messages."_s << u"pause.circle"_s
                                << u"Paused after 12 messages."_s;
        QTest::newRow("stopped, empty") << N::stopped << QString() << QString() << u"Ada"_s << St::line << QString()
                                        << u"Stopped."_s << u"stop.circle"_s << u"Stopped."_s;
        QTest::newRow("stopped, with text")
            << N::stopped << QString() << u"You stopped it."_s << QString() << St::line << QString()
            << u"You stopped it."_s << u"stop.circle"_s << u"You stopped it."_s;
        QTest::newRow("failed") << N::failed << QString() << u"No answer."_s << QString() << St::line << QString()
                                << u"No answer."_s << u"exclamationmark.triangle"_s << u"No answer."_s;
        QTest::newRow("unknown") << N::unknown << u"k2"_s << u"Hm."_s << u"Ada"_s << St::line << QString() << u"Hm."_s
                                 << u"ellipsis"_s << u"Hm."_s;
        QTest::newRow("unknown, empty") << N::unknown << QString() << QString() << QString() << St::line << QString()
                                        << QString() << u"ellipsis"_s << QString();
    }

    void notePresentation()
    {
        QFETCH(GroupNoteType, type);
        QFETCH(QString, kovId);
        QFETCH(QString, text);
        QFETCH(QString, author);
        QFETCH(GroupNoteStyle, style);
        QFETCH(QString, title);
        QFETCH(QString, shownText);
        QFETCH(QString, symbol);
        QFETCH(QString, plain);
        GroupNote note;
        note.type = type;
        if (!kovId.isEmpty())
            note.kovId = kovId;
        note.text = text;
        const auto presentation =
            GroupNotePresentation::make(note, author.isEmpty() ? std::nullopt : std::optional<QString>(author), names);
        QCOMPARE(presentation, (GroupNotePresentation{style, title, shownText, symbol}));
        QCOMPARE(presentation.plain(), plain);
    }
};

} // namespace tst_grouprecords

KOVS_TEST_GUILESS_MAIN(tst_grouprecords::TestGroupRecords);
#include "tst_grouprecords.moc"

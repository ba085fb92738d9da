#include "core/coding.h"
#include "delegation/delegationtexts.h"
#include "fixtures.h"
#include "records/delegation.h"
#include "records/tasktree.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_delegationrecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

QJsonObject minimalTask()
{
    return json(fixtureBytes(u"records/delegation-minimal.json"_s)).toObject();
}

QDateTime date(const char *text)
{
    return *Coding::parseDate(QString::fromLatin1(text));
}

} // namespace

class TestDelegationRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullDelegation()
    {
        const Delegation task = roundTrip<Delegation>(fixtureBytes(u"records/delegation-full.json"_s));
        QCOMPARE(task.parentRunId, u"run_parent"_s);
        QCOMPARE(task.childRunId, std::optional(u"run_child"_s));
        QCOMPARE(task.depth, 2);
        QCOMPARE(task.brief.sourceRefs.size(), 2);
        QCOMPARE(task.brief.sourceRefs.at(0).kind, SourceRefKindCase::githubIssue);
        QCOMPARE(label(task.brief.sourceRefs.at(1).kind), u"Pull Request"_s);
        QCOMPARE(task.brief.deadline, std::optional(date("2026-10-03T17:00:00Z")));
        QCOMPARE(task.resourceGrants.connections.at(0).repositories, QList<QString>{u"acme/app"_s});
        QCOMPARE(task.resourceGrants.mcp.at(0).tools, QList<QString>{u"search"_s});
        QVERIFY(!task.resourceGrants.isEmpty());
        QCOMPARE(task.budget.maxTokens, std::optional<qint64>(200000));
        QCOMPARE(task.remainingBudget, std::optional<qint64>(150000));
        QCOMPARE(task.status, DelegationStatusCase::done);
        QVERIFY(task.result && task.result->partial);
        QCOMPARE(task.result->evidence.at(0).kind, SourceRefKindCase::file);
        QCOMPARE(task.error, std::optional(u"Partial: the token budget ran out"_s));
        QCOMPARE(task.updatedAt, date("2026-10-01T08:30:15.500Z"));
        // The error goes back as plain text, never as the object it came in.
        QCOMPARE(encode(task).toObject().value(u"error"_s), QJsonValue(u"Partial: the token budget ran out"_s));
    }

    void minimalDelegation()
    {
        const Delegation task = roundTrip<Delegation>(fixtureBytes(u"records/delegation-minimal.json"_s));
        QCOMPARE(task.parentRunId, u"run_root"_s);
        QVERIFY(task.senderKovId.isEmpty() && task.recipientKovId.isEmpty());
        QCOMPARE(task.depth, 1);
        QVERIFY(task.status.isOther() && task.status.rawValue().isEmpty());
        QCOMPARE(label(task.status), u"Unknown status"_s);
        QVERIFY(!isActive(task.status) && !isTerminal(task.status));
        QCOMPARE(task.createdAt, date("1970-01-01T00:00:00Z"));
        QCOMPARE(task.updatedAt, task.createdAt);
        QVERIFY(task.resourceGrants.isEmpty());
        QCOMPARE(Coding::encodeBytes(task),
                 QByteArray(R"({"brief":{"objective":"","requiredOutput":"","sourceRefs":[]},"budget":{},)"
                            R"("createdAt":"1970-01-01T00:00:00.000Z","depth":1,"id":"task_02",)"
                            R"("parentRunId":"run_root","recipientKovId":"",)"
                            R"("resourceGrants":{"connections":[],"fileIds":[],"mcp":[]},"rootRunId":"run_root",)"
                            R"("senderKovId":"","status":"","updatedAt":"1970-01-01T00:00:00.000Z"})"));
    }

    void delegationFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");    // empty: the key is removed
        QTest::addColumn<QByteArray>("expected"); // the field written back; empty: left out; "fails": no task

        QTest::newRow("no id") << u"id"_s << QByteArray() << QByteArray("fails");
        QTest::newRow("null rootRunId") << u"rootRunId"_s << QByteArray("null") << QByteArray("fails");
        QTest::newRow("depth as text") << u"depth"_s << QByteArray(R"("2")") << QByteArray("fails");
        QTest::newRow("senderKovId as number") << u"senderKovId"_s << QByteArray("1") << QByteArray("fails");
        QTest::newRow("childConversationId as number")
            << u"childConversationId"_s << QByteArray("1") << QByteArray("fails");
        QTest::newRow("createdAt bad") << u"createdAt"_s << QByteArray(R"("today")") << QByteArray("fails");
        QTest::newRow("unknown status kept") << u"status"_s << QByteArray(R"("paused")") << QByteArray(R"("paused")");
        QTest::newRow("status awaiting approval")
            << u"status"_s << QByteArray(R"("awaiting_approval")") << QByteArray(R"("awaiting_approval")");
        QTest::newRow("status as number") << u"status"_s << QByteArray("3") << QByteArray("fails");
        QTest::newRow("null status") << u"status"_s << QByteArray("null") << QByteArray(R"("")");
        QTest::newRow("error object with message and code")
            << u"error"_s << QByteArray(R"({"message":"m","code":"c"})") << QByteArray(R"("m")");
        QTest::newRow("error object with code only")
            << u"error"_s << QByteArray(R"({"code":"c"})") << QByteArray(R"("c")");
        QTest::newRow("error object with null message")
            << u"error"_s << QByteArray(R"({"message":null,"code":"c"})") << QByteArray(R"("c")");
        QTest::newRow("error object with numeric message")
            << u"error"_s << QByteArray(R"({"message":5,"code":"c"})") << QByteArray();
        QTest::newRow("error object with numeric code")
            << u"error"_s << QByteArray(R"({"message":"m","code":5})") << QByteArray();
        QTest::newRow("empty error object") << u"error"_s << QByteArray("{}") << QByteArray();
        QTest::newRow("error as number") << u"error"_s << QByteArray("500") << QByteArray();
        QTest::newRow("error as list") << u"error"_s << QByteArray(R"(["m"])") << QByteArray();
        QTest::newRow("empty error text") << u"error"_s << QByteArray(R"("")") << QByteArray(R"("")");
        QTest::newRow("brief with numeric objective")
            << u"brief"_s << QByteArray(R"({"objective":1,"requiredOutput":"r"})")
            << QByteArray(R"({"objective":"","requiredOutput":"","sourceRefs":[]})");
        QTest::newRow("brief with a bad source ref")
            << u"brief"_s << QByteArray(R"({"objective":"o","sourceRefs":[{"kind":"file","ref":"f"},3]})")
            << QByteArray(R"({"objective":"o","requiredOutput":"","sourceRefs":[]})");
        QTest::newRow("brief with a bad deadline")
            << u"brief"_s << QByteArray(R"({"objective":"o","deadline":"soon"})")
            << QByteArray(R"({"objective":"o","requiredOutput":"","sourceRefs":[]})");
        QTest::newRow("source ref without kind or with a numeric kind")
            << u"brief"_s << QByteArray(R"({"sourceRefs":[{"ref":"a"},{"kind":4},{"kind":"File"}]})")
            << QByteArray(R"({"objective":"","requiredOutput":"","sourceRefs":[{"kind":"","ref":"a"},)"
                          R"({"kind":"","ref":""},{"kind":"File","ref":""}]})");
        QTest::newRow("grants with bad connections and mcp")
            << u"resourceGrants"_s
            << QByteArray(R"({"fileIds":["f"],"connections":[{"repositories":[]}],"mcp":{"connectionId":"m"}})")
            << QByteArray(R"({"connections":[],"fileIds":["f"],"mcp":[]})");
        QTest::newRow("grants with bad file ids are dropped whole")
            << u"resourceGrants"_s << QByteArray(R"({"fileIds":[1],"mcp":[{"connectionId":"m"}]})")
            << QByteArray(R"({"connections":[],"fileIds":[],"mcp":[]})");
        QTest::newRow("mcp grant with bad tools keeps the grant")
            << u"resourceGrants"_s << QByteArray(R"({"mcp":[{"connectionId":"m","tools":"all"}]})")
            << QByteArray(R"({"connections":[],"fileIds":[],"mcp":[{"connectionId":"m","tools":[]}]})");
        QTest::newRow("budget as text") << u"budget"_s << QByteArray(R"("lots")") << QByteArray("{}");
        QTest::newRow("budget with text limit")
            << u"budget"_s << QByteArray(R"({"maxTokens":"9"})") << QByteArray("{}");
        QTest::newRow("remaining budget as text") << u"remainingBudget"_s << QByteArray(R"("9")") << QByteArray();
        QTest::newRow("result with numeric summary")
            << u"result"_s << QByteArray(R"({"summary":1,"partial":true})") << QByteArray();
        QTest::newRow("result with bad evidence")
            << u"result"_s << QByteArray(R"({"summary":"s","evidence":[{"ref":1}]})")
            << QByteArray(R"({"evidence":[],"partial":false,"summary":"s"})");
    }

    void delegationFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const QJsonObject input = with(minimalTask(), key, value);
        if (expected == "fails") {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<Delegation>(input));
            return;
        }
        const Delegation task = decode<Delegation>(input);
        const QJsonObject encoded = encode(task).toObject();
        if (expected.isEmpty())
            QVERIFY(!encoded.contains(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
        QCOMPARE(decode<Delegation>(encoded), task);
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<bool>("failureLike");

        QTest::newRow("pending") << u"pending"_s << u"Waiting to start"_s << true << false << false;
        QTest::newRow("dispatched") << u"dispatched"_s << u"Waiting to start"_s << true << false << false;
        QTest::newRow("running") << u"running"_s << u"Working"_s << true << false << false;
        QTest::newRow("awaiting") << u"awaiting_approval"_s << u"Needs your approval"_s << true << false << false;
        QTest::newRow("done") << u"done"_s << u"Done"_s << false << true << false;
        QTest::newRow("failed") << u"failed"_s << u"Failed"_s << false << true << true;
        QTest::newRow("blocked") << u"blocked"_s << u"Blocked"_s << false << true << true;
        QTest::newRow("cancelled") << u"cancelled"_s << u"Stopped"_s << false << true << true;
        QTest::newRow("timed out") << u"timed_out"_s << u"Timed out"_s << false << true << true;
        QTest::newRow("other capitals") << u"Done"_s << u"Unknown status"_s << false << false << false;
        QTest::newRow("camel case is not the wire text")
            << u"awaitingApproval"_s << u"Unknown status"_s << false << false << false;
    }

    void statusTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(bool, active);
        QFETCH(bool, terminal);
        QFETCH(bool, failureLike);
        const DelegationStatus status = DelegationStatus::fromRawValue(text);
        QCOMPARE(status.rawValue(), text);
        QCOMPARE(kov::label(status), label);
        QCOMPARE(isActive(status), active);
        QCOMPARE(isTerminal(status), terminal);
        QCOMPARE(isFailureLike(status), failureLike);
    }

    void sourceKindLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");

        QTest::newRow("file") << u"file"_s << u"File"_s;
        QTest::newRow("github issue") << u"github_issue"_s << u"GitHub issue"_s;
        QTest::newRow("message") << u"message"_s << u"Message"_s;
        QTest::newRow("unknown with underscores") << u"pull_request_comment"_s << u"Pull Request Comment"_s;
        QTest::newRow("unknown in capitals") << u"WIKI_PAGE"_s << u"Wiki Page"_s;
        QTest::newRow("known text in capitals") << u"File"_s << u"File"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void sourceKindLabels()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QCOMPARE(kov::label(SourceRefKind::fromRawValue(text)), label);
    }

    void newerOrEqual_data()
    {
        QTest::addColumn<QString>("heldStatus");
        QTest::addColumn<QString>("heldUpdated");
        QTest::addColumn<QString>("candidateStatus");
        QTest::addColumn<QString>("candidateUpdated");
        QTest::addColumn<bool>("newer");

        const QString t0 = u"2026-10-01T08:00:00Z"_s;
        const QString t1 = u"2026-10-01T08:00:00.001Z"_s;
        QTest::newRow("full tie") << u"running"_s << t0 << u"running"_s << t0 << true;
        QTest::newRow("later wins") << u"done"_s << t0 << u"failed"_s << t1 << true;
        QTest::newRow("earlier loses") << u"pending"_s << t1 << u"running"_s << t0 << false;
        QTest::newRow("terminal never goes back") << u"done"_s << t0 << u"running"_s << t1 << false;
        QTest::newRow("terminal not replaced by unknown") << u"cancelled"_s << t0 << u"paused"_s << t1 << false;
        QTest::newRow("earlier terminal loses") << u"running"_s << t1 << u"done"_s << t0 << false;
        QTest::newRow("same time, further on") << u"running"_s << t0 << u"done"_s << t0 << true;
        QTest::newRow("same time, further back") << u"done"_s << t0 << u"failed"_s << t0 << true;
        QTest::newRow("same time, dispatched over pending") << u"pending"_s << t0 << u"dispatched"_s << t0 << true;
        QTest::newRow("same time, pending under dispatched") << u"dispatched"_s << t0 << u"pending"_s << t0 << false;
        QTest::newRow("running over awaiting") << u"awaiting_approval"_s << t0 << u"running"_s << t0 << true;
        QTest::newRow("awaiting over running") << u"running"_s << t0 << u"awaiting_approval"_s << t0 << true;
        QTest::newRow("unknown under pending") << u"pending"_s << t0 << u"paused"_s << t0 << false;
        QTest::newRow("two unknowns") << u"paused"_s << t0 << u"queued"_s << t0 << true;
        QTest::newRow("later unknown") << u"running"_s << t0 << u"paused"_s << t1 << true;
    }

    void newerOrEqual()
    {
        QFETCH(QString, heldStatus);
        QFETCH(QString, heldUpdated);
        QFETCH(QString, candidateStatus);
        QFETCH(QString, candidateUpdated);
        QFETCH(bool, newer);
        Delegation held;
        held.id = u"task"_s;
        held.status = DelegationStatus::fromRawValue(heldStatus);
        held.updatedAt = *Coding::parseDate(heldUpdated);
        Delegation candidate = held;
        candidate.status = DelegationStatus::fromRawValue(candidateStatus);
        candidate.updatedAt = *Coding::parseDate(candidateUpdated);
        candidate.createdAt = candidate.updatedAt.addDays(1); // takes no part
        QCOMPARE(candidate.isNewerOrEqual(held), newer);
    }

    void delegationRef_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected"); // empty: decoding fails

        QTest::newRow("full") << QByteArray(R"({"taskId":"t","recipientKovId":"k","recipientName":"Ada",)"
                                            R"("objective":"o","status":"timed_out"})")
                              << QByteArray(R"({"objective":"o","recipientKovId":"k","recipientName":"Ada",)"
                                            R"("status":"timed_out","taskId":"t"})");
        QTest::newRow("only the task id")
            << QByteArray(R"({"taskId":"t","status":null})")
            << QByteArray(R"({"objective":"","recipientKovId":"","recipientName":"","status":"","taskId":"t"})");
        QTest::newRow("no task id") << QByteArray(R"({"status":"done"})") << QByteArray();
        QTest::newRow("numeric status") << QByteArray(R"({"taskId":"t","status":2})") << QByteArray();
        QTest::newRow("numeric name") << QByteArray(R"({"taskId":"t","recipientName":2})") << QByteArray();
    }

    void delegationRef()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<DelegationRef>(json(input)));
            return;
        }
        const DelegationRef ref = decode<DelegationRef>(json(input));
        QCOMPARE(ref.id(), u"t"_s);
        QCOMPARE(Coding::encodeBytes(ref), expected);
        QCOMPARE(roundTrip<DelegationRef>(expected), ref);
    }

    void fullTaskTree()
    {
        const TaskTree tree = roundTrip<TaskTree>(fixtureBytes(u"records/tasktree-full.json"_s));
        QCOMPARE(tree.rootRunId, u"run_root"_s);
        QCOMPARE(tree.budget, (TaskTreeBudget{500000, 120000}));
        QCOMPARE(tree.tasks.size(), 2); // the task without an id is left out
        QCOMPARE(tree.tasks.at(0).id, u"task_01"_s);
        QCOMPARE(tree.tasks.at(1).id, u"task_02"_s);
        QCOMPARE(tree.tasks.at(1).status, DelegationStatusCase::awaitingApproval);
        QCOMPARE(tree.tasks.at(1).updatedAt, tree.tasks.at(1).createdAt);
    }

    void minimalTaskTree()
    {
        const TaskTree tree = roundTrip<TaskTree>(fixtureBytes(u"records/tasktree-minimal.json"_s));
        QCOMPARE(Coding::encodeBytes(tree), QByteArray(R"({"budget":{"used":0},"rootRunId":"run_root","tasks":[]})"));
    }

    void treeAndSettings_data()
    {
        QTest::addColumn<bool>("settings"); // false: a task tree
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected"); // empty: decoding fails

        QTest::newRow("tree: tasks as object")
            << false << QByteArray(R"({"rootRunId":"r","tasks":{"id":"t","rootRunId":"r"}})")
            << QByteArray(R"({"budget":{"used":0},"rootRunId":"r","tasks":[]})");
        QTest::newRow("tree: tasks as text") << false << QByteArray(R"({"rootRunId":"r","tasks":"t"})")
                                             << QByteArray(R"({"budget":{"used":0},"rootRunId":"r","tasks":[]})");
        QTest::newRow("tree: used as text keeps the limit")
            << false << QByteArray(R"({"rootRunId":"r","budget":{"maxTokens":10,"used":"5"}})")
            << QByteArray(R"({"budget":{"maxTokens":10,"used":0},"rootRunId":"r","tasks":[]})");
        QTest::newRow("tree: budget as number") << false << QByteArray(R"({"rootRunId":"r","budget":3})")
                                                << QByteArray(R"({"budget":{"used":0},"rootRunId":"r","tasks":[]})");
        QTest::newRow("tree: numeric root run") << false << QByteArray(R"({"rootRunId":1})") << QByteArray();
        QTest::newRow("settings: empty")
            << true << QByteArray("{}")
            << QByteArray(R"({"allowedRecipientKovIds":[],"enabled":false,"recipientMode":"selected"})");
        QTest::newRow("settings: all")
            << true << QByteArray(R"({"enabled":true,"recipientMode":"all","allowedRecipientKovIds":["k"]})")
            << QByteArray(R"({"allowedRecipientKovIds":["k"],"enabled":true,"recipientMode":"all"})");
        QTest::newRow("settings: numeric mode is selected")
            << true << QByteArray(R"({"recipientMode":7})")
            << QByteArray(R"({"allowedRecipientKovIds":[],"enabled":false,"recipientMode":"selected"})");
        QTest::newRow("settings: unknown mode is selected")
            << true << QByteArray(R"({"recipientMode":"All"})")
            << QByteArray(R"({"allowedRecipientKovIds":[],"enabled":false,"recipientMode":"selected"})");
        QTest::newRow("settings: enabled as text") << true << QByteArray(R"({"enabled":"true"})") << QByteArray();
        QTest::newRow("settings: numeric Kov id")
            << true << QByteArray(R"({"allowedRecipientKovIds":["k",2]})") << QByteArray();
    }

    void treeAndSettings()
    {
        QFETCH(bool, settings);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        const auto reencode = [&](const QByteArray &text) {
            return settings ? Coding::encodeBytes(decode<DelegationSettings>(json(text)))
                            : Coding::encodeBytes(decode<TaskTree>(json(text)));
        };
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, reencode(input));
            return;
        }
        QCOMPARE(reencode(input), expected);
        QCOMPARE(reencode(expected), expected);
    }
};

} // namespace tst_delegationrecords

KOVS_TEST_GUILESS_MAIN(tst_delegationrecords::TestDelegationRecords);
#include "tst_delegationrecords.moc"

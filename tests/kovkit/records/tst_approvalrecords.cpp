#include "fixtures.h"
#include "records/action.h"
#include "records/approval.h"
#include "records/toolcall.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_approvalrecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

QJsonObject fixtureObject(const QString &name)
{
    return json(fixtureBytes(u"records/"_s + name)).toObject();
}

QDateTime utc(const char *text)
{
    return *Coding::parseDate(QString::fromLatin1(text));
}

Approval approval(qint64 version, ApprovalStatus status)
{
    Approval a;
    a.id = u"appr_1"_s;
    a.version = version;
    a.status = status;
    a.expiresAt = utc("2026-10-01T10:00:00Z");
    return a;
}

QStringList keysOf(const QJsonValue &value)
{
    return value.toObject().keys();
}

} // namespace

class TestApprovalRecords : public QObject
{
    Q_OBJECT

private slots:
    // ----- approvals -----

    void approvalFixtures()
    {
        const auto response = roundTrip<ApprovalsResponse>(fixtureBytes(u"records/approvals-full.json"_s));
        QCOMPARE(response.approvals.size(), 2);
        const Approval &full = response.approvals.at(0);
        QCOMPARE(full.status, ApprovalStatus::approved);
        QCOMPARE(full.target, std::optional(u"octo-org/api"_s));
        QCOMPARE(full.version, 3);
        QCOMPARE(full.decidedAt, std::optional(utc("2026-10-01T08:05:09.250Z")));
        QCOMPARE(full.decidedBy, std::optional(u"user_1"_s));
        QCOMPARE(full.task->senderKovId, u"kov_1"_s);
        QCOMPARE(full.task->parentRunId, u"run_0"_s);
        QCOMPARE(full.annotations, std::optional(McpToolAnnotations{false, true, std::nullopt, std::nullopt}));
        // Edited inputs go back to the service: large integers and nulls stay exactly as they came.
        QCOMPARE(full.inputs.value(u"milestone"_s).integerValue(), std::optional<qint64>(9007199254740993));
        QVERIFY(full.inputs.contains(u"assignee"_s) && full.inputs.value(u"assignee"_s).isNull());
        QCOMPARE(full.inputs.value(u"labels"_s).arrayValue().size(), 2);
        QCOMPARE(response.approvals.at(1).annotations, std::optional(McpToolAnnotations{}));

        const auto minimal = roundTrip<Approval>(fixtureBytes(u"records/approval-minimal.json"_s));
        QCOMPARE(minimal.inputs, (QMap<QString, JSONValue>{}));
        QCOMPARE(keysOf(encode(minimal)), (QStringList{u"actionId"_s, u"connectionId"_s, u"conversationId"_s,
                                                       u"expiresAt"_s, u"id"_s, u"inputs"_s, u"inputsDigest"_s,
                                                       u"kovId"_s, u"runId"_s, u"status"_s, u"tool"_s, u"version"_s}));

        // Null reads like absent for the five optional fields.
        QJsonObject nulls = fixtureObject(u"approval-minimal.json"_s);
        for (const char *key : {"target", "decidedAt", "decidedBy", "task", "annotations"})
            nulls.insert(QLatin1String(key), QJsonValue::Null);
        QCOMPARE(decode<Approval>(nulls), minimal);
    }

    void approvalFailures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // empty: the key is removed

        QTest::newRow("version as text") << u"version"_s << QByteArray(R"("3")");
        QTest::newRow("version with a fraction") << u"version"_s << QByteArray("3.5");
        QTest::newRow("inputs digest absent") << u"inputsDigest"_s << QByteArray();
        QTest::newRow("inputs absent") << u"inputs"_s << QByteArray();
        QTest::newRow("inputs a list") << u"inputs"_s << QByteArray("[]");
        QTest::newRow("status absent") << u"status"_s << QByteArray();
        QTest::newRow("status null") << u"status"_s << QByteArray("null");
        QTest::newRow("status a number") << u"status"_s << QByteArray("1");
        QTest::newRow("expires absent") << u"expiresAt"_s << QByteArray();
        QTest::newRow("target a number") << u"target"_s << QByteArray("1");
        QTest::newRow("decided a bad date") << u"decidedAt"_s << QByteArray(R"("yesterday")");
        QTest::newRow("decided by a bool") << u"decidedBy"_s << QByteArray("true");
        QTest::newRow("task without a field")
            << u"task"_s
            << QByteArray(
                   R"({"taskId":"t","recipientKovId":"k","recipientName":"n","senderKovId":"s","senderName":"m"})");
        QTest::newRow("task a text") << u"task"_s << QByteArray(R"("task_1")");
        QTest::newRow("annotations a list") << u"annotations"_s << QByteArray("[]");
    }

    void approvalFailures()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        const QJsonObject object = with(fixtureObject(u"approval-minimal.json"_s), key, value);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<Approval>(object));
        // No approval is skipped: the pending list fails as a whole.
        QJsonArray list = fixtureObject(u"approvals-full.json"_s).value("approvals"_L1).toArray();
        list.append(object);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ApprovalsResponse>(QJsonObject{{u"approvals"_s, list}}));
    }

    void approvalStatus_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ApprovalStatus>("status");
        QTest::addColumn<QString>("written");
        QTest::newRow("pending") << u"pending"_s << ApprovalStatus::pending << u"pending"_s;
        QTest::newRow("approved") << u"approved"_s << ApprovalStatus::approved << u"approved"_s;
        QTest::newRow("rejected") << u"rejected"_s << ApprovalStatus::rejected << u"rejected"_s;
        QTest::newRow("expired") << u"expired"_s << ApprovalStatus::expired << u"expired"_s;
        QTest::newRow("invalidated") << u"invalidated"_s << ApprovalStatus::invalidated << u"invalidated"_s;
        QTest::newRow("unknown") << u"unknown"_s << ApprovalStatus::unknown << u"unknown"_s;
        QTest::newRow("capitals") << u"PENDING"_s << ApprovalStatus::unknown << u"unknown"_s;
        QTest::newRow("other text") << u"withdrawn"_s << ApprovalStatus::unknown << u"unknown"_s;
    }

    void approvalStatus()
    {
        QFETCH(QString, text);
        QFETCH(ApprovalStatus, status);
        QFETCH(QString, written);
        const auto decoded = decode<Approval>(
            with(fixtureObject(u"approval-minimal.json"_s), u"status"_s, Coding::toJsonBytes(QJsonValue(text))));
        QCOMPARE(decoded.status, status);
        QCOMPARE(encode(decoded).toObject().value("status"_L1).toString(), written);
        QCOMPARE(enumFromWireText<ApprovalStatus>(text).has_value(), text == written);
    }

    void isNewerOrEqual_data()
    {
        QTest::addColumn<qint64>("versionA");
        QTest::addColumn<ApprovalStatus>("statusA");
        QTest::addColumn<qint64>("versionB");
        QTest::addColumn<ApprovalStatus>("statusB");
        QTest::addColumn<bool>("newerOrEqual");

        using S = ApprovalStatus;
        QTest::newRow("higher version, pending over settled")
            << qint64(5) << S::pending << qint64(4) << S::approved << true;
        QTest::newRow("lower version, settled over pending")
            << qint64(4) << S::approved << qint64(5) << S::pending << false;
        QTest::newRow("lower version, both pending") << qint64(4) << S::pending << qint64(5) << S::pending << false;
        QTest::newRow("same version, pending over approved")
            << qint64(5) << S::pending << qint64(5) << S::approved << false;
        QTest::newRow("same version, approved over pending")
            << qint64(5) << S::approved << qint64(5) << S::pending << true;
        QTest::newRow("same version, both pending") << qint64(5) << S::pending << qint64(5) << S::pending << true;
        QTest::newRow("same version, unknown over pending")
            << qint64(5) << S::unknown << qint64(5) << S::pending << true;
        QTest::newRow("same version, pending over unknown")
            << qint64(5) << S::pending << qint64(5) << S::unknown << false;
        QTest::newRow("same version, two settled") << qint64(5) << S::rejected << qint64(5) << S::approved << true;
    }

    void isNewerOrEqual()
    {
        QFETCH(qint64, versionA);
        QFETCH(ApprovalStatus, statusA);
        QFETCH(qint64, versionB);
        QFETCH(ApprovalStatus, statusB);
        QFETCH(bool, newerOrEqual);
        QCOMPARE(approval(versionA, statusA).isNewerOrEqual(approval(versionB, statusB)), newerOrEqual);
    }

    void isExpired_data()
    {
        QTest::addColumn<ApprovalStatus>("status");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<bool>("expired");
        QTest::newRow("pending, exactly at the lapse")
            << ApprovalStatus::pending << utc("2026-10-01T10:00:00Z") << true;
        QTest::newRow("pending, after") << ApprovalStatus::pending << utc("2026-10-01T10:01:00Z") << true;
        QTest::newRow("pending, before") << ApprovalStatus::pending << utc("2026-10-01T09:59:00Z") << false;
        QTest::newRow("pending, a millisecond before")
            << ApprovalStatus::pending << utc("2026-10-01T09:59:59.999Z") << false;
        QTest::newRow("approved, after") << ApprovalStatus::approved << utc("2026-10-01T10:01:00Z") << false;
        QTest::newRow("expired status, after") << ApprovalStatus::expired << utc("2026-10-01T10:01:00Z") << false;
    }

    void isExpired()
    {
        QFETCH(ApprovalStatus, status);
        QFETCH(QDateTime, moment);
        QFETCH(bool, expired);
        QCOMPARE(approval(1, status).isExpired(moment), expired);
    }

    void issueDraft_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("inputs");
        QTest::addColumn<QString>("target"); // empty: none
        QTest::addColumn<std::optional<IssueDraft>>("draft");

        const auto draft = [](const char *repository, const char *title, const char *body) {
            return std::optional(
                IssueDraft{QString::fromUtf8(repository), QString::fromUtf8(title), QString::fromUtf8(body)});
        };
        QTest::newRow("all three inputs")
            << u"create_issue"_s << QByteArray(R"({"repository":"o/r","title":"T","body":"B"})") << u"o/target"_s
            << draft("o/r", "T", "B");
        QTest::newRow("repository from target")
            << u"create_issue"_s << QByteArray(R"({"title":"T"})") << u"o/target"_s << draft("o/target", "T", "");
        QTest::newRow("neither repository nor target")
            << u"create_issue"_s << QByteArray(R"({"body":"B"})") << QString() << draft("", "", "B");
        QTest::newRow("repository a number is passed over")
            << u"create_issue"_s << QByteArray(R"({"repository":7,"title":null,"body":["B"]})") << u"o/target"_s
            << draft("o/target", "", "");
        QTest::newRow("empty texts count, untrimmed")
            << u"create_issue"_s << QByteArray(R"({"repository":"","title":" T ","body":""})") << u"o/target"_s
            << draft("", " T ", "");
        QTest::newRow("another tool") << u"get_issue"_s << QByteArray(R"({"title":"T"})") << u"o/target"_s
                                      << std::optional<IssueDraft>();
        QTest::newRow("tool in other letter case")
            << u"Create_Issue"_s << QByteArray(R"({"title":"T"})") << u"o/target"_s << std::optional<IssueDraft>();
    }

    void issueDraft()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, inputs);
        QFETCH(QString, target);
        QFETCH(std::optional<IssueDraft>, draft);
        Approval a = approval(1, ApprovalStatus::pending);
        a.tool = tool;
        a.inputs = decode<QMap<QString, JSONValue>>(json(inputs));
        if (!target.isEmpty())
            a.target = target;
        QCOMPARE(a.issueDraft(), draft);
    }

    void editedInputs()
    {
        Approval a = approval(1, ApprovalStatus::pending);
        a.inputs = decode<QMap<QString, JSONValue>>(json(R"({"title":"Old","body":7,"labels":["bug"]})"));
        const Approval before = a;
        const auto edited = a.inputsWith(u"New"_s, u"Text"_s);
        QCOMPARE(Coding::toJsonBytes(encode(edited)), QByteArray(R"({"body":"Text","labels":["bug"],"title":"New"})"));
        QCOMPARE(a, before);
        QCOMPARE(Coding::toJsonBytes(encode(Approval{}.inputsWith(QString(), QString()))),
                 QByteArray(R"({"body":"","title":""})"));
    }

    void decisionIsStrict()
    {
        QCOMPARE(decode<ApprovalDecision>(json(R"("approve")")), ApprovalDecision::approve);
        QCOMPARE(encode(ApprovalDecision::reject).toString(), u"reject"_s);
        for (const QByteArray text : {R"("approved")", R"("Approve")", R"("")", "1", "null"})
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ApprovalDecision>(json(text)));
    }

    // ----- actions -----

    void actionFixtures()
    {
        const auto full = roundTrip<Action>(fixtureBytes(u"records/action-full.json"_s));
        QCOMPARE(full.attempt, 2);
        QCOMPARE(full.result, (std::optional(ActionResult{u"https://github.com/octo-org/api/issues/12"_s, 12,
                                                          u"Issue #12 created"_s})));
        QCOMPARE(full.error, (std::optional(ActionError{std::nullopt, u"The first attempt timed out."_s})));
        QCOMPARE(full.issueURL(), std::optional(QUrl(u"https://github.com/octo-org/api/issues/12"_s)));

        const auto minimal = roundTrip<Action>(fixtureBytes(u"records/action-minimal.json"_s));
        QCOMPARE(minimal.status, ActionStatus::awaitingApproval);
        QCOMPARE(minimal.inputsDigest, QString());
        QCOMPARE(minimal.attempt, 1);
        const QJsonObject encoded = encode(minimal).toObject();
        QCOMPARE(encoded.keys(), (QStringList{u"attempt"_s, u"connectionId"_s, u"createdAt"_s, u"id"_s,
                                              u"inputsDigest"_s, u"runId"_s, u"status"_s, u"tool"_s, u"updatedAt"_s}));
        QCOMPARE(encoded.value("attempt"_L1).toInteger(), 1);
        QCOMPARE(encoded.value("status"_L1).toString(), u"awaitingApproval"_s);

        QJsonObject nulls = fixtureObject(u"action-minimal.json"_s);
        for (const char *key : {"target", "inputsDigest", "approvalId", "attempt", "result", "error"})
            nulls.insert(QLatin1String(key), QJsonValue::Null);
        QCOMPARE(decode<Action>(nulls), minimal);
    }

    void actionFailures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // empty: the key is removed
        QTest::newRow("attempt as text") << u"attempt"_s << QByteArray(R"("2")");
        QTest::newRow("inputs digest a number") << u"inputsDigest"_s << QByteArray("1");
        QTest::newRow("run id absent") << u"runId"_s << QByteArray();
        QTest::newRow("status absent") << u"status"_s << QByteArray();
        QTest::newRow("status a number") << u"status"_s << QByteArray("3");
        QTest::newRow("approval id a number") << u"approvalId"_s << QByteArray("3");
        QTest::newRow("result number as text") << u"result"_s << QByteArray(R"({"number":"12"})");
        QTest::newRow("result a text") << u"result"_s << QByteArray(R"("done")");
        QTest::newRow("error a number") << u"error"_s << QByteArray("5");
        QTest::newRow("error a list") << u"error"_s << QByteArray(R"(["x"])");
        QTest::newRow("error code a number") << u"error"_s << QByteArray(R"({"code":5})");
        QTest::newRow("error message a bool") << u"error"_s << QByteArray(R"({"message":false})");
        QTest::newRow("updated absent") << u"updatedAt"_s << QByteArray();
    }

    void actionFailures()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 decode<Action>(with(fixtureObject(u"action-minimal.json"_s), key, value)));
    }

    void actionStatus_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ActionStatus>("status");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QString>("written");
        using S = ActionStatus;
        QTest::newRow("proposed") << u"proposed"_s << S::proposed << false << u"proposed"_s;
        QTest::newRow("awaitingApproval")
            << u"awaitingApproval"_s << S::awaitingApproval << false << u"awaitingApproval"_s;
        QTest::newRow("executing") << u"executing"_s << S::executing << false << u"executing"_s;
        QTest::newRow("succeeded") << u"succeeded"_s << S::succeeded << true << u"succeeded"_s;
        QTest::newRow("failed") << u"failed"_s << S::failed << true << u"failed"_s;
        QTest::newRow("uncertain") << u"uncertain"_s << S::uncertain << true << u"uncertain"_s;
        QTest::newRow("cancelled") << u"cancelled"_s << S::cancelled << true << u"cancelled"_s;
        QTest::newRow("unknown") << u"unknown"_s << S::unknown << false << u"unknown"_s;
        QTest::newRow("other text") << u"retrying"_s << S::unknown << false << u"unknown"_s;
    }

    void actionStatus()
    {
        QFETCH(QString, text);
        QFETCH(ActionStatus, status);
        QFETCH(bool, terminal);
        QFETCH(QString, written);
        const auto decoded = decode<ActionStatus>(QJsonValue(text));
        QCOMPARE(decoded, status);
        QCOMPARE(isTerminal(decoded), terminal);
        QCOMPARE(encode(decoded).toString(), written);
        QCOMPARE(enumFromWireText<ActionStatus>(text).has_value(), text == written);
    }

    // Actions and tool calls spell the waiting state differently; each reads the other's as unknown.
    void waitingForApprovalSpellings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ActionStatus>("action");
        QTest::addColumn<ToolCallStatus>("toolCall");
        QTest::newRow("camel case") << u"awaitingApproval"_s << ActionStatus::awaitingApproval
                                    << ToolCallStatus::unknown;
        QTest::newRow("snake case") << u"awaiting_approval"_s << ActionStatus::unknown
                                    << ToolCallStatus::awaitingApproval;
    }

    void waitingForApprovalSpellings()
    {
        QFETCH(QString, text);
        QFETCH(ActionStatus, action);
        QFETCH(ToolCallStatus, toolCall);
        const QByteArray value = Coding::toJsonBytes(QJsonValue(text));
        const auto a = decode<Action>(with(fixtureObject(u"action-minimal.json"_s), u"status"_s, value));
        QCOMPARE(a.status, action);
        const auto t = decode<ToolCallSummary>(with(fixtureObject(u"tool-call-minimal.json"_s), u"status"_s, value));
        QCOMPARE(t.status, toolCall);
        QCOMPARE(wireText(ActionStatus::awaitingApproval), u"awaitingApproval"_s);
        QCOMPARE(wireText(ToolCallStatus::awaitingApproval), u"awaiting_approval"_s);
    }

    void actionError_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("code");                   // empty: none
        QTest::addColumn<std::optional<QString>>("message"); // none: the screen words it
        QTest::addColumn<QJsonValue>("written");
        const auto text = [](const QString &value) { return std::optional(value); };
        const auto none = std::optional<QString>();
        QTest::newRow("bare text") << QByteArray(R"("Rate limited")") << QString() << text(u"Rate limited"_s)
                                   << QJsonValue(u"Rate limited"_s);
        QTest::newRow("bare empty text") << QByteArray(R"("")") << QString() << text(QString()) << QJsonValue(u""_s);
        QTest::newRow("code and message") << QByteArray(R"({"code":"rate_limited","message":"Try later"})")
                                          << u"rate_limited"_s << text(u"Try later"_s) << QJsonValue(u"Try later"_s);
        QTest::newRow("code only") << QByteArray(R"({"code":"rate_limited"})") << u"rate_limited"_s
                                   << text(u"rate_limited"_s) << QJsonValue(u"rate_limited"_s);
        QTest::newRow("message only") << QByteArray(R"({"message":"Try later","extra":1})") << QString()
                                      << text(u"Try later"_s) << QJsonValue(u"Try later"_s);
        QTest::newRow("empty object") << QByteArray("{}") << QString() << none << QJsonValue(QJsonObject());
        QTest::newRow("null members") << QByteArray(R"({"code":null,"message":null})") << QString() << none
                                      << QJsonValue(QJsonObject());
    }

    void actionError()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, code);
        QFETCH(std::optional<QString>, message);
        QFETCH(QJsonValue, written);
        const auto a = decode<Action>(with(fixtureObject(u"action-minimal.json"_s), u"error"_s, value));
        QVERIFY(a.error);
        QCOMPARE(a.error->code, code.isEmpty() ? std::nullopt : std::optional(code));
        QCOMPARE(a.error->message, message);
        // Written as the bare message: the code does not come back.
        const QJsonObject encoded = encode(a).toObject();
        QCOMPARE(encoded.value("error"_L1), written);
        QCOMPARE(decode<Action>(encoded).error, std::optional(ActionError{std::nullopt, message}));
    }

    void emptyResult()
    {
        const auto a = decode<Action>(with(fixtureObject(u"action-minimal.json"_s), u"result"_s, "{}"));
        QCOMPARE(a.result, std::optional(ActionResult{}));
        QCOMPARE(Coding::toJsonBytes(encode(a).toObject().value("result"_L1)), QByteArray("{}"));
    }

    void issueURL_data()
    {
        QTest::addColumn<ActionStatus>("status");
        QTest::addColumn<QString>("url");      // "-": no result; "~": a result without url
        QTest::addColumn<QString>("expected"); // empty: none
        const QString page = u"https://github.com/o/r/issues/1"_s;
        QTest::newRow("succeeded https") << ActionStatus::succeeded << page << page;
        QTest::newRow("succeeded, blanks around") << ActionStatus::succeeded << u" "_s + page + u"\n"_s << page;
        QTest::newRow("failed with the same result") << ActionStatus::failed << page << QString();
        QTest::newRow("uncertain") << ActionStatus::uncertain << page << QString();
        QTest::newRow("succeeded http") << ActionStatus::succeeded << u"http://github.com/o/r/issues/1"_s << QString();
        QTest::newRow("succeeded, not an address") << ActionStatus::succeeded << u"issue 1"_s << QString();
        QTest::newRow("succeeded, javascript") << ActionStatus::succeeded << u"javascript:alert(1)"_s << QString();
        QTest::newRow("succeeded without result") << ActionStatus::succeeded << u"-"_s << QString();
        QTest::newRow("succeeded, result without url") << ActionStatus::succeeded << u"~"_s << QString();
    }

    void issueURL()
    {
        QFETCH(ActionStatus, status);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        Action a;
        a.status = status;
        if (url == u"~")
            a.result = ActionResult{std::nullopt, 1, std::nullopt};
        else if (url != u"-")
            a.result = ActionResult{url, 1, std::nullopt};
        QCOMPARE(a.issueURL(), expected.isEmpty() ? std::nullopt : std::optional(QUrl(expected)));
    }

    void reconcileResolution()
    {
        QCOMPARE(decode<ReconcileResolution>(json(R"("mark_failed")")), ReconcileResolution::markFailed);
        QCOMPARE(decode<ReconcileResolution>(json(R"("mark_succeeded")")), ReconcileResolution::markSucceeded);
        QCOMPARE(encode(ReconcileResolution::markFailed).toString(), u"mark_failed"_s);
        QCOMPARE(encode(ReconcileResolution::markSucceeded).toString(), u"mark_succeeded"_s);
        for (const QByteArray text : {R"("failed")", R"("markFailed")", R"("unknown")", "0"})
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ReconcileResolution>(json(text)));
    }

    // ----- tool calls -----

    void toolCallFixtures()
    {
        const auto full = roundTrip<ToolCallSummary>(fixtureBytes(u"records/tool-call-full.json"_s));
        QCOMPARE(full.status, ToolCallStatus::awaitingApproval);
        QCOMPARE(full.accountLabel, std::optional(u"octo-org"_s));
        QCOMPARE(full.approvalId, std::optional(u"appr_1"_s));
        QCOMPARE(encode(full).toObject().value("status"_L1).toString(), u"awaiting_approval"_s);

        const auto minimal = roundTrip<ToolCallSummary>(fixtureBytes(u"records/tool-call-minimal.json"_s));
        QCOMPARE(minimal, (ToolCallSummary{u"tc_2"_s, u"list_issues"_s, std::nullopt, std::nullopt,
                                           ToolCallStatus::running, std::nullopt, std::nullopt, std::nullopt}));
        QCOMPARE(Coding::encodeBytes(minimal), QByteArray(R"({"id":"tc_2","status":"running","tool":"list_issues"})"));

        QJsonObject nulls = fixtureObject(u"tool-call-minimal.json"_s);
        for (const char *key : {"accountLabel", "target", "summary", "actionId", "approvalId"})
            nulls.insert(QLatin1String(key), QJsonValue::Null);
        QCOMPARE(decode<ToolCallSummary>(nulls), minimal);

        ToolCallSummary failed = minimal;
        failed.status = ToolCallStatus::failed;
        QVERIFY(failed != minimal);
    }

    void toolCallStatus_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ToolCallStatus>("status");
        QTest::addColumn<QString>("written");
        using S = ToolCallStatus;
        QTest::newRow("running") << u"running"_s << S::running << u"running"_s;
        QTest::newRow("succeeded") << u"succeeded"_s << S::succeeded << u"succeeded"_s;
        QTest::newRow("failed") << u"failed"_s << S::failed << u"failed"_s;
        QTest::newRow("declined") << u"declined"_s << S::declined << u"declined"_s;
        QTest::newRow("awaiting_approval") << u"awaiting_approval"_s << S::awaitingApproval << u"awaiting_approval"_s;
        QTest::newRow("unknown") << u"unknown"_s << S::unknown << u"unknown"_s;
        QTest::newRow("pending") << u"pending"_s << S::unknown << u"unknown"_s;
    }

    void toolCallStatus()
    {
        QFETCH(QString, text);
        QFETCH(ToolCallStatus, status);
        QFETCH(QString, written);
        const auto decoded = decode<ToolCallStatus>(QJsonValue(text));
        QCOMPARE(decoded, status);
        QCOMPARE(encode(decoded).toString(), written);
        QCOMPARE(enumFromWireText<ToolCallStatus>(text).has_value(), text == written);
    }

    void toolCallFailures()
    {
        const QJsonObject minimal = fixtureObject(u"tool-call-minimal.json"_s);
        for (const auto &[key, value] : {std::pair{"status", ""},
                                         {"status", "null"},
                                         {"status", "2"},
                                         {"id", ""},
                                         {"tool", "null"},
                                         {"summary", "3"},
                                         {"accountLabel", "[]"},
                                         {"approvalId", "{}"}}) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ToolCallSummary>(with(minimal, QLatin1String(key), value)));
        }
    }
};

} // namespace tst_approvalrecords

KOVS_TEST_GUILESS_MAIN(tst_approvalrecords::TestApprovalRecords);
#include "tst_approvalrecords.moc"

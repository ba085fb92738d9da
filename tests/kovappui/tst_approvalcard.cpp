#include "connections/approvalcardpresentation.h"

#include "../kovkit/app/appfixture.h"
#include "app/appmodel.h"
#include "asynctest.h"
#include "connections/approvalsmodel.h"
#include "fakeapprovalsapi.h"
#include "fakeclock.h"
#include "mcp/mcpconnectionsmodel.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_approvalcard {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

const QDateTime start(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

Approval issue(qint64 version = 1, ApprovalStatus status = ApprovalStatus::pending, const QString &body = u"Steps"_s)
{
    Approval a;
    a.id = u"apr_1"_s;
    a.actionId = u"act_1"_s;
    a.kovId = u"kov_1"_s;
    a.conversationId = u"cnv_1"_s;
    a.tool = u"create_issue"_s;
    a.inputs = {{u"repository"_s, JSONValue::string(u"acme/site"_s)},
                {u"title"_s, JSONValue::string(u"Crash"_s)},
                {u"body"_s, JSONValue::string(body)}};
    a.version = version;
    a.status = status;
    a.expiresAt = start.addSecs(600);
    return a;
}

Approval mcpCall(ApprovalStatus status = ApprovalStatus::pending)
{
    Approval a = issue(1, status);
    a.tool = u"linear__create_ticket"_s;
    a.target = u"Linear"_s;
    a.inputs = {{u"title"_s, JSONValue::string(u"Crash"_s)},
                {u"labels"_s, JSONValue::array({JSONValue::string(u"bug"_s)})}};
    return a;
}

Action action(ActionStatus status)
{
    Action a;
    a.id = u"act_1"_s;
    a.status = status;
    a.updatedAt = start;
    return a;
}

struct Card
{
    FakeClock clock{start};
    std::shared_ptr<FakeApprovalsAPI> api = std::make_shared<FakeApprovalsAPI>();
    std::unique_ptr<ApprovalsModel> approvals;
    ApprovalCardPresentation card;

    explicit Card(const Approval &held, std::optional<Action> heldAction = std::nullopt)
    {
        AccountContext context;
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        approvals = std::make_unique<ApprovalsModel>(std::move(context), ApprovalsModel::Services{api, false});
        approvals->apply(held, false);
        if (heldAction)
            approvals->apply(*heldAction);
        card.setApprovals(approvals.get());
        card.setApprovalId(held.id);
    }
};

// The rows of an argument list, one {key, text, isNested} map each.
QVariantList argumentRows(const McpArgumentListModel *arguments)
{
    QVariantList rows;
    for (int row = 0; row < arguments->count(); ++row)
        rows.append(QVariantMap{{u"key"_s, arguments->value(row, McpArgumentListModel::KeyRole)},
                                {u"text"_s, arguments->value(row, McpArgumentListModel::TextRole)},
                                {u"isNested"_s, arguments->value(row, McpArgumentListModel::IsNestedRole)}});
    return rows;
}

} // namespace

class TestApprovalCard : public QObject
{
    Q_OBJECT

private slots:
    // The name of the phase, the edge and what the bottom of the card holds, by phase.
    void looks_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<std::optional<Action>>("heldAction");
        QTest::addColumn<QString>("tint");
        QTest::addColumn<QString>("border");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("showsExpiry");

        using State = ApprovalCardPresentation::State;
        const auto none = std::optional<Action>();
        const Approval approved = issue(1, ApprovalStatus::approved);
        Action linked = action(ActionStatus::succeeded);
        linked.result = ActionResult{u"https://github.com/acme/site/issues/7"_s, 7, std::nullopt};
        Action failed = action(ActionStatus::failed);
        failed.error = ActionError{std::nullopt, u"Refused"_s};
        QTest::newRow("pending") << issue() << none << u"emberText"_s << u"ember"_s << int(State::Decide) << true;
        QTest::newRow("rejected") << issue(1, ApprovalStatus::rejected) << none << u"muted"_s << u"hairline"_s
                                  << int(State::Nothing) << false;
        QTest::newRow("invalidated") << issue(1, ApprovalStatus::invalidated) << none << u"alert"_s << u"alert"_s
                                     << int(State::Nothing) << false;
        QTest::newRow("approved, waiting")
            << approved << none << u"muted"_s << u"hairline"_s << int(State::Working) << false;
        QTest::newRow("needs review") << approved << std::optional(action(ActionStatus::uncertain)) << u"emberText"_s
                                      << u"ember"_s << int(State::Review) << false;
        QTest::newRow("succeeded with a link")
            << approved << std::optional(linked) << u"pass"_s << u"hairline"_s << int(State::Link) << false;
        QTest::newRow("succeeded without a link") << approved << std::optional(action(ActionStatus::succeeded))
                                                  << u"pass"_s << u"hairline"_s << int(State::Confirmed) << false;
        QTest::newRow("failed with a message")
            << approved << std::optional(failed) << u"alert"_s << u"alert"_s << int(State::Failed) << false;
        QTest::newRow("failed without one") << approved << std::optional(action(ActionStatus::failed)) << u"alert"_s
                                            << u"alert"_s << int(State::Nothing) << false;
    }

    void looks()
    {
        QFETCH(Approval, held);
        QFETCH(std::optional<Action>, heldAction);
        QFETCH(QString, tint);
        QFETCH(QString, border);
        QFETCH(int, state);
        QFETCH(bool, showsExpiry);

        Card c(held, heldAction);
        QCOMPARE(c.card.phaseTint(), tint);
        QCOMPARE(c.card.borderTint(), border);
        QCOMPARE(c.card.stateValue(), state);
        QCOMPARE(!c.card.expiryText().isEmpty(), showsExpiry);
        if (showsExpiry)
            QCOMPARE(c.card.expiryText(), u"Expires in 10 minutes"_s);
    }

    // The sentence under a decided call: who confirmed it, or why it failed.
    void outcome_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<Action>("heldAction");
        QTest::addColumn<QString>("outcome");

        const Approval approved = issue(1, ApprovalStatus::approved);
        const Approval mcpApproved = mcpCall(ApprovalStatus::approved);
        Approval unnamed = mcpApproved;
        unnamed.target.reset();
        Action linked = action(ActionStatus::succeeded);
        linked.result = ActionResult{u"https://linear.example/T-7"_s, std::nullopt, std::nullopt};
        Action failed = action(ActionStatus::failed);
        failed.error = ActionError{std::nullopt, u"Refused"_s};
        QTest::newRow("an issue") << approved << action(ActionStatus::succeeded) << u"GitHub confirmed the issue."_s;
        QTest::newRow("an MCP call") << mcpApproved << action(ActionStatus::succeeded) << u"Linear confirmed."_s;
        QTest::newRow("an MCP call without a target")
            << unnamed << action(ActionStatus::succeeded) << u"linear confirmed."_s;
        QTest::newRow("an MCP call with a link") << mcpApproved << linked << QString();
        QTest::newRow("a failed MCP call") << mcpApproved << failed << u"Refused"_s;
    }

    void outcome()
    {
        QFETCH(Approval, held);
        QFETCH(Action, heldAction);
        QFETCH(QString, outcome);

        Card c(held, heldAction);
        QCOMPARE(c.card.outcomeText(), outcome);
    }

    void rows_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<bool>("isIssue");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<std::optional<QString>>("target");

        QTest::newRow("issue") << issue() << true << u"Steps"_s << u"Create issue"_s << std::optional<QString>();
        QTest::newRow("issue with an empty body") << issue(1, ApprovalStatus::pending, QString()) << true
                                                  << u"(empty)"_s << u"Create issue"_s << std::optional<QString>();
        Approval other = issue();
        other.tool = u"list_issues"_s;
        other.inputs.clear();
        QTest::newRow("another tool, no target")
            << other << false << QString() << u"List issues"_s << std::optional<QString>();
        other.target = u"acme/site?token=ghp_abcdefghijklmnop1234"_s;
        QTest::newRow("the target is redacted")
            << other << false << QString() << u"List issues"_s << std::optional(u"acme/site?[hidden]"_s);
    }

    void rows()
    {
        QFETCH(Approval, held);
        QFETCH(bool, isIssue);
        QFETCH(QString, body);
        QFETCH(QString, actionName);
        QFETCH(std::optional<QString>, target);

        Card c(held);
        QCOMPARE(c.card.headerTitle(), u"Approval needed"_s);
        QCOMPARE(c.card.delegationNote(), QString());
        QCOMPARE(c.card.isIssue(), isIssue);
        QCOMPARE(c.card.editable(), isIssue);
        QCOMPARE(c.card.issueBody(), body);
        QCOMPARE(c.card.actionName(), actionName);
        QCOMPARE(c.card.hasTarget(), target.has_value());
        QCOMPARE(c.card.target(), target.value_or(QString()));
        QCOMPARE(c.card.versionText(), u"Version 1"_s);
    }

    void saveFollowsTheLimits_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("canSave");

        QTest::newRow("as drafted") << u"Crash"_s << u"Steps"_s << true;
        QTest::newRow("blank title") << u"  \n"_s << u"Steps"_s << false;
        QTest::newRow("256 characters") << QString(256, u't') << QString() << true;
        QTest::newRow("257 characters") << QString(257, u't') << QString() << false;
        QTest::newRow("body of 65536") << u"T"_s << QString(65536, u'b') << true;
        QTest::newRow("body of 65537") << u"T"_s << QString(65537, u'b') << false;
    }

    void saveFollowsTheLimits()
    {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(bool, canSave);

        Card c(issue());
        c.card.edit();
        QVERIFY(c.card.showsEditForm());
        QCOMPARE(c.card.editTitle(), u"Crash"_s);
        QCOMPARE(c.card.editBody(), u"Steps"_s);
        c.card.setEditTitle(title);
        c.card.setEditBody(body);
        QCOMPARE(c.card.canSave(), canSave);
    }

    // The form closes by itself when what it edits is gone: a new version, or a phase that is no longer
    // pending; Cancel also clears the card's notice and error.
    void theFormCloses()
    {
        Card version(issue());
        version.card.edit();
        version.approvals->apply(issue(2), true);
        QVERIFY(!version.card.isEditing());
        QCOMPARE(version.card.notice(), u"This draft was edited (version 1 to 2). Review the new values."_s);

        Card decided(issue());
        decided.card.edit();
        decided.approvals->apply(issue(1, ApprovalStatus::approved), true);
        QVERIFY(!decided.card.isEditing());
        QVERIFY(!decided.card.showsEditForm());

        Card cancelled(issue());
        cancelled.api->answer(u"approval"_s, issue(1, ApprovalStatus::pending));
        cancelled.card.edit();
        cancelled.card.setEditTitle(u" "_s);
        QVERIFY(!runTask(cancelled.approvals->awaitSaveEdit(u"apr_1"_s, u" "_s, u"x"_s)));
        QCOMPARE(cancelled.card.error(), u"Enter a title."_s);
        cancelled.card.cancelEdit();
        QVERIFY(!cancelled.card.isEditing());
        QCOMPARE(cancelled.card.error(), QString());
        QCOMPARE(cancelled.card.notice(), QString());
    }

    // A change made elsewhere is told once: the notice of an approval that expired or is no longer valid is
    // left to the state's own sentence; other notices stay.
    void changesElsewhereAreToldOnce_data()
    {
        QTest::addColumn<ApprovalStatus>("status");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no longer valid")
            << ApprovalStatus::invalidated << QString()
            << u"The draft changed or the run stopped. Nothing was created. Ask the Kov to propose it again."_s;
        QTest::newRow("expired") << ApprovalStatus::expired << QString()
                                 << u"This approval expired. Ask the Kov to propose it again."_s;
        QTest::newRow("rejected") << ApprovalStatus::rejected << u"Rejected on another device."_s
                                  << u"Nothing was created."_s;
    }
    void changesElsewhereAreToldOnce()
    {
        QFETCH(ApprovalStatus, status);
        QFETCH(QString, notice);
        QFETCH(QString, detail);
        Card c(issue());
        c.approvals->apply(issue(1, status), true);
        QCOMPARE(c.card.notice(), notice);
        QCOMPARE(c.card.detail(), detail);
    }

    // The notice and the error are read out with what they are.
    void noticeAndErrorSayWhatTheyAre_data()
    {
        QTest::addColumn<bool>("failedSave");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("error");
        QTest::newRow("an edit made elsewhere")
            << false << u"Notice: This draft was edited (version 1 to 2). Review the new values."_s << u"Error: "_s;
        QTest::newRow("a refused save") << true << u"Notice: "_s << u"Error: Enter a title."_s;
    }
    void noticeAndErrorSayWhatTheyAre()
    {
        QFETCH(bool, failedSave);
        QFETCH(QString, notice);
        QFETCH(QString, error);
        Card c(issue());
        if (failedSave) {
            c.api->answer(u"approval"_s, issue(1, ApprovalStatus::pending));
            QVERIFY(!runTask(c.approvals->awaitSaveEdit(u"apr_1"_s, u" "_s, u"x"_s)));
        } else {
            c.approvals->apply(issue(2), true);
        }
        QCOMPARE(c.card.noticeAccessibleName(), notice);
        QCOMPARE(c.card.errorAccessibleName(), error);
        QCOMPARE(c.card.delegationNoteAccessibleName(), u"Delegated task. "_s);
    }

    void busyStopsEveryControl()
    {
        Card c(issue());
        c.api->hold(u"decide"_s);
        c.api->answer(u"decide"_s, issue(1, ApprovalStatus::rejected));
        c.card.reject();
        QVERIFY(c.card.busy());
        QVERIFY(!c.card.canDecide());
        QVERIFY(!c.card.canSave());
        c.card.approve();
        c.api->release(u"decide"_s);
        QTRY_VERIFY(!c.card.busy());
        QCOMPARE(c.api->callCount(u"decide"_s), 1);
        QCOMPARE(c.card.phaseTitle(), u"Rejected"_s);
        drainEventLoop();
    }

    // An MCP call shows its raw tool name and its arguments in place of the Action and Target rows; other
    // approvals show none of it.
    void mcpRows_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<bool>("isMcp");
        QTest::addColumn<QString>("qualifiedName");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("approveHint");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("spokenNote"); // a warning says it is one

        QTest::newRow("an issue") << issue() << false << QString() << QVariantList() << QString() << QString()
                                  << u"Nothing is sent to GitHub until you approve."_s << QString();
        const QString toLinear = u"Nothing is sent to Linear until you approve."_s;
        const QVariantList rows{
            QVariantMap{{u"key"_s, u"labels"_s}, {u"text"_s, u"[\n    \"bug\"\n]"_s}, {u"isNested"_s, true}},
            QVariantMap{{u"key"_s, u"title"_s}, {u"text"_s, u"Crash"_s}, {u"isNested"_s, false}}};
        const QString hint = u"Sends this call to Linear with exactly the arguments shown"_s;
        QTest::newRow("an MCP call") << mcpCall() << true << u"linear__create_ticket"_s << rows << QString() << hint
                                     << toLinear << QString();
        Approval destructive = mcpCall();
        destructive.annotations = McpToolAnnotations{};
        destructive.annotations->destructiveHint = true;
        destructive.annotations->readOnlyHint = true;
        QTest::newRow("a destructive tool, also read-only")
            << destructive << true << u"linear__create_ticket"_s << rows
            << u"The server says this tool can change or delete data. Read the arguments closely."_s << hint << toLinear
            << u"Warning. The server says this tool can change or delete data. Read the arguments closely."_s;
        Approval reading = mcpCall();
        reading.annotations = McpToolAnnotations{};
        reading.annotations->readOnlyHint = true;
        reading.inputs.clear();
        QTest::newRow("a read-only tool without arguments")
            << reading << true << u"linear__create_ticket"_s << QVariantList()
            << u"The server says this tool only reads."_s << hint << toLinear
            << u"The server says this tool only reads."_s;
    }

    void mcpRows()
    {
        QFETCH(Approval, held);
        QFETCH(bool, isMcp);
        QFETCH(QString, qualifiedName);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, note);
        QFETCH(QString, approveHint);
        QFETCH(QString, detail);
        QFETCH(QString, spokenNote);

        Card c(held);
        QCOMPARE(c.card.detail(), detail);
        QCOMPARE(c.card.mcpNoteAccessibleName(), spokenNote);
        QCOMPARE(c.card.isMcp(), isMcp);
        QCOMPARE(c.card.qualifiedName(), qualifiedName);
        QCOMPARE(argumentRows(c.card.mcpArguments()), arguments);
        QCOMPARE(c.card.mcpNote(), note);
        QCOMPARE(c.card.mcpApproveHint(), approveHint);
        QCOMPARE(c.card.toolCaption(), u"Tool: "_s);
    }

    // An approval without hints of its own takes them from the tool the account holds, as soon as the
    // server's tool list arrives.
    void mcpHintsFromTheHeldTool()
    {
        AppFixture f;
        f.startSignedIn();
        Approval held = mcpCall();
        held.connectionId = u"mcp_1"_s;
        held.annotations.reset();
        Card c(held);
        c.card.setServers(f.app->session()->mcp()->connections());
        QCOMPARE(c.card.mcpNote(), QString());

        McpTool ticket;
        ticket.name = u"create_ticket"_s;
        ticket.schemaHash = u"h"_s;
        ticket.annotations.destructiveHint = true;
        McpConnection linear;
        linear.id = u"mcp_1"_s;
        linear.displayName = u"Linear"_s;
        linear.url = u"https://linear.example/mcp"_s;
        linear.status = McpConnectionStatus::connected;
        linear.tools = QList{ticket};
        QSignalSpy changed(&c.card, &ApprovalCardPresentation::changed);
        f.app->session()->mcp()->connections()->apply(linear);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(c.card.mcpNote(), McpApprovalPresentation::destructiveWarning());
        QVERIFY(c.card.mcpNoteIsWarning());
    }

    // Without an app (a still scene) the heading names the asker handed in and the tool as the handed-in
    // servers hold it; with no asker it stays generic.
    void headingWithoutAnApp_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<QString>("asker");
        QTest::addColumn<bool>("withServers");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("warns");
        QTest::newRow("no asker") << mcpCall() << QString() << true << u"Approval needed"_s << true;
        QTest::newRow("MCP call by the held tool's title")
            << mcpCall() << u"Research Assistant"_s << true
            << u"Research Assistant wants to use Create ticket on Linear"_s << true;
        QTest::newRow("MCP call, tool not held")
            << mcpCall() << u"Research Assistant"_s << false
            << u"Research Assistant wants to use create_ticket on Linear"_s << false;
        QTest::newRow("issue") << issue() << u"Research Assistant"_s << true
                               << u"Research Assistant wants to create an issue in acme/site"_s << false;
    }

    void headingWithoutAnApp()
    {
        QFETCH(Approval, held);
        QFETCH(QString, asker);
        QFETCH(bool, withServers);
        QFETCH(QString, heading);
        QFETCH(bool, warns);

        held.connectionId = u"mcp_1"_s;
        held.annotations.reset();
        McpTool ticket;
        ticket.name = u"create_ticket"_s;
        ticket.title = u"Create ticket"_s;
        ticket.schemaHash = u"h"_s;
        ticket.annotations.destructiveHint = true;
        McpConnection linear;
        linear.id = u"mcp_1"_s;
        linear.displayName = u"Linear"_s;
        linear.url = u"https://linear.example/mcp"_s;
        linear.status = McpConnectionStatus::connected;
        linear.tools = QList{ticket};
        McpConnectionsModel servers(nullptr, std::nullopt, {linear}, std::nullopt);

        Card c(held);
        c.card.setAskerName(asker);
        if (withServers)
            c.card.setServers(&servers);
        QCOMPARE(c.card.headerTitle(), heading);
        QCOMPARE(c.card.mcpNoteIsWarning(), warns);
    }

    // An MCP call is edited only when every input is text: the form starts from the call's own values and
    // its save sends the typed ones as a new version.
    void mcpEdit_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<bool>("editable");
        Approval text = mcpCall();
        text.inputs = {{u"title"_s, JSONValue::string(u"Crash"_s)}, {u"team"_s, JSONValue::string(u"web"_s)}};
        QTest::newRow("text only") << text << true;
        QTest::newRow("a list among the inputs") << mcpCall() << false;
        Approval none = mcpCall();
        none.inputs = {};
        QTest::newRow("no inputs") << none << false;
    }

    void mcpEdit()
    {
        QFETCH(Approval, held);
        QFETCH(bool, editable);

        Card c(held);
        QCOMPARE(c.card.editable(), editable);
        c.card.edit();
        QCOMPARE(c.card.showsEditForm(), editable);
        if (!editable) {
            QVERIFY(!c.card.isEditing()); // no form opens for inputs that are not all text
            return;
        }
        const QVariantList fields = argumentRows(c.card.mcpEditFields());
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(0).toMap().value(u"key"_s).toString(), u"team"_s); // keys ascending
        QCOMPARE(fields.at(0).toMap().value(u"text"_s).toString(), u"web"_s);
        // A typed argument changes its own row only: the field being typed in keeps its focus.
        QSignalSpy typed(c.card.mcpEditFields(), &QAbstractItemModel::dataChanged);
        QSignalSpy removed(c.card.mcpEditFields(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(c.card.mcpEditFields(), &QAbstractItemModel::modelReset);
        c.card.setMcpField(u"title"_s, u"Crash on start"_s);
        QCOMPARE(argumentRows(c.card.mcpEditFields()).at(1).toMap().value(u"text"_s).toString(), u"Crash on start"_s);
        QCOMPARE(typed.size(), 1);
        QCOMPARE(typed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(typed.at(0).at(1).toModelIndex().row(), 1);
        QCOMPARE(removed.size() + reset.size(), 0);
        QVERIFY(c.card.canSave());
        Approval next = held;
        next.version = 2;
        next.inputs.insert(u"title"_s, JSONValue::string(u"Crash on start"_s));
        c.api->answer(u"updateDraft"_s, next);
        c.card.save();
        drainEventLoop();
        QCOMPARE(c.api->callCount(u"updateDraft"_s), 1);
        const QJsonObject inputs = c.api->callsOf(u"updateDraft"_s).first().arguments.value(u"inputs"_s).toObject();
        QCOMPARE(inputs.value(u"title"_s).toString(), u"Crash on start"_s);
        QCOMPARE(inputs.value(u"team"_s).toString(), u"web"_s);
        QVERIFY(!c.card.isEditing());
    }

    // Editing that outlives the pending phase shows the approval's own values, not the unsaved edits.
    void mcpEditOutlivedByADecision()
    {
        Approval held = mcpCall();
        held.inputs = {{u"title"_s, JSONValue::string(u"Crash"_s)}};
        Card c(held);
        c.card.edit();
        c.card.setMcpField(u"title"_s, u"Typed"_s);
        Approval decided = held;
        decided.status = ApprovalStatus::approved;
        c.approvals->apply(decided, true);
        QVERIFY(!c.card.showsEditForm());
        QCOMPARE(argumentRows(c.card.mcpArguments()).first().toMap().value(u"text"_s).toString(), u"Crash"_s);
    }

    // The link of an issue in doubt is checked before it is sent; the sentence about it goes once the link
    // is typed again.
    void aRefusedLinkIsSaidUntilItChanges()
    {
        Card c(issue(1, ApprovalStatus::approved), action(ActionStatus::uncertain));
        QCOMPARE(c.card.state(), ApprovalCardPresentation::State::Review);
        c.card.toggleLinkForm();
        c.card.setIssueLinkText(u"http://github.com/acme/site/issues/7"_s);
        c.card.confirmCreated();
        QTRY_COMPARE(c.card.actionError(), u"Enter the full issue link, starting with https://."_s);
        QCOMPARE(c.api->callCount(u"reconcile"_s), 0);
        QSignalSpy changed(&c.card, &ApprovalCardPresentation::changed);
        c.card.setIssueLinkText(u"https://github.com/acme/site/issues/7"_s);
        QCOMPARE(c.card.actionError(), QString());
        QVERIFY(!changed.isEmpty());
    }

    // An MCP call in doubt is settled by the user's answer, sent without a link; an issue's card has no
    // such answer.
    void mcpReview_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<bool>("tookEffect");
        QTest::addColumn<QJsonValue>("resolution");

        QTest::newRow("took effect") << mcpCall(ApprovalStatus::approved) << true << QJsonValue(u"mark_succeeded"_s);
        QTest::newRow("did not") << mcpCall(ApprovalStatus::approved) << false << QJsonValue(u"mark_failed"_s);
        QTest::newRow("an issue") << issue(1, ApprovalStatus::approved) << true << QJsonValue();
    }

    void mcpReview()
    {
        QFETCH(Approval, held);
        QFETCH(bool, tookEffect);
        QFETCH(QJsonValue, resolution);

        Card c(held, action(ActionStatus::uncertain));
        QCOMPARE(c.card.state(), ApprovalCardPresentation::State::Review);
        QCOMPARE(c.card.mcpReviewExplanation().isEmpty(), !c.card.isMcp());
        Action settled = action(tookEffect ? ActionStatus::succeeded : ActionStatus::failed);
        // Everything the service's answer carries, so that it decodes.
        settled.tool = held.tool;
        settled.connectionId = u"con_1"_s;
        settled.inputsDigest = u"digest"_s;
        settled.runId = u"run_1"_s;
        settled.createdAt = start;
        settled.updatedAt = start.addSecs(5);
        c.api->answer(u"reconcile"_s, settled);
        if (tookEffect)
            c.card.tookEffect();
        else
            c.card.didNotTakeEffect();
        QTRY_VERIFY(!c.card.reconciling());
        const auto calls = c.api->callsOf(u"reconcile"_s);
        QCOMPARE(calls.size(), resolution.isNull() ? 0 : 1);
        if (!calls.isEmpty()) {
            QCOMPARE(calls.first().arguments.value(u"actionId"_s), QJsonValue(u"act_1"_s));
            QCOMPARE(calls.first().arguments.value(u"resolution"_s), resolution);
            QCOMPARE(calls.first().arguments.value(u"url"_s), QJsonValue());
            QCOMPARE(c.card.actionError(), QString());
            QVERIFY(c.card.state() != ApprovalCardPresentation::State::Review);
        }
        drainEventLoop();
    }

    // Not held yet: loading; once the store knows it cannot be fetched, why.
    void missing()
    {
        Card c(issue());
        c.card.setApprovalId(u"apr_9"_s);
        QVERIFY(!c.card.isKnown());
        QCOMPARE(c.card.missingText(), QString());
        c.api->fail(u"approval"_s, APIError::server(APIErrorCode::notFound, u"gone"_s, {}, {}, 404, {}));
        runTask(c.approvals->awaitEnsure({u"apr_9"_s}, false));
        QCOMPARE(c.card.missingText(), u"This approval is no longer available."_s);
    }
};

} // namespace tst_approvalcard

KOVS_TEST_GUILESS_MAIN(tst_approvalcard::TestApprovalCard);
#include "tst_approvalcard.moc"

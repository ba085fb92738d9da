// The delegation panels' presentation: the task tree's rows and its one-time Stop all, the task panel's
// result, authors, grants, approvals and links, and the Kov delegation panel's candidates and texts.

#include "delegation/delegationcandidatelistmodel.h"
#include "delegation/kovdelegationmodel.h"
#include "delegation/kovdelegationscreen.h"
#include "delegation/taskdetailmodel.h"
#include "delegation/taskdetailscreen.h"
#include "delegation/taskgrantlistmodel.h"
#include "delegation/taskmessagelistmodel.h"
#include "delegation/tasktreemodel.h"
#include "delegation/tasktreerowlistmodel.h"
#include "delegation/tasktreescreen.h"
#include "shell/panelrouter.h"
#include "shell/textlistmodel.h"
#include "theme/theme.h"

#include "asynctest.h"
#include "fakedelegationapi.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace tst_delegationscreens {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QDateTime start(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
const QString rootRun = u"run_root"_s;

Delegation task(const QString &id, const QString &parentRun, const QString &childRun,
                const QString &status = u"running"_s, int minute = 0)
{
    Delegation t;
    t.id = id;
    t.rootRunId = rootRun;
    t.parentRunId = parentRun;
    if (!childRun.isEmpty())
        t.childRunId = childRun;
    t.senderKovId = u"kov_planner"_s;
    t.recipientKovId = u"kov_researcher"_s;
    t.status = DelegationStatus::fromRawValue(status);
    t.brief.objective = u"Objective of "_s + id;
    t.createdAt = start;
    t.updatedAt = start.addSecs(minute * 60);
    return t;
}

// Knows the planner and the researcher only.
AccountContext namingContext()
{
    AccountContext context;
    context.queries.kovName = [](const QString &id) -> std::optional<QString> {
        if (id == u"kov_planner")
            return u"Planner"_s;
        if (id == u"kov_researcher")
            return u"Researcher"_s;
        return std::nullopt;
    };
    return context;
}

Message message(const QString &id, qint64 sequence, MessageRole role, const QString &content)
{
    Message m;
    m.id = id;
    m.sequence = sequence;
    m.role = role;
    m.content = content;
    m.createdAt = start;
    return m;
}

Approval approval(const QString &id)
{
    Approval a;
    a.id = id;
    return a;
}

QStringList rolesOf(const QAbstractListModel &model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.data(model.index(row), role).toString());
    return values;
}

} // namespace

class TestDelegationScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { kov::test::drainEventLoop(); }

    void treeRowsIndentByLevel();
    void treeRowsFollowLiveUpdates();
    void stopAllAsksOnceAndStopsOnce_data();
    void stopAllAsksOnceAndStopsOnce();
    void treeRowOpensItsTaskOnTop();
    void resultForm_data();
    void resultForm();
    void linksOpenOnlyOverHttps_data();
    void linksOpenOnlyOverHttps();
    void messagesAreHeadedByTheirKov();
    void statusChangeFetchesTheNewestMessagesOnce();
    void aFirstLoadFetchesTheNewestMessagesOnce();
    void approvalsShowOnlyWhileTheTaskWaits_data();
    void approvalsShowOnlyWhileTheTaskWaits();
    void grantsListFilesThenAccountsThenServers();
    void droppedRecipientText_data();
    void droppedRecipientText();
    void candidatesFollowTheChoice();
};

// A sub-task two levels down is indented by 36 and read as level 3; a Kov not in the list is "A Kov".
void TestDelegationScreens::treeRowsIndentByLevel()
{
    auto api = std::make_shared<test::FakeDelegationAPI>();
    TaskTreeModel model(namingContext(), {api}, rootRun);
    Delegation top = task(u"t1"_s, rootRun, u"run_1"_s);
    Delegation middle = task(u"t2"_s, u"run_1"_s, u"run_2"_s);
    Delegation bottom = task(u"t3"_s, u"run_2"_s, QString());
    bottom.recipientKovId = u"kov_gone"_s;
    model.merge(TaskTree{rootRun, {}, {top, middle, bottom}});

    TaskTreeScreen screen;
    QAbstractItemModelTester tester(screen.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    screen.show(&model);

    const TaskTreeRowListModel &rows = *screen.rows();
    QCOMPARE(rolesOf(rows, TaskTreeRowListModel::TaskIdRole), (QStringList{u"t1"_s, u"t2"_s, u"t3"_s}));
    QCOMPARE(rolesOf(rows, TaskTreeRowListModel::IndentRole), (QStringList{u"0"_s, u"18"_s, u"36"_s}));
    QCOMPARE(rolesOf(rows, TaskTreeRowListModel::RecipientNameRole),
             (QStringList{u"Researcher"_s, u"Researcher"_s, u"A Kov"_s}));
    const QString spoken = rows.value(2, TaskTreeRowListModel::AccessibilityTextRole).toString();
    QVERIFY2(spoken.startsWith(u"Level 3. A Kov. "_s), qPrintable(spoken));
    QVERIFY2(spoken.endsWith(u". Objective of t3"_s), qPrintable(spoken));
    QVERIFY(rows.value(0, TaskTreeRowListModel::AccessibilityTextRole).toString().startsWith(u"Level 1. "_s));
}

// A live update changes its row in place, and a tree whose tasks all ended stops offering Stop all.
void TestDelegationScreens::treeRowsFollowLiveUpdates()
{
    auto api = std::make_shared<test::FakeDelegationAPI>();
    TaskTreeModel model(namingContext(), {api}, rootRun);
    model.merge(TaskTree{rootRun, {}, {task(u"t1"_s, rootRun, QString())}});
    TaskTreeScreen screen;
    QAbstractItemModelTester tester(screen.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    screen.show(&model);
    QCOMPARE(screen.barStyle(), int(BarStyle::Running));
    const QString before = screen.rows()->value(0, TaskTreeRowListModel::StatusTextRole).toString();

    api->answer(u"taskTree"_s, TaskTree{rootRun, {}, {task(u"t1"_s, rootRun, QString(), u"done"_s, 5)}});
    model.apply(task(u"t1"_s, rootRun, QString(), u"done"_s, 5));

    QCOMPARE(screen.rows()->count(), 1);
    QVERIFY(screen.rows()->value(0, TaskTreeRowListModel::StatusTextRole).toString() != before);
    QCOMPARE(screen.barStyle(), int(BarStyle::Done));
    screen.askToStop();
    QVERIFY(!screen.confirmsStop());
}

void TestDelegationScreens::stopAllAsksOnceAndStopsOnce_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("stops");

    QTest::newRow("Keep running changes nothing") << u"running"_s << QStringList{u"ask"_s, u"keep"_s} << true << 0;
    QTest::newRow("Stop all in the question stops once")
        << u"running"_s << QStringList{u"ask"_s, u"stop"_s} << true << 1;
    QTest::newRow("a second confirmation while one stop runs sends nothing")
        << u"running"_s << QStringList{u"ask"_s, u"stop"_s, u"ask"_s, u"stop"_s} << true << 1;
    QTest::newRow("a confirmation never asked for sends nothing")
        << u"running"_s << QStringList{u"stop"_s} << false << 0;
    QTest::newRow("nothing active asks nothing") << u"done"_s << QStringList{u"ask"_s, u"stop"_s} << false << 0;
}

void TestDelegationScreens::stopAllAsksOnceAndStopsOnce()
{
    QFETCH(QString, status);
    QFETCH(QStringList, steps);
    QFETCH(bool, asked);
    QFETCH(int, stops);

    auto api = std::make_shared<test::FakeDelegationAPI>();
    api->hold(u"cancelTree"_s);
    api->answer(u"cancelTree"_s, TaskTree{rootRun, {}, {}});
    TaskTreeModel model(namingContext(), {api}, rootRun);
    model.merge(TaskTree{rootRun, {}, {task(u"t1"_s, rootRun, QString(), status)}});
    TaskTreeScreen screen;
    screen.show(&model);

    bool wasAsked = false;
    for (const QString &step : std::as_const(steps)) {
        if (step == u"ask") {
            screen.askToStop();
            wasAsked = wasAsked || screen.confirmsStop();
        } else if (step == u"keep") {
            screen.keepRunning();
        } else {
            // The confirmation's own button: reached from the dialog only while it is shown.
            if (screen.confirmsStop())
                screen.confirmStop();
        }
    }
    QCOMPARE(wasAsked, asked);
    QVERIFY(!screen.confirmsStop());
    QCOMPARE(api->callCount(u"cancelTree"_s), stops);
    if (stops > 0) {
        QCOMPARE(screen.stopTitle(), u"Stopping…"_s);
        api->release(u"cancelTree"_s);
        QTRY_VERIFY(!model.isCancelling());
    }
    QCOMPARE(screen.stopTitle(), u"Stop all"_s);
}

void TestDelegationScreens::treeRowOpensItsTaskOnTop()
{
    auto api = std::make_shared<test::FakeDelegationAPI>();
    TaskTreeModel model(namingContext(), {api}, rootRun);
    PanelRouter panels;
    panels.push(InspectorPanel::make(InspectorPanel::Kind::TaskTree, {.key = rootRun, .kovId = u"kov_planner"_s}));
    TaskTreeScreen screen;
    screen.show(&model, &panels, u"kov_planner"_s);

    screen.openTask(u"t1"_s);

    QCOMPARE(panels.depth(), 2);
    QCOMPARE(panels.currentKind(), InspectorPanel::Kind::Task);
    QCOMPARE(panels.current()->key(), u"t1"_s);
    panels.pop();
    QCOMPARE(panels.currentKind(), InspectorPanel::Kind::TaskTree);
}

void TestDelegationScreens::resultForm_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("error");
    QTest::addColumn<TaskDetailScreen::Result>("result");

    using R = TaskDetailScreen::Result;
    QTest::newRow("a summary") << u"done"_s << u"Found three"_s << QString() << R::Summary;
    QTest::newRow("an empty summary with an error") << u"failed"_s << QString() << u"timeout"_s << R::Failure;
    QTest::newRow("done without result or failure") << u"done"_s << QString() << QString() << R::EndedWithout;
    QTest::newRow("cancelled without result") << u"cancelled"_s << QString() << QString() << R::EndedWithout;
    QTest::newRow("running") << u"running"_s << QString() << QString() << R::NoneYet;
    QTest::newRow("a status of another kind") << u"paused"_s << QString() << QString() << R::NoneYet;
}

void TestDelegationScreens::resultForm()
{
    QFETCH(QString, status);
    QFETCH(QString, summary);
    QFETCH(QString, error);
    QFETCH(TaskDetailScreen::Result, result);

    Delegation t = task(u"t1"_s, rootRun, QString(), status);
    if (!summary.isEmpty() || !error.isEmpty()) {
        TaskResult outcome;
        outcome.summary = summary;
        t.result = outcome;
    }
    if (!error.isEmpty())
        t.error = error;
    TaskDetailModel model(namingContext(), {std::make_shared<test::FakeDelegationAPI>(), {}, {}, {}}, t.id, t);
    TaskDetailScreen screen;
    screen.show(&model);
    QCOMPARE(screen.result(), result);
    QVERIFY(screen.hasCard());
}

void TestDelegationScreens::linksOpenOnlyOverHttps_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");

    QTest::newRow("https") << u"https://example.com/report"_s << true;
    QTest::newRow("https in capitals") << u"HTTPS://example.com/report"_s << true;
    QTest::newRow("plain http") << u"http://example.com/report"_s << false;
    QTest::newRow("mail") << u"mailto:ada@example.com"_s << false;
    QTest::newRow("a script") << u"javascript:alert(1)"_s << false;
    QTest::newRow("the app's own scheme") << u"kovapp://auth/callback"_s << false;
    QTest::newRow("a file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("https without a host") << u"https:///report"_s << false;
    QTest::newRow("a relative reference") << u"/report"_s << false;
}

void TestDelegationScreens::linksOpenOnlyOverHttps()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QCOMPARE(!TaskDetailScreen::linkTarget(address).isEmpty(), opens);
    if (!opens)
        QVERIFY(!TaskDetailScreen::openLink(address));
}

void TestDelegationScreens::messagesAreHeadedByTheirKov()
{
    auto api = std::make_shared<test::FakeDelegationAPI>();
    const Delegation t = task(u"t1"_s, rootRun, QString());
    api->answer(u"task"_s, t);
    api->answer(u"taskMessages"_s, MessagesPage{{message(u"m1"_s, 1, MessageRole::user, u"Please look"_s),
                                                 message(u"m2"_s, 2, MessageRole::assistant, u"Found it"_s),
                                                 message(u"m3"_s, 3, MessageRole::unknown, u"Also this"_s)},
                                                false});
    TaskDetailModel model(namingContext(), {api, {}, {}, {}}, t.id, t);
    TaskDetailScreen screen;
    QAbstractItemModelTester tester(screen.messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    screen.show(&model);
    QVERIFY(screen.showsEmptyConversation());

    test::runTask(model.awaitLoad());

    QCOMPARE(rolesOf(*screen.messages(), TaskMessageListModel::AuthorRole),
             (QStringList{u"Planner"_s, u"Researcher"_s, u"Researcher"_s}));
    QCOMPARE(rolesOf(*screen.messages(), TaskMessageListModel::ContentRole),
             (QStringList{u"Please look"_s, u"Found it"_s, u"Also this"_s}));
    QVERIFY(!screen.showsEmptyConversation());
    QCOMPARE(screen.conversationFooter(),
             u"You cannot write here. This conversation is separate from your chat with Researcher."_s);
}

// Running to done fetches the newest page once; the same status again fetches nothing.
void TestDelegationScreens::statusChangeFetchesTheNewestMessagesOnce()
{
    auto api = std::make_shared<test::FakeDelegationAPI>();
    api->answer(u"taskMessages"_s, MessagesPage{});
    api->answer(u"taskMessages"_s, MessagesPage{});
    const Delegation running = task(u"t1"_s, rootRun, QString(), u"running"_s, 1);
    TaskDetailModel model(namingContext(), {api, {}, {}, {}}, running.id, running);
    TaskDetailScreen screen;
    screen.show(&model);

    model.apply(task(u"t1"_s, rootRun, QString(), u"running"_s, 2));
    QCOMPARE(api->callCount(u"taskMessages"_s), 0);
    model.apply(task(u"t1"_s, rootRun, QString(), u"done"_s, 3));
    QTRY_COMPARE(api->callCount(u"taskMessages"_s), 1);
    model.apply(task(u"t1"_s, rootRun, QString(), u"done"_s, 4));
    QCOMPARE(api->callCount(u"taskMessages"_s), 1);
}

// The load that brings the first copy fetches the newest page itself: once, not once more for the status.
void TestDelegationScreens::aFirstLoadFetchesTheNewestMessagesOnce()
{
    auto api = std::make_shared<test::FakeDelegationAPI>();
    api->answer(u"task"_s, task(u"t1"_s, rootRun, QString(), u"running"_s, 1));
    api->answer(u"taskMessages"_s, MessagesPage{});
    api->answer(u"taskMessages"_s, MessagesPage{});
    TaskDetailModel model(namingContext(), {api, {}, {}, {}}, u"t1"_s, std::nullopt);
    TaskDetailScreen screen;
    screen.show(&model);
    QVERIFY(!screen.hasCard());

    test::runTask(model.awaitLoad());
    kov::test::drainEventLoop();

    QVERIFY(screen.hasCard());
    QCOMPARE(api->callCount(u"taskMessages"_s), 1);
}

void TestDelegationScreens::approvalsShowOnlyWhileTheTaskWaits_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("awaiting approval") << u"awaiting_approval"_s << QStringList{u"apr_1"_s, u"apr_2"_s};
    QTest::newRow("running") << u"running"_s << QStringList();
    QTest::newRow("done") << u"done"_s << QStringList();
}

void TestDelegationScreens::approvalsShowOnlyWhileTheTaskWaits()
{
    QFETCH(QString, status);
    QFETCH(QStringList, shown);

    const Delegation t = task(u"t1"_s, rootRun, u"run_child"_s, status);
    TaskDetailModel::Services services{std::make_shared<test::FakeDelegationAPI>(), {}, {}, {}};
    services.pendingApprovals = [](const Delegation &) { return QList{approval(u"apr_1"_s), approval(u"apr_2"_s)}; };
    TaskDetailModel model(namingContext(), std::move(services), t.id, t);
    TaskDetailScreen screen;
    screen.show(&model);
    QCOMPARE(screen.approvalIds()->texts(), shown);
}

// No grant line only without grants; then the files, the accounts and the servers, a server the user no
// longer has named "MCP server".
void TestDelegationScreens::grantsListFilesThenAccountsThenServers()
{
    Delegation t = task(u"t1"_s, rootRun, QString());
    TaskDetailModel::Services services{std::make_shared<test::FakeDelegationAPI>(), {}, {}, {}};
    services.mcpServerName = [](const QString &id) -> std::optional<QString> {
        return id == u"mcp_known" ? std::optional(u"Linear"_s) : std::nullopt;
    };
    {
        TaskDetailModel model(namingContext(), services, t.id, t);
        TaskDetailScreen screen;
        screen.show(&model);
        QVERIFY(model.hasNoGrants());
        QCOMPARE(screen.grants()->count(), 0);
    }
    t.resourceGrants.fileIds = {u"file_1"_s};
    t.resourceGrants.connections = {ConnectionResourceGrant{u"conn_1"_s, {u"acme/site"_s}, {u"create_issue"_s}},
                                    ConnectionResourceGrant{u"conn_2"_s, {}, {}}};
    t.resourceGrants.mcp = {McpResourceGrant{u"mcp_known"_s, {u"search"_s, u"read"_s}},
                            McpResourceGrant{u"mcp_gone"_s, {}}};
    TaskDetailModel model(namingContext(), services, t.id, t);
    TaskDetailScreen screen;
    QAbstractItemModelTester tester(screen.grants(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    screen.show(&model);

    QVERIFY(!model.hasNoGrants());
    const TaskGrantListModel &rows = *screen.grants();
    QCOMPARE(rolesOf(rows, TaskGrantListModel::TitleRole),
             (QStringList{u"file_1"_s, u"Connected account"_s, u"Connected account"_s, u"Linear"_s, u"MCP server"_s}));
    QCOMPARE(rolesOf(rows, TaskGrantListModel::DetailRole),
             (QStringList{QString(), u"acme/site"_s, QString(), QString(), QString()}));
    QCOMPARE(rolesOf(rows, TaskGrantListModel::NoteRole),
             (QStringList{QString(), u"Create issue"_s, QString(), u"search, read"_s, QString()}));
    QCOMPARE(rows.value(3, TaskGrantListModel::NoteIsCodeRole).toBool(), true);
}

void TestDelegationScreens::droppedRecipientText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("one") << 1 << u"1 saved recipient is archived or gone. Save to remove it."_s;
    QTest::newRow("two") << 2 << u"2 saved recipients are archived or gone. Save to remove them."_s;
}

void TestDelegationScreens::droppedRecipientText()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(KovDelegationScreen::droppedText(count), text);
}

// The candidates carry their choice; a row pressed twice gives the selection back; the list shows only in
// Selected mode with the switch on; the Kov's name is in the texts that carry it.
void TestDelegationScreens::candidatesFollowTheChoice()
{
    auto api = std::make_shared<test::FakeDelegationAPI>();
    api->answer(u"delegationSettings"_s, DelegationSettings{true, RecipientMode::selected, {u"kov_b"_s}});
    AccountContext context;
    context.queries.kovs = [] {
        Kov self, a, b;
        self.id = u"kov_self"_s;
        self.name = u"Scout"_s;
        a.id = u"kov_a"_s;
        a.name = u"Atlas"_s;
        b.id = u"kov_b"_s;
        b.name = u"Bea"_s;
        return QList<Kov>{self, b, a};
    };
    KovDelegationModel model(context, {api}, u"kov_self"_s);
    KovDelegationScreen screen;
    QAbstractItemModelTester tester(screen.candidates(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    screen.show(&model, u"Scout"_s);
    QVERIFY(!screen.showsModes());
    test::runTask(model.awaitLoad());

    QVERIFY(screen.showsModes());
    QVERIFY(screen.showsList());
    QCOMPARE(rolesOf(*screen.candidates(), DelegationCandidateListModel::NameRole),
             (QStringList{u"Atlas"_s, u"Bea"_s}));
    QCOMPARE(rolesOf(*screen.candidates(), DelegationCandidateListModel::SelectedRole),
             (QStringList{u"false"_s, u"true"_s}));
    QVERIFY(!model.canSave());

    screen.toggle(u"kov_a"_s);
    QCOMPARE(screen.candidates()->value(0, DelegationCandidateListModel::SelectedRole).toBool(), true);
    QVERIFY(model.canSave());
    screen.toggle(u"kov_a"_s);
    QCOMPARE(screen.candidates()->value(0, DelegationCandidateListModel::SelectedRole).toBool(), false);
    QVERIFY(!model.canSave());

    screen.chooseAll();
    QVERIFY(screen.showsModes());
    QVERIFY(!screen.showsList());
    QVERIFY(screen.allDetail().startsWith(u"Scout can hand a task"_s));
    QCOMPARE(screen.switchHint(), u"Lets Scout hand a bounded task to a Kov you choose"_s);
}

} // namespace tst_delegationscreens

KOVS_TEST_GUILESS_MAIN(tst_delegationscreens::TestDelegationScreens);
#include "tst_delegationscreens.moc"

// The delegation panels in the window, as a user reaches them: the Kov editor's "Can ask other Kovs" row
// shows the Kov's setting and opens its panel; that panel offers "Try again" after a failed load and saves
// nothing meanwhile; the task tree asks before Stop all and stops once; a tree row opens its task on top.

#include "connections/kovaccessmodel.h"
#include "delegation/kovdelegationscreen.h"
#include "delegation/tasktreescreen.h"
#include "main/koveditorflow.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "quicktest.h"
#include "shell/panelrouter.h"
#include "theme/theme.h"
#include "windowfixture.h"

#include "../kovkit/app/appfixture.h"
#include "../kovkit/conversation/conversationfixture.h"
#include "asynctest.h"
#include "testmain.h"

#include <QQuickItem>
#include <QTest>

namespace kov::tst_delegationwindow {

using namespace Qt::StringLiterals;
using kov::test::AppFixture;
using kov::test::named;
using kov::test::visibleNamed;
using K = InspectorPanel::Kind;

namespace {

bool isShown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = named(root, name);
    return item && item->isVisible();
}

Delegation runningTask(const QString &id, const QString &runId)
{
    Delegation task;
    task.id = id;
    task.rootRunId = runId;
    task.parentRunId = runId;
    task.senderKovId = u"kov_1"_s;
    task.recipientKovId = u"kov_2"_s;
    task.status = DelegationStatus(DelegationStatusCase::running);
    task.brief.objective = u"Check the figures"_s;
    task.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    task.updatedAt = task.createdAt;
    return task;
}

} // namespace

class TestDelegationWindow : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }
    void cleanup() { kov::test::drainEventLoop(); }

    void theEditorRowShowsTheSettingAndOpensItsPanel();
    void aFailedLoadOffersTryAgainAndSavesNothing();
    void stopAllAsksOnceAndStopsOnce();
    void aTreeRowOpensItsTaskOnTop();
    void aReplysCardOpensItsTaskAndItsButtonTheTree();
    void aReplysCardsKeepWithinANarrowConversation();
    void theTaskPanelLoadsTheTaskThenTheApprovals();

private:
    struct Window : kov::test::SignedInWindow
    {
        Kov scout = kov::test::kovRecord(u"kov_1"_s, u"Scout"_s);
        Kov atlas = kov::test::kovRecord(u"kov_2"_s, u"Atlas"_s);
    };
    static void open(Window &w);
};

void TestDelegationWindow::open(Window &w)
{
    w.open({w.scout, w.atlas});
}

void TestDelegationWindow::theEditorRowShowsTheSettingAndOpensItsPanel()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    const DelegationSettings settings{true, RecipientMode::selected, {w.atlas.id}};
    w.app.api->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::all});
    w.app.api->answer(u"delegationSettings"_s, settings);
    w.window->editorFlow()->editKov(w.scout.id);
    QTRY_VERIFY(isShown(w.content(), u"editorPanel"_s));

    QQuickItem *row = nullptr;
    QTRY_VERIFY([&] {
        const QList<QQuickItem *> rows = visibleNamed(w.content(), u"settingsRow"_s);
        for (QQuickItem *candidate : rows)
            if (candidate->property("text").toString() == KovDelegationScreen::switchTitle())
                row = candidate;
        return row != nullptr;
    }());
    QVERIFY(row->isEnabled());
    QTRY_COMPARE(row->property("value").toString(), *KovAccessModel::delegationSummary(settings));

    w.app.api->answer(u"delegationSettings"_s, settings);
    QMetaObject::invokeMethod(row, "clicked");
    QCOMPARE(w.panels->currentKind(), K::KovDelegation);
    QCOMPARE(w.panels->current()->kovId(), w.scout.id);
    QTRY_VERIFY(isShown(w.content(), u"kovDelegationPanel"_s));
    QTRY_VERIFY(isShown(w.content(), u"delegationList"_s));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// The switch turned on over settings that never loaded enables nothing; "Try again" beside the error
// loads them, and then the panel saves as usual.
void TestDelegationWindow::aFailedLoadOffersTryAgainAndSavesNothing()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->fail(u"delegationSettings"_s, kov::test::networkError());
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovDelegation, {.kov = w.scout}));
    QTRY_VERIFY(isShown(w.content(), u"delegationRetry"_s));
    QVERIFY(isShown(w.content(), u"delegationError"_s));

    QQuickItem *toggle = named(w.content(), u"delegationSwitch"_s);
    QQuickItem *save = named(w.content(), u"delegationSave"_s);
    QVERIFY(toggle && save);
    QMetaObject::invokeMethod(toggle, "toggle");
    QMetaObject::invokeMethod(toggle, "toggled");
    QVERIFY(toggle->property("checked").toBool());
    QVERIFY(!save->isEnabled());
    QMetaObject::invokeMethod(save, "clicked");
    QCOMPARE(w.app.api->callCount(u"setDelegationSettings"_s), 0);

    w.app.api->answer(u"delegationSettings"_s, DelegationSettings{false, RecipientMode::all, {}});
    QMetaObject::invokeMethod(named(w.content(), u"delegationRetry"_s), "clicked");
    QTRY_VERIFY(!isShown(w.content(), u"delegationError"_s));
    QCOMPARE(w.app.api->callCount(u"delegationSettings"_s), 2);
    QVERIFY(!isShown(w.content(), u"delegationRetry"_s));

    QMetaObject::invokeMethod(toggle, "toggle");
    QMetaObject::invokeMethod(toggle, "toggled");
    QTRY_VERIFY(save->isEnabled());
    w.app.api->answer(u"setDelegationSettings"_s, DelegationSettings{true, RecipientMode::all, {}});
    QMetaObject::invokeMethod(save, "clicked");
    QTRY_COMPARE(w.app.api->callCount(u"setDelegationSettings"_s), 1);
}

// "Stop all" asks first; "Keep running" sends nothing; "Stop all" in the question sends one stop.
void TestDelegationWindow::stopAllAsksOnceAndStopsOnce()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->answer(u"taskTree"_s, TaskTree{u"run_1"_s, {}, {runningTask(u"task_1"_s, u"run_1"_s)}});
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::TaskTree, {.key = u"run_1"_s, .kovId = w.scout.id}));
    QTRY_VERIFY(isShown(w.content(), u"taskTreeRow"_s));
    QQuickItem *stop = named(w.content(), u"stopAllButton"_s);
    QTRY_VERIFY(stop->isEnabled());

    QMetaObject::invokeMethod(stop, "clicked");
    QTRY_VERIFY(isShown(w.content(), u"dialogCancel"_s));
    QCOMPARE(named(w.content(), u"dialogCancel"_s)->property("text").toString(), TaskTreeScreen::keepRunningText());
    QMetaObject::invokeMethod(named(w.content(), u"dialogCancel"_s), "clicked");
    QTRY_VERIFY(!isShown(w.content(), u"dialogCancel"_s));
    QCOMPARE(w.app.api->callCount(u"cancelTree"_s), 0);

    w.app.api->hold(u"cancelTree"_s);
    w.app.api->answer(u"cancelTree"_s, TaskTree{u"run_1"_s, {}, {}});
    QMetaObject::invokeMethod(stop, "clicked");
    QTRY_VERIFY(isShown(w.content(), u"dialogConfirm"_s));
    QMetaObject::invokeMethod(named(w.content(), u"dialogConfirm"_s), "clicked");
    QTRY_COMPARE(w.app.api->callCount(u"cancelTree"_s), 1);
    QTRY_COMPARE(stop->property("text").toString(), u"Stopping…"_s);
    QVERIFY(!stop->isEnabled());
    QMetaObject::invokeMethod(stop, "clicked");
    QVERIFY(!isShown(w.content(), u"dialogConfirm"_s));
    w.app.api->release(u"cancelTree"_s);
    QTRY_COMPARE(stop->property("text").toString(), u"Stop all"_s);
    QCOMPARE(w.app.api->callCount(u"cancelTree"_s), 1);
}

void TestDelegationWindow::aTreeRowOpensItsTaskOnTop()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    const Delegation task = runningTask(u"task_1"_s, u"run_1"_s);
    w.app.api->answer(u"taskTree"_s, TaskTree{u"run_1"_s, {}, {task}});
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::TaskTree, {.key = u"run_1"_s, .kovId = w.scout.id}));
    QTRY_VERIFY(isShown(w.content(), u"taskTreeRow"_s));

    w.app.api->answer(u"task"_s, task);
    w.app.api->answer(u"taskMessages"_s, MessagesPage{});
    QMetaObject::invokeMethod(named(w.content(), u"taskTreeRow"_s), "clicked");
    QCOMPARE(w.panels->currentKind(), K::Task);
    QVERIFY(w.panels->canGoBack());
    QTRY_VERIFY(isShown(w.content(), u"taskPanel"_s));
    QTRY_VERIFY(isShown(w.content(), u"briefSection"_s));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// Opening a task loads it, then the account's approvals, so an approval that came while the panel was
// closed shows on the task that waits for it.
void TestDelegationWindow::theTaskPanelLoadsTheTaskThenTheApprovals()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    Delegation task = runningTask(u"task_1"_s, u"run_1"_s);
    task.childRunId = u"run_child"_s;
    task.status = DelegationStatus(DelegationStatusCase::awaitingApproval);
    Approval waiting;
    waiting.id = u"apr_1"_s;
    waiting.runId = u"run_child"_s;
    waiting.kovId = w.atlas.id;
    waiting.tool = u"github.create_issue"_s;
    waiting.status = ApprovalStatus::pending;
    waiting.expiresAt = QDateTime(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC);
    w.app.api->answer(u"pendingApprovals"_s, QList{waiting});
    w.app.api->answer(u"task"_s, task);
    w.app.api->answer(u"taskMessages"_s, MessagesPage{});
    const qsizetype before = w.app.api->callCount(u"pendingApprovals"_s);
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::Task, {.key = task.id, .kovId = w.scout.id}));
    QTRY_COMPARE(w.app.api->callCount(u"pendingApprovals"_s), before + 1);
    QStringList order;
    for (const auto &call : w.app.api->calls())
        if (call.operation == u"task" || call.operation == u"pendingApprovals")
            order.append(call.operation);
    QCOMPARE(order.mid(order.lastIndexOf(u"task"_s)), (QStringList{u"task"_s, u"pendingApprovals"_s}));
    QTRY_VERIFY(isShown(w.content(), u"taskApprovalCard"_s));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A reply that handed a task out: its card opens the task's panel, "Task tree and Stop all" the run's tree.
void TestDelegationWindow::aReplysCardOpensItsTaskAndItsButtonTheTree()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    Message reply =
        kov::test::message(u"a1"_s, 2, MessageRole::assistant, u"Asked Atlas."_s, MessageStatus::complete, u"run_1"_s);
    reply.conversationId = w.scout.conversationId;
    reply.delegations = {DelegationRef{u"task_1"_s, w.atlas.id, u"Atlas"_s, u"Check the figures"_s,
                                       DelegationStatus(DelegationStatusCase::running)}};
    Message question = kov::test::message(u"u1"_s, 1, MessageRole::user, u"Check please"_s);
    question.conversationId = w.scout.conversationId;
    Snapshot snapshot = kov::test::snapshot(2, {question, reply});
    snapshot.conversation = {w.scout.conversationId, w.scout.id};
    w.app.api->answer(u"snapshot"_s, snapshot);
    w.window->sidebar()->select(w.scout.id);
    QTRY_VERIFY(isShown(w.content(), u"delegationCard"_s));
    QQuickItem *card = named(w.content(), u"delegationCard"_s);
    QVERIFY(card->isEnabled());

    w.app.api->answer(u"task"_s, runningTask(u"task_1"_s, u"run_1"_s));
    w.app.api->answer(u"taskMessages"_s, MessagesPage{});
    QMetaObject::invokeMethod(card, "clicked");
    QCOMPARE(w.panels->currentKind(), K::Task);
    QCOMPARE(w.panels->current()->key(), u"task_1"_s);
    QTRY_VERIFY(isShown(w.content(), u"taskPanel"_s));

    w.app.api->answer(u"taskTree"_s, TaskTree{u"run_1"_s, {}, {runningTask(u"task_1"_s, u"run_1"_s)}});
    QVERIFY(isShown(w.content(), u"taskTreeButton"_s));
    QMetaObject::invokeMethod(named(w.content(), u"taskTreeButton"_s), "clicked");
    QCOMPARE(w.panels->currentKind(), K::TaskTree);
    QCOMPARE(w.panels->current()->key(), u"run_1"_s);
    QTRY_VERIFY(isShown(w.content(), u"taskTreeRow"_s));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// With a panel open in the narrowest window the conversation has its least width: the line that says who
// answered and who helped wraps there, and the task cards keep within the transcript.
void TestDelegationWindow::aReplysCardsKeepWithinANarrowConversation()
{
    Window w;
    const Kov ledger = kov::test::kovRecord(u"kov_3"_s, u"Ledger Bookkeeper"_s);
    w.atlas.name = u"Atlas Research Assistant"_s;
    w.open({w.scout, w.atlas, ledger});
    if (QTest::currentTestFailed())
        return;
    Message reply =
        kov::test::message(u"a1"_s, 2, MessageRole::assistant, u"Asked both."_s, MessageStatus::complete, u"run_1"_s);
    reply.conversationId = w.scout.conversationId;
    reply.delegations = {DelegationRef{u"task_1"_s, w.atlas.id, w.atlas.name, u"Check the figures"_s,
                                       DelegationStatus(DelegationStatusCase::running)},
                         DelegationRef{u"task_2"_s, ledger.id, ledger.name, u"Sum up the week"_s,
                                       DelegationStatus(DelegationStatusCase::running)}};
    Message question = kov::test::message(u"u1"_s, 1, MessageRole::user, u"Check please"_s);
    question.conversationId = w.scout.conversationId;
    Snapshot snapshot = kov::test::snapshot(2, {question, reply});
    snapshot.conversation = {w.scout.conversationId, w.scout.id};
    w.app.api->answer(u"snapshot"_s, snapshot);
    const QSize narrow(int(Theme::windowMinWidth()), 700);
    w.view->resize(narrow);
    w.window->sidebar()->select(w.scout.id);
    QTRY_VERIFY(isShown(w.content(), u"delegationCard"_s));
    w.panels->showSettings();
    QTRY_VERIFY(isShown(w.content(), u"settingsPanel"_s));

    QQuickItem *transcript = named(w.content(), u"transcript"_s);
    QVERIFY(transcript);
    w.view->window.grabWindow();
    const QStringList past = kov::test::drawnPastRightEdge(transcript);
    QVERIFY2(past.isEmpty(), qPrintable(past.join(u'\n')));
}

} // namespace kov::tst_delegationwindow

KOVS_TEST_MAIN(kov::tst_delegationwindow::TestDelegationWindow);
#include "tst_delegationwindow.moc"

#include "asynctest.h"
#include "delegation/delegationfeature.h"
#include "delegation/delegationsmodel.h"
#include "delegation/taskdetailmodel.h"
#include "delegation/tasktreemodel.h"
#include "fakedelegationapi.h"
#include "fakekovapi.h"
#include "networking/workspaceevents.h"
#include "testmain.h"

#include <QTest>

#include <memory>

namespace tst_delegationsmodel {

using namespace Qt::StringLiterals;
using namespace kov;

using Text = std::optional<QString>;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Delegation task(const QString &id, const QString &status = u"running"_s, int minute = 0,
                const QString &rootRunId = u"run_root"_s, Text childRun = {}, Text childConversation = {})
{
    Delegation t;
    t.id = id;
    t.rootRunId = rootRunId;
    t.parentRunId = rootRunId;
    t.childRunId = std::move(childRun);
    t.senderKovId = u"kov_1"_s;
    t.recipientKovId = u"kov_2"_s;
    t.childConversationId = std::move(childConversation);
    t.status = DelegationStatus::fromRawValue(status);
    t.createdAt = start;
    t.updatedAt = start.addSecs(minute * 60);
    return t;
}

QStringList ids(const QList<Delegation> &tasks)
{
    QStringList out;
    for (const Delegation &t : tasks)
        out.append(t.id);
    return out;
}

std::unique_ptr<DelegationsModel> makeStore()
{
    DelegationsModel::Services services;
    services.api = std::make_shared<test::FakeKovAPI>();
    return std::make_unique<DelegationsModel>(AccountContext(), std::move(services));
}

} // namespace

class TestDelegationsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newestCopy_data();
    void newestCopy();
    void lookups_data();
    void lookups();
    void treesAreMadeOnceAndSeeded();
    void detailsAreMadeOnce();
    void clearAllForgetsEverything();
    void noteKeepsTheNewestCopy();
    void loadTreeKeepsWhatTheTreeHolds_data();
    void loadTreeKeepsWhatTheTreeHolds();
    void workspaceTaskUpdatesReachTheStore();
};

void TestDelegationsModel::newestCopy_data()
{
    QTest::addColumn<QString>("heldStatus");
    QTest::addColumn<int>("heldMinute");
    QTest::addColumn<QString>("incomingStatus");
    QTest::addColumn<int>("incomingMinute");
    QTest::addColumn<bool>("taken");

    QTest::newRow("the same time and status replaces") << u"running"_s << 10 << u"running"_s << 10 << true;
    QTest::newRow("a later copy replaces") << u"pending"_s << 10 << u"dispatched"_s << 11 << true;
    QTest::newRow("an older copy is dropped") << u"running"_s << 10 << u"done"_s << 9 << false;
    QTest::newRow("finished stays finished against a later running copy")
        << u"done"_s << 10 << u"running"_s << 20 << false;
    QTest::newRow("finished stays finished against a later unknown status")
        << u"failed"_s << 10 << u"paused"_s << 20 << false;
    QTest::newRow("a later finished copy replaces a finished one") << u"done"_s << 10 << u"failed"_s << 20 << true;
    QTest::newRow("same time: unknown loses to known") << u"pending"_s << 10 << u"paused"_s << 10 << false;
    QTest::newRow("same time: unknown replaces unknown") << u"paused"_s << 10 << u"queued"_s << 10 << true;
    QTest::newRow("same time: awaiting approval replaces running")
        << u"running"_s << 10 << u"awaiting_approval"_s << 10 << true;
    QTest::newRow("same time: dispatched does not replace running")
        << u"running"_s << 10 << u"dispatched"_s << 10 << false;
}

void TestDelegationsModel::newestCopy()
{
    QFETCH(QString, heldStatus);
    QFETCH(int, heldMinute);
    QFETCH(QString, incomingStatus);
    QFETCH(int, incomingMinute);
    QFETCH(bool, taken);

    const auto store = makeStore();
    Delegation held = task(u"task_1"_s, heldStatus, heldMinute);
    held.brief.objective = u"held"_s;
    Delegation incoming = task(u"task_1"_s, incomingStatus, incomingMinute);
    incoming.brief.objective = u"incoming"_s;

    store->apply(held);
    TaskTreeModel *tree = store->tree(u"run_root"_s);
    TaskDetailModel *detail = store->detail(u"task_1"_s);
    store->apply(incoming);

    // The store, the open tree and the open detail all hold the copy that won.
    const Delegation &expected = taken ? incoming : held;
    QCOMPARE(store->tasks().value(u"task_1"_s), expected);
    QCOMPARE(tree->tasks(), QList<Delegation>{expected});
    QCOMPARE(detail->task(), std::optional(expected));
}

void TestDelegationsModel::lookups_data()
{
    QTest::addColumn<QString>("childRun");
    QTest::addColumn<QString>("childConversation");
    QTest::addColumn<QString>("byRun");          // the task found, empty for none
    QTest::addColumn<QString>("byConversation"); // the task found, empty for none

    QTest::newRow("both found") << u"run_b"_s << u"cv_a"_s << u"task_b"_s << u"task_a"_s;
    QTest::newRow("unknown ids") << u"run_x"_s << u"cv_x"_s << QString() << QString();
    QTest::newRow("an empty id matches no task without a child") << QString() << QString() << QString() << QString();
    QTest::newRow("a run id is no conversation id") << u"cv_a"_s << u"run_b"_s << QString() << QString();
}

void TestDelegationsModel::lookups()
{
    QFETCH(QString, childRun);
    QFETCH(QString, childConversation);
    QFETCH(QString, byRun);
    QFETCH(QString, byConversation);

    const auto store = makeStore();
    store->apply(task(u"task_a"_s, u"running"_s, 0, u"run_root"_s, u"run_a"_s, u"cv_a"_s));
    store->apply(task(u"task_b"_s, u"running"_s, 0, u"run_root"_s, u"run_b"_s, u"cv_b"_s));
    store->apply(task(u"task_c"_s)); // no child run or conversation yet

    const std::optional<Delegation> run = store->taskForChildRun(childRun);
    const std::optional<Delegation> conversation = store->taskForChildConversation(childConversation);
    QCOMPARE(run ? run->id : QString(), byRun);
    QCOMPARE(conversation ? conversation->id : QString(), byConversation);
}

void TestDelegationsModel::treesAreMadeOnceAndSeeded()
{
    const auto store = makeStore();
    store->apply(task(u"task_a"_s));
    store->apply(task(u"task_other"_s, u"running"_s, 0, u"run_other"_s));
    store->apply(task(u"task_b"_s));

    TaskTreeModel *tree = store->tree(u"run_root"_s);
    QCOMPARE(store->tree(u"run_root"_s), tree);
    QCOMPARE(tree->rootRunId(), u"run_root"_s);
    QStringList seeded = ids(tree->tasks());
    seeded.sort();
    QCOMPARE(seeded, (QStringList{u"task_a"_s, u"task_b"_s}));

    // Later updates reach the open tree, only of its own run; a new task goes last.
    store->apply(task(u"task_c"_s, u"pending"_s, 1));
    store->apply(task(u"task_d"_s, u"pending"_s, 1, u"run_other"_s));
    store->apply(task(u"task_a"_s, u"done"_s, 2));
    QCOMPARE(ids(tree->tasks()).last(), u"task_c"_s);
    QCOMPARE(tree->tasks().size(), 3);
    for (const Delegation &t : tree->tasks())
        if (t.id == u"task_a")
            QCOMPARE(t.status, DelegationStatus(DelegationStatusCase::done));
}

void TestDelegationsModel::detailsAreMadeOnce()
{
    const auto store = makeStore();
    store->apply(task(u"task_a"_s, u"running"_s, 1));

    TaskDetailModel *known = store->detail(u"task_a"_s);
    QCOMPARE(store->detail(u"task_a"_s), known);
    QCOMPARE(known->task(), std::optional(task(u"task_a"_s, u"running"_s, 1)));

    TaskDetailModel *unknown = store->detail(u"task_new"_s);
    QCOMPARE(unknown->taskId(), u"task_new"_s);
    QVERIFY(!unknown->task());
    store->apply(task(u"task_new"_s, u"pending"_s, 1));
    QCOMPARE(unknown->task(), std::optional(task(u"task_new"_s, u"pending"_s, 1)));

    // The detail tells whether the status it shows changed: a first copy does, a newer copy of the same
    // status does not, a copy of another task is not taken.
    TaskDetailModel detail({}, {}, u"task_z"_s, std::nullopt);
    QVERIFY(detail.apply(task(u"task_z"_s, u"running"_s, 1)));
    QVERIFY(!detail.apply(task(u"task_z"_s, u"running"_s, 2)));
    QVERIFY(detail.apply(task(u"task_z"_s, u"done"_s, 3)));
    QVERIFY(!detail.apply(task(u"task_y"_s, u"failed"_s, 4)));
    QCOMPARE(detail.task()->status, DelegationStatus(DelegationStatusCase::done));
}

void TestDelegationsModel::clearAllForgetsEverything()
{
    const auto store = makeStore();
    store->apply(task(u"task_a"_s, u"running"_s, 0, u"run_root"_s, u"run_a"_s, u"cv_a"_s));
    TaskTreeModel *oldTree = store->tree(u"run_root"_s);
    TaskDetailModel *oldDetail = store->detail(u"task_a"_s);

    store->clearAll();

    QVERIFY(store->tasks().isEmpty());
    QVERIFY(!store->taskForChildRun(u"run_a"_s));
    QVERIFY(!store->taskForChildConversation(u"cv_a"_s));
    TaskTreeModel *newTree = store->tree(u"run_root"_s);
    TaskDetailModel *newDetail = store->detail(u"task_a"_s);
    QVERIFY(newTree != oldTree);
    QVERIFY(newDetail != oldDetail);
    QVERIFY(newTree->tasks().isEmpty());
    QVERIFY(!newDetail->task());

    // Models handed out before still work but hear of nothing more.
    store->apply(task(u"task_a"_s, u"done"_s, 5));
    QCOMPARE(oldTree->tasks().first().status, DelegationStatus(DelegationStatusCase::running));
    QCOMPARE(oldDetail->task()->status, DelegationStatus(DelegationStatusCase::running));
    QCOMPARE(newDetail->task()->status, DelegationStatus(DelegationStatusCase::done));
}

void TestDelegationsModel::noteKeepsTheNewestCopy()
{
    const auto store = makeStore();
    store->apply(task(u"task_a"_s, u"running"_s, 5));
    TaskTreeModel *tree = store->tree(u"run_root"_s);

    store->note(TaskTree{u"run_root"_s, {}, {task(u"task_a"_s, u"pending"_s, 1), task(u"task_b"_s, u"done"_s, 2)}});

    QCOMPARE(store->tasks().value(u"task_a"_s), task(u"task_a"_s, u"running"_s, 5));
    QCOMPARE(store->tasks().value(u"task_b"_s), task(u"task_b"_s, u"done"_s, 2));
    // The open tree is not told: the tree that fetched them holds them already.
    QCOMPARE(ids(tree->tasks()), QStringList{u"task_a"_s});
}

void TestDelegationsModel::loadTreeKeepsWhatTheTreeHolds_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("a fetched tree") << false;
    QTest::newRow("a failed load still keeps the tree's tasks") << true;
}

void TestDelegationsModel::loadTreeKeepsWhatTheTreeHolds()
{
    QFETCH(bool, fails);

    auto api = std::make_shared<test::FakeDelegationAPI>();
    DelegationsModel::Services services;
    services.api = api;
    DelegationsModel store(AccountContext(), std::move(services));
    store.apply(task(u"task_a"_s, u"running"_s, 5));
    // A copy the tree took while the store was not told of it.
    store.tree(u"run_root"_s)->seed(task(u"task_c"_s, u"running"_s, 1));
    if (fails)
        api->fail(u"taskTree"_s, APIError::network(u"down"_s));
    else
        api->answer(u"taskTree"_s, TaskTree{u"run_root"_s, {}, {task(u"task_a"_s, u"done"_s, 6), task(u"task_b"_s)}});

    test::runTask(store.awaitLoadTree(u"run_root"_s));

    QStringList known = store.tasks().keys();
    known.sort();
    QCOMPARE(known,
             fails ? (QStringList{u"task_a"_s, u"task_c"_s}) : (QStringList{u"task_a"_s, u"task_b"_s, u"task_c"_s}));
    QCOMPARE(store.tasks().value(u"task_a"_s).status,
             DelegationStatus(fails ? DelegationStatusCase::running : DelegationStatusCase::done));
    QVERIFY(store.tree(u"run_root"_s)->hasLoaded());
    store.stop();
    test::drainEventLoop();
}

// A task update from any conversation of the account (a group's too) reaches the account's store.
void TestDelegationsModel::workspaceTaskUpdatesReachTheStore()
{
    WorkspaceEvents events;
    AccountContext context;
    context.events = &events;
    DelegationFeature::Services services;
    services.api = std::make_shared<test::FakeKovAPI>();
    DelegationFeature feature(context, std::move(services));
    TaskDetailModel *detail = feature.delegations()->detail(u"task_a"_s);

    Q_EMIT events.taskUpdated(task(u"task_a"_s, u"running"_s, 1));
    Q_EMIT events.taskUpdated(task(u"task_a"_s, u"pending"_s, 0));

    QCOMPARE(feature.delegations()->tasks().value(u"task_a"_s), task(u"task_a"_s, u"running"_s, 1));
    QCOMPARE(detail->task(), std::optional(task(u"task_a"_s, u"running"_s, 1)));
    feature.stop();
    test::drainEventLoop();
}

} // namespace tst_delegationsmodel

KOVS_TEST_GUILESS_MAIN(tst_delegationsmodel::TestDelegationsModel);
#include "tst_delegationsmodel.moc"

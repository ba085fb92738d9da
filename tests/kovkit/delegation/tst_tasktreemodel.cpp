#include "asynctest.h"
#include "delegation/tasktreemodel.h"
#include "fakedelegationapi.h"
#include "testmain.h"

#include <QLocale>
#include <QTest>

#include <memory>

namespace tst_tasktreemodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::drainEventLoop;
using kov::test::FakeDelegationAPI;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
const QString offline = u"You appear to be offline. Check your connection and try again."_s;
const QString root = u"run_root"_s;

APIError unauthorized()
{
    return APIError::server(APIErrorCode::unauthorized, u"Sign in again."_s, std::nullopt, std::nullopt, 401,
                            std::nullopt);
}

// A task handed out by `parentRun`, working in `childRun`, created `minute` minutes after the start.
Delegation task(const QString &id, const QString &parentRun, const QString &childRun, int minute = 0,
                const QString &status = u"running"_s, int updatedMinute = 0)
{
    Delegation t;
    t.id = id;
    t.rootRunId = root;
    t.parentRunId = parentRun;
    if (!childRun.isEmpty())
        t.childRunId = childRun;
    t.senderKovId = u"kov_1"_s;
    t.recipientKovId = u"kov_2"_s;
    t.status = DelegationStatus::fromRawValue(status);
    t.createdAt = start.addSecs(minute * 60);
    t.updatedAt = start.addSecs(updatedMinute * 60);
    return t;
}

Delegation withStatus(const QString &id, const QString &status, int updatedMinute)
{
    return task(id, root, QString(), 0, status, updatedMinute);
}

TaskTree treeOf(QList<Delegation> tasks, std::optional<qint64> limit = std::nullopt, qint64 used = 0)
{
    return TaskTree{root, TaskTreeBudget{limit, used}, std::move(tasks)};
}

// "id@level" per row, in display order.
QStringList written(const QList<TaskTreeNode> &rows)
{
    QStringList out;
    for (const TaskTreeNode &row : rows)
        out.append(row.task.id + u'@' + QString::number(row.level));
    return out;
}

struct Fixture
{
    Fixture()
        : api(std::make_shared<FakeDelegationAPI>())
        , session(std::make_shared<SessionWatch>([this] { ++expiries; }))
        , model(std::make_unique<TaskTreeModel>(AccountContext::watchedBy(session), TaskTreeModel::Services{api}, root))
    {}
    ~Fixture()
    {
        model.reset();
        drainEventLoop();
    }

    std::shared_ptr<FakeDelegationAPI> api;
    int expiries = 0;
    std::shared_ptr<SessionWatch> session;
    std::unique_ptr<TaskTreeModel> model;
};

} // namespace

class TestTaskTreeModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void builder_data()
    {
        QTest::addColumn<QList<Delegation>>("tasks");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("no tasks") << QList<Delegation>{} << QStringList{};
        QTest::newRow("children under their parent, grandchildren deeper")
            << QList<Delegation>{task(u"c"_s, u"run_a"_s, u"run_c"_s, 2), task(u"a"_s, root, u"run_a"_s, 0),
                                 task(u"d"_s, u"run_c"_s, u"run_d"_s, 3), task(u"b"_s, root, u"run_b"_s, 1)}
            << QStringList{u"a@0"_s, u"c@1"_s, u"d@2"_s, u"b@0"_s};
        QTest::newRow("siblings of one instant by id, an earlier one first whatever its id")
            << QList<Delegation>{task(u"z"_s, root, {}, 0), task(u"m"_s, root, {}, 1), task(u"a"_s, root, {}, 1)}
            << QStringList{u"z@0"_s, u"a@0"_s, u"m@0"_s};
        QTest::newRow("an orphan is a root")
            << QList<Delegation>{task(u"a"_s, root, u"run_a"_s, 0), task(u"o"_s, u"run_gone"_s, {}, 1)}
            << QStringList{u"a@0"_s, u"o@0"_s};
        QTest::newRow("a loop shows the earlier task first, the other under it")
            << QList<Delegation>{task(u"y"_s, u"run_x"_s, u"run_y"_s, 1), task(u"x"_s, u"run_y"_s, u"run_x"_s, 0)}
            << QStringList{u"x@0"_s, u"y@1"_s};
        QTest::newRow("a loop with a task hanging below it")
            << QList<Delegation>{task(u"x"_s, u"run_y"_s, u"run_x"_s, 0), task(u"y"_s, u"run_x"_s, u"run_y"_s, 1),
                                 task(u"k"_s, u"run_y"_s, u"run_k"_s, 2)}
            << QStringList{u"x@0"_s, u"y@1"_s, u"k@2"_s};
        QTest::newRow("a task whose parent run is its own child run is a root")
            << QList<Delegation>{task(u"s"_s, u"run_s"_s, u"run_s"_s, 0), task(u"a"_s, root, u"run_a"_s, 1)}
            << QStringList{u"s@0"_s, u"a@0"_s};
        QTest::newRow("two tasks naming one child run: the later one is the parent")
            << QList<Delegation>{task(u"p1"_s, root, u"run_p"_s, 0), task(u"p2"_s, root, u"run_p"_s, 1),
                                 task(u"c"_s, u"run_p"_s, {}, 2)}
            << QStringList{u"p1@0"_s, u"p2@0"_s, u"c@1"_s};
    }
    void builder()
    {
        QFETCH(QList<Delegation>, tasks);
        QFETCH(QStringList, rows);
        QCOMPARE(written(TaskTreeBuilder::flatten(TaskTreeBuilder::build(root, tasks))), rows);
    }

    void orphanMovesUnderItsParentWhenItArrives()
    {
        Fixture f;
        f.model->apply(task(u"child"_s, u"run_p"_s, {}, 1));
        QCOMPARE(written(f.model->rows()), QStringList{u"child@0"_s});
        f.model->apply(task(u"parent"_s, root, u"run_p"_s, 0));
        QCOMPARE(written(f.model->rows()), (QStringList{u"parent@0"_s, u"child@1"_s}));
    }

    void budget_data()
    {
        QTest::addColumn<std::optional<qint64>>("limit");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fraction"); // -1: none
        QTest::addColumn<bool>("exhausted");

        QTest::newRow("a quarter used") << std::optional<qint64>(10000) << qint64(2500)
                                        << u"Used 2,500 of 10,000 tokens for the whole run."_s << 0.25 << false;
        QTest::newRow("over the limit") << std::optional<qint64>(10000) << qint64(12000)
                                        << u"Used 12,000 of 10,000 tokens for the whole run."_s << 1.0 << true;
        QTest::newRow("no limit") << std::optional<qint64>() << qint64(12345)
                                  << u"Used 12,345 tokens. No limit is set for the whole run."_s << -1.0 << false;
        QTest::newRow("a limit of 0") << std::optional<qint64>(0) << qint64(0)
                                      << u"Used 0 of 0 tokens for the whole run."_s << -1.0 << true;
    }
    void budget()
    {
        QFETCH(std::optional<qint64>, limit);
        QFETCH(qint64, used);
        QFETCH(QString, text);
        QFETCH(double, fraction);
        QFETCH(bool, exhausted);

        Fixture f;
        f.model->merge(treeOf({}, limit, used));
        QCOMPARE(f.model->budgetText(), text);
        QCOMPARE(f.model->budgetFraction(), fraction < 0 ? std::nullopt : std::optional(fraction));
        QCOMPARE(f.model->isBudgetExhausted(), exhausted);
    }

    void summary_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("text");

        QTest::newRow("none") << QStringList{} << u"No task was handed to another Kov in this run."_s;
        QTest::newRow("pending and dispatched share a group, groups by label")
            << QStringList{u"running"_s, u"pending"_s, u"done"_s, u"dispatched"_s, u"running"_s, u"running"_s}
            << u"1 done, 2 waiting to start, 3 working"_s;
        QTest::newRow("an unknown status counts under its label")
            << QStringList{u"paused"_s, u"cancelled"_s} << u"1 stopped, 1 unknown status"_s;
    }
    void summary()
    {
        QFETCH(QStringList, statuses);
        QFETCH(QString, text);

        Fixture f;
        for (qsizetype i = 0; i < statuses.size(); ++i)
            f.model->seed(withStatus(u"t"_s + QString::number(i), statuses.at(i), 0));
        QCOMPARE(f.model->summaryText(), text);
        QCOMPARE(f.model->hasActiveTasks(), std::any_of(statuses.cbegin(), statuses.cend(), [](const QString &s) {
                     return !isTerminal(DelegationStatus::fromRawValue(s));
                 }));
    }

    void refetchRunsOneAtATime_data()
    {
        QTest::addColumn<QList<Delegation>>("held");
        QTest::addColumn<QList<Delegation>>("updates");
        QTest::addColumn<int>("fetches"); // taskTree calls once everything settled

        const QList<Delegation> running{withStatus(u"a"_s, u"running"_s, 5), withStatus(u"b"_s, u"running"_s, 5),
                                        withStatus(u"c"_s, u"running"_s, 5)};
        QTest::newRow("a task turning done fetches once")
            << running << QList<Delegation>{withStatus(u"a"_s, u"done"_s, 6)} << 1;
        QTest::newRow("a second done copy fetches nothing more")
            << running << QList<Delegation>{withStatus(u"a"_s, u"done"_s, 6), withStatus(u"a"_s, u"done"_s, 7)} << 1;
        QTest::newRow("three ending while one fetch runs fold into one more")
            << running
            << QList<Delegation>{withStatus(u"a"_s, u"done"_s, 6), withStatus(u"b"_s, u"failed"_s, 6),
                                 withStatus(u"c"_s, u"cancelled"_s, 6)}
            << 2;
        QTest::newRow("a done copy of a task never held fetches")
            << QList<Delegation>{} << QList<Delegation>{withStatus(u"new"_s, u"done"_s, 1)} << 1;
        QTest::newRow("a done copy that loses to a newer running one still fetches")
            << running << QList<Delegation>{withStatus(u"a"_s, u"done"_s, 1)} << 1;
        QTest::newRow("a running update fetches nothing")
            << running << QList<Delegation>{withStatus(u"a"_s, u"awaiting_approval"_s, 6)} << 0;
        Delegation elsewhere = withStatus(u"x"_s, u"done"_s, 6);
        elsewhere.rootRunId = u"run_other"_s;
        QTest::newRow("an update of another run is ignored") << running << QList<Delegation>{elsewhere} << 0;
    }
    void refetchRunsOneAtATime()
    {
        QFETCH(QList<Delegation>, held);
        QFETCH(QList<Delegation>, updates);
        QFETCH(int, fetches);

        Fixture f;
        for (const Delegation &t : held)
            f.model->seed(t);
        f.api->hold(u"taskTree"_s);
        for (int i = 0; i < 3; ++i)
            f.api->answer(u"taskTree"_s, treeOf({}, 100, 10 * (i + 1)));
        for (const Delegation &t : updates)
            f.model->apply(t);
        QCOMPARE(f.api->callCount(u"taskTree"_s), qsizetype(std::min(fetches, 1)));
        f.api->release(u"taskTree"_s);
        drainEventLoop();
        QCOMPARE(f.api->callCount(u"taskTree"_s), qsizetype(fetches));
        // The refetch takes the fetched budget and never reports as a load.
        QCOMPARE(f.model->budget().used, qint64(10 * fetches));
        QVERIFY(!f.model->hasLoaded());
        QVERIFY(!f.model->isLoading());
    }

    void refetchFailureIsSilent_data()
    {
        QTest::addColumn<bool>("expired");
        QTest::newRow("offline") << false;
        QTest::newRow("sign-in expired") << true;
    }
    void refetchFailureIsSilent()
    {
        QFETCH(bool, expired);
        Fixture f;
        f.model->seed(withStatus(u"a"_s, u"running"_s, 0));
        if (expired)
            f.api->fail(u"taskTree"_s, unauthorized());
        else
            f.api->fail(u"taskTree"_s, APIError::network(u"down"_s));
        f.model->apply(withStatus(u"a"_s, u"done"_s, 1));
        drainEventLoop();
        QCOMPARE(f.api->callCount(u"taskTree"_s), qsizetype(1));
        QCOMPARE(f.model->errorMessage(), QString());
        QCOMPARE(f.expiries, 0);
        // The next task to end fetches again.
        f.model->apply(withStatus(u"b"_s, u"done"_s, 1));
        drainEventLoop();
        QCOMPARE(f.api->callCount(u"taskTree"_s), qsizetype(2));
    }

    void load_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("expiries");
        QTest::addColumn<qint64>("used");

        QTest::newRow("a tree") << u"tree"_s << QString() << 0 << qint64(40);
        QTest::newRow("offline keeps what is held") << u"offline"_s << offline << 0 << qint64(7);
        QTest::newRow("an expired sign-in shows nothing") << u"unauthorized"_s << QString() << 1 << qint64(7);
    }
    void load()
    {
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QFETCH(int, expiries);
        QFETCH(qint64, used);

        Fixture f;
        f.model->merge(treeOf({withStatus(u"a"_s, u"running"_s, 5)}, 100, 7));
        if (answer == u"tree") {
            // The fetched tree's older copy of "a" loses; a task no longer listed stays.
            f.api->answer(u"taskTree"_s, treeOf({withStatus(u"a"_s, u"pending"_s, 1), withStatus(u"b"_s, u"done"_s, 1)},
                                                std::nullopt, 40));
        } else if (answer == u"offline") {
            f.api->fail(u"taskTree"_s, APIError::network(u"down"_s));
        } else {
            f.api->fail(u"taskTree"_s, unauthorized());
        }
        runTask(f.model->awaitLoad());
        drainEventLoop();
        QCOMPARE(f.model->errorMessage(), error);
        QCOMPARE(f.expiries, expiries);
        QVERIFY(f.model->hasLoaded());
        QVERIFY(!f.model->isLoading());
        QCOMPARE(f.model->budget().used, used);
        QCOMPARE(f.model->task(u"a"_s)->status, DelegationStatus(DelegationStatusCase::running));
        if (answer == u"tree") {
            QCOMPARE(f.model->budget().maxTokens, std::nullopt); // a fetched tree without a limit lifts it
            QCOMPARE(f.model->tasks().size(), 2);
        }
        // A tree of another run changes nothing.
        f.model->merge(TaskTree{u"run_other"_s, TaskTreeBudget{1, 1}, {}});
        QCOMPARE(f.model->budget().used, used);
    }

    void stopAll()
    {
        Fixture f;
        // Nothing active: no request.
        QCOMPARE(runTask(f.model->awaitStopAll()), false);
        QCOMPARE(f.api->callCount(u"cancelTree"_s), qsizetype(0));

        f.model->seed(withStatus(u"a"_s, u"running"_s, 0));
        f.model->seed(withStatus(u"b"_s, u"running"_s, 0));
        QVERIFY(f.model->canStopAll());
        QCOMPARE(f.model->stopNotice(), QString());

        // The service accepted, but both still report running.
        f.api->answer(u"cancelTree"_s, treeOf({withStatus(u"a"_s, u"running"_s, 1)}));
        QCOMPARE(runTask(f.model->awaitStopAll()), true);
        QVERIFY(f.model->stopRequested());
        QVERIFY(f.model->canStopAll());
        QVERIFY(!f.model->hasConverged());
        QCOMPARE(f.model->stopNotice(), u"Stop requested. Tasks that are running stop at their next safe point. "
                                        u"Work already done stays visible."_s);

        // A second stop while one waits sends nothing; after it, a stop sends again.
        f.api->hold(u"cancelTree"_s);
        f.api->fail(u"cancelTree"_s, APIError::network(u"down"_s));
        f.model->requestStopAll();
        QVERIFY(f.model->isCancelling());
        QVERIFY(!f.model->canStopAll());
        QCOMPARE(runTask(f.model->awaitStopAll()), false);
        QCOMPARE(f.api->callCount(u"cancelTree"_s), qsizetype(2));
        f.api->release(u"cancelTree"_s);
        drainEventLoop();
        QCOMPARE(f.model->errorMessage(), offline);
        QVERIFY(!f.model->isCancelling());

        // Live updates end them: the second notice, and the stop has converged.
        f.model->apply(withStatus(u"a"_s, u"cancelled"_s, 2));
        f.model->apply(withStatus(u"b"_s, u"cancelled"_s, 2));
        drainEventLoop();
        QVERIFY(f.model->hasConverged());
        QVERIFY(!f.model->canStopAll());
        QCOMPARE(f.model->stopNotice(), u"All tasks have stopped. Work that was already done stays visible."_s);
    }
};

} // namespace tst_tasktreemodel

KOVS_TEST_GUILESS_MAIN(tst_tasktreemodel::TestTaskTreeModel);
#include "tst_tasktreemodel.moc"

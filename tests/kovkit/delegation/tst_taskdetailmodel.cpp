#include "asynctest.h"
#include "delegation/taskdetailmodel.h"
#include "fakedelegationapi.h"
#include "fakefilesapi.h"
#include "testmain.h"

#include <QLocale>
#include <QTest>

#include <memory>

namespace tst_taskdetailmodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::drainEventLoop;
using kov::test::FakeDelegationAPI;
using kov::test::FakeFilesAPI;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
const QString offline = u"You appear to be offline. Check your connection and try again."_s;

APIError unauthorized()
{
    return APIError::server(APIErrorCode::unauthorized, u"Sign in again."_s, std::nullopt, std::nullopt, 401,
                            std::nullopt);
}

Delegation task(const QString &status = u"running"_s, int minute = 0, const QString &id = u"task_1"_s)
{
    Delegation t;
    t.id = id;
    t.rootRunId = u"run_root"_s;
    t.parentRunId = u"run_root"_s;
    t.senderKovId = u"kov_planner"_s;
    t.recipientKovId = u"kov_researcher"_s;
    t.status = DelegationStatus::fromRawValue(status);
    t.createdAt = start;
    t.updatedAt = start.addSecs(minute * 60);
    return t;
}

TaskReference reference(SourceRefKindCase kind, const QString &ref)
{
    return TaskReference{SourceRefKind(kind), ref};
}

File file(const QString &id, const QString &name)
{
    File f;
    f.id = id;
    f.originalName = name;
    f.createdAt = start;
    return f;
}

Message message(const QString &id, qint64 sequence)
{
    Message m;
    m.id = id;
    m.sequence = sequence;
    m.createdAt = start;
    return m;
}

MessagesPage page(QList<Message> messages, bool hasMore)
{
    return MessagesPage{std::move(messages), hasMore};
}

QStringList idsOf(const QList<Message> &messages)
{
    QStringList out;
    for (const Message &m : messages)
        out.append(m.id);
    return out;
}

// Kovs named Planner and Researcher; "conn_known" is an MCP server named Linear.
struct Fixture
{
    explicit Fixture(std::optional<Delegation> initial = std::nullopt)
        : api(std::make_shared<FakeDelegationAPI>())
        , files(std::make_shared<FakeFilesAPI>())
        , session(std::make_shared<SessionWatch>([this] { ++expiries; }))
    {
        AccountContext context = AccountContext::watchedBy(session);
        context.queries.kovName = [](const QString &id) -> std::optional<QString> {
            if (id == u"kov_planner")
                return u"Planner"_s;
            if (id == u"kov_researcher")
                return u"Researcher"_s;
            return std::nullopt;
        };
        TaskDetailModel::Services services{api, files, {}, {}};
        services.mcpServerName = [](const QString &id) -> std::optional<QString> {
            return id == u"conn_known" ? std::optional(u"Linear"_s) : std::nullopt;
        };
        services.pendingApprovals = [this](const Delegation &t) {
            ++approvalQueries;
            Approval approval;
            approval.id = u"appr_"_s + t.id;
            return QList<Approval>{approval};
        };
        model =
            std::make_unique<TaskDetailModel>(std::move(context), std::move(services), u"task_1"_s, std::move(initial));
    }
    ~Fixture()
    {
        model.reset();
        drainEventLoop();
    }

    std::shared_ptr<FakeDelegationAPI> api;
    std::shared_ptr<FakeFilesAPI> files;
    int expiries = 0;
    int approvalQueries = 0;
    std::shared_ptr<SessionWatch> session;
    std::unique_ptr<TaskDetailModel> model;
};

} // namespace

class TestTaskDetailModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void apply_data()
    {
        QTest::addColumn<std::optional<Delegation>>("held");
        QTest::addColumn<Delegation>("incoming");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("status"); // held afterwards

        QTest::newRow("another task") << std::optional(task(u"running"_s)) << task(u"done"_s, 1, u"task_2"_s) << false
                                      << u"running"_s;
        QTest::newRow("a first copy") << std::optional<Delegation>() << task(u"pending"_s) << true << u"pending"_s;
        QTest::newRow("done stays against a later running copy")
            << std::optional(task(u"done"_s, 1)) << task(u"running"_s, 5) << false << u"done"_s;
        QTest::newRow("same time: awaiting approval replaces running")
            << std::optional(task(u"running"_s, 1)) << task(u"awaiting_approval"_s, 1) << true
            << u"awaiting_approval"_s;
        QTest::newRow("same time: dispatched does not replace running")
            << std::optional(task(u"running"_s, 1)) << task(u"dispatched"_s, 1) << false << u"running"_s;
        QTest::newRow("a newer copy of the same status")
            << std::optional(task(u"running"_s, 1)) << task(u"running"_s, 2) << false << u"running"_s;
    }
    void apply()
    {
        QFETCH(std::optional<Delegation>, held);
        QFETCH(Delegation, incoming);
        QFETCH(bool, changed);
        QFETCH(QString, status);

        Fixture f(held);
        QCOMPARE(f.model->apply(incoming), changed);
        QCOMPARE(f.model->task()->status.rawValue(), status);
    }

    void texts_data()
    {
        QTest::addColumn<std::optional<Delegation>>("held");
        QTest::addColumn<QStringList>("texts"); // recipient, sender, status, budget, result, failure, card detail

        const QString none = u"-"_s;
        QTest::newRow("no task") << std::optional<Delegation>()
                                 << QStringList{u"The Kov"_s, u"The primary Kov"_s, QString(), none, none, none, none};

        Delegation both = task(u"running"_s);
        both.budget.maxTokens = 20000;
        both.remainingBudget = 12500;
        QTest::newRow("a limit and what is left")
            << std::optional(both)
            << QStringList{u"Researcher"_s,
                           u"Planner"_s,
                           u"Working"_s,
                           u"Budget: up to 20,000 tokens. 12,500 tokens left."_s,
                           none,
                           none,
                           u"Researcher is working on this in a separate task. Planner waits for the result."_s};

        Delegation left = task(u"failed"_s);
        left.remainingBudget = 0;
        left.error = u"budget_exhausted"_s;
        left.result = TaskResult{QString(), {}, true};
        QTest::newRow("only what is left; an empty summary gives none")
            << std::optional(left)
            << QStringList{u"Researcher"_s,
                           u"Planner"_s,
                           u"Failed"_s,
                           u"0 tokens left."_s,
                           none,
                           u"The shared budget for this work was used up."_s,
                           u"Researcher could not finish this task. Nothing from it counts as done. The shared budget "
                           u"for this work was used up."_s};

        Delegation unnamed = task(u"paused"_s);
        unnamed.recipientKovId = u"kov_gone"_s;
        unnamed.result = TaskResult{u"Found three sources."_s, {}, false};
        QTest::newRow("an unknown Kov and status")
            << std::optional(unnamed)
            << QStringList{u"The Kov"_s,
                           u"Planner"_s,
                           u"Unknown status"_s,
                           none,
                           u"Found three sources."_s,
                           none,
                           u"This client does not know this status. Open the task to see more."_s};
    }
    void texts()
    {
        QFETCH(std::optional<Delegation>, held);
        QFETCH(QStringList, texts);

        Fixture f(held);
        const TaskDetailModel &m = *f.model;
        const std::optional<DelegationCard> card = m.card();
        const QStringList actual{m.recipientName(),
                                 m.senderName(),
                                 m.statusText(),
                                 m.budgetText().value_or(u"-"_s),
                                 m.resultSummary().value_or(u"-"_s),
                                 m.failureReason().value_or(u"-"_s),
                                 card ? card->detail.value_or(u"-"_s) : u"-"_s};
        QCOMPARE(actual, texts);
        QCOMPARE(m.hasNoGrants(), true);
        QCOMPARE(m.isResultPartial(), held && held->result && held->result->partial);
        QVERIFY(!m.deadlineText());
        QCOMPARE(m.pendingApprovals().size(), held ? 1 : 0);
    }

    void grantsAndReferences()
    {
        Delegation t = task(u"done"_s);
        t.brief.deadline = QDateTime(QDate(2025, 3, 7), QTime(15, 5), Qt::LocalTime);
        t.brief.sourceRefs = {reference(SourceRefKindCase::file, u"file_brief"_s),
                              reference(SourceRefKindCase::githubIssue, u"https://github.com/acme/site/issues/4"_s)};
        t.resourceGrants.fileIds = {u"file_b"_s, u"file_a"_s};
        t.resourceGrants.mcp = {McpResourceGrant{u"conn_known"_s, {u"search"_s}},
                                McpResourceGrant{u"conn_new"_s, {u"read"_s}}};
        t.result = TaskResult{u"Done."_s,
                              {reference(SourceRefKindCase::file, u"file_a"_s),
                               reference(SourceRefKindCase::message, u"http://example.com/x"_s)},
                              false};
        Fixture f(t);
        f.api->fail(u"task"_s, APIError::network(u"down"_s));
        f.files->answer(u"file"_s, file(u"file_a"_s, u"notes.md"_s));
        f.files->fail(u"file"_s, APIError::network(u"down"_s));
        f.api->answer(u"taskMessages"_s, page({}, false));
        runTask(f.model->awaitLoad());

        // The granted and returned file ids, each once, in order; the brief's file is not fetched.
        QStringList asked;
        for (const auto &call : f.files->callsOf(u"file"_s))
            asked.append(call.arguments.value(u"id"_s).toString());
        QCOMPARE(asked, (QStringList{u"file_a"_s, u"file_b"_s}));
        QCOMPARE(f.model->grantedFiles(),
                 (QList<TaskDetailModel::GrantedFile>{{u"file_b"_s, u"file_b"_s}, {u"file_a"_s, u"notes.md"_s}}));
        QCOMPARE(f.model->evidence().first().label(), u"File: notes.md"_s);
        QCOMPARE(f.model->sourceRefs().first().title, u"file_brief"_s);
        QCOMPARE(f.model->errorMessage(), offline);
        QCOMPARE(f.model->deadlineText(), std::optional(u"Deadline: Mar 7, 3:05 PM"_s));
        // Only an https address is ever offered as a link.
        QCOMPARE(f.model->sourceRefs().at(1).url, QUrl(u"https://github.com/acme/site/issues/4"_s));
        QCOMPARE(f.model->evidence().at(1).url, QUrl());
        // MCP servers go by name once known, "MCP server" until then.
        QCOMPARE(f.model->mcpServerName(u"conn_known"_s), u"Linear"_s);
        QCOMPARE(f.model->mcpServerName(u"conn_new"_s), u"MCP server"_s);
        QVERIFY(!f.model->hasNoGrants());

        // A failed name is asked again by the next load; a known one is not.
        f.api->answer(u"task"_s, task(u"running"_s, 0)); // older than the done copy held: dropped
        f.files->answer(u"file"_s, file(u"file_b"_s, u"plan.pdf"_s));
        f.api->answer(u"taskMessages"_s, page({}, false));
        runTask(f.model->awaitLoad());
        QCOMPARE(f.files->callCount(u"file"_s), qsizetype(3));
        QCOMPARE(f.model->grantedFiles().first().name, u"plan.pdf"_s);
        QCOMPARE(f.model->task()->status, DelegationStatus(DelegationStatusCase::done));
        QCOMPARE(f.model->errorMessage(), QString());
    }

    void expiredSignIn()
    {
        Delegation t = task();
        t.resourceGrants.fileIds = {u"file_a"_s};
        Fixture f(t);
        f.api->fail(u"task"_s, unauthorized());
        f.files->fail(u"file"_s, unauthorized());
        f.api->fail(u"taskMessages"_s, unauthorized());
        runTask(f.model->awaitLoad());
        drainEventLoop();
        QCOMPARE(f.api->callCount(u"taskMessages"_s), qsizetype(1));
        // The task's refusal ends the session; the watch reports an account's end once, and the refused
        // page and file name add nothing.
        QCOMPARE(f.expiries, 1);
        QCOMPARE(f.model->errorMessage(), QString());
        QCOMPARE(f.model->messagesError(), QString());
        QVERIFY(!f.model->isLoading());
    }

    void messagePaging()
    {
        Fixture f(task());
        // The guard: nothing held yet.
        runTask(f.model->awaitLoadOlderMessages());
        QCOMPARE(f.api->callCount(u"taskMessages"_s), qsizetype(0));

        f.api->answer(u"taskMessages"_s, page({message(u"m3"_s, 3), message(u"m4"_s, 4)}, true));
        runTask(f.model->awaitRefreshMessages());
        f.api->answer(u"taskMessages"_s, page({message(u"m1"_s, 1), message(u"m3"_s, 3), message(u"m2"_s, 2)}, false));
        runTask(f.model->awaitLoadOlderMessages());
        QCOMPARE(f.api->callsOf(u"taskMessages"_s).last().arguments.value(u"before"_s).toInteger(), 3);
        QCOMPARE(idsOf(f.model->messages()), (QStringList{u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s}));
        QVERIFY(!f.model->hasMoreMessages());

        // A newest page shorter than what is held leaves the flag the older page left.
        f.api->answer(u"taskMessages"_s, page({message(u"m4"_s, 4), message(u"m5"_s, 5)}, true));
        runTask(f.model->awaitRefreshMessages());
        QCOMPARE(idsOf(f.model->messages()), (QStringList{u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"m5"_s}));
        QVERIFY(!f.model->hasMoreMessages());
        runTask(f.model->awaitLoadOlderMessages());
        QCOMPARE(f.api->callCount(u"taskMessages"_s), qsizetype(3));

        // A failed page keeps the messages and says why.
        f.api->fail(u"taskMessages"_s, APIError::network(u"down"_s));
        runTask(f.model->awaitRefreshMessages());
        QCOMPARE(f.model->messagesError(), offline);
        QCOMPARE(f.model->messages().size(), 5);
    }
};

} // namespace tst_taskdetailmodel

KOVS_TEST_GUILESS_MAIN(tst_taskdetailmodel::TestTaskDetailModel);
#include "tst_taskdetailmodel.moc"

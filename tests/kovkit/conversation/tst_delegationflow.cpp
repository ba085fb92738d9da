// Delegated work end to end: a conversation and the account's task store over the real service client and
// live-event stream, against loopback HTTP and WebSocket peers. A reply hands tasks to two Kovs; their cards
// follow the live task updates, the run's tree shows both, and stopping all of them asks the service once.

#include "conversation/conversationmodel.h"
#include "delegation/delegationsmodel.h"
#include "delegation/tasktreemodel.h"

#include "networking/apiclient.h"
#include "networking/eventstream.h"
#include "networking/httptransport.h"
#include "networking/websockettransport.h"
#include "storage/cachestore.h"

#include "asynctest.h"
#include "fakeclock.h"
#include "fixtures.h"
#include "loopbackpeer.h"
#include "testmain.h"
#include "websocketpeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

namespace tst_delegationflow {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::FakeClock;
using kov::test::LoopbackPeer;
using kov::test::runTask;
using kov::test::WebSocketPeer;

namespace {

QCoro::Task<std::optional<QString>> token()
{
    co_return u"tok_abc"_s;
}

QDateTime at(int second)
{
    return QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(second);
}

Delegation task(const QString &id, const QString &recipient, const QString &status, int second)
{
    Delegation t;
    t.id = id;
    t.rootRunId = u"run_1"_s;
    t.parentRunId = u"run_1"_s;
    t.senderKovId = u"kov_1"_s;
    t.recipientKovId = recipient;
    t.brief.objective = u"Look into "_s + recipient;
    t.status = DelegationStatus::fromRawValue(status);
    t.createdAt = at(id == u"task_a" ? 1 : 2);
    t.updatedAt = at(second);
    return t;
}

Message message(const QString &id, qint64 sequence, MessageRole role, QList<DelegationRef> delegations = {})
{
    Message m;
    m.id = id;
    m.conversationId = u"conv_1"_s;
    m.role = role;
    m.content = role == MessageRole::user ? u"Find out"_s : u"I asked two Kovs."_s;
    m.sequence = sequence;
    m.runId = u"run_1"_s;
    m.status = MessageStatus::complete;
    m.createdAt = at(int(sequence));
    m.delegations = std::move(delegations);
    return m;
}

LoopbackPeer::Answer snapshotAnswer(QList<Message> recent)
{
    Snapshot s;
    s.conversation = {u"conv_1"_s, u"kov_1"_s};
    s.lastSequence = 2;
    s.recentMessages = std::move(recent);
    return LoopbackPeer::Answer::json(200, Coding::encodeBytes(s));
}

LoopbackPeer::Answer treeAnswer(const QString &status)
{
    TaskTree tree{u"run_1"_s,
                  TaskTreeBudget{50000, 1200},
                  {task(u"task_a"_s, u"kov_a"_s, status, 3), task(u"task_b"_s, u"kov_b"_s, status, 3)}};
    return LoopbackPeer::Answer::json(200, Coding::encodeBytes(tree));
}

WebSocketPeer::Message taskFrame(qint64 sequence, const Delegation &t)
{
    const QJsonObject event{{u"schemaVersion"_s, 1},
                            {u"eventId"_s, u"evt_%1"_s.arg(sequence)},
                            {u"conversationId"_s, u"conv_1"_s},
                            {u"sequence"_s, sequence},
                            {u"runId"_s, u"run_1"_s},
                            {u"type"_s, u"task.updated"_s},
                            {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s},
                            {u"payload"_s, encode(t)}};
    return WebSocketPeer::text(QJsonDocument(event).toJson(QJsonDocument::Compact));
}

Kov conversationKov()
{
    Kov kov = Coding::decodeBytes<Kov>(kov::test::fixtureBytes(u"records/kov-minimal.json"_s));
    kov.id = u"kov_1"_s;
    kov.conversationId = u"conv_1"_s;
    return kov;
}

struct Stack
{
    QNetworkAccessManager network;
    std::shared_ptr<NetworkTransport> transport;
    std::shared_ptr<APIClient> api;
    std::unique_ptr<DelegationsModel> store;
    std::unique_ptr<ConversationModel> model;

    Stack(const LoopbackPeer &http, const WebSocketPeer &socket, const AccountCache &cache, FakeClock &clock)
        : transport(std::make_shared<NetworkTransport>(&network, clock.sleepFunction()))
        , api(std::make_shared<APIClient>(http.url(), transport, [] { return token(); }))
    {
        DelegationsModel::Services tasks;
        tasks.api = api;
        store = std::make_unique<DelegationsModel>(AccountContext(), std::move(tasks));
        ConversationModel::Services services;
        services.useFamiliesOf(api);
        services.events = std::make_shared<EventStream>(socket.httpURL(), std::make_shared<QtWebSocketConnector>(),
                                                        [] { return token(); });
        services.backoff = Backoff{0.5, 5.0, [] { return 0.0; }};
        services.delegations = store.get();
        AccountContext context;
        context.sleep = clock.sleepFunction();
        model = std::make_unique<ConversationModel>(std::move(context), std::move(services), conversationKov(), cache);
    }

    ~Stack()
    {
        model.reset();
        store.reset();
        kov::test::drainEventLoop();
    }

    QStringList cardStatuses() const
    {
        QStringList out;
        for (const DelegationRef &ref : model->store()->messages().at(1).delegations)
            out.append(ref.status.rawValue());
        return out;
    }
};

qsizetype requestsTo(const LoopbackPeer &peer, const QByteArray &method, const QByteArray &path)
{
    qsizetype count = 0;
    for (const LoopbackPeer::Request &request : peer.routedRequests())
        if (request.method == method && request.path.endsWith(path))
            ++count;
    return count;
}

} // namespace

class TestDelegationFlow : public QObject
{
    Q_OBJECT

private slots:
    void aReplyDelegatesToTwoKovsAndStopsThem()
    {
        LoopbackPeer http;
        WebSocketPeer socket;
        FakeClock clock;
        QTemporaryDir folder;
        AccountCache cache(u"user_1"_s, std::make_shared<FileCacheStore>(folder.path()));

        const QList<DelegationRef> refs{
            {u"task_a"_s, u"kov_a"_s, u"Ada"_s, u"Look into kov_a"_s, DelegationStatus(DelegationStatusCase::pending)},
            {u"task_b"_s, u"kov_b"_s, u"Bea"_s, u"Look into kov_b"_s, DelegationStatus(DelegationStatusCase::pending)}};
        http.enqueue(snapshotAnswer(
            {message(u"u1"_s, 1, MessageRole::user), message(u"a1"_s, 2, MessageRole::assistant, refs)}));
        // The tree, and the stop of all of it, answer whenever they are asked; the tree still reports both
        // running, as the service may before the stop has reached them.
        http.setRouter([](const LoopbackPeer::Request &request) -> std::optional<LoopbackPeer::Answer> {
            if (request.method == "GET" && request.path.endsWith("/runs/run_1/tasks"))
                return treeAnswer(u"running"_s);
            if (request.method == "POST" && request.path.endsWith("/runs/run_1/cancel-tree"))
                return treeAnswer(u"running"_s);
            return std::nullopt;
        });
        socket.script({taskFrame(3, task(u"task_a"_s, u"kov_a"_s, u"running"_s, 3)),
                       taskFrame(4, task(u"task_b"_s, u"kov_b"_s, u"running"_s, 3))});

        Stack stack(http, socket, cache, clock);
        runTask(stack.model->sync()->awaitLoad());
        stack.model->startListening(false);

        // The cards follow the live updates; the store holds both tasks.
        QTRY_COMPARE(stack.cardStatuses(), (QStringList{u"running"_s, u"running"_s}));
        QCOMPARE(stack.store->tasks().size(), 2);

        // The run's tree shows both, with the shared budget.
        runTask(stack.store->awaitLoadTree(u"run_1"_s));
        TaskTreeModel *tree = stack.store->tree(u"run_1"_s);
        QStringList rows;
        for (const TaskTreeNode &row : tree->rows())
            rows.append(row.task.id + u'@' + QString::number(row.level));
        QCOMPARE(rows, (QStringList{u"task_a@0"_s, u"task_b@0"_s}));
        QCOMPARE(tree->summaryText(), u"2 working"_s);
        QCOMPARE(tree->budget().maxTokens, std::optional<qint64>(50000));

        // Stop all: one request; the tasks stop as their updates arrive.
        QVERIFY(runTask(tree->awaitStopAll()));
        QCOMPARE(requestsTo(http, "POST", "/cancel-tree"), qsizetype(1));
        QVERIFY(!tree->stopNotice().isEmpty());
        for (const WebSocketPeer::Message &event : {taskFrame(5, task(u"task_a"_s, u"kov_a"_s, u"cancelled"_s, 5)),
                                                    taskFrame(6, task(u"task_b"_s, u"kov_b"_s, u"cancelled"_s, 5))})
            socket.socket()->sendTextMessage(QString::fromUtf8(event.bytes));
        QTRY_COMPARE(stack.cardStatuses(), (QStringList{u"cancelled"_s, u"cancelled"_s}));
        QTRY_VERIFY(tree->hasConverged());
        // The refetches that the ends started report the tasks running again; the stopped copies stay.
        QTRY_VERIFY(requestsTo(http, "GET", "/runs/run_1/tasks") >= 2);
        QCOMPARE(tree->summaryText(), u"2 stopped"_s);
        QCOMPARE(tree->stopNotice(), u"All tasks have stopped. Work that was already done stays visible."_s);

        // Nothing is left to stop: no second request.
        QVERIFY(!runTask(tree->awaitStopAll()));
        QCOMPARE(requestsTo(http, "POST", "/cancel-tree"), qsizetype(1));
        stack.model->stopListening();
    }
};

} // namespace tst_delegationflow

KOVS_TEST_GUILESS_MAIN(tst_delegationflow::TestDelegationFlow);
#include "tst_delegationflow.moc"

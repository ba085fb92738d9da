#pragma once

// A conversation model over the fake service, fake live events, an in-memory account cache and a fake
// clock, with small builders for the records it reads.

#include "conversation/conversationmodel.h"

#include "account/sessionwatch.h"
#include "networking/eventstream.h"
#include "storage/cachestore.h"

#include "asynctest.h"
#include "fakeclock.h"
#include "fakekovapi.h"
#include "fixtures.h"

#include <QAbstractItemModelTester>

#include <memory>

namespace kov::test {

// Live events the test hands in; each connect opens a new channel and records what it asked for.
class FakeConversationEvents : public EventStreaming
{
public:
    EventChannel events(QString conversationId, std::optional<qint64> afterSequence) override
    {
        Q_UNUSED(conversationId);
        EventChannel channel;
        producers.append(channel.producer());
        afters.append(afterSequence);
        return channel;
    }
    EventChannel::Producer latest() const { return producers.last(); }

    QList<EventChannel::Producer> producers;
    QList<std::optional<qint64>> afters;
};

inline QDateTime at(int second)
{
    return QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(second);
}

inline Message message(const QString &id, qint64 sequence, MessageRole role = MessageRole::assistant,
                       const QString &content = QString(), MessageStatus status = MessageStatus::complete,
                       std::optional<QString> runId = std::nullopt)
{
    Message m;
    m.id = id;
    m.conversationId = QStringLiteral("conv_1");
    m.role = role;
    m.content = content.isNull() ? QStringLiteral("text of ") + id : content;
    m.sequence = sequence;
    m.runId = std::move(runId);
    m.status = status;
    m.createdAt = at(int(sequence));
    return m;
}

inline Run run(const QString &id, RunStatus status, const QString &operationId = QStringLiteral("op_run"),
               int created = 0)
{
    Run r;
    r.id = id;
    r.conversationId = QStringLiteral("conv_1");
    r.status = status;
    r.operationId = operationId;
    r.model = QStringLiteral("model");
    r.createdAt = at(created);
    return r;
}

inline Submission submission(const QString &id, const QString &operationId, int queued,
                             const QString &content = QStringLiteral("later"))
{
    Submission s;
    s.id = id;
    s.conversationId = QStringLiteral("conv_1");
    s.operationId = operationId;
    s.content = content;
    s.status = SubmissionStatus::queued;
    s.queuedAt = at(queued);
    return s;
}

inline Steer steerRecord(const QString &id, const QString &runId, SteerStatus status, int created)
{
    Steer s;
    s.id = id;
    s.runId = runId;
    s.operationId = QStringLiteral("op_") + id;
    s.content = QStringLiteral("steer ") + id;
    s.status = status;
    s.createdAt = at(created);
    return s;
}

inline Snapshot snapshot(qint64 lastSequence, QList<Message> recent, std::optional<Run> active = std::nullopt,
                         std::optional<QString> activeText = std::nullopt)
{
    Snapshot s;
    s.conversation.id = QStringLiteral("conv_1");
    s.conversation.kovId = QStringLiteral("kov_1");
    s.lastSequence = lastSequence;
    s.recentMessages = std::move(recent);
    s.activeRun = std::move(active);
    s.activeText = std::move(activeText);
    return s;
}

inline Receipt receipt(ReceiptStatus status, std::optional<QString> runId = std::nullopt,
                       const QString &submissionId = QStringLiteral("sub_1"))
{
    Receipt r;
    r.operationId = QStringLiteral("op_1");
    r.submissionId = submissionId;
    r.runId = std::move(runId);
    r.status = status;
    return r;
}

inline EventEnvelope envelope(qint64 sequence, EventPayload payload, const QString &eventId = QString(),
                              std::optional<QString> runId = std::nullopt)
{
    static const char *const names[] = {
        "message.created",    "message.delta",          "message.completed", "run.updated",
        "submission.queued",  "submission.withdrawn",   "steer.updated",     "file.updated",
        "artifact.created",   "tool.updated",           "approval.updated",  "action.updated",
        "connection.updated", "mcp.connection.updated", "proposal.updated",  "routine.updated",
        "occurrence.updated", "task.updated",           "conversation.read", "kov.unread",
        "run.usage",          "group.updated",          "stream.reset",      "later.thing"};
    EventEnvelope e;
    e.eventId = eventId.isEmpty() ? QStringLiteral("evt_%1").arg(sequence) : eventId;
    e.conversationId = QStringLiteral("conv_1");
    e.sequence = sequence;
    e.runId = std::move(runId);
    e.type = QString::fromLatin1(names[int(payload.type())]);
    e.payload = std::move(payload);
    e.createdAt = at(int(sequence));
    return e;
}

inline EventEnvelope delta(qint64 sequence, const QString &messageId, const QString &text,
                           const QString &eventId = QString())
{
    return envelope(sequence, EventPayload(EventType::messageDelta, MessageDelta{messageId, text}), eventId);
}

// A memory proposal of reply m1 in run_1.
inline Proposal memoryProposal(const QString &id, ProposalStatus status = ProposalStatus::pending,
                               const QString &content = QStringLiteral("Prefers tea"),
                               MemoryScope scope = MemoryScope::kov)
{
    Proposal p;
    p.id = id;
    p.kind = ProposalKind::memory;
    p.status = status;
    p.runId = QStringLiteral("run_1");
    p.messageId = QStringLiteral("m1");
    p.payload = MemoryProposal{scope, content};
    return p;
}

inline APIError serverError(APIErrorCode code, int status, std::optional<qint64> retryAfter = std::nullopt)
{
    return APIError::server(code, QStringLiteral("refused"), retryAfter, std::nullopt, status, std::nullopt);
}

struct ConversationFixture
{
    std::shared_ptr<FakeKovAPI> api = std::make_shared<FakeKovAPI>();
    std::shared_ptr<FakeConversationEvents> events = std::make_shared<FakeConversationEvents>();
    std::shared_ptr<InMemoryCacheStore> store = std::make_shared<InMemoryCacheStore>();
    AccountCache cache{QStringLiteral("user_1"), store};
    FakeClock clock;
    int operations = 0;
    int sessionEnds = 0;
    std::unique_ptr<ConversationModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

    // A wait the model's end cancelled (a snapshot's backoff, a held request) ends on a later turn of the
    // event loop, and only then is its frame freed.
    ~ConversationFixture()
    {
        tester.reset();
        model.reset();
        drainEventLoop();
    }

    Kov kov() const
    {
        Kov k = Coding::decodeBytes<Kov>(fixtureBytes(QStringLiteral("records/kov-minimal.json")));
        k.id = QStringLiteral("kov_1");
        k.conversationId = QStringLiteral("conv_1");
        k.name = QStringLiteral("Scout");
        return k;
    }

    ConversationModel &make()
    {
        tester.reset();
        model.reset();
        ConversationModel::Services services;
        services.useFamiliesOf(api);
        services.events = events;
        services.backoff = Backoff{0.5, 5.0, [] { return 1.0; }};
        AccountContext context;
        context.makeOperationId = [this] { return QStringLiteral("op_%1").arg(++operations); };
        context.sleep = clock.sleepFunction();
        context.now = clock.nowFunction();
        context.session = std::make_shared<SessionWatch>([this] { ++sessionEnds; });
        model = std::make_unique<ConversationModel>(std::move(context), std::move(services), kov(), cache);
        tester = std::make_unique<QAbstractItemModelTester>(model->transcript(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        return *model;
    }

    // Installs a snapshot through refresh().
    void install(const Snapshot &s)
    {
        api->answer(QStringLiteral("snapshot"), s);
        runTask(model->sync()->awaitRefreshInScope());
    }

    QStringList ids() const
    {
        QStringList list;
        for (const ChatMessage &row : model->store()->messages())
            list.append(row.id);
        return list;
    }
};

} // namespace kov::test

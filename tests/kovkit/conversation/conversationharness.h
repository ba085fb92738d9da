#pragma once

// A conversation model over a fake service that also answers the read, memory and proposal operations, an
// in-memory cache that counts transcript writes, and a fake clock; with small builders of records and live
// events.

#include "conversation/conversationmodel.h"

#include "networking/eventstream.h"
#include "storage/cachestore.h"

#include "asynctest.h"
#include "fakeclock.h"
#include "fakekovapi.h"
#include "fixtures.h"

#include <QAbstractItemModelTester>

#include <memory>

namespace kov::test {

class ConversationServiceFake : public FakeKovAPI
{
public:
    QCoro::Task<ReadState> markRead(QString conversationId, qint64 sequence, CancelToken cancel = {}) override
    {
        return reply<ReadState>(
            QStringLiteral("markRead"),
            {{QStringLiteral("conversationId"), conversationId}, {QStringLiteral("sequence"), sequence}}, cancel);
    }
    QCoro::Task<MemoryRecord> createMemory(QString operationId, std::optional<QString> kovId, MemoryScope scope,
                                           QString content, std::optional<QString> sourceMessageId,
                                           std::optional<QString> sourceRunId, std::optional<QDateTime> expiresAt,
                                           CancelToken cancel = {}) override
    {
        Q_UNUSED(expiresAt);
        return reply<MemoryRecord>(QStringLiteral("createMemory"),
                                   {{QStringLiteral("operationId"), operationId},
                                    {QStringLiteral("kovId"), text(kovId)},
                                    {QStringLiteral("scope"), arg(scope)},
                                    {QStringLiteral("content"), content},
                                    {QStringLiteral("sourceMessageId"), text(sourceMessageId)},
                                    {QStringLiteral("sourceRunId"), text(sourceRunId)}},
                                   cancel);
    }
    QCoro::Task<Proposal> proposal(QString id, CancelToken cancel = {}) override
    {
        return reply<Proposal>(QStringLiteral("proposal"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Proposal> dismissProposal(QString id, CancelToken cancel = {}) override
    {
        return reply<Proposal>(QStringLiteral("dismissProposal"), {{QStringLiteral("id"), id}}, cancel);
    }

private:
    static QJsonValue text(const std::optional<QString> &value) { return value ? QJsonValue(*value) : QJsonValue(); }
};

// Counts the writes of transcripts ("messages." keys).
class CountingCacheStore : public InMemoryCacheStore
{
public:
    void write(const QString &account, const QString &key, const QByteArray &data,
               Durability durability = Durability::synced) override
    {
        if (key.startsWith(QStringLiteral("messages.")))
            ++transcriptWrites;
        InMemoryCacheStore::write(account, key, data, durability);
    }
    int transcriptWrites = 0;
};

// Live events that never come: channels stay open until let go.
class QuietEvents : public EventStreaming
{
public:
    EventChannel events(QString, std::optional<qint64>) override
    {
        EventChannel channel;
        producers.append(channel.producer());
        return channel;
    }
    QList<EventChannel::Producer> producers;
};

inline QDateTime at(int second)
{
    return QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(second);
}

inline Message message(const QString &id, qint64 sequence, MessageRole role = MessageRole::assistant,
                       std::optional<QString> runId = std::nullopt)
{
    Message m;
    m.id = id;
    m.conversationId = QStringLiteral("conv_1");
    m.role = role;
    m.content = QStringLiteral("text of ") + id;
    m.sequence = sequence;
    m.runId = std::move(runId);
    m.status = MessageStatus::complete;
    m.createdAt = at(int(sequence));
    return m;
}

inline Run run(const QString &id, RunStatus status, int created = 0)
{
    Run r;
    r.id = id;
    r.conversationId = QStringLiteral("conv_1");
    r.status = status;
    r.operationId = QStringLiteral("op_") + id;
    r.model = QStringLiteral("model");
    r.createdAt = at(created);
    return r;
}

inline Snapshot snapshot(qint64 lastSequence, QList<Message> recent, std::optional<Run> active = std::nullopt)
{
    Snapshot s;
    s.conversation.id = QStringLiteral("conv_1");
    s.conversation.kovId = QStringLiteral("kov_1");
    s.lastSequence = lastSequence;
    s.recentMessages = std::move(recent);
    s.activeRun = std::move(active);
    return s;
}

// A live event of the conversation; its type text follows the payload.
inline EventEnvelope envelope(qint64 sequence, EventPayload payload, std::optional<QString> runId = std::nullopt)
{
    static const char *const names[] = {
        "message.created",    "message.delta",          "message.completed", "run.updated",
        "submission.queued",  "submission.withdrawn",   "steer.updated",     "file.updated",
        "artifact.created",   "tool.updated",           "approval.updated",  "action.updated",
        "connection.updated", "mcp.connection.updated", "proposal.updated",  "routine.updated",
        "occurrence.updated", "task.updated",           "conversation.read", "kov.unread",
        "run.usage",          "group.updated",          "stream.reset",      "later.thing"};
    EventEnvelope e;
    e.eventId = QStringLiteral("evt_%1").arg(sequence);
    e.conversationId = QStringLiteral("conv_1");
    e.sequence = sequence;
    e.runId = std::move(runId);
    e.type = QString::fromLatin1(names[int(payload.type())]);
    e.payload = std::move(payload);
    e.createdAt = at(int(sequence));
    return e;
}

inline APIError serverError(APIErrorCode code, int status)
{
    return APIError::server(code, QStringLiteral("refused"), std::nullopt, std::nullopt, status, std::nullopt);
}

struct ConversationHarness
{
    std::shared_ptr<ConversationServiceFake> service = std::make_shared<ConversationServiceFake>();
    std::shared_ptr<QuietEvents> events = std::make_shared<QuietEvents>();
    std::shared_ptr<CountingCacheStore> store = std::make_shared<CountingCacheStore>();
    AccountCache cache{QStringLiteral("user_1"), store};
    FakeClock clock;
    int operations = 0;
    std::optional<KovUnread> unread;
    std::unique_ptr<ConversationModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

    Kov kov() const
    {
        Kov k = Coding::decodeBytes<Kov>(fixtureBytes(QStringLiteral("records/kov-minimal.json")));
        k.id = QStringLiteral("kov_1");
        k.conversationId = QStringLiteral("conv_1");
        k.name = QStringLiteral("Scout");
        k.unread = unread;
        return k;
    }

    // A model that starts from `rows` as the cache holds them; transcript writes are counted from here on.
    ConversationModel &make(const QList<Message> &rows = {})
    {
        tester.reset();
        model.reset();
        cache.saveMessages(rows, QStringLiteral("conv_1"));
        ConversationModel::Services services;
        services.api = service;
        services.events = events;
        services.makeOperationId = [this] { return QStringLiteral("op_%1").arg(++operations); };
        services.sleep = clock.sleepFunction();
        services.now = clock.nowFunction();
        services.backoff = Backoff{0.5, 5.0, [] { return 1.0; }};
        model = std::make_unique<ConversationModel>(std::move(services), kov(), cache);
        tester = std::make_unique<QAbstractItemModelTester>(model->transcript(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        store->transcriptWrites = 0;
        return *model;
    }

    // Installs a snapshot through refresh().
    void install(const Snapshot &s)
    {
        service->answer(QStringLiteral("snapshot"), s);
        runTask(model->refresh());
    }
};

} // namespace kov::test

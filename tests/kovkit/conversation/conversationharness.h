#pragma once

// The conversation fixture over a fake service that also answers the read, memory and proposal operations
// and an in-memory cache that counts transcript writes.

#include "conversationfixture.h"

#include "storage/cachestore.h"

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
    bool write(const QString &account, const QString &key, const QByteArray &data,
               Durability durability = Durability::synced) override
    {
        if (key.startsWith(QStringLiteral("messages.")))
            ++transcriptWrites;
        return InMemoryCacheStore::write(account, key, data, durability);
    }
    int transcriptWrites = 0; // the cache writes transcripts on a thread of its own: waitForWrites() first
};

// The shared conversation fixture over the service above and a counting cache store. `unread` reaches the
// model as a newer record of its Kov, as the app model hands it on.
struct ConversationHarness : ConversationFixture
{
    std::shared_ptr<ConversationServiceFake> service = std::make_shared<ConversationServiceFake>();
    std::shared_ptr<CountingCacheStore> counting = std::make_shared<CountingCacheStore>();
    std::optional<KovUnread> unread;

    ConversationHarness()
    {
        api = service;
        store = counting;
        cache = AccountCache(QStringLiteral("user_1"), counting);
    }

    // A model that starts from `rows` as the cache holds them; transcript writes are counted from here on.
    ConversationModel &make(const QList<Message> &rows = {})
    {
        cache.saveMessages(rows, QStringLiteral("conv_1"));
        ConversationModel &made = ConversationFixture::make();
        if (unread) {
            Kov record = kov();
            record.unread = unread;
            made.update(record);
        }
        cache.waitForWrites();
        counting->transcriptWrites = 0;
        return made;
    }
};

} // namespace kov::test

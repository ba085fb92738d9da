#include "fakereadapi.h"
#include "records/readstate.h"

namespace kov::test {

FakeReadAPI::~FakeReadAPI() = default;

QCoro::Task<ReadState> FakeReadAPI::markRead(QString conversationId, qint64 sequence, CancelToken cancel)
{
    return reply<ReadState>(
        QStringLiteral("markRead"),
        {{QStringLiteral("conversationId"), conversationId}, {QStringLiteral("sequence"), sequence}}, cancel);
}

} // namespace kov::test

#pragma once

#include "fakeapi.h"
#include "networking/api/readapi.h"

namespace kov::test {

class FakeReadAPI : public virtual ReadAPI, public FakeAPIBase
{
public:
    QCoro::Task<ReadState> markRead(QString conversationId, qint64 sequence, CancelToken cancel = {}) override
    {
        return reply<ReadState>(
            QStringLiteral("markRead"),
            {{QStringLiteral("conversationId"), conversationId}, {QStringLiteral("sequence"), sequence}}, cancel);
    }
};

} // namespace kov::test

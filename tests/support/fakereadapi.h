#pragma once

#include "fakeapi.h"
#include "networking/api/readapi.h"

namespace kov::test {

class FakeReadAPI : public virtual ReadAPI, public FakeAPIBase
{
public:
    ~FakeReadAPI() override;

    QCoro::Task<ReadState> markRead(QString conversationId, qint64 sequence, CancelToken cancel = {}) override;
};

} // namespace kov::test

#pragma once

#include "fakeapi.h"
#include "records/readstate.h"
#include "stubreadapi.h"

namespace kov::test {

class FakeReadAPI : public virtual StubReadAPI, public FakeAPIBase
{
public:
    ~FakeReadAPI() override;

    QCoro::Task<ReadState> markRead(QString conversationId, qint64 sequence, CancelToken cancel = {}) override;
};

} // namespace kov::test

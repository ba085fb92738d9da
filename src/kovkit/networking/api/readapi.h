#pragma once

#include "core/async.h"
#include "records/readstate.h"

#include <QCoro/QCoroTask>

namespace kov {

// Read positions of conversations.
class ReadAPI
{
public:
    virtual ~ReadAPI() = default;

    virtual QCoro::Task<ReadState> markRead(QString conversationId, qint64 sequence, CancelToken cancel = {}) = 0;
};

} // namespace kov

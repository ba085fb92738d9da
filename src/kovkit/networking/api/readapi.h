#pragma once

#include "core/async.h"
#include "records/readstate.h"

#include <QCoro/QCoroTask>

namespace kov {

// Read positions of conversations. Every operation a conformer leaves out fails with
// APIError::invalidResponse() before anything is sent.
class ReadAPI
{
public:
    virtual ~ReadAPI() = default;

    virtual QCoro::Task<ReadState> markRead(QString conversationId, qint64 sequence, CancelToken cancel = {});
};

} // namespace kov

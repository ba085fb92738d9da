#pragma once

#include "networking/api/readapi.h"
#include "networking/requestpipeline.h"

namespace kov {

// The service's read endpoints, through the one pipeline.
class ReadEndpoints : public virtual ReadAPI
{
public:
    explicit ReadEndpoints(const RequestPipeline &pipeline)
        : m_pipeline(&pipeline)
    {}

    QCoro::Task<ReadState> markRead(QString conversationId, qint64 sequence, CancelToken cancel = {}) override;

private:
    const RequestPipeline *m_pipeline;
};

} // namespace kov

#include "networking/endpoints/readendpoints.h"

#include "networking/requestbodies/readbodies.h"

using namespace Qt::StringLiterals;

namespace kov {

QCoro::Task<ReadState> ReadEndpoints::markRead(QString conversationId, qint64 sequence, CancelToken cancel)
{
    return m_pipeline->request<ReadState>(u"PUT"_s, u"/conversations/"_s + pathSegment(conversationId) + u"/read"_s, {},
                                          ReadBody{sequence}, true, true, std::move(cancel));
}

} // namespace kov

#include "networking/api/readapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<ReadState> ReadAPI::markRead(QString, qint64, CancelToken)
{
    return unimplementedOperation<ReadState>();
}

} // namespace kov

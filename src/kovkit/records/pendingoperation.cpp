#include "records/pendingoperation.h"

namespace kov {

template <>
struct Fields<PendingOperation>
{
    static constexpr auto list = std::tuple{
        required("operationId", &PendingOperation::operationId),
        required("content", &PendingOperation::content),
        optional("retryOfRunId", &PendingOperation::retryOfRunId),
        optional("attachments", &PendingOperation::attachments),
        optional("skill", &PendingOperation::skill),
    };
};
KOV_DEFINE_RECORD(PendingOperation);

} // namespace kov

#include "networking/requestbodies/approvalsbodies.h"

namespace kov {

template <>
struct Fields<DraftBody>
{
    static constexpr auto list = std::tuple{
        required("expectedVersion", &DraftBody::expectedVersion),
        required("inputs", &DraftBody::inputs),
    };
};
KOV_DEFINE_RECORD(DraftBody);

template <>
struct Fields<DecisionBody>
{
    static constexpr auto list = std::tuple{
        required("expectedVersion", &DecisionBody::expectedVersion),
        required("decision", &DecisionBody::decision),
        required("operationId", &DecisionBody::operationId),
    };
};
KOV_DEFINE_RECORD(DecisionBody);

template <>
struct Fields<ReconcileBody>
{
    static constexpr auto list = std::tuple{
        optional("resolution", &ReconcileBody::resolution),
        optional("url", &ReconcileBody::url),
    };
};
KOV_DEFINE_RECORD(ReconcileBody);

} // namespace kov

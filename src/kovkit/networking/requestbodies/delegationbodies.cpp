#include "networking/requestbodies/delegationbodies.h"

namespace kov {

template <>
struct Fields<DelegationBody>
{
    static constexpr auto list = std::tuple{
        required("enabled", &DelegationBody::enabled),
        required("allowedRecipientKovIds", &DelegationBody::allowedRecipientKovIds),
    };
};
KOV_DEFINE_RECORD(DelegationBody);

template <>
struct Fields<DelegationModeBody>
{
    static constexpr auto list = std::tuple{
        required("enabled", &DelegationModeBody::enabled),
        required("recipientMode", &DelegationModeBody::recipientMode),
        required("allowedRecipientKovIds", &DelegationModeBody::allowedRecipientKovIds),
    };
};
KOV_DEFINE_RECORD(DelegationModeBody);

} // namespace kov

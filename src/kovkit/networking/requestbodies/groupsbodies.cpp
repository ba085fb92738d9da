#include "networking/requestbodies/groupsbodies.h"

namespace kov {

template <>
struct Fields<CreateGroupBody>
{
    static constexpr auto list = std::tuple{
        required("operationId", &CreateGroupBody::operationId),
        required("name", &CreateGroupBody::name),
        required("memberKovIds", &CreateGroupBody::memberKovIds),
        required("leadKovId", &CreateGroupBody::leadKovId),
    };
};
KOV_DEFINE_RECORD(CreateGroupBody);

template <>
struct Fields<UpdateGroupBody>
{
    static constexpr auto list = std::tuple{
        optional("name", &UpdateGroupBody::name),
        optional("memberKovIds", &UpdateGroupBody::memberKovIds),
        optional("leadKovId", &UpdateGroupBody::leadKovId),
    };
};
KOV_DEFINE_RECORD(UpdateGroupBody);

} // namespace kov

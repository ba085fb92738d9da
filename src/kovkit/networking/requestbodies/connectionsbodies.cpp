#include "networking/requestbodies/connectionsbodies.h"

namespace kov {

template <>
struct Fields<StartBody>
{
    static constexpr auto list = std::tuple{
        required("operationId", &StartBody::operationId),
        required("returnScheme", &StartBody::returnScheme),
    };
};
KOV_DEFINE_RECORD(StartBody);

template <>
struct Fields<CompleteBody>
{
    static constexpr auto list = std::tuple{
        required("code", &CompleteBody::code),
        required("state", &CompleteBody::state),
    };
};
KOV_DEFINE_RECORD(CompleteBody);

template <>
struct Fields<GrantBody>
{
    static constexpr auto list = std::tuple{
        required("repositories", &GrantBody::repositories),
        required("operations", &GrantBody::operations),
    };
};
KOV_DEFINE_RECORD(GrantBody);

template <>
struct Fields<AccessBody>
{
    static constexpr auto list = std::tuple{required("mode", &AccessBody::mode)};
};
KOV_DEFINE_RECORD(AccessBody);

} // namespace kov

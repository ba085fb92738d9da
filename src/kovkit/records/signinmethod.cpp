#include "records/signinmethod.h"

namespace kov {

template <>
struct Fields<SignInMethod>
{
    static constexpr auto list = std::tuple{
        required("id", &SignInMethod::id),
        required("provider", &SignInMethod::provider),
        required("label", &SignInMethod::label),
        required("createdAt", &SignInMethod::createdAt),
        optional("lastUsedAt", &SignInMethod::lastUsedAt),
    };
};
KOV_DEFINE_RECORD(SignInMethod);

} // namespace kov

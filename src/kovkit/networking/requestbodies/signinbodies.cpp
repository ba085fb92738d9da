#include "networking/requestbodies/signinbodies.h"

namespace kov {

template <>
struct Fields<EmailStartBody>
{
    static constexpr auto list = std::tuple{
        required("email", &EmailStartBody::email),
        required("verifierChallenge", &EmailStartBody::verifierChallenge),
        optional("purpose", &EmailStartBody::purpose),
    };
};
KOV_DEFINE_RECORD(EmailStartBody);

template <>
struct Fields<EmailCompleteBody>
{
    static constexpr auto list = std::tuple{
        required("flowId", &EmailCompleteBody::flowId),
        required("verifier", &EmailCompleteBody::verifier),
        optional("token", &EmailCompleteBody::token),
        optional("code", &EmailCompleteBody::code),
    };
};
KOV_DEFINE_RECORD(EmailCompleteBody);

template <>
struct Fields<RedeemBody>
{
    static constexpr auto list = std::tuple{required("code", &RedeemBody::code)};
};
KOV_DEFINE_RECORD(RedeemBody);

} // namespace kov

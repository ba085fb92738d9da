#include "networking/requestbodies/kovbodies.h"

namespace kov {

template <>
struct Fields<ExchangeBody>
{
    static constexpr auto list = std::tuple{
        required("provider", &ExchangeBody::provider),
        required("identityToken", &ExchangeBody::identityToken),
        optional("nonce", &ExchangeBody::nonce),
    };
};
KOV_DEFINE_RECORD(ExchangeBody);

template <>
struct Fields<CreateKovBody>
{
    static constexpr auto list = std::tuple{
        required("operationId", &CreateKovBody::operationId),
        required("name", &CreateKovBody::name),
        required("instructions", &CreateKovBody::instructions),
    };
};
KOV_DEFINE_RECORD(CreateKovBody);

template <>
struct Fields<UpdateKovBody>
{
    static constexpr auto list = std::tuple{
        optional("name", &UpdateKovBody::name),
        optional("instructions", &UpdateKovBody::instructions),
        optional("modelMode", &UpdateKovBody::modelMode),
        optional("modelId", &UpdateKovBody::modelId),
    };
};
KOV_DEFINE_RECORD(UpdateKovBody);

template <>
struct Fields<SubmitBody>
{
    static constexpr auto list = std::tuple{
        required("operationId", &SubmitBody::operationId),
        required("content", &SubmitBody::content),
        optional("retryOfRunId", &SubmitBody::retryOfRunId),
        writtenWhen(defaulted("attachments", &SubmitBody::attachments),
                    [](const SubmitBody &body) { return !body.attachments.isEmpty(); }),
        optional("skill", &SubmitBody::skill),
    };
};
KOV_DEFINE_RECORD(SubmitBody);

template <>
struct Fields<SteerBody>
{
    static constexpr auto list = std::tuple{
        required("operationId", &SteerBody::operationId),
        required("content", &SteerBody::content),
    };
};
KOV_DEFINE_RECORD(SteerBody);

} // namespace kov

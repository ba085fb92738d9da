#include "networking/requestbodies/filesbodies.h"

namespace kov {

template <>
struct Fields<CreateUploadBody>
{
    static constexpr auto list = std::tuple{
        required("operationId", &CreateUploadBody::operationId), required("fileName", &CreateUploadBody::fileName),
        required("mediaType", &CreateUploadBody::mediaType),     required("byteSize", &CreateUploadBody::byteSize),
        required("sha256", &CreateUploadBody::sha256),
    };
};
KOV_DEFINE_RECORD(CreateUploadBody);

} // namespace kov

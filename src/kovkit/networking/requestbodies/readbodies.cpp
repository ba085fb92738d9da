#include "networking/requestbodies/readbodies.h"

namespace kov {

template <>
struct Fields<ReadBody>
{
    static constexpr auto list = std::tuple{required("sequence", &ReadBody::sequence)};
};
KOV_DEFINE_RECORD(ReadBody);

} // namespace kov

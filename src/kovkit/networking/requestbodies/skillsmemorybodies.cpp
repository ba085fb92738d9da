#include "networking/requestbodies/skillsmemorybodies.h"

namespace kov {

template <>
struct Fields<CreateSkillBody>
{
    static constexpr auto list = std::tuple{
        required("operationId", &CreateSkillBody::operationId),
        required("definition", &CreateSkillBody::definition),
        optional("sourceRunId", &CreateSkillBody::sourceRunId),
    };
};
KOV_DEFINE_RECORD(CreateSkillBody);

template <>
struct Fields<ReviseSkillBody>
{
    static constexpr auto list = std::tuple{
        required("expectedRevision", &ReviseSkillBody::expectedRevision),
        required("definition", &ReviseSkillBody::definition),
    };
};
KOV_DEFINE_RECORD(ReviseSkillBody);

template <>
struct Fields<EnabledBody>
{
    static constexpr auto list = std::tuple{required("enabled", &EnabledBody::enabled)};
};
KOV_DEFINE_RECORD(EnabledBody);

template <>
struct Fields<CreateMemoryBody>
{
    static constexpr auto list = std::tuple{
        required("operationId", &CreateMemoryBody::operationId),
        writtenAsNull(optional("kovId", &CreateMemoryBody::kovId)),
        required("scope", &CreateMemoryBody::scope),
        required("content", &CreateMemoryBody::content),
        optional("sourceMessageId", &CreateMemoryBody::sourceMessageId),
        optional("sourceRunId", &CreateMemoryBody::sourceRunId),
        optional("expiresAt", &CreateMemoryBody::expiresAt),
    };
};
KOV_DEFINE_RECORD(CreateMemoryBody);

template <>
struct Fields<UpdateMemoryBody>
{
    static constexpr auto list = std::tuple{
        required("expectedVersion", &UpdateMemoryBody::expectedVersion),
        optional("content", &UpdateMemoryBody::content),
        optional("expiresAt", &UpdateMemoryBody::expiresAt),
    };
};
KOV_DEFINE_RECORD(UpdateMemoryBody);

} // namespace kov

#include "records/modelmode.h"

namespace kov {

template <>
struct Fields<ResolvedModels>
{
    static constexpr auto list = std::tuple{
        lenient("small", &ResolvedModels::small),
        lenient("large", &ResolvedModels::large),
        lenient("pinned", &ResolvedModels::pinned),
    };
};
KOV_DEFINE_RECORD(ResolvedModels);

} // namespace kov

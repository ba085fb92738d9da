#pragma once

// The model choice of a Kov: how it picks its model, the tiers automatic choice uses, and the models the
// service resolved for it. The rest of the model catalogue builds on these.

#include "core/coding.h"

#include <QString>

#include <optional>

namespace kov {

enum class ModelModeCase { automatic, pinned, other };
template <>
struct EnumTraits<ModelModeCase>
{
    static constexpr std::array cases{WireCase{ModelModeCase::automatic, "automatic"},
                                      WireCase{ModelModeCase::pinned, "pinned"}};
};
// A mode this client does not know is kept, so saving a Kov writes it back unchanged.
using ModelMode = Open<ModelModeCase>;

// Only a known "pinned" counts: an unknown mode (even "Pinned") is never treated as a pinned model.
inline bool isPinned(const ModelMode &mode)
{
    return mode == ModelModeCase::pinned;
}

enum class ModelTierCase { small, large, pinned, other };
template <>
struct EnumTraits<ModelTierCase>
{
    static constexpr std::array cases{WireCase{ModelTierCase::small, "small"}, WireCase{ModelTierCase::large, "large"},
                                      WireCase{ModelTierCase::pinned, "pinned"}};
};
using ModelTier = Open<ModelTierCase>;

// The model ids the service resolved for one Kov. Any field may be missing: a bad value is only dropped.
struct ResolvedModels
{
    std::optional<QString> small;
    std::optional<QString> large;
    std::optional<QString> pinned;
    friend bool operator==(const ResolvedModels &, const ResolvedModels &) = default;
};
KOV_DECLARE_RECORD(ResolvedModels);

} // namespace kov

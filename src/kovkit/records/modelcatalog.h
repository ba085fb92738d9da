#pragma once

// The language models the service offers, and the shared readers that other feature records use too:
// the flexible text field (a text that may arrive as a number) and the short form of a model id.

#include "core/coding.h"
#include "records/modelmode.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

namespace kov {

// ----------------------------------------------------------------------------------------------------
// Field kinds of these records that the read modes cannot say on their own
// ----------------------------------------------------------------------------------------------------

// A text that the service sends as a JSON text or as a number ("2" or 2). Never fails: a flag, an
// object, a list or null gives nothing. Numbers become their decimal text: 3 gives "3", 2.5 gives "2.5".
std::optional<QString> flexibleStringValue(const QJsonValue &json);

template <class T>
struct FlexibleStringField
{
    QLatin1String key;
    std::optional<QString> T::*member;

    void decodeInto(const QJsonObject &object, T &out) const { out.*member = flexibleStringValue(object.value(key)); }
    void encodeInto(const T &in, QJsonObject &object) const
    {
        if (const auto &value = in.*member)
            object.insert(key, *value); // always written back as a text
    }
};

template <class T>
auto flexibleString(const char *key, std::optional<QString> T::*member)
{
    return FlexibleStringField<T>{QLatin1String(key), member};
}

// An integer field whose value, once read (or defaulted), is clamped into [low, high].
template <class F>
struct ClampedField : F
{
    qint64 low = 0;
    qint64 high = 0;

    void decodeInto(const QJsonObject &object, auto &out) const
    {
        F::decodeInto(object, out);
        auto &value = out.*(F::member);
        value = std::clamp(value, low, high);
    }
};

template <class F>
auto clamped(F field, qint64 low, qint64 high)
{
    return ClampedField<F>{field, low, high};
}

// ----------------------------------------------------------------------------------------------------
// Enumerations
// ----------------------------------------------------------------------------------------------------

enum class ModelSpeedCase { fast, medium, slow, other };
template <>
struct EnumTraits<ModelSpeedCase>
{
    static constexpr std::array cases{WireCase{ModelSpeedCase::fast, "fast"},
                                      WireCase{ModelSpeedCase::medium, "medium"},
                                      WireCase{ModelSpeedCase::slow, "slow"}};
};
using ModelSpeed = Open<ModelSpeedCase>;

enum class ModelStatusCase { available, deprecated, hidden, other };
template <>
struct EnumTraits<ModelStatusCase>
{
    static constexpr std::array cases{WireCase{ModelStatusCase::available, "available"},
                                      WireCase{ModelStatusCase::deprecated, "deprecated"},
                                      WireCase{ModelStatusCase::hidden, "hidden"}};
};
using ModelStatus = Open<ModelStatusCase>;

namespace ModelNames {

// The last non-empty "/"-separated piece of a model id: "vendor/model-x" gives "model-x". An id without
// such a piece (empty, or only slashes) is returned unchanged.
QString shortName(const QString &modelId);

} // namespace ModelNames

// ----------------------------------------------------------------------------------------------------
// Records
// ----------------------------------------------------------------------------------------------------

// The model id that automatic choice currently uses per tier.
struct TierModels
{
    std::optional<QString> small;
    std::optional<QString> large;
    friend bool operator==(const TierModels &, const TierModels &) = default;
};
KOV_DECLARE_RECORD(TierModels);

// What a model can do. On the wire this is one flat object of flags: "tools", "files", "longContext" and
// any number of further keys; `others` holds the further keys that are on, in ascending key order.
struct ModelFeatures
{
    bool tools = false;
    bool files = false;
    bool longContext = false;
    QList<QString> others;
    friend bool operator==(const ModelFeatures &, const ModelFeatures &) = default;
};

// Its wire form has arbitrary keys, which a field list cannot name. Reading never fails: a value that
// is not an object gives no features, and a flag that is not true or false counts as false.
template <>
struct Coder<ModelFeatures>
{
    static ModelFeatures decode(const QJsonValue &json);
    static QJsonValue encode(const ModelFeatures &value);
};

struct ModelPrice
{
    std::optional<double> inputPerMTokUsd;
    std::optional<double> outputPerMTokUsd;
    std::optional<QString> priceVersion;
    friend bool operator==(const ModelPrice &, const ModelPrice &) = default;
};
KOV_DECLARE_RECORD(ModelPrice);

// The outcome of the service's compatibility check of a model.
struct ModelCompatibility
{
    bool passed = false;
    std::optional<QDateTime> checkedAt;
    std::optional<QString> providerModelVersion;
    friend bool operator==(const ModelCompatibility &, const ModelCompatibility &) = default;
};
KOV_DECLARE_RECORD(ModelCompatibility);

inline constexpr qint64 minRelativeCost = 1;
inline constexpr qint64 maxRelativeCost = 5;

// One model. Only the id is required; every other field falls back silently, so one odd field never
// hides a model from the picker.
struct ModelInfo
{
    QString id;
    QString provider;
    QString displayName;
    QString description;
    QList<ModelTier> tiers;
    ModelFeatures features;
    std::optional<qint64> contextWindow;
    std::optional<qint64> maxOutputTokens;
    ModelSpeed speed = ModelSpeedCase::medium;
    qint64 relativeCost = minRelativeCost; // 1...5 when read; the texts clamp a hand-made value too
    std::optional<ModelPrice> price;
    ModelStatus status = ModelStatusCase::available;
    std::optional<QDateTime> deprecatedAt;
    std::optional<ModelCompatibility> compatibility;
    friend bool operator==(const ModelInfo &, const ModelInfo &) = default;

    QString costSymbols() const; // "$" repeated relativeCost times
    bool isDeprecated() const { return status == ModelStatusCase::deprecated; }

    static qint64 clampedCost(qint64 cost) { return std::clamp(cost, minRelativeCost, maxRelativeCost); }
};
KOV_DECLARE_RECORD(ModelInfo);

// The answer of the model listing. Any object is a catalogue; a model that cannot be read is dropped.
struct ModelCatalog
{
    QList<ModelInfo> models;
    TierModels tiers;
    friend bool operator==(const ModelCatalog &, const ModelCatalog &) = default;

    // The first model with exactly this id (case-sensitive).
    std::optional<ModelInfo> model(const QString &id) const;
    // The model's display name, or the short form of the id for a model the catalogue does not list.
    QString displayName(const QString &modelId) const;
};
KOV_DECLARE_RECORD(ModelCatalog);

// The choice the Kov editor saves: automatic, or one pinned model.
struct KovModelChoice
{
    std::optional<QString> pinnedModelId; // nothing: automatic
    friend bool operator==(const KovModelChoice &, const KovModelChoice &) = default;

    static KovModelChoice automatic() { return {}; }
    static KovModelChoice pinned(const QString &modelId) { return {modelId}; }

    ModelMode modelMode() const { return pinnedModelId ? ModelModeCase::pinned : ModelModeCase::automatic; }
    std::optional<QString> modelId() const { return pinnedModelId; }
};

} // namespace kov

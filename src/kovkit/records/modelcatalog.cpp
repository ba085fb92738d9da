#include "records/modelcatalog.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace kov {

std::optional<QString> flexibleStringValue(const QJsonValue &json)
{
    if (json.isString())
        return json.toString();
    if (!json.isDouble())
        return std::nullopt;
    if (const auto whole = JSONValue::fromJson(json).integerValue())
        return QString::number(*whole);
    // The shortest text that reads back as the same number.
    return QString::number(json.toDouble(), 'g', QLocale::FloatingPointShortest);
}

QString ModelNames::shortName(const QString &modelId)
{
    const QList<QStringView> pieces = QStringView(modelId).split(u'/', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? modelId : pieces.last().toString();
}

ModelFeatures Coder<ModelFeatures>::decode(const QJsonValue &json)
{
    ModelFeatures features;
    if (!json.isObject())
        return features;
    const QJsonObject object = json.toObject();
    QList<QString> keys = object.keys();
    // Code point order, so that `others` comes out the same whatever order the keys were sent in.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    for (const QString &key : std::as_const(keys)) {
        const QJsonValue value = object.value(key);
        const bool on = value.isBool() && value.toBool();
        if (key == u"tools")
            features.tools = on;
        else if (key == u"files")
            features.files = on;
        else if (key == u"longContext")
            features.longContext = on;
        else if (on)
            features.others.append(key);
    }
    return features;
}

QJsonValue Coder<ModelFeatures>::encode(const ModelFeatures &value)
{
    QJsonObject object;
    for (const QString &other : value.others)
        object.insert(other, true);
    // The named flags are written last, so they are always their own fields' values.
    object.insert(u"tools"_s, value.tools);
    object.insert(u"files"_s, value.files);
    object.insert(u"longContext"_s, value.longContext);
    return object;
}

QString ModelInfo::costSymbols() const
{
    return QString(qsizetype(clampedCost(relativeCost)), u'$');
}

std::optional<ModelInfo> ModelCatalog::model(const QString &id) const
{
    for (const ModelInfo &info : models)
        if (info.id == id)
            return info;
    return std::nullopt;
}

QString ModelCatalog::displayName(const QString &modelId) const
{
    if (const auto info = model(modelId))
        return info->displayName;
    return ModelNames::shortName(modelId);
}

template <>
struct Fields<TierModels>
{
    static constexpr auto list = std::tuple{
        lenient("small", &TierModels::small),
        lenient("large", &TierModels::large),
    };
};
KOV_DEFINE_RECORD(TierModels);

template <>
struct Fields<ModelPrice>
{
    static inline const auto list = std::tuple{
        lenient("inputPerMTokUsd", &ModelPrice::inputPerMTokUsd),
        lenient("outputPerMTokUsd", &ModelPrice::outputPerMTokUsd),
        flexibleString("priceVersion", &ModelPrice::priceVersion),
    };
};
KOV_DEFINE_RECORD(ModelPrice);

template <>
struct Fields<ModelCompatibility>
{
    static constexpr auto list = std::tuple{
        lenient("passed", &ModelCompatibility::passed),
        lenient("checkedAt", &ModelCompatibility::checkedAt),
        lenient("providerModelVersion", &ModelCompatibility::providerModelVersion),
    };
};
KOV_DEFINE_RECORD(ModelCompatibility);

template <>
struct Fields<ModelInfo>
{
    static inline const auto list = std::tuple{
        required("id", &ModelInfo::id),
        lenient("provider", &ModelInfo::provider),
        lenient("displayName", &ModelInfo::displayName,
                [](const ModelInfo &model) { return ModelNames::shortName(model.id); }),
        lenient("description", &ModelInfo::description),
        lossy("tiers", &ModelInfo::tiers),
        lenient("features", &ModelInfo::features),
        lenient("contextWindow", &ModelInfo::contextWindow),
        lenient("maxOutputTokens", &ModelInfo::maxOutputTokens),
        lenient("speed", &ModelInfo::speed, ModelSpeed(ModelSpeedCase::medium)),
        clamped(lenient("relativeCost", &ModelInfo::relativeCost, minRelativeCost), minRelativeCost, maxRelativeCost),
        lenient("price", &ModelInfo::price),
        lenient("status", &ModelInfo::status, ModelStatus(ModelStatusCase::available)),
        lenient("deprecatedAt", &ModelInfo::deprecatedAt),
        lenient("compatibility", &ModelInfo::compatibility),
    };
};
KOV_DEFINE_RECORD(ModelInfo);

template <>
struct Fields<ModelCatalog>
{
    static constexpr auto list = std::tuple{
        lossy("models", &ModelCatalog::models),
        lenient("tiers", &ModelCatalog::tiers),
    };
};
KOV_DEFINE_RECORD(ModelCatalog);

} // namespace kov

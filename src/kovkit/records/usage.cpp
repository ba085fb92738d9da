#include "records/usage.h"

#include "records/modelcatalog.h"

#include <QLocale>
#include <QTimeZone>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// One entry of McpUsage's "byConnection" or "byKov" lists as the service sends it. Every key may be
// missing; a key of the wrong type makes the entry unreadable, and the lossy list skips it.
struct McpUsageEntry
{
    std::optional<QString> kovId;
    std::optional<QString> connectionId;
    std::optional<QString> name;
    std::optional<QString> displayName;
    std::optional<qint64> calls;
    std::optional<qint64> durationMs;
    friend bool operator==(const McpUsageEntry &, const McpUsageEntry &) = default;
};

} // namespace

template <>
struct Fields<McpUsageEntry>
{
    static inline const auto list = std::tuple{
        optional("kovId", &McpUsageEntry::kovId), optional("connectionId", &McpUsageEntry::connectionId),
        optional("name", &McpUsageEntry::name),   optional("displayName", &McpUsageEntry::displayName),
        optional("calls", &McpUsageEntry::calls), optional("durationMs", &McpUsageEntry::durationMs),
    };
};
template <>
struct Coder<McpUsageEntry> : RecordCoding<McpUsageEntry>
{};

QString StepUsage::id() const
{
    return runId + u'#' + QString::number(step) + u'#' + model;
}

namespace {

// "yyyy-MM-dd" exactly, ASCII digits only, a real calendar day.
std::optional<QDate> parseDay(QStringView text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const qsizetype starts[3] = {0, 5, 8};
    const qsizetype lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (qsizetype i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    const QDate day(parts[0], parts[1], parts[2]);
    return day.isValid() ? std::optional(day) : std::nullopt;
}

} // namespace

std::optional<QDateTime> flexibleDateValue(const QJsonValue &json)
{
    if (!json.isString())
        return std::nullopt;
    const QString text = json.toString();
    if (auto date = Coding::parseDate(text))
        return date;
    if (const auto day = parseDay(text))
        return QDateTime(*day, QTime(0, 0), Qt::UTC);
    return std::nullopt;
}

void FlexibleDateField::decodeInto(const QJsonObject &object, UsagePeriod &out) const
{
    out.*member = flexibleDateValue(object.value(key));
}

void FlexibleDateField::encodeInto(const UsagePeriod &in, QJsonObject &object) const
{
    if (const auto &date = in.*member)
        object.insert(key, Coder<QDateTime>::encode(*date));
}

void McpItemsField::decodeInto(const QJsonObject &object, McpUsage &out) const
{
    QList<McpUsageItem> items;
    const QJsonValue json = object.value(key);
    if (json.isArray()) {
        for (const McpUsageEntry &entry : decodeLossyElements<McpUsageEntry>(json.toArray())) {
            McpUsageItem item;
            if (owner == Owner::connection) {
                if (!entry.connectionId)
                    continue;
                item.id = *entry.connectionId;
                item.name = entry.displayName.value_or(entry.name.value_or(QString()));
            } else {
                if (!entry.kovId)
                    continue;
                item.id = *entry.kovId;
                item.name = entry.name.value_or(QString()); // a Kov's entry is named by "name" only
            }
            item.calls = entry.calls.value_or(0);
            item.durationMs = entry.durationMs.value_or(0);
            items.append(item);
        }
    }
    out.*member = items;
}

// Written back in the entry form, so that an encoded summary reads back with its lists.
void McpItemsField::encodeInto(const McpUsage &in, QJsonObject &object) const
{
    QList<McpUsageEntry> entries;
    for (const McpUsageItem &item : in.*member) {
        McpUsageEntry entry;
        (owner == Owner::connection ? entry.connectionId : entry.kovId) = item.id;
        entry.name = item.name;
        entry.calls = item.calls;
        entry.durationMs = item.durationMs;
        entries.append(entry);
    }
    object.insert(key, Coder<QList<McpUsageEntry>>::encode(entries));
}

void StepCountField::decodeInto(const QJsonObject &object, UsageSummary &out) const
{
    const QJsonValue json = object.value(key);
    qint64 count = 0;
    if (json.isArray()) {
        count = decodeLossyElements<StepUsage>(json.toArray()).size();
    } else if (json.isDouble()) {
        try {
            count = Coder<qint64>::decode(json);
        } catch (const DecodingError &) {
        }
    }
    out.*member = count;
}

void StepCountField::encodeInto(const UsageSummary &in, QJsonObject &object) const
{
    object.insert(key, Coder<qint64>::encode(in.*member));
}

namespace UsageText {

namespace {

QString formatUtc(const QDateTime &date, const QString &pattern)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date.toTimeZone(QTimeZone::utc()), pattern);
}

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString shortDay(const QDateTime &date)
{
    return formatUtc(date, u"d MMMM yyyy"_s);
}

QString monthName(const QDateTime &date)
{
    return formatUtc(date, u"MMMM yyyy"_s);
}

QString humanize(const QString &key)
{
    QString text = key;
    text.replace(u'_', u' ').replace(u'-', u' ');
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isHorizontalSpace(text[from]))
        ++from;
    while (to > from && isHorizontalSpace(text[to - 1]))
        --to;
    if (from == to)
        return {};
    // The first code point, a surrogate pair included; its upper case may be longer ("ß" gives "SS").
    const qsizetype firstLength = (text[from].isHighSurrogate() && from + 1 < to) ? 2 : 1;
    return text.mid(from, firstLength).toUpper() + text.mid(from + firstLength, to - from - firstLength);
}

} // namespace UsageText

template <>
struct Fields<StepUsage>
{
    static inline const auto list = std::tuple{
        lenient("runId", &StepUsage::runId),
        lenient("step", &StepUsage::step),
        required("model", &StepUsage::model),
        lenient("tier", &StepUsage::tier, ModelTier::fromRawValue({})),
        lenient("routingReason", &StepUsage::routingReason),
        lenient("escalatedFrom", &StepUsage::escalatedFrom),
        lenient("inputTokens", &StepUsage::inputTokens),
        lenient("outputTokens", &StepUsage::outputTokens),
        lenient("costUsd", &StepUsage::costUsd),
        flexibleString("priceVersion", &StepUsage::priceVersion),
        lenient("charged", &StepUsage::charged, true), // only a JSON false turns it off
    };
};
KOV_DEFINE_RECORD(StepUsage);

template <>
struct Fields<RunUsageResponse>
{
    static constexpr auto list = std::tuple{lossy("steps", &RunUsageResponse::steps)};
};
KOV_DEFINE_RECORD(RunUsageResponse);

template <>
struct Fields<ModelUsage>
{
    static constexpr auto list = std::tuple{
        required("model", &ModelUsage::model),
        lenient("costUsd", &ModelUsage::costUsd),
        lenient("inputTokens", &ModelUsage::inputTokens),
        lenient("outputTokens", &ModelUsage::outputTokens),
    };
};
KOV_DEFINE_RECORD(ModelUsage);

template <>
struct Fields<KovUsage>
{
    static constexpr auto list = std::tuple{
        required("kovId", &KovUsage::kovId),
        lenient("name", &KovUsage::name),
        lenient("costUsd", &KovUsage::costUsd),
    };
};
KOV_DEFINE_RECORD(KovUsage);

template <>
struct Fields<FeatureUsage>
{
    static constexpr auto list = std::tuple{
        required("feature", &FeatureUsage::feature),
        lenient("costUsd", &FeatureUsage::costUsd),
    };
};
KOV_DEFINE_RECORD(FeatureUsage);

template <>
struct Fields<UsagePeriod>
{
    static constexpr auto list = std::tuple{
        FlexibleDateField{QLatin1String("start"), &UsagePeriod::start},
        FlexibleDateField{QLatin1String("end"), &UsagePeriod::end},
    };
};
KOV_DEFINE_RECORD(UsagePeriod);

template <>
struct Fields<McpUsageItem>
{
    static constexpr auto list = std::tuple{
        required("id", &McpUsageItem::id),
        required("name", &McpUsageItem::name),
        required("calls", &McpUsageItem::calls),
        required("durationMs", &McpUsageItem::durationMs),
    };
};
KOV_DEFINE_RECORD(McpUsageItem);

template <>
struct Fields<McpUsage>
{
    static constexpr auto list = std::tuple{
        lenient("calls", &McpUsage::calls),
        lenient("durationMs", &McpUsage::durationMs),
        McpItemsField{QLatin1String("byConnection"), &McpUsage::byConnection, McpItemsField::Owner::connection},
        McpItemsField{QLatin1String("byKov"), &McpUsage::byKov, McpItemsField::Owner::kov},
    };
};
KOV_DEFINE_RECORD(McpUsage);

template <>
struct Fields<UsageSummary>
{
    static constexpr auto list = std::tuple{
        lenient("period", &UsageSummary::period),
        lenient("costUsd", &UsageSummary::costUsd),
        StepCountField{QLatin1String("steps"), &UsageSummary::steps},
        lossy("byModel", &UsageSummary::byModel),
        lossy("byKov", &UsageSummary::byKov),
        lossy("byFeature", &UsageSummary::byFeature),
        lenient("mcp", &UsageSummary::mcp),
    };
};
KOV_DEFINE_RECORD(UsageSummary);

} // namespace kov

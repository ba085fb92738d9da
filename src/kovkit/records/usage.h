#pragma once

// What the account's model work used and cost, per run step and per calendar period, and the small
// texts in which the client shows money, counts, days and service keys.

#include "core/coding.h"
#include "records/modelmode.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// The product areas usage is counted under. An area this client does not know is kept.
enum class UsageFeatureCase { chat, files, connectors, routines, delegation, other };
template <>
struct EnumTraits<UsageFeatureCase>
{
    static constexpr std::array cases{
        WireCase{UsageFeatureCase::chat, "chat"}, WireCase{UsageFeatureCase::files, "files"},
        WireCase{UsageFeatureCase::connectors, "connectors"}, WireCase{UsageFeatureCase::routines, "routines"},
        WireCase{UsageFeatureCase::delegation, "delegation"}};
};
using UsageFeature = Open<UsageFeatureCase>;

// The period a usage summary is asked for ("period" query item). Not a record of its own.
enum class UsagePeriodChoice { current, previous };
template <>
struct EnumTraits<UsagePeriodChoice>
{
    static constexpr std::array cases{WireCase{UsagePeriodChoice::current, "current"},
                                      WireCase{UsagePeriodChoice::previous, "previous"}};
};

// The usage of one step of a run, as the live "run.usage" event and the run usage answer carry it.
struct StepUsage
{
    QString runId;
    qint64 step = 0;
    QString model;
    ModelTier tier = ModelTier::fromRawValue({});
    QString routingReason;
    std::optional<QString> escalatedFrom;
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    double costUsd = 0;
    std::optional<QString> priceVersion;
    bool charged = true;
    friend bool operator==(const StepUsage &, const StepUsage &) = default;

    QString id() const; // "r1#2#m"
};
KOV_DECLARE_RECORD(StepUsage);

// All steps of one run.
struct RunUsageResponse
{
    QList<StepUsage> steps;
    friend bool operator==(const RunUsageResponse &, const RunUsageResponse &) = default;
};
KOV_DECLARE_RECORD(RunUsageResponse);

// ContextStep, a step as a run-context snapshot lists it, lives with the snapshot in runcontext.h.

struct ModelUsage
{
    QString model;
    double costUsd = 0;
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    friend bool operator==(const ModelUsage &, const ModelUsage &) = default;

    const QString &id() const { return model; }
};
KOV_DECLARE_RECORD(ModelUsage);

struct KovUsage
{
    QString kovId;
    QString name;
    double costUsd = 0;
    friend bool operator==(const KovUsage &, const KovUsage &) = default;

    const QString &id() const { return kovId; }
};
KOV_DECLARE_RECORD(KovUsage);

struct FeatureUsage
{
    UsageFeature feature = UsageFeature::fromRawValue({});
    double costUsd = 0;
    friend bool operator==(const FeatureUsage &, const FeatureUsage &) = default;

    QString id() const { return feature.rawValue(); }
};
KOV_DECLARE_RECORD(FeatureUsage);

// A date of a usage period: the shared date-and-time form, or a bare day "2025-03-01" read as midnight
// UTC. Anything else gives nothing; it never fails the period.
std::optional<QDateTime> flexibleDateValue(const QJsonValue &json);

struct UsagePeriod;
struct FlexibleDateField
{
    QLatin1String key;
    std::optional<QDateTime> UsagePeriod::*member;
    void decodeInto(const QJsonObject &object, UsagePeriod &out) const;
    void encodeInto(const UsagePeriod &in, QJsonObject &object) const;
};

struct UsagePeriod
{
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    friend bool operator==(const UsagePeriod &, const UsagePeriod &) = default;
};
KOV_DECLARE_RECORD(UsagePeriod);

// MCP tool use of one connected server or one Kov.
struct McpUsageItem
{
    QString id;
    QString name;
    qint64 calls = 0;
    qint64 durationMs = 0;
    friend bool operator==(const McpUsageItem &, const McpUsageItem &) = default;
};
// Read by itself the item is strict; inside McpUsage the lists are read from their wire entries instead.
KOV_DECLARE_RECORD(McpUsageItem);

// The two lists of McpUsage travel as entries keyed "connectionId" or "kovId" (see usage.cpp).
struct McpUsage;
struct McpItemsField
{
    enum class Owner { connection, kov };
    QLatin1String key;
    QList<McpUsageItem> McpUsage::*member;
    Owner owner = Owner::connection;
    void decodeInto(const QJsonObject &object, McpUsage &out) const;
    void encodeInto(const McpUsage &in, QJsonObject &object) const;
};

struct McpUsage
{
    using Item = McpUsageItem;
    qint64 calls = 0;
    qint64 durationMs = 0;
    QList<Item> byConnection;
    QList<Item> byKov;
    friend bool operator==(const McpUsage &, const McpUsage &) = default;
};
KOV_DECLARE_RECORD(McpUsage);

// "steps" of a summary: a count, or a list of steps whose readable ones are counted.
struct UsageSummary;
struct StepCountField
{
    QLatin1String key;
    qint64 UsageSummary::*member;
    void decodeInto(const QJsonObject &object, UsageSummary &out) const;
    void encodeInto(const UsageSummary &in, QJsonObject &object) const;
};

// The account's usage in one calendar period. Any object reads as a summary.
struct UsageSummary
{
    UsagePeriod period;
    double costUsd = 0;
    qint64 steps = 0;
    QList<ModelUsage> byModel;
    QList<KovUsage> byKov;
    QList<FeatureUsage> byFeature;
    std::optional<McpUsage> mcp;
    friend bool operator==(const UsageSummary &, const UsageSummary &) = default;
};
KOV_DECLARE_RECORD(UsageSummary);

namespace UsageText {

// "7 March 2025": the day in UTC, whatever the user's zone.
QString shortDay(const QDateTime &date);
// "March 2025": the month in UTC.
QString monthName(const QDateTime &date);
// A service key as a label: "_" and "-" become blanks, blanks and tabs at the ends go, the first
// character is upper-cased ("web_search" gives "Web search").
QString humanize(const QString &key);

} // namespace UsageText

} // namespace kov

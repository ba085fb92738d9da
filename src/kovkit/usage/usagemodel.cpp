#include "usage/usagemodel.h"

#include "account/sessioncall.h"
#include "networking/api/modelsusageapi.h"
#include "networking/outcome.h"
#include "records/modelcatalog.h"
#include "usage/usagetexts.h"

#include <algorithm>
#include <array>
#include <charconv>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// One element of a money breakdown before ranking.
struct Entry
{
    QString id;
    QString title;
    std::optional<QString> detail;
    double cost = 0;
};

// By Unicode scalar values, with no locale rules: "Zeta" before "alpha", and a character outside the Basic
// Multilingual Plane after every one inside it (UTF-16 order would put it before U+E000 to U+FFFF).
bool scalarLess(const QString &a, const QString &b)
{
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// One decimal, "." whatever the process locale, a value halfway rounding as printf does.
QString oneDecimal(double value)
{
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// "320", "1.5k", "2.5M" (999,999 gives "1000.0k").
QString tokenCount(qint64 count)
{
    if (count >= 1'000'000)
        return oneDecimal(double(count) / 1'000'000) + u'M';
    if (count <= 999)
        return QString::number(count);
    return oneDecimal(double(count) / 1'000) + u'k';
}

QList<UsageModel::Row> ranked(QList<Entry> entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.cost != b.cost)
            return a.cost > b.cost;
        return scalarLess(a.title, b.title);
    });
    const double top = entries.isEmpty() ? 0 : entries.first().cost;
    QList<UsageModel::Row> rows;
    rows.reserve(entries.size());
    for (Entry &entry : entries) {
        const double share = top > 0 ? std::clamp(entry.cost / top, 0.0, 1.0) : 0.0;
        rows.append(UsageModel::Row{std::move(entry.id), std::move(entry.title), std::move(entry.detail),
                                    UsageText::usd(entry.cost), share, entry.cost});
    }
    return rows;
}

} // namespace

UsageModel::UsageModel(AccountContext context, Services services, QMap<UsagePeriodChoice, UsageSummary> summaries,
                       QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_summaries(std::move(summaries))
{
    if (!m_services.modelName)
        m_services.modelName = &ModelNames::shortName;
}

UsageModel::~UsageModel() = default;

std::optional<UsageSummary> UsageModel::summary() const
{
    const auto found = m_summaries.constFind(m_period);
    if (found == m_summaries.constEnd())
        return std::nullopt;
    return *found;
}

QString UsageModel::monthTitle() const
{
    const auto found = m_summaries.constFind(m_period);
    if (found != m_summaries.constEnd() && found->period.start)
        return UsageText::monthName(*found->period.start);
    return isShowingPrevious() ? tr("Last month") : tr("This month");
}

QString UsageModel::totalText() const
{
    const auto found = m_summaries.constFind(m_period);
    return UsageText::usd(found != m_summaries.constEnd() ? found->costUsd : 0);
}

QString UsageModel::stepsText() const
{
    const auto found = m_summaries.constFind(m_period);
    return UsageText::stepsText(found != m_summaries.constEnd() ? found->steps : 0);
}

bool UsageModel::isEmpty() const
{
    const auto found = m_summaries.constFind(m_period);
    return found != m_summaries.constEnd() && found->steps == 0 && found->costUsd == 0;
}

QString UsageModel::notBillingNote()
{
    return tr("Usage is measured; plans and payments come later.");
}

QList<UsageModel::Row> UsageModel::kovRows() const
{
    const auto found = m_summaries.constFind(m_period);
    if (found == m_summaries.constEnd())
        return {};
    QList<Entry> entries;
    entries.reserve(found->byKov.size());
    for (const KovUsage &kov : found->byKov) {
        // Only the empty name is unnamed: a name of blanks is shown as it is.
        entries.append(Entry{kov.kovId, kov.name.isEmpty() ? tr("Unnamed Kov") : kov.name, std::nullopt, kov.costUsd});
    }
    return ranked(std::move(entries));
}

QList<UsageModel::Row> UsageModel::modelRows() const
{
    const auto found = m_summaries.constFind(m_period);
    if (found == m_summaries.constEnd())
        return {};
    QList<Entry> entries;
    entries.reserve(found->byModel.size());
    for (const ModelUsage &model : found->byModel) {
        std::optional<QString> detail;
        if (model.inputTokens >= 1 || model.outputTokens >= 1)
            detail = tr("%1 in, %2 out").arg(tokenCount(model.inputTokens), tokenCount(model.outputTokens));
        entries.append(Entry{model.model, m_services.modelName(model.model), std::move(detail), model.costUsd});
    }
    return ranked(std::move(entries));
}

QList<UsageModel::Row> UsageModel::featureRows() const
{
    const auto found = m_summaries.constFind(m_period);
    if (found == m_summaries.constEnd())
        return {};
    QList<Entry> entries;
    entries.reserve(found->byFeature.size());
    for (const FeatureUsage &feature : found->byFeature)
        entries.append(Entry{feature.id(), label(feature.feature), std::nullopt, feature.costUsd});
    return ranked(std::move(entries));
}

QList<UsageModel::Row> UsageModel::mcpRows() const
{
    const auto found = m_summaries.constFind(m_period);
    if (found == m_summaries.constEnd() || !found->mcp)
        return {};
    QList<McpUsage::Item> items;
    qint64 top = 0;
    for (const McpUsage::Item &item : found->mcp->byConnection) {
        if (item.calls > 0) {
            items.append(item);
            top = std::max(top, item.calls);
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const McpUsage::Item &a, const McpUsage::Item &b) {
        if (a.calls != b.calls)
            return a.calls > b.calls;
        return scalarLess(a.name, b.name); // the name as received: an unnamed server sorts first
    });
    QList<Row> rows;
    rows.reserve(items.size());
    for (const McpUsage::Item &item : items) {
        std::optional<QString> detail;
        if (item.durationMs >= 1'000)
            detail = tr("%1 s in total").arg(oneDecimal(double(item.durationMs) / 1'000));
        else if (item.durationMs >= 1)
            detail = tr("%1 ms in total").arg(item.durationMs);
        const QString amount = item.calls == 1 ? tr("1 call") : tr("%1 calls").arg(item.calls);
        const double share = top > 0 ? double(item.calls) / double(top) : 0.0;
        rows.append(
            Row{item.id, item.name.isEmpty() ? tr("MCP server") : item.name, std::move(detail), amount, share, 0.0});
    }
    return rows;
}

void UsageModel::load()
{
    load(m_period);
}

void UsageModel::load(UsagePeriodChoice period)
{
    m_tasks.spawn(doLoad(period, m_tasks.token()));
}

void UsageModel::select(UsagePeriodChoice period)
{
    if (period == m_period)
        return;
    setPeriod(period);
    setErrorMessage({});
    load(period);
}

void UsageModel::stop()
{
    m_tasks.cancelAll();
    setIsLoading(false);
}

QCoro::Task<> UsageModel::doLoad(UsagePeriodChoice period, CancelToken cancel)
{
    // One flag for every load: the first load to end lowers it, even while another still runs.
    setIsLoading(true);
    const auto api = m_services.api;
    const Outcome<UsageSummary> result =
        co_await m_account.session->attempt(sessionCall(api->usage(period, cancel)), cancel);
    if (cancel.isCancelled())
        co_return; // stopped (the flag is down already) or gone
    if (result) {
        setSummary(period, result.value());
        setErrorMessage({});
    } else if (const std::optional<QString> text = errorToShow(result)) {
        // The month keeps the summary it had.
        setErrorMessage(*text);
    }
    setIsLoading(false);
}

void UsageModel::setPeriod(UsagePeriodChoice period)
{
    if (m_period == period)
        return;
    m_period = period;
    Q_EMIT periodChanged();
    Q_EMIT reportChanged();
}

void UsageModel::setSummary(UsagePeriodChoice period, const UsageSummary &summary)
{
    const auto found = m_summaries.constFind(period);
    if (found != m_summaries.constEnd() && *found == summary)
        return;
    m_summaries.insert(period, summary);
    Q_EMIT summariesChanged();
    if (period == m_period)
        Q_EMIT reportChanged();
}

void UsageModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void UsageModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

} // namespace kov

#include "moc_usagemodel.cpp"

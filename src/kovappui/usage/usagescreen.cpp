#include "usagescreen.h"

namespace kov {

UsageScreen::UsageScreen(QObject *parent)
    : QObject(parent)
    , m_kovRows(new UsageRowListModel(this))
    , m_modelRows(new UsageRowListModel(this))
    , m_featureRows(new UsageRowListModel(this))
    , m_mcpRows(new UsageRowListModel(this))
{}

UsageScreen::Report UsageScreen::report(bool hasSummary, bool isLoading, bool isEmpty)
{
    if (!hasSummary && isLoading)
        return Report::Spinner;
    return isEmpty ? Report::EmptyMonth : Report::Breakdowns;
}

bool UsageScreen::showsTotals(bool hasSummary, bool hasError)
{
    return hasSummary || !hasError;
}

bool UsageScreen::showsTotals() const
{
    return m_model && showsTotals(m_model->summary().has_value(), !m_model->errorMessage().isEmpty());
}

QString UsageScreen::costAccessible(const QString &total)
{
    return tr("Cost ") + total;
}

void UsageScreen::setModel(UsageModel *model)
{
    if (model == m_model)
        return;
    if (m_model)
        m_model->disconnect(this);
    m_model = model;
    if (m_model) {
        connect(m_model, &UsageModel::reportChanged, this, &UsageScreen::refresh);
        connect(m_model, &UsageModel::isLoadingChanged, this, &UsageScreen::stateChanged);
        connect(m_model, &UsageModel::errorMessageChanged, this, &UsageScreen::stateChanged);
        connect(m_model, &UsageModel::periodChanged, this, &UsageScreen::refresh);
    }
    refresh();
    Q_EMIT modelChanged();
}

void UsageScreen::setCatalog(ModelCatalogModel *catalog)
{
    if (catalog == m_catalog)
        return;
    if (m_catalog)
        m_catalog->disconnect(this);
    m_catalog = catalog;
    if (m_catalog)
        connect(m_catalog, &ModelCatalogModel::catalogChanged, this, &UsageScreen::refresh);
    refresh();
    Q_EMIT catalogChanged();
}

void UsageScreen::refresh()
{
    // The breakdowns show only for a month with usage; an empty month lists nothing.
    const bool shows = m_model && !m_model->isEmpty();
    m_kovRows->setRows(shows ? m_model->kovRows() : QList<UsageModel::Row>());
    m_modelRows->setRows(shows ? m_model->modelRows() : QList<UsageModel::Row>());
    m_featureRows->setRows(shows ? m_model->featureRows() : QList<UsageModel::Row>());
    m_mcpRows->setRows(shows ? m_model->mcpRows() : QList<UsageModel::Row>());
    Q_EMIT stateChanged();
}

UsageScreen::Report UsageScreen::report() const
{
    if (!m_model)
        return Report::Spinner;
    return report(m_model->summary().has_value(), m_model->isLoading(), m_model->isEmpty());
}

QString UsageScreen::costAccessible() const
{
    return m_model ? costAccessible(m_model->totalText()) : QString();
}

void UsageScreen::load()
{
    if (m_model)
        m_model->load();
    if (m_catalog)
        m_catalog->loadIfNeeded();
}

void UsageScreen::select(bool previous)
{
    if (m_model)
        m_model->select(previous ? UsagePeriodChoice::previous : UsagePeriodChoice::current);
}

} // namespace kov

#include "moc_usagescreen.cpp"

#include "budgetpresentation.h"

#include "schedule/budgetmodel.h"

namespace kov {

BudgetScreen::BudgetScreen(QObject *parent)
    : QObject(parent)
{}

BudgetScreen::~BudgetScreen() = default;

QString BudgetScreen::validationText(const QString &typed, const QString &modelSentence)
{
    return typed.trimmed().isEmpty() ? QString() : modelSentence;
}

void BudgetScreen::setModel(BudgetModel *model)
{
    if (model == m_model)
        return;
    if (m_model)
        m_model->disconnect(this);
    m_model = model;
    if (m_model)
        connect(m_model, &BudgetModel::ceilingTextChanged, this, &BudgetScreen::stateChanged);
    Q_EMIT modelChanged();
    Q_EMIT stateChanged();
}

QString BudgetScreen::validationText() const
{
    return m_model ? validationText(m_model->ceilingText(), m_model->validationMessage()) : QString();
}

void BudgetScreen::load()
{
    if (m_model)
        m_model->load();
}

void BudgetScreen::save()
{
    if (m_model)
        m_model->save(); // its outcome shows in the model's notice or error
}

} // namespace kov

#include "moc_budgetpresentation.cpp"

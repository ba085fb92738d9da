#include "schedule/budgetmodel.h"

#include "account/sessioncall.h"
#include "networking/api/scheduleapi.h"
#include "networking/outcome.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

BudgetModel::BudgetModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
{}

BudgetModel::~BudgetModel() = default;

void BudgetModel::stop()
{
    m_tasks.cancelAll();
    // Cancelled work never reports its end.
    if (m_loadsRunning > 0) {
        m_loadsRunning = 0;
        Q_EMIT isLoadingChanged();
    }
    setSaving(false);
}

std::optional<qint64> BudgetModel::parseCeiling(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype at = 0;
    bool negative = false;
    if (trimmed[0] == u'+' || trimmed[0] == u'-') {
        negative = trimmed[0] == u'-';
        at = 1;
    }
    if (at == trimmed.size())
        return std::nullopt;
    // Digits 0 to 9 only: no grouping, decimal point, exponent or digits of other scripts.
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; at < trimmed.size(); ++at) {
        const char16_t unit = trimmed[at].unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const int digit = unit - u'0';
        if (value > (max - digit) / 10)
            return std::nullopt; // beyond 64 bits; a negative one is refused below anyway
        value = value * 10 + digit;
    }
    if (negative || value <= 0)
        return std::nullopt;
    return value;
}

void BudgetModel::setCeilingText(const QString &text)
{
    if (m_ceilingText == text)
        return;
    m_ceilingText = text;
    Q_EMIT ceilingTextChanged();
    updateCanSave();
}

QString BudgetModel::validationMessage() const
{
    if (parsedCeiling())
        return {};
    return QCoreApplication::translate("BudgetModel", "Enter a positive whole number of tokens.");
}

bool BudgetModel::canSave() const
{
    const std::optional<qint64> ceiling = parsedCeiling();
    if (!ceiling || m_isSaving)
        return false;
    return !(m_budget && m_budget->dailySpendCeilingTokens == ceiling);
}

void BudgetModel::updateCanSave()
{
    const bool now = canSave();
    if (now == m_canSave)
        return;
    m_canSave = now;
    Q_EMIT canSaveChanged();
}

QString BudgetModel::usageText() const
{
    if (!m_budget)
        return {};
    const QLocale &locale = m_services.locale;
    QString text =
        m_budget->dailySpendCeilingTokens
            ? QCoreApplication::translate("BudgetModel", "Used today: %1 tokens of %2.")
                  .arg(locale.toString(m_budget->usedToday), locale.toString(*m_budget->dailySpendCeilingTokens))
            : QCoreApplication::translate("BudgetModel", "Used today: %1 tokens.")
                  .arg(locale.toString(m_budget->usedToday));
    if (m_budget->resetsAt) {
        // Weekday, hour and minute, in the locale's own clock (12 or 24 hours); never the seconds, which some
        // locales' short time (the C locale's) carries.
        QString time = locale.timeFormat(QLocale::ShortFormat);
        time.remove(QRegularExpression(u"[:.]?s+"_s));
        const QString format = u"ddd "_s + time;
        text += u' ' + QCoreApplication::translate("BudgetModel", "Resets %1.")
                           .arg(locale.toString(m_budget->resetsAt->toTimeZone(m_services.timeZone), format));
    }
    return text;
}

void BudgetModel::take(const Budget &budget)
{
    if (m_budget != budget) {
        m_budget = budget;
        Q_EMIT budgetChanged();
    }
    setCeilingText(budget.dailySpendCeilingTokens ? QString::number(*budget.dailySpendCeilingTokens) : QString());
    updateCanSave();
}

void BudgetModel::setSaving(bool saving)
{
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
    updateCanSave();
}

void BudgetModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void BudgetModel::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

void BudgetModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> BudgetModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> BudgetModel::doLoad(CancelToken cancel)
{
    if (++m_loadsRunning == 1)
        Q_EMIT isLoadingChanged();
    const Outcome<Budget> budget =
        co_await m_account.session->attempt(sessionCall(m_services.api->budget(cancel)), cancel);
    if (budget.isCancelled())
        co_return;
    if (budget) {
        take(budget.value());
        setErrorMessage({});
    } else if (const std::optional<QString> text = errorToShow(budget)) {
        setErrorMessage(*text);
    }
    if (--m_loadsRunning == 0)
        Q_EMIT isLoadingChanged();
}

void BudgetModel::save()
{
    m_tasks.spawn(awaitSave());
}

QCoro::Task<bool> BudgetModel::awaitSave()
{
    const std::optional<qint64> ceiling = parsedCeiling();
    if (!ceiling || m_isSaving)
        return []() -> QCoro::Task<bool> { co_return false; }();
    // Set before the first wait, so that a second save at once is refused.
    setSaving(true);
    setErrorMessage({});
    setNotice({});
    return doSave(*ceiling, m_tasks.token());
}

QCoro::Task<bool> BudgetModel::doSave(qint64 ceiling, CancelToken cancel)
{
    const Outcome<Budget> saved =
        co_await m_account.session->attempt(sessionCall(m_services.api->setBudget(ceiling, cancel)), cancel);
    if (saved.isCancelled())
        co_return false;
    if (!saved) {
        if (const std::optional<QString> text = errorToShow(saved))
            setErrorMessage(*text);
        setSaving(false);
        co_return false;
    }
    take(saved.value());
    setNotice(QCoreApplication::translate("BudgetModel", "Saved. The limit covers manual and scheduled work."));
    setSaving(false);
    co_return true;
}

} // namespace kov

#include "moc_budgetmodel.cpp"

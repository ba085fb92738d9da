#pragma once

// The account's usage report of the current or the previous month, with the last report received for each,
// and the texts and ranked rows of the report on show.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/usage.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class ModelsUsageAPI;

class UsageModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isShowingPrevious READ isShowingPrevious NOTIFY periodChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY reportChanged FINAL)
    Q_PROPERTY(QString totalText READ totalText NOTIFY reportChanged FINAL)
    Q_PROPERTY(QString stepsText READ stepsText NOTIFY reportChanged FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY reportChanged FINAL)
    Q_PROPERTY(QString notBillingNote READ notBillingNote CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<ModelsUsageAPI> api;
        // A model id as a row title; the part after the last "/" when not given.
        std::function<QString(const QString &modelId)> modelName;
    };

    // One line of a breakdown, identified by `id` within it.
    struct Row
    {
        QString id; // a Kov id, a model id, a feature key or an MCP connection id
        QString title;
        std::optional<QString> detail;
        QString amount;     // a dollar text, or a number of calls
        double share = 0;   // the bar's length relative to the breakdown's largest row, 0 to 1
        double costUsd = 0; // 0 for MCP rows
        friend bool operator==(const Row &, const Row &) = default;
    };

    // Loads nothing; shows the current month.
    UsageModel(AccountContext context, Services services, QMap<UsagePeriodChoice, UsageSummary> summaries = {},
               QObject *parent = nullptr);
    ~UsageModel() override;

    // The month on show.
    UsagePeriodChoice period() const { return m_period; }
    bool isShowingPrevious() const { return m_period == UsagePeriodChoice::previous; }
    // The last summary received for each month.
    QMap<UsagePeriodChoice, UsageSummary> summaries() const { return m_summaries; }
    // The summary of the month on show, when one was received.
    std::optional<UsageSummary> summary() const;
    bool isLoading() const { return m_isLoading; }
    // The sentence of the last failed load; empty when there is none.
    QString errorMessage() const { return m_errorMessage; }
    QString modelName(const QString &modelId) const { return m_services.modelName(modelId); }

    // The month's name ("March 2025"), else "This month" or "Last month".
    QString monthTitle() const;
    QString totalText() const; // "$0.00" without a summary
    QString stepsText() const; // "0 steps" without a summary
    // A summary with no steps and no cost at all; false without a summary.
    bool isEmpty() const;
    static QString notBillingNote();

    // The breakdowns of the summary on show, worked out on every read: money rows by cost, largest first,
    // ties by title; MCP servers by calls, those without calls left out.
    QList<Row> kovRows() const;
    QList<Row> modelRows() const;
    QList<Row> featureRows() const;
    QList<Row> mcpRows() const;

    // Loads the month on show.
    Q_INVOKABLE void load();
    // Loads `period`; its answer is kept under that month whatever is on show by then. A load starts even
    // while another runs.
    void load(UsagePeriodChoice period);
    // Shows `period` (its remembered summary at once) and loads it; nothing when it is on show already.
    void select(UsagePeriodChoice period);

    // Cancels every running load; the model stays usable.
    void stop();

Q_SIGNALS:
    void periodChanged();
    void summariesChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    // The summary on show or the month changed: every text and breakdown may read differently.
    void reportChanged();

private:
    QCoro::Task<> doLoad(UsagePeriodChoice period, CancelToken cancel);

    void setPeriod(UsagePeriodChoice period);
    void setSummary(UsagePeriodChoice period, const UsageSummary &summary);
    void setIsLoading(bool value);
    void setErrorMessage(const QString &text);

    AccountContext m_account;
    Services m_services;
    UsagePeriodChoice m_period = UsagePeriodChoice::current;
    QMap<UsagePeriodChoice, UsageSummary> m_summaries;
    bool m_isLoading = false;
    QString m_errorMessage;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov

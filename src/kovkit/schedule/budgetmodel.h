#pragma once

// The account's daily spend ceiling: how many tokens the account's Kovs may use per day, by hand or on a
// schedule. Holds the ceiling as the text the user types, checks it, saves it, and words today's use.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/device.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace kov {

class ScheduleAPI;

class BudgetModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ceilingText READ ceilingText WRITE setCeilingText NOTIFY ceilingTextChanged FINAL)
    Q_PROPERTY(QString validationMessage READ validationMessage NOTIFY ceilingTextChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged FINAL)
    Q_PROPERTY(QString usageText READ usageText NOTIFY budgetChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<ScheduleAPI> api; // required
        // Where and how the reset time and the numbers are written.
        QTimeZone timeZone = QTimeZone::systemTimeZone();
        QLocale locale = QLocale();
    };

    BudgetModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~BudgetModel() override;

    // The ceiling a text stands for: a decimal whole number above 0 that fits 64 bits, with at most one sign
    // before it and white space around it; nothing otherwise.
    static std::optional<qint64> parseCeiling(const QString &text);

    // As last loaded or saved; nothing before.
    std::optional<Budget> budget() const { return m_budget; }
    QString ceilingText() const { return m_ceilingText; }
    void setCeilingText(const QString &text);
    std::optional<qint64> parsedCeiling() const { return parseCeiling(m_ceilingText); }
    // Empty while the text is a valid ceiling.
    QString validationMessage() const;
    // A valid ceiling other than the loaded one, and no save running.
    bool canSave() const;
    // "Used today: 1,234 tokens of 50,000. Resets Mon 9:00 AM."; empty while no budget is loaded.
    QString usageText() const;
    bool isLoading() const { return m_loadsRunning > 0; }
    bool isSaving() const { return m_isSaving; }
    QString errorMessage() const { return m_errorMessage; }
    QString notice() const { return m_notice; }

    // Fetches the budget; its ceiling replaces the typed text. No guard: a second call fetches again.
    void load();
    QCoro::Task<> awaitLoad();
    // Sends the typed ceiling; false when it is not valid, a save runs already, or the service refused.
    void save();
    QCoro::Task<bool> awaitSave();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void budgetChanged();
    void ceilingTextChanged();
    void canSaveChanged();
    void isLoadingChanged();
    void isSavingChanged();
    void errorMessageChanged();
    void noticeChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<bool> doSave(qint64 ceiling, CancelToken cancel);
    void take(const Budget &budget);
    void setSaving(bool saving);
    void setErrorMessage(const QString &text);
    void setNotice(const QString &text);
    // Tells of canSave when it moved since the last call.
    void updateCanSave();

    AccountContext m_account;
    Services m_services;
    std::optional<Budget> m_budget;
    QString m_ceilingText;
    int m_loadsRunning = 0;
    bool m_isSaving = false;
    bool m_canSave = false;
    QString m_errorMessage;
    QString m_notice;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov

#pragma once

// One Kov's access: how it may use the account's connections, and which Kovs it may delegate to. It loads
// both, changes the access mode, and words both as the short values of the Kov editor's rows.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "networking/outcome.h"
#include "records/awareness.h"
#include "records/tasktree.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class ConnectionsAPI;
class DelegationAPI;

class KovAccessModel : public QObject
{
    Q_OBJECT
    // Nothing known yet: neither mode shows as chosen.
    Q_PROPERTY(bool hasConnectionMode READ hasConnectionMode NOTIFY connectionModeChanged FINAL)
    Q_PROPERTY(bool isAll READ isAll NOTIFY connectionModeChanged FINAL)
    Q_PROPERTY(bool isSelected READ isSelected NOTIFY connectionModeChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    // Empty while not known.
    Q_PROPERTY(QString connectionSummary READ connectionSummaryText NOTIFY connectionModeChanged FINAL)
    Q_PROPERTY(QString delegationSummary READ delegationSummaryText NOTIFY delegationChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<ConnectionsAPI> connections; // required
        std::shared_ptr<DelegationAPI> delegation;   // required
    };

    KovAccessModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovAccessModel() override;

    QString kovId() const { return m_kovId; }
    // The mode the service last returned; nothing before it answered.
    std::optional<ConnectionAccessMode> connectionMode() const { return m_connectionMode; }
    std::optional<DelegationSettings> delegation() const { return m_delegation; }
    bool hasConnectionMode() const { return m_connectionMode.has_value(); }
    bool isAll() const { return m_connectionMode == ConnectionAccessMode::all; }
    bool isSelected() const { return m_connectionMode == ConnectionAccessMode::selected; }
    bool isLoading() const { return m_isLoading; }
    bool isSaving() const { return m_isSaving; }
    QString errorMessage() const { return m_errorMessage; }

    // "All (writes ask first)" or "Selected"; nothing while the mode is not known.
    static std::optional<QString> connectionSummary(const std::optional<ConnectionAccessMode> &mode);
    // "Off", "All Kovs", "No Kov", "1 Kov", "N Kovs"; nothing while the settings are not known.
    static std::optional<QString> delegationSummary(const std::optional<DelegationSettings> &settings);
    std::optional<QString> connectionSummary() const { return connectionSummary(m_connectionMode); }
    std::optional<QString> delegationSummary() const { return delegationSummary(m_delegation); }
    QString connectionSummaryText() const { return connectionSummary().value_or(QString()); }
    QString delegationSummaryText() const { return delegationSummary().value_or(QString()); }
    // The explanation under the All/Selected choice.
    static QString connectionsFooter();

    // Fetches the mode and the delegation settings side by side; one failing keeps the other's answer.
    void load();
    QCoro::Task<> awaitLoad();
    // Sends a new mode; connectionModeSaved() (and true) only when the service took a change. Nothing (false)
    // at once while a change runs or when `mode` is the known one. The mode shows only once the service
    // confirmed it.
    void setConnectionMode(ConnectionAccessMode mode);
    QCoro::Task<bool> awaitSetConnectionMode(ConnectionAccessMode mode);
    // Settings the delegation screen saved.
    void adopt(const DelegationSettings &delegation);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void connectionModeChanged();
    // The service took a change of the mode sent from here (a load's answer is no change).
    void connectionModeSaved();
    void delegationChanged();
    void isLoadingChanged();
    void isSavingChanged();
    void errorMessageChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<bool> doSetConnectionMode(ConnectionAccessMode mode, CancelToken cancel);
    void fail(const Failure *failure);

    void setConnectionModeValue(std::optional<ConnectionAccessMode> mode);
    void setDelegation(std::optional<DelegationSettings> delegation);
    void setIsLoading(bool value);
    void setIsSaving(bool value);
    void setErrorMessage(const QString &text);

    AccountContext m_account;
    Services m_services;
    QString m_kovId;
    std::optional<ConnectionAccessMode> m_connectionMode;
    std::optional<DelegationSettings> m_delegation;
    bool m_isLoading = false;
    bool m_isSaving = false;
    QString m_errorMessage;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov

#include "connections/kovaccessmodel.h"

#include "connections/connectiontexts.h"
#include "networking/api/connectionsapi.h"
#include "networking/api/delegationapi.h"

#include <QCoreApplication>

#include <utility>

namespace kov {

KovAccessModel::KovAccessModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

KovAccessModel::~KovAccessModel() = default;

void KovAccessModel::stop()
{
    m_tasks.cancelAll();
    setIsLoading(false);
    setIsSaving(false);
}

std::optional<QString> KovAccessModel::connectionSummary(const std::optional<ConnectionAccessMode> &mode)
{
    if (!mode)
        return std::nullopt;
    return label(*mode);
}

std::optional<QString> KovAccessModel::delegationSummary(const std::optional<DelegationSettings> &settings)
{
    if (!settings)
        return std::nullopt;
    if (!settings->enabled)
        return QCoreApplication::translate("KovAccessModel", "Off");
    if (settings->recipientMode == RecipientMode::all)
        return QCoreApplication::translate("KovAccessModel", "All Kovs");
    const qsizetype count = settings->allowedRecipientKovIds.size();
    if (count == 0)
        return QCoreApplication::translate("KovAccessModel", "No Kov");
    if (count == 1)
        return QCoreApplication::translate("KovAccessModel", "1 Kov");
    return QCoreApplication::translate("KovAccessModel", "%1 Kovs").arg(count);
}

QString KovAccessModel::connectionsFooter()
{
    return QCoreApplication::translate(
        "KovAccessModel", "With All, this Kov can use every connected account and MCP server. Anything that changes "
                          "data still asks you first. Choose Selected to limit the Kov to the accounts and tools you "
                          "pick below.");
}

void KovAccessModel::fail(const Failure *failure)
{
    if (const std::optional<QString> text = errorToShow(failure))
        setErrorMessage(*text);
}

// ----------------------------------------------------------------------------------------------------
// Loading

void KovAccessModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> KovAccessModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> KovAccessModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    // Both requests go out before either answer is awaited.
    QCoro::Task<Outcome<ConnectionAccess>> accessRequest =
        m_account.session->attempt(m_services.connections->connectionAccess(m_kovId, cancel), cancel);
    QCoro::Task<Outcome<DelegationSettings>> delegationRequest =
        m_account.session->attempt(m_services.delegation->delegationSettings(m_kovId, cancel), cancel);
    const Outcome<ConnectionAccess> access = co_await std::move(accessRequest);
    const Outcome<DelegationSettings> delegation = co_await std::move(delegationRequest);
    if (access.isCancelled() || delegation.isCancelled())
        co_return;
    if (access)
        setConnectionModeValue(access->mode);
    else
        fail(access.failure());
    if (delegation)
        setDelegation(delegation.value());
    else
        fail(delegation.failure());
    setIsLoading(false);
}

// ----------------------------------------------------------------------------------------------------
// Changing the mode

void KovAccessModel::setConnectionMode(ConnectionAccessMode mode)
{
    m_tasks.spawn(awaitSetConnectionMode(mode));
}

QCoro::Task<bool> KovAccessModel::awaitSetConnectionMode(ConnectionAccessMode mode)
{
    return doSetConnectionMode(mode, m_tasks.token());
}

QCoro::Task<bool> KovAccessModel::doSetConnectionMode(ConnectionAccessMode mode, CancelToken cancel)
{
    if (m_isSaving)
        co_return false;
    if (m_connectionMode == mode)
        co_return false;
    setIsSaving(true);
    setErrorMessage({});
    const Outcome<ConnectionAccess> stored =
        co_await m_account.session->attempt(m_services.connections->setConnectionAccess(m_kovId, mode, cancel), cancel);
    if (stored.isCancelled())
        co_return false;
    if (!stored) {
        fail(stored.failure());
        setIsSaving(false);
        co_return false;
    }
    // What the service stored, which may not be what was asked.
    setConnectionModeValue(stored->mode);
    setIsSaving(false);
    Q_EMIT connectionModeSaved();
    co_return true;
}

void KovAccessModel::adopt(const DelegationSettings &delegation)
{
    setDelegation(delegation);
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only when the value changes.

void KovAccessModel::setConnectionModeValue(std::optional<ConnectionAccessMode> mode)
{
    if (m_connectionMode == mode)
        return;
    m_connectionMode = mode;
    Q_EMIT connectionModeChanged();
}

void KovAccessModel::setDelegation(std::optional<DelegationSettings> delegation)
{
    if (m_delegation == delegation)
        return;
    m_delegation = std::move(delegation);
    Q_EMIT delegationChanged();
}

void KovAccessModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void KovAccessModel::setIsSaving(bool value)
{
    if (m_isSaving == value)
        return;
    m_isSaving = value;
    Q_EMIT isSavingChanged();
}

void KovAccessModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

} // namespace kov

#include "moc_kovaccessmodel.cpp"

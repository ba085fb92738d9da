#include "push/pushmodel.h"

#include "account/sessioncall.h"
#include "core/coding.h"
#include "networking/api/scheduleapi.h"
#include "networking/outcome.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// A registrar's answer; nothing when the wait was cancelled (the model may be gone then).
template <class T>
QCoro::Task<std::optional<T>> ask(QCoro::Task<T> question, CancelToken cancel)
{
    std::optional<T> answer;
    try {
        answer = co_await std::move(question);
    } catch (const CancelledError &) {
    }
    if (cancel.isCancelled())
        co_return std::nullopt;
    co_return answer;
}

} // namespace

PushModel::PushModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.registrar)
        m_services.registrar = std::make_shared<UnavailablePushRegistrar>();
    m_isEnabled = m_services.settings->isEnabled();
    m_explanation = explanation();
}

PushModel::~PushModel() = default;

QString PushModel::deniedExplanation()
{
    return tr("Notifications are turned off for this app in system settings. Routines still run, and Activity "
              "shows every result. To get notifications, allow them in system settings, then turn this on again.");
}

QString PushModel::unavailableExplanation()
{
    return tr("Notifications are not available in this build of the app. Routines still run, and Activity shows "
              "every result.");
}

QString PushModel::registrationFailedMessage()
{
    return tr("Notifications could not be set up on this device. Routines still run, and Activity shows every "
              "result.");
}

QString PushModel::hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

bool PushModel::isAvailable() const
{
    return m_services.registrar->isAvailable();
}

QString PushModel::explanation() const
{
    if (!isAvailable())
        return unavailableExplanation();
    if (m_authorization == PushAuthorization::denied)
        return deniedExplanation();
    return {};
}

std::optional<QString> PushModel::installationId() const
{
    return m_services.installation->installationId();
}

bool PushModel::signedIn() const
{
    return m_services.isSignedIn && m_services.isSignedIn();
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only when the value changes.

void PushModel::setAuthorization(PushAuthorization value)
{
    if (m_authorization == value)
        return;
    m_authorization = value;
    Q_EMIT authorizationChanged();
    if (const QString text = explanation(); text != m_explanation) {
        m_explanation = text;
        Q_EMIT explanationChanged();
    }
}

void PushModel::setIsEnabled(bool value)
{
    m_services.settings->setEnabled(value);
    if (m_isEnabled == value)
        return;
    m_isEnabled = value;
    Q_EMIT isEnabledChanged();
}

void PushModel::setIsWorking(bool value)
{
    if (m_isWorking == value)
        return;
    const bool couldToggle = canToggle();
    m_isWorking = value;
    Q_EMIT isWorkingChanged();
    if (canToggle() != couldToggle)
        Q_EMIT canToggleChanged();
}

void PushModel::setIsRegistered(bool value)
{
    if (m_isRegistered == value)
        return;
    m_isRegistered = value;
    Q_EMIT isRegisteredChanged();
}

void PushModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void PushModel::fail(const Failure &failure)
{
    if (failure.endsSession()) {
        if (m_services.onUnauthorized)
            m_services.onUnauthorized();
        return;
    }
    setErrorMessage(failureSentence(failure));
}

// ----------------------------------------------------------------------------------------------------
// Operations

QCoro::Task<> PushModel::awaitRefresh()
{
    return doRefresh(m_tasks.token());
}

QCoro::Task<> PushModel::awaitEnable()
{
    return doEnable(m_tasks.token());
}

QCoro::Task<> PushModel::awaitDisable()
{
    return doDisable(m_tasks.token());
}

QCoro::Task<> PushModel::awaitDidRegister(QByteArray deviceToken)
{
    return doDidRegister(std::move(deviceToken), m_tasks.token());
}

QCoro::Task<> PushModel::awaitAccountDidSignIn()
{
    return doAccountDidSignIn(m_tasks.token());
}

QCoro::Task<> PushModel::awaitSignOutCleanup()
{
    return doSignOutCleanup(m_tasks.token());
}

void PushModel::setSwitch(bool on)
{
    m_tasks.spawn(on ? doEnable(m_tasks.token()) : doDisable(m_tasks.token()));
}

void PushModel::settingsAppeared()
{
    m_tasks.spawn(doRefresh(m_tasks.token()));
}

void PushModel::didFailToRegister()
{
    setIsRegistered(false);
    setErrorMessage(registrationFailedMessage());
}

QCoro::Task<> PushModel::doRefresh(CancelToken cancel)
{
    const std::shared_ptr<PushRegistrar> registrar = m_services.registrar;
    if (!registrar->isAvailable())
        co_return;
    const std::optional<PushAuthorization> status = co_await ask(registrar->authorizationStatus(cancel), cancel);
    if (!status)
        co_return;
    setAuthorization(*status);
    if (m_authorization == PushAuthorization::denied && m_isEnabled)
        setIsEnabled(false);
    if (m_isEnabled && m_authorization == PushAuthorization::authorized)
        registrar->registerForRemoteNotifications();
}

QCoro::Task<> PushModel::doEnable(CancelToken cancel)
{
    const std::shared_ptr<PushRegistrar> registrar = m_services.registrar;
    if (m_isWorking)
        co_return;
    if (!registrar->isAvailable()) {
        // No prompt and no service call; the explanation now says why.
        setAuthorization(PushAuthorization::denied);
        co_return;
    }
    setIsWorking(true);
    setErrorMessage({});

    const std::optional<PushAuthorization> status = co_await ask(registrar->authorizationStatus(cancel), cancel);
    if (!status)
        co_return;
    PushAuthorization result = *status;
    if (result == PushAuthorization::notDetermined) {
        const std::optional<bool> granted = co_await ask(registrar->requestAuthorization(cancel), cancel);
        if (!granted)
            co_return;
        result = *granted ? PushAuthorization::authorized : PushAuthorization::denied;
    }
    setAuthorization(result);

    if (result == PushAuthorization::denied) {
        // No text: the explanation tells the user where to allow notifications.
        setIsEnabled(false);
        setIsWorking(false);
        co_return;
    }
    setIsEnabled(true);
    if (m_tokenHex) {
        co_await registerToken(*m_tokenHex, cancel);
        if (cancel.isCancelled())
            co_return;
    } else {
        registrar->registerForRemoteNotifications();
    }
    setIsWorking(false);
}

QCoro::Task<> PushModel::registerToken(QString token, CancelToken cancel)
{
    if (!signedIn())
        co_return;
    const QString key = token + u'|' + QString(wireText(m_services.environment));
    if (m_lastRegistered == key && m_isRegistered)
        co_return; // registered already
    if (m_registering == key)
        co_return; // on its way
    m_registering = key;
    if (!signedIn()) {
        m_registering.reset();
        co_return;
    }
    const std::optional<QString> id = installationId();
    if (!id) {
        m_registering.reset();
        co_return;
    }

    const std::shared_ptr<ScheduleAPI> api = m_services.api;
    const std::uint64_t epoch = m_accountEpoch;
    const Outcome<Device> outcome =
        co_await attempt(sessionCall(api->registerDevice(*id, m_services.platform, token, m_services.environment,
                                                         DevicePreferences{true, false}, cancel)),
                         cancel);
    if (outcome.isCancelled() || epoch != m_accountEpoch)
        co_return; // the account that asked has signed out meanwhile
    if (outcome) {
        m_lastRegistered = key;
        setIsRegistered(true);
        setErrorMessage({});
        m_registering.reset();
        co_return;
    }
    setIsRegistered(false);
    m_lastRegistered.reset();
    m_registering.reset();
    fail(*outcome.failure());
}

QCoro::Task<> PushModel::doDisable(CancelToken cancel)
{
    setIsEnabled(false);
    m_lastRegistered.reset();
    if (!signedIn())
        co_return; // the service is not told; isRegistered stays as it was
    if (m_isWorking)
        co_return;
    const std::optional<QString> id = installationId();
    if (!id)
        co_return;

    setIsWorking(true);
    const std::shared_ptr<ScheduleAPI> api = m_services.api;
    const std::uint64_t epoch = m_accountEpoch;
    const Outcome<Device> outcome =
        co_await attempt(sessionCall(api->updateDevice(*id, DevicePreferences{false, false}, cancel)), cancel);
    if (outcome.isCancelled())
        co_return;
    if (epoch != m_accountEpoch) {
        setIsWorking(false); // the answer belongs to an account that has signed out meanwhile
        co_return;
    }
    const APIError *error = outcome.apiError();
    // The service holds no such device: turning it off is done.
    const bool notFound = error && error->code() == APIErrorCode::notFound;
    if (outcome || notFound)
        setIsRegistered(false);
    setIsWorking(false);
    if (!outcome && !notFound)
        fail(*outcome.failure());
}

QCoro::Task<> PushModel::doDidRegister(QByteArray deviceToken, CancelToken cancel)
{
    m_tokenHex = hex(deviceToken);
    if (m_isEnabled)
        co_await registerToken(*m_tokenHex, cancel);
}

QCoro::Task<> PushModel::doAccountDidSignIn(CancelToken cancel)
{
    co_await doRefresh(cancel);
    if (cancel.isCancelled())
        co_return;
    if (m_isEnabled && m_tokenHex)
        co_await registerToken(*m_tokenHex, cancel);
}

QCoro::Task<> PushModel::doSignOutCleanup(CancelToken cancel)
{
    const std::optional<QString> id = installationId();
    ++m_accountEpoch;
    setIsEnabled(false);
    m_lastRegistered.reset();
    setIsRegistered(false);
    m_tokenHex.reset();
    m_registering.reset();
    if (!signedIn() || !id)
        co_return;
    const std::shared_ptr<ScheduleAPI> api = m_services.api;
    // Whatever the service answers, nothing is reported.
    co_await attempt(api->deleteDevice(*id, cancel), cancel);
}

} // namespace kov

#include "moc_pushmodel.cpp"

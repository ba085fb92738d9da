#include "account/signinmodel.h"
#include "account/signintexts.h"
#include "core/logging.h"
#include "networking/api/signinapi.h"
#include "networking/signinmessages.h"

#include "account/authmodel.h"
#include "account/emailsigninflow.h"
#include "account/googlebrowserflow.h"
#include "networking/apierror.h"

#include <QCoreApplication>
#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace kov {

bool isSecureServiceAddress(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = address.host();
    return host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

bool isInsecureServiceRefusal(const std::exception &error)
{
    const auto *apiError = dynamic_cast<const APIError *>(&error);
    return apiError && apiError->isInsecureTransport();
}

QString SignInTexts::insecureService()
{
    return APIError::insecureTransport().userMessage();
}

QString SignInTexts::hintLine(const QString &method, const std::optional<QString> &maskedAddress)
{
    if (maskedAddress)
        return QCoreApplication::translate("SignIn", "Last signed in as %1").arg(*maskedAddress);
    const auto provider = enumFromWireText<SignInProvider>(method);
    return QCoreApplication::translate("SignIn", "Last signed in with %1").arg(provider ? title(*provider) : method);
}

// ----------------------------------------------------------------------------------------------------
// Writes of the pending flow to its store, one at a time and in order. Only the newest value still to be
// written matters, so a value that is overtaken before its turn is dropped. Shared with the running write,
// which may outlive the model.

struct SignInModel::FlowWrites : std::enable_shared_from_this<FlowWrites>
{
    std::shared_ptr<PendingEmailFlowStore> store;
    std::optional<std::optional<PendingEmailFlow>> next;
    bool running = false;

    void write(std::optional<PendingEmailFlow> flow)
    {
        next = std::move(flow);
        if (!running && store)
            runDetached(drain(shared_from_this()));
    }

    static QCoro::Task<> drain(std::shared_ptr<FlowWrites> self)
    {
        self->running = true;
        while (self->next) {
            const std::optional<PendingEmailFlow> flow = std::move(*self->next);
            self->next.reset();
            try {
                if (flow)
                    co_await self->store->save(*flow);
                else
                    co_await self->store->clear();
            } catch (...) {
                // The store swallows its failures; nothing else can be done about one here.
            }
        }
        self->running = false;
    }
};

// ----------------------------------------------------------------------------------------------------

SignInMethodOptionsModel::SignInMethodOptionsModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const SignInMethodOption &option) { return option.provider; }, parent)
{}

QVariant SignInMethodOptionsModel::roleData(const SignInMethodOption &option, int role) const
{
    switch (role) {
    case ProviderRole: return option.provider;
    case ButtonTitleRole: return option.buttonTitle;
    case IsLastUsedRole: return option.isLastUsed;
    }
    return {};
}

// ----------------------------------------------------------------------------------------------------

SignInModel::SignInModel(AuthModel *auth, Services services, AppCapabilities capabilities, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_services(std::move(services))
    , m_methodOptions(new SignInMethodOptionsModel(this))
    , m_appleAvailable(capabilities.appleSignIn)
    , m_flowWrites(std::make_shared<FlowWrites>())
{
    m_flowWrites->store = m_services.flows;
    if (!m_services.now)
        m_services.now = systemNow;
    m_google = new GoogleBrowserFlow(
        {m_services.transport, m_services.authenticator, m_services.googleRandom},
        [this](const Failure &failure) { return failureSentence(&failure, SignInProvider::google); }, this);
    connect(m_google, &GoogleBrowserFlow::isWaitingChanged, this, &SignInModel::isWaitingForBrowserChanged);
    if (m_auth) {
        connect(m_auth, &AuthModel::hintChanged, this, &SignInModel::updateDerived);
        connect(m_auth, &AuthModel::hintChanged, this, &SignInModel::dropAddressTheHintDropped);
        connect(m_auth, &AuthModel::isWorkingChanged, this, &SignInModel::updateDerived);
        connect(m_auth, &AuthModel::errorMessageChanged, this, &SignInModel::updateDerived);
        connect(m_auth, &AuthModel::infoMessageChanged, this, &SignInModel::updateDerived);
    }
    m_derived = Derived{methods(),      lastUsed(),    hintLine(),      isBusy(),
                        displayError(), displayInfo(), canStartEmail(), canRedeemInvite()};
    m_methodOptions->store().replaceAll(optionRows());
    m_tasks.spawn(restorePendingFlow(m_tasks.token()));
    refreshFromHint();
}

SignInModel::~SignInModel() = default;

AuthModel *SignInModel::auth() const
{
    return m_auth.data();
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only when the value changes.

void SignInModel::setEmailAddress(const QString &value)
{
    if (m_emailAddress == value)
        return;
    m_emailAddress = value;
    Q_EMIT emailAddressChanged();
    updateDerived();
}

void SignInModel::setShowsEmailField(bool value)
{
    if (m_showsEmailField == value)
        return;
    m_showsEmailField = value;
    Q_EMIT showsEmailFieldChanged();
}

void SignInModel::setInviteCode(const QString &value)
{
    if (m_inviteCode == value)
        return;
    m_inviteCode = value;
    Q_EMIT inviteCodeChanged();
    updateDerived();
}

void SignInModel::setShowsInviteField(bool value)
{
    if (m_showsInviteField == value)
        return;
    m_showsInviteField = value;
    Q_EMIT showsInviteFieldChanged();
}

void SignInModel::setConfig(const std::optional<AuthConfig> &config)
{
    if (m_config == config)
        return;
    m_config = config;
    Q_EMIT configChanged();
    updateDerived();
}

void SignInModel::setConfigFailed(bool value)
{
    if (m_configFailed == value)
        return;
    m_configFailed = value;
    Q_EMIT configFailedChanged();
}

void SignInModel::setUnreachableAddress(const QString &value)
{
    if (m_unreachableAddress == value)
        return;
    m_unreachableAddress = value;
    Q_EMIT unreachableAddressChanged();
}

void SignInModel::setIsLoadingConfig(bool value)
{
    if (m_isLoadingConfig == value)
        return;
    m_isLoadingConfig = value;
    Q_EMIT isLoadingConfigChanged();
}

void SignInModel::setPending(const std::optional<PendingEmailFlow> &flow)
{
    ++m_flowVersion;
    if (m_pending == flow)
        return;
    m_pending = flow;
    Q_EMIT pendingChanged();
}

void SignInModel::setPendingAndStore(const std::optional<PendingEmailFlow> &flow)
{
    setPending(flow);
    writeStore(flow);
}

void SignInModel::writeStore(const std::optional<PendingEmailFlow> &flow)
{
    m_flowWrites->write(flow);
}

void SignInModel::setIsWorking(bool value)
{
    if (m_isWorking == value)
        return;
    m_isWorking = value;
    Q_EMIT isWorkingChanged();
    updateDerived();
}

void SignInModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
    updateDerived();
}

void SignInModel::setInfoMessage(const QString &text)
{
    if (m_infoMessage == text)
        return;
    m_infoMessage = text;
    Q_EMIT infoMessageChanged();
    updateDerived();
}

void SignInModel::updateDerived()
{
    const auto update = [this](auto &stored, auto value, void (SignInModel::*signal)()) {
        if (stored == value)
            return;
        stored = std::move(value);
        Q_EMIT(this->*signal)();
    };
    // The listed options carry the last-used mark, so a new mark changes them even in the same order.
    const QList<SignInProvider> listed = methods();
    const std::optional<SignInProvider> last = lastUsed();
    const bool lastChanged = m_derived.lastUsed != last;
    const bool listChanged = m_derived.methods != listed;
    m_derived.methods = listed;
    m_derived.lastUsed = last;
    if (listChanged || lastChanged)
        m_methodOptions->store().replaceAll(optionRows());
    if (lastChanged)
        Q_EMIT lastUsedChanged();
    update(m_derived.hintLine, hintLine(), &SignInModel::hintLineChanged);
    update(m_derived.isBusy, isBusy(), &SignInModel::isBusyChanged);
    update(m_derived.displayError, displayError(), &SignInModel::displayErrorChanged);
    update(m_derived.displayInfo, displayInfo(), &SignInModel::displayInfoChanged);
    update(m_derived.canStartEmail, canStartEmail(), &SignInModel::canStartEmailChanged);
    update(m_derived.canRedeemInvite, canRedeemInvite(), &SignInModel::canRedeemInviteChanged);
}

// ----------------------------------------------------------------------------------------------------
// Derived values

bool SignInModel::offers(SignInProvider provider) const
{
    if (!m_config || !m_config->offers(provider))
        return false;
    return provider != SignInProvider::apple || m_appleAvailable;
}

QList<SignInProvider> SignInModel::methods() const
{
    if (!m_config)
        return m_appleAvailable ? QList<SignInProvider>{SignInProvider::apple} : QList<SignInProvider>{};
    QList<SignInProvider> list;
    for (const SignInProvider provider : signInScreenOrder)
        if (offers(provider))
            list.append(provider);
    if (const auto last = lastUsed(); last && list.removeOne(*last))
        list.prepend(*last);
    return list;
}

QList<SignInMethodOption> SignInModel::optionRows() const
{
    const auto last = lastUsed();
    QList<SignInMethodOption> options;
    for (const SignInProvider provider : methods())
        options.append(SignInMethodOption{QString(wireText(provider)), buttonTitle(provider), provider == last});
    return options;
}

std::optional<SignInProvider> SignInModel::lastUsed() const
{
    const std::optional<SignInHint> hint = m_auth ? m_auth->hint() : std::nullopt;
    const std::optional<SignInProvider> kind = hint ? hint->kind() : std::nullopt;
    if (!kind)
        return std::nullopt;
    if (!m_config)
        return (*kind == SignInProvider::apple && m_appleAvailable) ? kind : std::nullopt;
    return offers(*kind) ? kind : std::nullopt;
}

QString SignInModel::lastUsedText() const
{
    const auto last = lastUsed();
    return last ? QString(wireText(*last)) : QString();
}

QString SignInModel::hintLine() const
{
    const std::optional<SignInHint> hint = m_auth ? m_auth->hint() : std::nullopt;
    return hint ? SignInTexts::hintLine(hint->method, hint->maskedAddress()) : QString();
}

bool SignInModel::isBusy() const
{
    return m_isWorking || (m_auth && m_auth->isWorking());
}

QString SignInModel::displayError() const
{
    if (!m_errorMessage.isEmpty() || !m_auth)
        return m_errorMessage;
    return m_auth->errorMessage();
}

QString SignInModel::displayInfo() const
{
    if (!m_infoMessage.isEmpty() || !m_auth)
        return m_infoMessage;
    return m_auth->infoMessage();
}

namespace {

// Spaces and tabs only, as the screen's enabled rule has it.
bool isBlankText(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

} // namespace

bool SignInModel::canStartEmail() const
{
    return !isBlankText(m_emailAddress) && !isBusy();
}

bool SignInModel::canRedeemInvite() const
{
    return !m_inviteCode.trimmed().isEmpty() && !isBusy();
}

bool SignInModel::isCompleteCode(const QString &code)
{
    return EmailCode::isComplete(code);
}

QString SignInModel::codeStepText() const
{
    return m_pending ? EmailSignInTexts::codeStep(m_pending->email) : QString();
}

// ----------------------------------------------------------------------------------------------------
// Shared steps

bool SignInModel::isIdle() const
{
    return !isBusy();
}

void SignInModel::clearAllMessages()
{
    setErrorMessage({});
    setInfoMessage({});
    if (m_auth)
        m_auth->clearMessages();
}

bool SignInModel::refuseInsecureService()
{
    if (isSecureServiceAddress(m_services.serviceAddress))
        return false;
    setErrorMessage(SignInTexts::insecureService());
    return true;
}

QString SignInModel::failureSentence(const Failure *failure, std::optional<SignInProvider> provider) const
{
    if (!failure)
        return {}; // cancelled: nothing to show
    return kov::failureSentence(*failure, [provider](const APIError &error) {
        return error.isInsecureTransport() ? SignInTexts::insecureService() : SignInMessages::message(error, provider);
    });
}

// ----------------------------------------------------------------------------------------------------
// Configuration and hint

void SignInModel::loadConfig()
{
    if (m_isLoadingConfig)
        return;
    m_tasks.spawn(doLoadConfig(m_tasks.token()));
}

QCoro::Task<> SignInModel::doLoadConfig(CancelToken cancel)
{
    setIsLoadingConfig(true);
    std::optional<AuthConfig> answer;
    bool unreachable = false;
    const QString address = m_services.serviceAddress.toString(QUrl::RemoveUserInfo);
    if (isSecureServiceAddress(m_services.serviceAddress)) {
        const Outcome<AuthConfig> config = co_await attempt(m_services.api->authConfig(cancel), cancel);
        if (cancel.isCancelled())
            co_return;
        // A failure is dropped: an earlier configuration stays in force, and it shows only through configFailed.
        if (config) {
            answer = config.value();
        } else {
            const Failure *failure = config.failure();
            unreachable = failure && failure->api && failure->api->isNetwork();
            // On the terminal too: a first start against no service is otherwise hard to tell from a slow one.
            qCInfo(logAccount, "Kovs could not load the sign-in methods from %s%s", qUtf8Printable(forLog(address)),
                   unreachable ? " (no answer from that address)." : ".");
        }
    } else {
        setErrorMessage(SignInTexts::insecureService());
    }
    if (answer) {
        setConfig(answer);
        setConfigFailed(false);
    } else {
        // An address refused as insecure was never asked: its refusal is the one message, not a load
        // failure with a Try again beside it.
        setConfigFailed(!m_config.has_value() && isSecureServiceAddress(m_services.serviceAddress));
    }
    setUnreachableAddress(m_configFailed && unreachable ? address : QString());
    refreshFromHint();
    setIsLoadingConfig(false);
}

void SignInModel::refreshFromHint()
{
    const std::optional<SignInHint> hint = m_auth ? m_auth->hint() : std::nullopt;
    if (m_emailAddress.isEmpty() && hint && hint->email && !hint->email->isEmpty()) {
        setEmailAddress(*hint->email);
        m_addressFromHint = *hint->email;
    }
    const auto last = lastUsed();
    if (last == SignInProvider::email)
        setShowsEmailField(true);
    if (last == SignInProvider::invite)
        setShowsInviteField(true);
}

void SignInModel::dropAddressTheHintDropped()
{
    // The field shows a full address from the hint only while the hint holds it: once the hint is masked
    // (a launch on a device without cached data, a sign-out) or forgotten, that address goes too. An
    // address typed since stays.
    if (!m_addressFromHint)
        return;
    const std::optional<SignInHint> hint = m_auth ? m_auth->hint() : std::nullopt;
    if (hint && hint->email == m_addressFromHint)
        return;
    if (m_emailAddress == *m_addressFromHint)
        setEmailAddress({});
    m_addressFromHint.reset();
}

void SignInModel::reset()
{
    setEmailAddress({});
    setShowsEmailField(false);
    setInviteCode({});
    setShowsInviteField(false);
    setErrorMessage({});
    setInfoMessage({});
    refreshFromHint();
}

void SignInModel::notYou()
{
    if (m_auth)
        m_auth->clearHint();
    setEmailAddress({});
    setShowsEmailField(false);
    setInviteCode({});
    setShowsInviteField(false);
    setErrorMessage({});
    setInfoMessage({});
}

// ----------------------------------------------------------------------------------------------------
// Google

void SignInModel::signInWithGoogle()
{
    if (!isIdle())
        return;
    clearAllMessages();
    if (!m_config || !m_config->google || !offers(SignInProvider::google)) {
        setErrorMessage(SignInMessages::googleUnavailable());
        return;
    }
    if (refuseInsecureService())
        return;
    m_tasks.spawn(doSignInWithGoogle(*m_config->google, m_tasks.token()));
}

QCoro::Task<> SignInModel::doSignInWithGoogle(GoogleAuthConfig google, CancelToken cancel)
{
    setIsWorking(true);
    const std::optional<GoogleBrowserFlow::Ending> ending = co_await m_google->run(std::move(google), cancel);
    if (!ending)
        co_return;
    setIsWorking(false);
    if (!ending->credential) {
        if (ending->userCancelled)
            setInfoMessage(SignInMessages::cancelled());
        else
            setErrorMessage(ending->errorMessage);
        co_return;
    }
    // The session model's own isWorking keeps the screen busy through the exchange, and its failure shows
    // through displayError.
    if (m_auth)
        co_await m_auth->awaitSignIn(u"google"_s, ending->credential->idToken, ending->credential->nonce);
}

bool SignInModel::isWaitingForBrowser() const
{
    return m_google->isWaiting();
}

void SignInModel::cancelBrowserSignIn()
{
    m_google->cancel();
}

// ----------------------------------------------------------------------------------------------------
// Invite codes

void SignInModel::redeemInvite()
{
    if (!isIdle())
        return;
    clearAllMessages();
    if (!offers(SignInProvider::invite)) {
        setErrorMessage(SignInMessages::inviteUnavailable());
        return;
    }
    const std::optional<QString> code = InviteCode::canonical(m_inviteCode);
    if (!code) {
        setErrorMessage(SignInMessages::inviteMalformed());
        return;
    }
    if (refuseInsecureService())
        return;
    m_tasks.spawn(doRedeemInvite(*code, m_tasks.token()));
}

QCoro::Task<> SignInModel::doRedeemInvite(QString code, CancelToken cancel)
{
    setIsWorking(true);
    const Outcome<AuthResponse> response = co_await attempt(m_services.api->redeemInvite(code, cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    if (!response) {
        if (const QString sentence = failureSentence(response.failure(), SignInProvider::invite); !sentence.isEmpty())
            setErrorMessage(sentence);
    } else if (m_auth) {
        const Outcome<void> accepted =
            co_await attempt(m_auth->awaitAccept(response.value(), u"invite"_s, std::nullopt), cancel);
        if (cancel.isCancelled())
            co_return;
        if (accepted)
            setInviteCode({});
        else if (const QString sentence = failureSentence(accepted.failure(), SignInProvider::invite);
                 !sentence.isEmpty())
            setErrorMessage(sentence);
    }
    setIsWorking(false);
}

} // namespace kov

#include "moc_signinmodel.cpp"

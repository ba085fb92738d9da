#include "account/signinmethodsmodel.h"
#include "networking/signinmessages.h"

#include "account/emailflowstarter.h"
#include "account/emailsigninflow.h"
#include "account/googlesignin.h"
#include "account/signinmodel.h"
#include "account/webauthenticator.h"
#include "networking/api/kovapi.h"
#include "networking/apierror.h"
#include "networking/httptransport.h"

#include <QMetaObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

QString SignInMethodsTexts::removed(const QString &label, bool signOutEverywhere)
{
    return u"Removed "_s + label + (signOutEverywhere ? u". Other devices were signed out."_s : u"."_s);
}

QString SignInMethodsTexts::removeQuestion(const QString &label)
{
    return u"Remove "_s + label + u'?';
}

QString SignInMethodsTexts::removeExplanation(const QString &provider)
{
    if (provider == u"invite")
        return u"You will no longer be able to sign in with this invite code. It cannot be added again; the owner "
               u"would have to send you a new one. Your Kovs and history stay in your account."_s;
    return u"You will no longer be able to sign in with it. You can add it again later. Your Kovs and history stay "
           u"in your account."_s;
}

QString SignInMethodsTexts::addTitle(SignInProvider provider)
{
    switch (provider) {
    case SignInProvider::apple: return buttonTitle(provider);
    case SignInProvider::google: return u"Add a Google account"_s;
    case SignInProvider::email: return u"Add an email address"_s;
    case SignInProvider::invite: break;
    }
    return {};
}

QString SignInMethodsTexts::codeStep(const QString &email)
{
    return u"We sent a code to "_s + email +
           u". Enter the six-digit code, or open the link in the email on this device."_s;
}

QString SignInMethodsTexts::symbol(const QString &provider)
{
    const auto kind = enumFromWireText<SignInProvider>(provider);
    if (!kind)
        return u"key"_s;
    switch (*kind) {
    case SignInProvider::apple: return u"apple.logo"_s;
    case SignInProvider::google: return u"person.crop.circle"_s;
    case SignInProvider::email: return u"envelope"_s;
    case SignInProvider::invite: return u"ticket"_s;
    }
    return u"key"_s;
}

QString SignInMethodsTexts::added(const QString &label)
{
    return u"Added "_s + label + u'.';
}

// ----------------------------------------------------------------------------------------------------

SignInMethodsModel::SignInMethodsModel(Services services, QList<SignInMethod> methods, std::optional<AuthConfig> config,
                                       AppCapabilities capabilities, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_appleAvailable(capabilities.appleSignIn)
{
    if (!m_services.now)
        m_services.now = systemNow;
    m_derived = Derived{canAdd(), canRemove(), isBusy(), footer(), emptyListText(), canSendCode(), removeEnabled()};
    setMethods(methods);
    setConfig(config);
}

SignInMethodsModel::~SignInMethodsModel() = default;

QList<SignInMethod> SignInMethodsModel::sorted(QList<SignInMethod> methods)
{
    std::stable_sort(methods.begin(), methods.end(), [](const SignInMethod &a, const SignInMethod &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.id < b.id;
    });
    return methods;
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only when the value changes.

void SignInMethodsModel::setMethods(const QList<SignInMethod> &methods)
{
    if (m_methods == methods)
        return;
    m_methods = methods;
    emit methodsChanged();
    updateDerived();
}

void SignInMethodsModel::setConfig(const std::optional<AuthConfig> &config)
{
    if (m_config == config)
        return;
    m_config = config;
    emit configChanged();
    updateDerived();
}

void SignInMethodsModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    emit isLoadingChanged();
    updateDerived();
}

void SignInMethodsModel::setIsAdding(bool value)
{
    if (m_isAdding == value)
        return;
    m_isAdding = value;
    emit isAddingChanged();
    updateDerived();
}

void SignInMethodsModel::setRemovingId(const std::optional<QString> &id)
{
    if (m_removingId == id)
        return;
    m_removingId = id;
    emit removingIdChanged();
    updateDerived();
}

void SignInMethodsModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    emit errorMessageChanged();
}

void SignInMethodsModel::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    emit noticeChanged();
}

void SignInMethodsModel::setPendingEmail(const std::optional<PendingEmailFlow> &flow)
{
    if (m_pendingEmail == flow)
        return;
    m_pendingEmail = flow;
    emit pendingEmailChanged();
}

void SignInMethodsModel::setEmailAddress(const QString &value)
{
    if (m_emailAddress == value)
        return;
    m_emailAddress = value;
    emit emailAddressChanged();
    updateDerived();
}

void SignInMethodsModel::setIsWaitingForBrowser(bool value)
{
    if (m_isWaitingForBrowser == value)
        return;
    m_isWaitingForBrowser = value;
    emit isWaitingForBrowserChanged();
}

void SignInMethodsModel::setIsAddingEmail(bool value)
{
    if (m_isAddingEmail == value)
        return;
    m_isAddingEmail = value;
    emit isAddingEmailChanged();
}

void SignInMethodsModel::updateDerived()
{
    const auto update = [this](auto &stored, auto value, void (SignInMethodsModel::*signal)()) {
        if (stored == value)
            return;
        stored = std::move(value);
        emit(this->*signal)();
    };
    update(m_derived.canAdd, canAdd(), &SignInMethodsModel::canAddChanged);
    update(m_derived.canRemove, canRemove(), &SignInMethodsModel::canRemoveChanged);
    update(m_derived.isBusy, isBusy(), &SignInMethodsModel::isBusyChanged);
    update(m_derived.footer, footer(), &SignInMethodsModel::footerChanged);
    update(m_derived.emptyListText, emptyListText(), &SignInMethodsModel::emptyListTextChanged);
    update(m_derived.canSendCode, canSendCode(), &SignInMethodsModel::canSendCodeChanged);
    update(m_derived.removeEnabled, removeEnabled(), &SignInMethodsModel::removeEnabledChanged);
}

// ----------------------------------------------------------------------------------------------------
// Derived values

QVariantList SignInMethodsModel::methodRows() const
{
    const QDateTime now = m_services.now();
    QVariantList rows;
    for (const SignInMethod &method : m_methods) {
        const auto kind = providerKind(method);
        rows.append(QVariant::fromValue(SignInMethodRow{
            method.id,
            method.provider,
            kind ? QString(wireText(*kind)) : QString(),
            method.label,
            subtitle(method, now),
            SignInMethodsTexts::removeQuestion(method.label),
            SignInMethodsTexts::removeExplanation(method.provider),
            u"Remove "_s + method.label,
            SignInMethodsTexts::symbol(method.provider),
        }));
    }
    return rows;
}

QList<SignInProvider> SignInMethodsModel::canAdd() const
{
    if (!m_config)
        return {};
    const bool hasApple = std::any_of(m_methods.cbegin(), m_methods.cend(),
                                      [](const SignInMethod &method) { return method.provider == u"apple"; });
    QList<SignInProvider> providers;
    for (const SignInProvider provider : signInScreenOrder) {
        if (!m_config->methods.contains(provider))
            continue;
        switch (provider) {
        case SignInProvider::apple:
            // Without Sign in with Apple in this build there is nothing to add it with; an Apple method the
            // account has already still lists and can be removed.
            if (m_appleAvailable && !hasApple)
                providers.append(provider);
            break;
        case SignInProvider::google:
            if (m_config->google)
                providers.append(provider);
            break;
        case SignInProvider::email: providers.append(provider); break;
        case SignInProvider::invite: break;
        }
    }
    return providers;
}

QVariantList SignInMethodsModel::addableMethods() const
{
    QVariantList list;
    for (const SignInProvider provider : canAdd())
        list.append(QVariant::fromValue(
            AddableSignInMethod{QString(wireText(provider)), SignInMethodsTexts::addTitle(provider)}));
    return list;
}

bool SignInMethodsModel::canRemove() const
{
    return m_methods.size() > 1;
}

bool SignInMethodsModel::removeEnabled() const
{
    return canRemove() && !isBusy();
}

bool SignInMethodsModel::isBusy() const
{
    return m_isAdding || m_removingId.has_value() || m_isLoading;
}

QString SignInMethodsModel::footer() const
{
    return m_methods.size() == 1 ? SignInMethodsTexts::oneMethodFooter : SignInMethodsTexts::generalFooter;
}

QString SignInMethodsModel::emptyListText() const
{
    if (!m_methods.isEmpty())
        return {};
    return m_isLoading ? SignInMethodsTexts::loading : SignInMethodsTexts::notLoaded;
}

bool SignInMethodsModel::canSendCode() const
{
    const bool blank =
        std::all_of(m_emailAddress.cbegin(), m_emailAddress.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
    return !blank && !isBusy();
}

bool SignInMethodsModel::isCompleteCode(const QString &code)
{
    return EmailCode::isComplete(code);
}

QString SignInMethodsModel::codeStepText() const
{
    return m_pendingEmail ? SignInMethodsTexts::codeStep(m_pendingEmail->email) : QString();
}

// ----------------------------------------------------------------------------------------------------
// Operations

void SignInMethodsModel::clearMessages()
{
    setErrorMessage({});
    setNotice({});
}

void SignInMethodsModel::fail(const std::exception &error, std::optional<SignInProvider> provider)
{
    if (const auto *apiError = dynamic_cast<const APIError *>(&error); apiError && apiError->isSessionExpiry()) {
        // Queued: the hook tears this account's models down, this one included.
        if (const auto hook = m_services.onUnauthorized)
            QMetaObject::invokeMethod(
                this, [hook] { hook(); }, Qt::QueuedConnection);
        return;
    }
    if (isInsecureServiceRefusal(error)) {
        setErrorMessage(SignInTexts::insecureService);
        return;
    }
    setErrorMessage(SignInMessages::message(error, provider));
}

void SignInMethodsModel::fail(std::exception_ptr error, std::optional<SignInProvider> provider)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        // A cancelled task shows nothing.
    } catch (const std::exception &caught) {
        fail(caught, provider);
    } catch (...) {
        setErrorMessage(SignInMessages::message(error, provider));
    }
}

void SignInMethodsModel::load()
{
    if (m_isLoading)
        return;
    doLoad();
}

QCoro::Task<> SignInMethodsModel::doLoad()
{
    QPointer<SignInMethodsModel> self(this);
    setIsLoading(true);
    std::exception_ptr failure;
    try {
        const MeResponse me = co_await m_services.api->me();
        if (!self)
            co_return;
        setMethods(sorted(me.signInMethods));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        fail(failure, std::nullopt);
    try {
        const AuthConfig config = co_await m_services.api->authConfig();
        if (!self)
            co_return;
        setConfig(config);
    } catch (...) {
        // The configuration as it was stays; a failure here shows nothing.
    }
    if (!self)
        co_return;
    setIsLoading(false);
}

QCoro::Task<> SignInMethodsModel::reloadQuietly()
{
    QPointer<SignInMethodsModel> self(this);
    try {
        const MeResponse me = co_await m_services.api->me();
        if (self)
            setMethods(sorted(me.signInMethods));
    } catch (...) {
    }
}

void SignInMethodsModel::remove(const QString &id, bool signOutEverywhere)
{
    const auto found = std::find_if(m_methods.cbegin(), m_methods.cend(),
                                    [&id](const SignInMethod &method) { return method.id == id; });
    if (found != m_methods.cend())
        remove(*found, signOutEverywhere);
}

QCoro::Task<bool> SignInMethodsModel::remove(SignInMethod method, bool signOutEverywhere)
{
    if (m_removingId)
        co_return false;
    clearMessages();
    if (m_methods.size() < 2) {
        setErrorMessage(SignInMethodsTexts::lastMethod);
        co_return false;
    }
    QPointer<SignInMethodsModel> self(this);
    setRemovingId(method.id);
    std::exception_ptr failure;
    try {
        co_await m_services.api->removeSignInMethod(method.id, signOutEverywhere);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return !failure;
    if (!failure) {
        m_methods.removeIf([&method](const SignInMethod &entry) { return entry.id == method.id; });
        emit methodsChanged(); // a removal in place always notifies
        updateDerived();
        setNotice(SignInMethodsTexts::removed(method.label, signOutEverywhere));
        setRemovingId(std::nullopt);
        co_return true;
    }
    fail(failure, std::nullopt);
    bool refusedAsLast = false;
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        refusedAsLast = error.kind() == APIError::Kind::server && error.reason() == u"last_method"_s;
    } catch (...) {
    }
    if (refusedAsLast) {
        co_await reloadQuietly();
        if (!self)
            co_return false;
    }
    setRemovingId(std::nullopt);
    co_return false;
}

// ----------------------------------------------------------------------------------------------------
// Adding a method

QCoro::Task<> SignInMethodsModel::add(AddSignInMethodRequest request, SignInProvider provider)
{
    QPointer<SignInMethodsModel> self(this);
    setIsAdding(true);
    std::optional<SignInMethod> added;
    std::exception_ptr failure;
    try {
        added = co_await m_services.api->addSignInMethod(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (added) {
        QList<SignInMethod> methods = m_methods;
        methods.removeIf([&added](const SignInMethod &entry) { return entry.id == added->id; });
        methods.append(*added);
        setMethods(sorted(std::move(methods)));
        setNotice(SignInMethodsTexts::added(added->label));
        if (provider == SignInProvider::email) {
            setIsAddingEmail(false);
            setPendingEmail(std::nullopt);
            setEmailAddress({});
        }
        setIsAdding(false);
        co_return;
    }
    std::optional<SignInFailureReason> reason;
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        reason = error.signInReason();
    } catch (...) {
    }
    // The flow can no longer succeed: back to the address, to ask for a new e-mail.
    if (provider == SignInProvider::email && reason && endsEmailFlow(*reason))
        setPendingEmail(std::nullopt);
    fail(failure, provider);
    if (reason == SignInFailureReason::identityInUse) {
        co_await reloadQuietly();
        if (!self)
            co_return;
    }
    setIsAdding(false);
}

void SignInMethodsModel::addGoogle()
{
    if (isBusy())
        return;
    clearMessages();
    if (!m_config || !m_config->google || !m_config->offers(SignInProvider::google)) {
        setErrorMessage(SignInMessages::googleUnavailable);
        return;
    }
    doAddGoogle(*m_config->google);
}

QCoro::Task<> SignInMethodsModel::doAddGoogle(GoogleAuthConfig google)
{
    QPointer<SignInMethodsModel> self(this);
    setIsAdding(true);
    setIsWaitingForBrowser(true);
    const GoogleSignIn signIn(std::move(google), m_services.transport, m_services.authenticator,
                              m_services.googleRandom);
    const GoogleSignInOutcome outcome = co_await signIn.attempt();
    if (!self)
        co_return;
    setIsWaitingForBrowser(false);
    setIsAdding(false);
    const std::optional<GoogleCredential> &credential = outcome.credential;
    if (!credential) {
        if (outcome.userCancelled)
            setNotice(SignInMethodsTexts::nothingAdded);
        else if (!outcome.errorMessage.isEmpty())
            setErrorMessage(outcome.errorMessage);
        else if (outcome.otherFailure)
            // Google's own endpoints answered, not the service: an unauthorized answer here is no session expiry.
            setErrorMessage(SignInMessages::message(outcome.otherFailure, SignInProvider::google));
        co_return;
    }
    // Named, not braced in the co_await: GCC 12 destroys such a temporary twice.
    AddSignInMethodRequest request{
        AddSignInMethodRequest::IdentityToken{SignInProvider::google, credential->idToken, credential->nonce}};
    co_await add(std::move(request), SignInProvider::google);
}

void SignInMethodsModel::cancelBrowserSignIn()
{
    if (m_isWaitingForBrowser && m_services.authenticator)
        m_services.authenticator->cancel();
}

void SignInMethodsModel::openEmailStep()
{
    ++m_emailStep;
    clearMessages();
    setIsAddingEmail(true);
    setPendingEmail(std::nullopt);
}

void SignInMethodsModel::cancelEmailStep()
{
    ++m_emailStep;
    setIsAddingEmail(false);
    setPendingEmail(std::nullopt);
    setEmailAddress({});
    clearMessages();
}

void SignInMethodsModel::sendEmailCode()
{
    if (isBusy())
        return;
    clearMessages();
    if (!EmailMask::looksValid(m_emailAddress)) {
        setErrorMessage(SignInMessages::invalidEmail);
        return;
    }
    doSendEmailCode(m_emailAddress);
}

QCoro::Task<> SignInMethodsModel::doSendEmailCode(QString email)
{
    QPointer<SignInMethodsModel> self(this);
    const quint64 step = m_emailStep;
    setIsAdding(true);
    std::optional<PendingEmailFlow> flow;
    std::exception_ptr failure;
    try {
        const EmailFlowStarter starter{m_services.api, m_services.makeVerifier};
        flow = co_await starter.start(std::move(email), EmailFlowPurpose::link);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (flow) {
        // Only while the step that asked is still open: a step the user cancelled must not come back with a
        // flow that a later link could still complete.
        if (m_emailStep == step && m_isAddingEmail)
            setPendingEmail(flow);
    } else {
        fail(failure, SignInProvider::email);
    }
    setIsAdding(false);
}

void SignInMethodsModel::submitEmailCode(const QString &code)
{
    if (isBusy() || !m_pendingEmail)
        return;
    clearMessages();
    // The ASCII digits only: a digit of another script goes out as its ASCII twin.
    const std::optional<QString> digits = EmailCode::digits(code);
    if (!digits) {
        setErrorMessage(SignInMessages::invalidCode);
        return;
    }
    finishEmail(*m_pendingEmail, std::nullopt, *digits);
}

void SignInMethodsModel::complete(const EmailLink &link)
{
    if (isBusy())
        return;
    clearMessages();
    if (!m_pendingEmail || m_pendingEmail->flowId != link.flowId) {
        setErrorMessage(SignInMethodsTexts::linkOfAnotherFlow);
        return;
    }
    finishEmail(*m_pendingEmail, link.token, std::nullopt);
}

QCoro::Task<> SignInMethodsModel::finishEmail(PendingEmailFlow flow, std::optional<QString> token,
                                              std::optional<QString> code)
{
    if (flow.expiresAt <= m_services.now()) {
        setPendingEmail(std::nullopt);
        setErrorMessage(signInFailureMessage(SignInFailureReason::flowExpired));
        co_return;
    }
    AddSignInMethodRequest request{
        AddSignInMethodRequest::Email{flow.flowId, flow.verifier, std::move(token), std::move(code)}};
    co_await add(std::move(request), SignInProvider::email);
}

} // namespace kov

#include "account/signinmethodsmodel.h"
#include "account/signintexts.h"
#include "networking/api/accountapi.h"
#include "networking/signinmessages.h"

#include "account/emailflowstarter.h"
#include "account/emailsigninflow.h"
#include "account/googlebrowserflow.h"
#include "account/signinmodel.h"
#include "networking/apierror.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

QString SignInMethodsTexts::oneMethodFooter()
{
    return QCoreApplication::translate(
        "SignInMethods", "You need at least one sign-in method. Add another one before you remove this one.");
}

QString SignInMethodsTexts::generalFooter()
{
    return QCoreApplication::translate("SignInMethods",
                                       "Any of these signs you in to this account. If the account has an email "
                                       "address, it gets a notice when a method is added or removed.");
}

QString SignInMethodsTexts::loading()
{
    return QCoreApplication::translate("SignInMethods", "Loading sign-in methods");
}

QString SignInMethodsTexts::notLoaded()
{
    return QCoreApplication::translate("SignInMethods", "Sign-in methods could not be loaded.");
}

QString SignInMethodsTexts::lastMethod()
{
    return signInFailureMessage(SignInFailureReason::lastMethod);
}

QString SignInMethodsTexts::nothingAdded()
{
    return QCoreApplication::translate("SignInMethods", "Nothing was added.");
}

QString SignInMethodsTexts::linkOfAnotherFlow()
{
    return QCoreApplication::translate("SignInMethods",
                                       "This link does not belong to the address you are adding here.");
}

QString SignInMethodsTexts::removed(const QString &label, bool signOutEverywhere)
{
    return signOutEverywhere
               ? QCoreApplication::translate("SignInMethods", "Removed %1. Other devices were signed out.").arg(label)
               : QCoreApplication::translate("SignInMethods", "Removed %1.").arg(label);
}

QString SignInMethodsTexts::removeQuestion(const QString &label)
{
    return QCoreApplication::translate("SignInMethods", "Remove %1?").arg(label);
}

QString SignInMethodsTexts::removeAccessibleName(const QString &label)
{
    return QCoreApplication::translate("SignInMethods", "Remove %1").arg(label);
}

QString SignInMethodsTexts::removeExplanation(const QString &provider)
{
    if (provider == u"invite")
        return QCoreApplication::translate("SignInMethods",
                                           "You will no longer be able to sign in with this invite code. It cannot be "
                                           "added again; the owner would have to send you a new one. Your Kovs and "
                                           "history stay in your account.");
    return QCoreApplication::translate("SignInMethods",
                                       "You will no longer be able to sign in with it. You can add it again later. "
                                       "Your Kovs and history stay in your account.");
}

QString SignInMethodsTexts::addTitle(SignInProvider provider)
{
    switch (provider) {
    case SignInProvider::apple: return buttonTitle(provider);
    case SignInProvider::google: return QCoreApplication::translate("SignInMethods", "Add a Google account");
    case SignInProvider::email: return QCoreApplication::translate("SignInMethods", "Add an email address");
    case SignInProvider::invite: break;
    }
    return {};
}

QString SignInMethodsTexts::codeStep(const QString &email)
{
    // The desktop cannot route the e-mail's link to the app, so only the code is offered.
    return QCoreApplication::translate("SignInMethods", "We sent a code to %1. Enter the six-digit code.").arg(email);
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
    return QCoreApplication::translate("SignInMethods", "Added %1.").arg(label);
}

// ----------------------------------------------------------------------------------------------------

SignInMethodListModel::SignInMethodListModel(Now now, QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const SignInMethod &method) { return method.id; }, parent)
    , m_now(std::move(now))
{}

QVariant SignInMethodListModel::roleData(const SignInMethod &method, int role) const
{
    switch (role) {
    case MethodIdRole: return method.id;
    case ProviderRole: return method.provider;
    case KnownProviderRole: {
        const auto kind = providerKind(method);
        return kind ? QString(wireText(*kind)) : QString();
    }
    case LabelRole: return method.label;
    case SubtitleRole: return subtitle(method, m_now());
    case RemoveQuestionRole: return SignInMethodsTexts::removeQuestion(method.label);
    case RemoveExplanationRole: return SignInMethodsTexts::removeExplanation(method.provider);
    case RemoveAccessibleNameRole: return SignInMethodsTexts::removeAccessibleName(method.label);
    case SymbolRole: return SignInMethodsTexts::symbol(method.provider);
    }
    return {};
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
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
    m_methods = new SignInMethodListModel(m_services.now, this);
    // Google's own endpoints answer here, not the service: an unauthorized answer is no session expiry.
    m_google = new GoogleBrowserFlow(
        {m_services.transport, m_services.authenticator, m_services.googleRandom},
        [](const Failure &failure) {
            return failureSentence(
                failure, [](const APIError &error) { return SignInMessages::message(error, SignInProvider::google); });
        },
        this);
    connect(m_google, &GoogleBrowserFlow::isWaitingChanged, this, &SignInMethodsModel::isWaitingForBrowserChanged);
    m_derived = Derived{canAddGoogle(), canAddEmail(),   canRemove(),   isBusy(),
                        footer(),       emptyListText(), canSendCode(), removeEnabled()};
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
    if (m_methods->rows() == methods)
        return;
    m_methods->store().replaceAll(methods);
    updateDerived();
}

void SignInMethodsModel::setConfig(const std::optional<AuthConfig> &config)
{
    if (m_config == config)
        return;
    m_config = config;
    Q_EMIT configChanged();
    updateDerived();
}

void SignInMethodsModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
    updateDerived();
}

void SignInMethodsModel::setIsAdding(bool value)
{
    if (m_isAdding == value)
        return;
    m_isAdding = value;
    Q_EMIT isAddingChanged();
    updateDerived();
}

void SignInMethodsModel::setRemovingId(const std::optional<QString> &id)
{
    if (m_removingId == id)
        return;
    m_removingId = id;
    Q_EMIT removingIdChanged();
    updateDerived();
}

void SignInMethodsModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
    updateDerived();
}

void SignInMethodsModel::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

void SignInMethodsModel::setPendingEmail(const std::optional<PendingEmailFlow> &flow)
{
    if (m_pendingEmail == flow)
        return;
    m_pendingEmail = flow;
    Q_EMIT pendingEmailChanged();
}

void SignInMethodsModel::setEmailAddress(const QString &value)
{
    if (m_emailAddress == value)
        return;
    m_emailAddress = value;
    Q_EMIT emailAddressChanged();
    updateDerived();
}

void SignInMethodsModel::setIsAddingEmail(bool value)
{
    if (m_isAddingEmail == value)
        return;
    m_isAddingEmail = value;
    Q_EMIT isAddingEmailChanged();
}

void SignInMethodsModel::updateDerived()
{
    const auto update = [this](auto &stored, auto value, void (SignInMethodsModel::*signal)()) {
        if (stored == value)
            return;
        stored = std::move(value);
        Q_EMIT(this->*signal)();
    };
    update(m_derived.canAddGoogle, canAddGoogle(), &SignInMethodsModel::canAddGoogleChanged);
    update(m_derived.canAddEmail, canAddEmail(), &SignInMethodsModel::canAddEmailChanged);
    update(m_derived.canRemove, canRemove(), &SignInMethodsModel::canRemoveChanged);
    update(m_derived.isBusy, isBusy(), &SignInMethodsModel::isBusyChanged);
    update(m_derived.footer, footer(), &SignInMethodsModel::footerChanged);
    update(m_derived.emptyListText, emptyListText(), &SignInMethodsModel::emptyListTextChanged);
    update(m_derived.canSendCode, canSendCode(), &SignInMethodsModel::canSendCodeChanged);
    update(m_derived.removeEnabled, removeEnabled(), &SignInMethodsModel::removeEnabledChanged);
}

// ----------------------------------------------------------------------------------------------------
// Derived values

QList<SignInProvider> SignInMethodsModel::canAdd() const
{
    if (!m_config)
        return {};
    const QList<SignInMethod> &listed = m_methods->rows();
    const bool hasApple = std::any_of(listed.cbegin(), listed.cend(),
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

bool SignInMethodsModel::canRemove() const
{
    return m_methods->count() > 1;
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
    return m_methods->count() == 1 ? SignInMethodsTexts::oneMethodFooter() : SignInMethodsTexts::generalFooter();
}

QString SignInMethodsModel::emptyListText() const
{
    if (m_methods->count() > 0)
        return {};
    if (m_isLoading)
        return SignInMethodsTexts::loading();
    // A refusal to use an address that is not secure says all there is: nothing was asked, nothing failed.
    if (m_errorMessage == SignInTexts::insecureService())
        return {};
    return SignInMethodsTexts::notLoaded();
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

void SignInMethodsModel::stop()
{
    m_tasks.cancelAll();
}

void SignInMethodsModel::fail(const Failure *failure, std::optional<SignInProvider> provider)
{
    if (failure && failure->api && failure->api->isInsecureTransport()) {
        setErrorMessage(SignInTexts::insecureService());
        return;
    }
    if (const std::optional<QString> text = errorToShow(
            failure, [provider](const APIError &error) { return SignInMessages::message(error, provider); }))
        setErrorMessage(*text);
}

void SignInMethodsModel::load()
{
    if (m_isLoading)
        return;
    m_tasks.spawn(doLoad(m_tasks.token()));
}

QCoro::Task<> SignInMethodsModel::doLoad(CancelToken cancel)
{
    const auto session = m_services.session;
    const auto api = m_services.api;
    setIsLoading(true);
    const Outcome<MeResponse> me = co_await session->attempt(m_services.account->me(cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    if (me)
        setMethods(sorted(me->signInMethods));
    else
        fail(me.failure(), std::nullopt);
    const Outcome<AuthConfig> config = co_await session->attempt(api->authConfig(cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    // A failure keeps the configuration as it was and shows nothing.
    if (config)
        setConfig(config.value());
    setIsLoading(false);
}

QCoro::Task<> SignInMethodsModel::reloadQuietly(CancelToken cancel)
{
    const Outcome<MeResponse> me = co_await m_services.session->attempt(m_services.account->me(cancel), cancel);
    if (me)
        setMethods(sorted(me->signInMethods));
}

void SignInMethodsModel::remove(const QString &id, bool signOutEverywhere)
{
    if (const SignInMethod *found = m_methods->store().find(id))
        m_tasks.spawn([](QCoro::Task<bool> removal) -> QCoro::Task<> {
            co_await removal;
        }(doRemove(*found, signOutEverywhere, m_tasks.token())));
}

QCoro::Task<bool> SignInMethodsModel::awaitRemove(SignInMethod method, bool signOutEverywhere)
{
    return doRemove(std::move(method), signOutEverywhere, m_tasks.token());
}

QCoro::Task<bool> SignInMethodsModel::doRemove(SignInMethod method, bool signOutEverywhere, CancelToken cancel)
{
    if (m_removingId)
        co_return false;
    clearMessages();
    if (m_methods->count() < 2) {
        setErrorMessage(SignInMethodsTexts::lastMethod());
        co_return false;
    }
    setRemovingId(method.id);
    const Outcome<void> removal = co_await m_services.session->attempt(
        m_services.api->removeSignInMethod(method.id, signOutEverywhere, cancel), cancel);
    if (cancel.isCancelled())
        co_return false;
    if (removal) {
        m_methods->store().remove(method.id);
        updateDerived();
        setNotice(SignInMethodsTexts::removed(method.label, signOutEverywhere));
        setRemovingId(std::nullopt);
        co_return true;
    }
    fail(removal.failure(), std::nullopt);
    const APIError *error = removal.apiError();
    if (error && error->kind() == APIError::Kind::server && error->reason() == u"last_method"_s) {
        co_await reloadQuietly(cancel);
        if (cancel.isCancelled())
            co_return false;
    }
    setRemovingId(std::nullopt);
    co_return false;
}

// ----------------------------------------------------------------------------------------------------
// Adding a method

QCoro::Task<> SignInMethodsModel::add(AddSignInMethodRequest request, SignInProvider provider, CancelToken cancel)
{
    setIsAdding(true);
    const Outcome<SignInMethod> added =
        co_await m_services.session->attempt(m_services.api->addSignInMethod(std::move(request), cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    if (added) {
        QList<SignInMethod> methods = m_methods->rows();
        methods.removeIf([&added](const SignInMethod &entry) { return entry.id == added->id; });
        methods.append(added.value());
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
    const APIError *error = added.apiError();
    const std::optional<SignInFailureReason> reason = error ? error->signInReason() : std::nullopt;
    // The flow can no longer succeed: back to the address, to ask for a new e-mail.
    if (provider == SignInProvider::email && reason && endsEmailFlow(*reason))
        setPendingEmail(std::nullopt);
    fail(added.failure(), provider);
    if (reason == SignInFailureReason::identityInUse) {
        co_await reloadQuietly(cancel);
        if (cancel.isCancelled())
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
        setErrorMessage(SignInMessages::googleUnavailable());
        return;
    }
    m_tasks.spawn(doAddGoogle(*m_config->google, m_tasks.token()));
}

QCoro::Task<> SignInMethodsModel::doAddGoogle(GoogleAuthConfig google, CancelToken cancel)
{
    setIsAdding(true);
    const std::optional<GoogleBrowserFlow::Ending> ending = co_await m_google->run(std::move(google), cancel);
    if (!ending)
        co_return;
    setIsAdding(false);
    if (!ending->credential) {
        if (ending->userCancelled)
            setNotice(SignInMethodsTexts::nothingAdded());
        else
            setErrorMessage(ending->errorMessage);
        co_return;
    }
    // Named, not braced in the co_await: GCC 12 destroys such a temporary twice.
    AddSignInMethodRequest request{AddSignInMethodRequest::IdentityToken{
        SignInProvider::google, ending->credential->idToken, ending->credential->nonce}};
    co_await add(std::move(request), SignInProvider::google, std::move(cancel));
}

bool SignInMethodsModel::isWaitingForBrowser() const
{
    return m_google->isWaiting();
}

void SignInMethodsModel::cancelBrowserSignIn()
{
    m_google->cancel();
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
        setErrorMessage(SignInMessages::invalidEmail());
        return;
    }
    m_tasks.spawn(doSendEmailCode(m_emailAddress, m_tasks.token()));
}

QCoro::Task<> SignInMethodsModel::doSendEmailCode(QString email, CancelToken cancel)
{
    const quint64 step = m_emailStep;
    setIsAdding(true);
    const EmailFlowStarter starter{m_services.api, m_services.makeVerifier};
    const Outcome<PendingEmailFlow> flow =
        co_await m_services.session->attempt(starter.start(std::move(email), EmailFlowPurpose::link, cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    if (flow) {
        // Only while the step that asked is still open: a step the user cancelled must not come back with a
        // flow that a later link could still complete.
        if (m_emailStep == step && m_isAddingEmail)
            setPendingEmail(flow.value());
    } else {
        fail(flow.failure(), SignInProvider::email);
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
        setErrorMessage(SignInMessages::invalidCode());
        return;
    }
    m_tasks.spawn(finishEmail(*m_pendingEmail, std::nullopt, *digits, m_tasks.token()));
}

void SignInMethodsModel::complete(const EmailLink &link)
{
    if (isBusy())
        return;
    clearMessages();
    if (!m_pendingEmail || m_pendingEmail->flowId != link.flowId) {
        setErrorMessage(SignInMethodsTexts::linkOfAnotherFlow());
        return;
    }
    m_tasks.spawn(finishEmail(*m_pendingEmail, link.token, std::nullopt, m_tasks.token()));
}

QCoro::Task<> SignInMethodsModel::finishEmail(PendingEmailFlow flow, std::optional<QString> token,
                                              std::optional<QString> code, CancelToken cancel)
{
    if (flow.expiresAt <= m_services.now()) {
        setPendingEmail(std::nullopt);
        setErrorMessage(signInFailureMessage(SignInFailureReason::flowExpired));
        co_return;
    }
    AddSignInMethodRequest request{
        AddSignInMethodRequest::Email{flow.flowId, flow.verifier, std::move(token), std::move(code)}};
    co_await add(std::move(request), SignInProvider::email, std::move(cancel));
}

} // namespace kov

#include "moc_signinmethodsmodel.cpp"

// The e-mail sign-in operations of SignInModel. Each e-mail belongs to a flow with its own PKCE verifier:
// only the verifier's challenge goes out with the start, and completion sends the verifier with the link's
// token or the typed code, so a flow completes only on the device that keeps its verifier.

#include "account/emailsigninflow.h"
#include "networking/signinmessages.h"

#include "account/authmodel.h"
#include "account/emailflowstarter.h"
#include "account/signinmodel.h"
#include "networking/apierror.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kov {

std::optional<QString> EmailCode::digits(const QString &typed)
{
    QString out;
    const QList<uint> codePoints = typed.toUcs4();
    for (const uint c : codePoints) {
        if (!QChar::isNumber(c))
            continue;
        // Only a decimal digit has one ASCII twin; a fraction or a numeral letter makes no code.
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            return std::nullopt;
        const int value = QChar::digitValue(c);
        if (value < 0 || value > 9)
            return std::nullopt;
        out += QChar(char16_t(u'0' + value));
    }
    if (out.size() != 6)
        return std::nullopt;
    return out;
}

bool EmailCode::isComplete(const QString &typed)
{
    return digits(typed).has_value();
}

QString EmailSignInTexts::resent()
{
    return QCoreApplication::translate("EmailSignIn", "We sent a new email. Use the newest code.");
}

QString EmailSignInTexts::linkForAnotherDevice()
{
    return QCoreApplication::translate("EmailSignIn",
                                       "This link only works on the device that asked for it. On that device, open "
                                       "it there, or enter the six-digit code from the email here.");
}

QString EmailSignInTexts::codeStep(const QString &email)
{
    // The desktop cannot route the e-mail's link to the app, so only the code is offered.
    return QCoreApplication::translate("EmailSignIn",
                                       "We sent a sign-in email to %1. Enter the six-digit code from the email here.")
        .arg(email);
}

// ----------------------------------------------------------------------------------------------------

QCoro::Task<> SignInModel::restorePendingFlow(CancelToken cancel)
{
    if (!m_services.flows)
        co_return;
    const quint64 version = m_flowVersion;
    const Outcome<std::optional<PendingEmailFlow>> loaded = co_await attempt(m_services.flows->load(), cancel);
    if (cancel.isCancelled() || !loaded)
        co_return;
    const std::optional<PendingEmailFlow> &stored = loaded.value();
    // A flow started, dropped or ended meanwhile is newer than the stored one.
    if (!stored || m_flowVersion != version)
        co_return;
    if (stored->expiresAt > m_services.now()) {
        setPending(stored);
        setEmailAddress(stored->email);
    } else {
        writeStore(std::nullopt);
    }
}

void SignInModel::startEmail()
{
    if (!isIdle())
        return;
    clearAllMessages();
    if (!EmailMask::looksValid(m_emailAddress)) {
        setErrorMessage(SignInMessages::invalidEmail());
        return;
    }
    if (refuseInsecureService())
        return;
    m_tasks.spawn(sendEmail(m_emailAddress, false, m_tasks.token()));
}

void SignInModel::resend()
{
    if (!isIdle() || !m_pending)
        return;
    clearAllMessages();
    if (refuseInsecureService())
        return;
    m_tasks.spawn(sendEmail(m_pending->email, true, m_tasks.token()));
}

QCoro::Task<> SignInModel::sendEmail(QString email, bool resent, CancelToken cancel)
{
    setIsWorking(true);
    const EmailFlowStarter starter{m_services.api, m_services.makeVerifier};
    const Outcome<PendingEmailFlow> flow =
        co_await attempt(starter.start(email, EmailFlowPurpose::signIn, cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    if (flow) {
        // The flow pending before is gone with its verifier: only the newest e-mail's code or link works.
        setPendingAndStore(flow.value());
        setEmailAddress(flow->email);
        if (resent)
            setInfoMessage(EmailSignInTexts::resent());
    } else if (const QString sentence = failureSentence(flow.failure(), SignInProvider::email); !sentence.isEmpty()) {
        setErrorMessage(sentence);
    }
    setIsWorking(false);
}

void SignInModel::changeAddress()
{
    if (m_pending)
        setEmailAddress(m_pending->email);
    setPendingAndStore(std::nullopt);
    setShowsEmailField(true);
    setErrorMessage({});
    setInfoMessage({});
}

void SignInModel::submitCode(const QString &code)
{
    if (!isIdle() || !m_pending)
        return;
    clearAllMessages();
    // Never the typed text itself: digits of other scripts go out as their ASCII twins.
    const std::optional<QString> digits = EmailCode::digits(code);
    if (!digits) {
        setErrorMessage(SignInMessages::invalidCode());
        return;
    }
    m_tasks.spawn(completeFlow(*m_pending, std::nullopt, *digits, m_tasks.token()));
}

void SignInModel::complete(const EmailLink &link)
{
    if (!isIdle())
        return;
    clearAllMessages();
    if (!m_pending || m_pending->flowId != link.flowId) {
        setErrorMessage(EmailSignInTexts::linkForAnotherDevice());
        return;
    }
    m_tasks.spawn(completeFlow(*m_pending, link.token, std::nullopt, m_tasks.token()));
}

QCoro::Task<> SignInModel::completeFlow(PendingEmailFlow flow, std::optional<QString> token,
                                        std::optional<QString> code, CancelToken cancel)
{
    if (flow.expiresAt <= m_services.now()) {
        finishFlow(SignInFailureReason::flowExpired);
        co_return;
    }
    if (refuseInsecureService())
        co_return;
    setIsWorking(true);
    const Outcome<AuthResponse> response =
        co_await attempt(m_services.api->emailComplete(flow.flowId, flow.verifier, token, code, cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    std::optional<Failure> failure;
    if (!response) {
        if (response.failure())
            failure = *response.failure();
    } else if (m_auth) {
        const Outcome<void> accepted =
            co_await attempt(m_auth->awaitAccept(response.value(), u"email"_s, flow.email), cancel);
        if (cancel.isCancelled())
            co_return;
        if (accepted)
            setPendingAndStore(std::nullopt);
        else if (accepted.failure())
            failure = *accepted.failure();
    }
    if (failure) {
        const std::optional<SignInFailureReason> reason = failure->api && failure->api->kind() == APIError::Kind::server
                                                              ? failure->api->signInReason()
                                                              : std::nullopt;
        if (reason && endsEmailFlow(*reason))
            finishFlow(*reason);
        else
            setErrorMessage(failureSentence(&*failure, SignInProvider::email)); // the flow stays for a retyped code
    }
    setIsWorking(false);
}

void SignInModel::finishFlow(SignInFailureReason reason)
{
    if (m_pending)
        setEmailAddress(m_pending->email);
    setPendingAndStore(std::nullopt);
    setShowsEmailField(true);
    setErrorMessage(signInFailureMessage(reason));
}

} // namespace kov

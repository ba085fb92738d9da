// The e-mail sign-in operations of SignInModel. Each e-mail belongs to a flow with its own PKCE verifier:
// only the verifier's challenge goes out with the start, and completion sends the verifier with the link's
// token or the typed code, so a flow completes only on the device that keeps its verifier.

#include "account/emailsigninflow.h"
#include "networking/signinmessages.h"

#include "account/authmodel.h"
#include "account/emailflowstarter.h"
#include "account/signinmodel.h"
#include "networking/api/signinapi.h"
#include "networking/apierror.h"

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

QString EmailSignInTexts::codeStep(const QString &email)
{
    // The desktop cannot route the e-mail's link to the app, so only the code is offered.
    return u"We sent a sign-in email to "_s + email + u". Enter the six-digit code from the email here."_s;
}

// ----------------------------------------------------------------------------------------------------

QCoro::Task<> SignInModel::restorePendingFlow()
{
    if (!m_services.flows)
        co_return;
    QPointer<SignInModel> self(this);
    const quint64 version = m_flowVersion;
    std::optional<PendingEmailFlow> stored;
    try {
        stored = co_await m_services.flows->load();
    } catch (...) {
    }
    // A flow started, dropped or ended meanwhile is newer than the stored one.
    if (!self || !stored || m_flowVersion != version)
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
        setErrorMessage(SignInMessages::invalidEmail);
        return;
    }
    if (refuseInsecureService())
        return;
    sendEmail(m_emailAddress, false);
}

void SignInModel::resend()
{
    if (!isIdle() || !m_pending)
        return;
    clearAllMessages();
    if (refuseInsecureService())
        return;
    sendEmail(m_pending->email, true);
}

QCoro::Task<> SignInModel::sendEmail(QString email, bool resent)
{
    QPointer<SignInModel> self(this);
    setIsWorking(true);
    std::optional<PendingEmailFlow> flow;
    QString error;
    try {
        const EmailFlowStarter starter{m_services.api, m_services.makeVerifier};
        flow = co_await starter.start(email, EmailFlowPurpose::signIn);
    } catch (const CancelledError &) {
    } catch (const std::exception &failure) {
        error = failureSentence(failure, SignInProvider::email);
    } catch (...) {
        error = SignInMessages::message(std::current_exception(), SignInProvider::email);
    }
    if (!self)
        co_return;
    if (flow) {
        // The flow pending before is gone with its verifier: only the newest e-mail's code or link works.
        setPendingAndStore(flow);
        setEmailAddress(flow->email);
        if (resent)
            setInfoMessage(EmailSignInTexts::resent);
    } else if (!error.isEmpty()) {
        setErrorMessage(error);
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
        setErrorMessage(SignInMessages::invalidCode);
        return;
    }
    completeFlow(*m_pending, std::nullopt, *digits);
}

void SignInModel::complete(const EmailLink &link)
{
    if (!isIdle())
        return;
    clearAllMessages();
    if (!m_pending || m_pending->flowId != link.flowId) {
        setErrorMessage(EmailSignInTexts::linkForAnotherDevice);
        return;
    }
    completeFlow(*m_pending, link.token, std::nullopt);
}

QCoro::Task<> SignInModel::completeFlow(PendingEmailFlow flow, std::optional<QString> token,
                                        std::optional<QString> code)
{
    if (flow.expiresAt <= m_services.now()) {
        finishFlow(SignInFailureReason::flowExpired);
        co_return;
    }
    if (refuseInsecureService())
        co_return;
    QPointer<SignInModel> self(this);
    setIsWorking(true);
    bool accepted = false;
    std::exception_ptr failure;
    try {
        AuthResponse response = co_await m_services.api->emailComplete(flow.flowId, flow.verifier, token, code);
        if (!self)
            co_return;
        if (m_auth) {
            co_await m_auth->accept(std::move(response), u"email"_s, flow.email);
            accepted = true;
        }
    } catch (const CancelledError &) {
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (accepted) {
        setPendingAndStore(std::nullopt);
    } else if (failure) {
        std::optional<SignInFailureReason> reason;
        QString error;
        try {
            std::rethrow_exception(failure);
        } catch (const APIError &apiError) {
            if (apiError.kind() == APIError::Kind::server)
                reason = apiError.signInReason();
            error = failureSentence(apiError, SignInProvider::email);
        } catch (const std::exception &other) {
            error = failureSentence(other, SignInProvider::email);
        } catch (...) {
            error = SignInMessages::message(failure, SignInProvider::email);
        }
        if (reason && endsEmailFlow(*reason))
            finishFlow(*reason);
        else
            setErrorMessage(error); // the flow stays, so a mistyped code can be typed again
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

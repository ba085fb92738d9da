#include "networking/signinmessages.h"

#include "networking/apierror.h"
#include "networking/outcome.h"

#include <QCoreApplication>

namespace kov {

QString SignInMessages::offline()
{
    return QCoreApplication::translate("SignInErrors",
                                       "You appear to be offline. Connect to the internet and try again.");
}

QString SignInMessages::googleUnavailable()
{
    return QCoreApplication::translate("SignInErrors",
                                       "Google sign-in is not available right now. Use another method.");
}

QString SignInMessages::emailUnavailable()
{
    return QCoreApplication::translate("SignInErrors",
                                       "Sign in with email is not available right now. Use another method.");
}

QString SignInMessages::cancelled()
{
    return QCoreApplication::translate("SignInErrors", "Sign in was cancelled.");
}

QString SignInMessages::appleNeedsSignedApp()
{
    return QCoreApplication::translate("SignInErrors",
                                       "Sign in with Apple needs a signed copy of the app. Use another method.");
}

QString SignInMessages::appleFailed()
{
    return QCoreApplication::translate("SignInErrors", "Sign in with Apple failed. Try again.");
}

QString SignInMessages::invalidEmail()
{
    return QCoreApplication::translate("SignInErrors", "Enter a valid email address.");
}

QString SignInMessages::invalidCode()
{
    return QCoreApplication::translate("SignInErrors", "Enter the six-digit code from the email.");
}

QString SignInMessages::inviteRejected()
{
    return signInFailureMessage(SignInFailureReason::invalidCode);
}

QString SignInMessages::inviteMalformed()
{
    return QCoreApplication::translate(
        "SignInErrors",
        "That does not look like an invite code. A code starts with KOVS and has five groups of four characters.");
}

QString SignInMessages::inviteUnavailable()
{
    return QCoreApplication::translate("SignInErrors", "Invite codes are not available right now. Use another method.");
}

namespace {

QString rateLimitSentence(bool invite, const std::optional<qint64> &retryAfter)
{
    if (invite) {
        if (!retryAfter)
            return QCoreApplication::translate("SignInErrors", "Too many attempts. Try again later.");
        return QCoreApplication::translate("SignInErrors", "Too many attempts. Try again in %1.")
            .arg(APIError::format(*retryAfter));
    }
    if (!retryAfter)
        return QCoreApplication::translate("SignInErrors", "Too many sign-in emails. Try again later.");
    return QCoreApplication::translate("SignInErrors", "Too many sign-in emails. Try again in %1.")
        .arg(APIError::format(*retryAfter));
}

QString serverSentence(const APIError &error, std::optional<SignInProvider> provider)
{
    const auto is = [&provider](SignInProvider p) { return provider == p; };
    switch (error.code().value_or(APIErrorCode::unknown)) {
    case APIErrorCode::unauthorized: return signInFailureMessage(SignInFailureReason::invalidToken);
    case APIErrorCode::notFound:
        if (is(SignInProvider::email))
            return SignInMessages::emailUnavailable();
        if (is(SignInProvider::invite))
            return SignInMessages::inviteUnavailable();
        return QCoreApplication::translate("SignInErrors", "This sign-in method is not available right now.");
    case APIErrorCode::validationFailed:
        if (is(SignInProvider::email))
            return SignInMessages::invalidEmail();
        if (is(SignInProvider::invite))
            return SignInMessages::inviteMalformed();
        return QCoreApplication::translate("SignInErrors", "The sign-in was not accepted. Try again.");
    case APIErrorCode::conflict:
        return error.messageText().isEmpty()
                   ? QCoreApplication::translate("SignInErrors", "Nothing changed. Try again.")
                   : error.messageText();
    case APIErrorCode::limitReached: return rateLimitSentence(is(SignInProvider::invite), error.retryAfter());
    case APIErrorCode::providerUnavailable:
        if (is(SignInProvider::email))
            return SignInMessages::emailUnavailable();
        if (is(SignInProvider::google))
            return SignInMessages::googleUnavailable();
        return QCoreApplication::translate("SignInErrors",
                                           "Sign-in is not available right now. Try again in a moment.");
    case APIErrorCode::forbidden:
    case APIErrorCode::runActive:
    case APIErrorCode::kovArchived:
    case APIErrorCode::internal:
    case APIErrorCode::unknown: break;
    }
    return error.userMessage();
}

} // namespace

QString SignInMessages::message(const std::exception &error, std::optional<SignInProvider> provider)
{
    const auto *apiError = dynamic_cast<const APIError *>(&error);
    if (!apiError)
        return userMessage(error);
    switch (apiError->kind()) {
    case APIError::Kind::network: return offline();
    case APIError::Kind::decoding:
    case APIError::Kind::invalidResponse: return apiError->userMessage();
    case APIError::Kind::server: break;
    }
    // A known sign-in failure reason says more than the code, whatever the code.
    if (const auto reason = apiError->signInReason())
        return signInFailureMessage(*reason);
    return serverSentence(*apiError, provider);
}

QString SignInMessages::message(const Failure &failure, std::optional<SignInProvider> provider)
{
    return failure.api ? message(*failure.api, provider) : userMessage(failure);
}

} // namespace kov

#include "networking/signinmessages.h"

#include "networking/apierror.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString rateLimitSentence(const QString &subject, const std::optional<qint64> &retryAfter)
{
    if (!retryAfter)
        return u"Too many "_s + subject + u". Try again later."_s;
    return u"Too many "_s + subject + u". Try again in "_s + APIError::format(*retryAfter) + u"."_s;
}

QString serverSentence(const APIError &error, std::optional<SignInProvider> provider)
{
    const auto is = [&provider](SignInProvider p) { return provider == p; };
    const QString unavailable = u"This sign-in method is not available right now."_s;
    const QString tryInAMoment = u"Sign-in is not available right now. Try again in a moment."_s;
    switch (error.code().value_or(APIErrorCode::unknown)) {
    case APIErrorCode::unauthorized: return u"The sign-in could not be verified. Try again."_s;
    case APIErrorCode::notFound:
        if (is(SignInProvider::email))
            return SignInMessages::emailUnavailable;
        if (is(SignInProvider::invite))
            return SignInMessages::inviteUnavailable;
        return unavailable;
    case APIErrorCode::validationFailed:
        if (is(SignInProvider::email))
            return SignInMessages::invalidEmail;
        if (is(SignInProvider::invite))
            return SignInMessages::inviteMalformed;
        return u"The sign-in was not accepted. Try again."_s;
    case APIErrorCode::conflict:
        return error.messageText().isEmpty() ? u"Nothing changed. Try again."_s : error.messageText();
    case APIErrorCode::limitReached:
        return rateLimitSentence(is(SignInProvider::invite) ? u"attempts"_s : u"sign-in emails"_s, error.retryAfter());
    case APIErrorCode::providerUnavailable:
        if (is(SignInProvider::email))
            return SignInMessages::emailUnavailable;
        if (is(SignInProvider::google))
            return SignInMessages::googleUnavailable;
        return tryInAMoment;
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
    case APIError::Kind::network: return offline;
    case APIError::Kind::decoding:
    case APIError::Kind::invalidResponse: return apiError->userMessage();
    case APIError::Kind::server: break;
    }
    // A known sign-in failure reason says more than the code, whatever the code.
    if (const auto reason = apiError->signInReason())
        return signInFailureMessage(*reason);
    return serverSentence(*apiError, provider);
}

QString SignInMessages::message(const std::exception_ptr &error, std::optional<SignInProvider> provider)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &caught) {
            return message(caught, provider);
        } catch (...) {
        }
    }
    return userMessage(error);
}

} // namespace kov

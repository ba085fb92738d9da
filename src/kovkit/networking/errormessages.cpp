// The sentences the user sees for errors, all in one place.

#include "networking/apierror.h"
#include "networking/signinmessages.h"
#include "records/routine.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// The most MCP tools one Kov can use; the sentence names it whatever the service's message says.
constexpr int maxMcpTools = 40;

QString genericSentence()
{
    return u"Something went wrong. Try again."_s;
}

bool takesDetail(APIError::ValidationCode code)
{
    using Code = APIError::ValidationCode;
    return code == Code::skillUnavailable || code == Code::skillInputsInvalid || code == Code::skillMissingCapability;
}

QString validationSentence(APIError::ValidationCode code)
{
    using Code = APIError::ValidationCode;
    switch (code) {
    case Code::secretRejected:
        return u"That looks like a password, token or key. A Kov never stores secrets as memory. To let a Kov use an "
               u"account, connect it in Connections settings."_s;
    case Code::skillUnavailable: return u"This skill cannot be used. It may be archived or not assigned to this Kov."_s;
    case Code::skillInputsInvalid: return u"Some skill inputs are missing or not valid."_s;
    case Code::skillMissingCapability:
        return u"This Kov lacks something the skill needs. Grant it in the Kov's settings first. A skill never grants "
               u"access itself."_s;
    case Code::modelUnavailable:
        return u"That model is not available now. Choose another model, or use Automatic. The Kov keeps its history, "
               u"memory and skills."_s;
    case Code::mcpUrlRefused:
        return u"This address is not allowed. Kovs can connect only to public servers over HTTPS. Private, local and "
               u"plain http addresses are refused, and custom addresses can be switched off for this account."_s;
    case Code::mcpUnreachable: return u"The server did not answer. Check the address, then try again."_s;
    case Code::mcpProtocol:
        return u"This address is not an MCP server, or it uses a version this service does not support."_s;
    case Code::mcpAuthRequired: return u"The server needs a sign-in first. Connect it again and sign in."_s;
    case Code::mcpTooManyTools:
        return u"A Kov can use at most "_s + QString::number(maxMcpTools) +
               u" MCP tools. Turn some off, then save again."_s;
    }
    return {};
}

} // namespace

QString signInFailureMessage(SignInFailureReason reason)
{
    switch (reason) {
    case SignInFailureReason::invalidToken: return u"The sign-in could not be verified. Try again."_s;
    case SignInFailureReason::wrongCode: return u"That code is not right. Check the email and try again."_s;
    case SignInFailureReason::flowExpired: return u"This code and link expired. Ask for a new email."_s;
    case SignInFailureReason::flowUsed: return u"This code and link were already used. Ask for a new email."_s;
    case SignInFailureReason::tooManyAttempts: return u"Too many wrong codes. Ask for a new email to try again."_s;
    case SignInFailureReason::identityInUse:
        return u"That sign-in already belongs to another account, so it cannot be added here. Nothing changed."_s;
    case SignInFailureReason::lastMethod:
        return u"You need at least one way to sign in. Add another method before you remove this one."_s;
    case SignInFailureReason::invalidCode:
        return u"That invite code did not work. Check it for typing mistakes. A code works once, expires after a "
               u"while, and the owner can cancel it. Ask for a new code if it still fails."_s;
    }
    return {};
}

QString APIError::userMessage() const
{
    switch (m_kind) {
    case Kind::decoding:
    case Kind::invalidResponse: return u"The server sent an unexpected response. Try again later."_s;
    case Kind::network:
        if (isInsecureTransport())
            return u"The app is set to reach the service without a secure connection (https), so it does not send "
                   u"sign-in details there. Check the service address the app is configured with."_s;
        return u"You appear to be offline. Check your connection and try again."_s;
    case Kind::server: break;
    }
    switch (m_code) {
    case APIErrorCode::unauthorized:
        if (const auto reason = signInReason())
            return signInFailureMessage(*reason);
        return u"Your session expired. Sign in again."_s;
    case APIErrorCode::forbidden:
    case APIErrorCode::notFound: return u"This item is not available."_s;
    case APIErrorCode::validationFailed: return friendlyValidation(m_text);
    case APIErrorCode::conflict: return m_text;
    case APIErrorCode::limitReached:
        if (m_retryAfter)
            return u"Usage limit reached. Try again in "_s + format(*m_retryAfter) + u"."_s;
        return u"Usage limit reached. Try again later."_s;
    case APIErrorCode::runActive: return u"The Kov is still answering. Your message could not be queued. Try again."_s;
    case APIErrorCode::kovArchived: return u"This Kov is archived. Restore it to send messages."_s;
    case APIErrorCode::providerUnavailable: return u"The AI service is unavailable right now. Try again in a moment."_s;
    case APIErrorCode::internal:
    case APIErrorCode::unknown: return u"Something went wrong on the server. Try again."_s;
    }
    return genericSentence();
}

QString APIError::friendlyValidation(const QString &message)
{
    const auto code =
        server(APIErrorCode::validationFailed, message, std::nullopt, std::nullopt, 400, std::nullopt).validationCode();
    if (!code)
        return message;
    QString sentence = validationSentence(*code);
    if (takesDetail(*code)) {
        const QString more = detail(message, *code);
        if (!more.isEmpty())
            sentence += u' ' + more;
    }
    return sentence;
}

QString APIError::detail(const QString &message, ValidationCode code)
{
    const QString rest = message.trimmed().mid(wireText(code).size());
    const auto isSeparator = [](QChar c) { return c == u' ' || c == u':' || c == u'-' || c == u'.' || c == u'\n'; };
    qsizetype from = 0;
    qsizetype to = rest.size();
    while (from < to && isSeparator(rest.at(from)))
        ++from;
    while (to > from && isSeparator(rest.at(to - 1)))
        --to;
    return rest.mid(from, to - from);
}

QString APIError::format(qint64 seconds)
{
    if (seconds < 60) {
        const qint64 count = std::max<qint64>(seconds, 1);
        return count == 1 ? u"1 second"_s : QString::number(count) + u" seconds"_s;
    }
    const qint64 minutes = seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
    if (minutes <= 59)
        return minutes == 1 ? u"1 minute"_s : QString::number(minutes) + u" minutes"_s;
    // Rounded up again from the rounded-up minutes: just over an hour reads as two.
    const qint64 hours = minutes / 60 + (minutes % 60 != 0 ? 1 : 0);
    return hours == 1 ? u"1 hour"_s : QString::number(hours) + u" hours"_s;
}

QString userMessage(const std::exception &error)
{
    if (const auto *apiError = dynamic_cast<const APIError *>(&error))
        return apiError->userMessage();
    if (const auto *conflict = dynamic_cast<const RoutineConflictError *>(&error))
        return conflict->message();
    return genericSentence();
}

QString userMessage(const std::exception_ptr &error)
{
    if (!error)
        return genericSentence();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return userMessage(caught);
    } catch (...) {
    }
    return genericSentence();
}

} // namespace kov

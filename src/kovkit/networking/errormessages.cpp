// The sentences the user sees for errors, all in one place.

#include "core/plural.h"
#include "networking/apierror.h"
#include "networking/outcome.h"
#include "networking/signinmessages.h"
#include "records/routine.h"

#include <QCoreApplication>

namespace kov {

namespace {

// The most MCP tools one Kov can use; the sentence names it whatever the service's message says.
constexpr int maxMcpTools = 40;

QString genericSentence()
{
    return QCoreApplication::translate("Errors", "Something went wrong. Try again.");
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
        return QCoreApplication::translate(
            "Errors",
            "That looks like a password, token or key. A Kov never stores secrets as memory. To let a Kov use an "
            "account, connect it in Connections settings.");
    case Code::skillUnavailable:
        return QCoreApplication::translate(
            "Errors", "This skill cannot be used. It may be archived or not assigned to this Kov.");
    case Code::skillInputsInvalid:
        return QCoreApplication::translate("Errors", "Some skill inputs are missing or not valid.");
    case Code::skillMissingCapability:
        return QCoreApplication::translate(
            "Errors",
            "This Kov lacks something the skill needs. Grant it in the Kov's settings first. A skill never grants "
            "access itself.");
    case Code::modelUnavailable:
        return QCoreApplication::translate(
            "Errors",
            "That model is not available now. Choose another model, or use Automatic. The Kov keeps its history, "
            "memory and skills.");
    case Code::mcpUrlRefused:
        return QCoreApplication::translate(
            "Errors",
            "This address is not allowed. Kovs can connect only to public servers over HTTPS. Private, local and "
            "plain http addresses are refused, and custom addresses can be switched off for this account.");
    case Code::mcpUnreachable:
        return QCoreApplication::translate("Errors", "The server did not answer. Check the address, then try again.");
    case Code::mcpProtocol:
        return QCoreApplication::translate(
            "Errors", "This address is not an MCP server, or it uses a version this service does not support.");
    case Code::mcpAuthRequired:
        return QCoreApplication::translate("Errors", "The server needs a sign-in first. Connect it again and sign in.");
    case Code::mcpTooManyTools:
        return plural(
            "Errors",
            QT_TRANSLATE_N_NOOP("Errors", "A Kov can use at most %n MCP tools. Turn some off, then save again."),
            maxMcpTools);
    }
    return {};
}

} // namespace

QString signInFailureMessage(SignInFailureReason reason)
{
    switch (reason) {
    case SignInFailureReason::invalidToken:
        return QCoreApplication::translate("Errors", "The sign-in could not be verified. Try again.");
    case SignInFailureReason::wrongCode:
        return QCoreApplication::translate("Errors", "That code is not right. Check the email and try again.");
    case SignInFailureReason::flowExpired:
        return QCoreApplication::translate("Errors", "This code and link expired. Ask for a new email.");
    case SignInFailureReason::flowUsed:
        return QCoreApplication::translate("Errors", "This code and link were already used. Ask for a new email.");
    case SignInFailureReason::tooManyAttempts:
        return QCoreApplication::translate("Errors", "Too many wrong codes. Ask for a new email to try again.");
    case SignInFailureReason::identityInUse:
        return QCoreApplication::translate(
            "Errors", "That sign-in already belongs to another account, so it cannot be added here. Nothing changed.");
    case SignInFailureReason::lastMethod:
        return QCoreApplication::translate(
            "Errors", "You need at least one way to sign in. Add another method before you remove this one.");
    case SignInFailureReason::invalidCode:
        return QCoreApplication::translate(
            "Errors", "That invite code did not work. Check it for typing mistakes. A code works once, expires after a "
                      "while, and the owner can cancel it. Ask for a new code if it still fails.");
    }
    return {};
}

QString APIError::userMessage() const
{
    switch (m_kind) {
    case Kind::decoding:
    case Kind::invalidResponse:
        return QCoreApplication::translate("Errors", "The server sent an unexpected response. Try again later.");
    case Kind::network:
        if (isInsecureTransport())
            return QCoreApplication::translate(
                "Errors",
                "The app is set to reach the service without a secure connection (https), so it does not send "
                "sign-in details there. Check the service address the app is configured with.");
        if (isCutShort())
            return QCoreApplication::translate(
                "Errors", "The server's response keeps breaking off before it is complete. Try again in a moment.");
        return QCoreApplication::translate("Errors", "You appear to be offline. Check your connection and try again.");
    case Kind::server: break;
    }
    switch (m_code) {
    case APIErrorCode::unauthorized:
        if (const auto reason = signInReason())
            return signInFailureMessage(*reason);
        return QCoreApplication::translate("Errors", "Your session expired. Sign in again.");
    case APIErrorCode::forbidden:
    case APIErrorCode::notFound: return QCoreApplication::translate("Errors", "This item is not available.");
    case APIErrorCode::validationFailed: return friendlyValidation(m_text);
    case APIErrorCode::conflict: return m_text;
    case APIErrorCode::limitReached:
        if (m_retryAfter)
            return QCoreApplication::translate("Errors", "Usage limit reached. Try again in %1.")
                .arg(format(*m_retryAfter));
        return QCoreApplication::translate("Errors", "Usage limit reached. Try again later.");
    case APIErrorCode::runActive:
        return QCoreApplication::translate("Errors",
                                           "The Kov is still answering. Your message could not be queued. Try again.");
    case APIErrorCode::kovArchived:
        return QCoreApplication::translate("Errors", "This Kov is archived. Restore it to send messages.");
    case APIErrorCode::providerUnavailable:
        return QCoreApplication::translate("Errors", "The AI service is unavailable right now. Try again in a moment.");
    case APIErrorCode::internal:
    case APIErrorCode::unknown:
        return QCoreApplication::translate("Errors", "Something went wrong on the server. Try again.");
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
        return plural("Errors", QT_TRANSLATE_N_NOOP("Errors", "%n second"), QT_TRANSLATE_N_NOOP("Errors", "%n seconds"),
                      std::max<qint64>(seconds, 1));
    }
    const qint64 minutes = seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
    if (minutes <= 59)
        return plural("Errors", QT_TRANSLATE_N_NOOP("Errors", "%n minute"), QT_TRANSLATE_N_NOOP("Errors", "%n minutes"),
                      minutes);
    // Rounded up again from the rounded-up minutes: just over an hour reads as two.
    const qint64 hours = minutes / 60 + (minutes % 60 != 0 ? 1 : 0);
    return plural("Errors", QT_TRANSLATE_N_NOOP("Errors", "%n hour"), QT_TRANSLATE_N_NOOP("Errors", "%n hours"), hours);
}

QString userMessage(const std::exception &error)
{
    if (const auto *apiError = dynamic_cast<const APIError *>(&error))
        return apiError->userMessage();
    if (const auto *conflict = dynamic_cast<const RoutineConflictError *>(&error))
        return conflict->message();
    return genericSentence();
}

QString userMessage(const Failure &failure)
{
    if (failure.api)
        return failure.api->userMessage();
    return failure.otherSentence.isEmpty() ? genericSentence() : failure.otherSentence;
}

} // namespace kov

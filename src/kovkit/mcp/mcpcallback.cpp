#include "mcp/mcpcallback.h"

#include "account/signinaddress.h"
#include "networking/apierror.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

McpCallback::McpCallback(Kind kind, QString code, QString state, QString connectionId, std::optional<QString> errorCode)
    : m_kind(kind)
    , m_code(std::move(code))
    , m_state(std::move(state))
    , m_connectionId(std::move(connectionId))
    , m_errorCode(std::move(errorCode))
{}

McpCallback McpCallback::complete(QString code, QString state, QString connectionId)
{
    return McpCallback(Kind::complete, std::move(code), std::move(state), std::move(connectionId), std::nullopt);
}

McpCallback McpCallback::failed(std::optional<QString> errorCode)
{
    return McpCallback(Kind::failed, QString(), QString(), QString(), std::move(errorCode));
}

std::optional<McpCallback> McpCallback::parse(const QUrl &address, const QString &scheme,
                                              const std::optional<QString> &expectedState,
                                              const QString &expectedConnectionId)
{
    if (!SignInAddress::isOn(address, scheme, u"mcp"))
        return std::nullopt;
    const std::optional<QString> piece = SignInAddress::onlyPathPiece(address);
    if (piece == u"complete"_s) {
        const std::optional<QString> code = SignInAddress::value(address, u"code");
        const std::optional<QString> state = SignInAddress::value(address, u"state");
        const std::optional<QString> connection = SignInAddress::value(address, u"connection");
        if (!code || !state || !connection || !expectedState || *state != *expectedState ||
            *connection != expectedConnectionId)
            return std::nullopt;
        return complete(*code, *state, *connection);
    }
    if (piece == u"none"_s) {
        if (SignInAddress::value(address, u"status") != u"failed"_s)
            return std::nullopt;
        // A failure that names a connection counts only for that connection's sign-in.
        if (QUrlQuery(address).hasQueryItem(u"connection"_s) &&
            SignInAddress::value(address, u"connection") != expectedConnectionId)
            return std::nullopt;
        return failed(SignInAddress::value(address, u"error"));
    }
    return std::nullopt;
}

QString McpCallback::description() const
{
    if (m_kind == Kind::complete)
        return u"McpCallback.complete(code: [hidden], connection: %1)"_s.arg(m_connectionId);
    return u"McpCallback.failed(%1)"_s.arg(m_errorCode.value_or(u"none"_s));
}

QDebug operator<<(QDebug debug, const McpCallback &callback)
{
    const QDebugStateSaver saver(debug);
    debug.noquote() << callback.description();
    return debug;
}

QString McpCallback::failureMessage(const std::optional<QString> &errorCode, const QString &server)
{
    if (errorCode == u"access_denied"_s)
        return QCoreApplication::translate("McpCallback", "Access to %1 was not granted. You can try again.")
            .arg(server);
    if (errorCode == u"state_expired"_s || errorCode == u"state_replayed"_s)
        return QCoreApplication::translate("McpCallback", "The sign-in took too long or was already used. Try again.");
    if (errorCode == u"authorization_failed"_s || errorCode == u"exchange_failed"_s)
        return QCoreApplication::translate("McpCallback", "%1 did not accept the sign-in. Try again.").arg(server);
    if (errorCode == u"registration_failed"_s)
        return QCoreApplication::translate("McpCallback",
                                           "%1 does not let this app register for sign-in. Try again later.")
            .arg(server);
    return QCoreApplication::translate("McpCallback", "%1 could not be connected. Try again.").arg(server);
}

QString McpCallback::completeFailureMessage(const APIError &error, const QString &server)
{
    if (error.kind() == APIError::Kind::server) {
        const QString message = error.messageText();
        if (error.code() == APIErrorCode::validationFailed) {
            if (message.startsWith(u"state_expired"_s) || message.startsWith(u"state_replayed"_s))
                return QCoreApplication::translate("McpCallback",
                                                   "The sign-in took too long or was already used. Try again.");
            if (message.startsWith(u"exchange_failed"_s))
                return QCoreApplication::translate("McpCallback", "%1 did not accept the sign-in. Try again.")
                    .arg(server);
            if (!error.validationCode())
                return QCoreApplication::translate("McpCallback", "The sign-in could not be completed. Try again.");
        }
        if (error.code() == APIErrorCode::notFound)
            return QCoreApplication::translate(
                "McpCallback", "This sign-in does not belong to your account, or it already ended. Start again.");
    }
    return error.userMessage();
}

} // namespace kov

#include "connections/connectioncallback.h"

#include "account/signinaddress.h"
#include "networking/apierror.h"

#include <QCoreApplication>
#include <QDebug>
#include <QUrlQuery>

#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString tookTooLong()
{
    return QCoreApplication::translate("ConnectionCallback",
                                       "The sign-in took too long or was already used. Try again.");
}

} // namespace

ConnectionCallback::ConnectionCallback(Kind kind, QString code, QString state, std::optional<QString> errorCode)
    : m_kind(kind)
    , m_code(std::move(code))
    , m_state(std::move(state))
    , m_errorCode(std::move(errorCode))
{}

ConnectionCallback ConnectionCallback::complete(QString code, QString state)
{
    return ConnectionCallback(Kind::complete, std::move(code), std::move(state), std::nullopt);
}

ConnectionCallback ConnectionCallback::failed(std::optional<QString> errorCode)
{
    return ConnectionCallback(Kind::failed, QString(), QString(), std::move(errorCode));
}

std::optional<ConnectionCallback> ConnectionCallback::parse(const QUrl &address, const QString &scheme,
                                                            const std::optional<QString> &expectedState)
{
    if (!SignInAddress::isOn(address, scheme, u"connections"))
        return std::nullopt;
    const std::optional<QString> piece = SignInAddress::onlyPathPiece(address);
    if (piece == u"complete"_s) {
        const std::optional<QString> code = SignInAddress::value(address, u"code");
        const std::optional<QString> state = SignInAddress::value(address, u"state");
        if (!code || !state || !expectedState || *state != *expectedState)
            return std::nullopt;
        return complete(*code, *state);
    }
    if (piece == u"none"_s) {
        if (SignInAddress::value(address, u"status") != u"failed"_s)
            return std::nullopt;
        // A failure that names a sign-in counts only for this one: another page cannot end it.
        if (QUrlQuery(address).hasQueryItem(u"state"_s) &&
            (!expectedState || SignInAddress::value(address, u"state") != *expectedState))
            return std::nullopt;
        return failed(SignInAddress::value(address, u"error"));
    }
    return std::nullopt;
}

QString ConnectionCallback::description() const
{
    if (m_kind == Kind::complete)
        return u"ConnectionCallback.complete(code: [hidden])"_s;
    return u"ConnectionCallback.failed(%1)"_s.arg(m_errorCode.value_or(u"none"_s));
}

QDebug operator<<(QDebug debug, const ConnectionCallback &callback)
{
    const QDebugStateSaver saver(debug);
    debug.noquote() << callback.description();
    return debug;
}

QString ConnectionCallback::failureMessage(const std::optional<QString> &errorCode)
{
    if (errorCode == u"access_denied"_s)
        return QCoreApplication::translate("ConnectionCallback", "GitHub access was not granted. You can try again.");
    if (errorCode == u"state_expired"_s || errorCode == u"state_replayed"_s)
        return tookTooLong();
    if (errorCode == u"authorization_failed"_s)
        return QCoreApplication::translate("ConnectionCallback", "GitHub did not authorize the sign-in. Try again.");
    return QCoreApplication::translate("ConnectionCallback", "GitHub could not be connected. Try again.");
}

QString ConnectionCallback::completeFailureMessage(const APIError &error)
{
    if (error.kind() == APIError::Kind::server) {
        const QString message = error.messageText();
        if (error.code() == APIErrorCode::validationFailed) {
            if (message.startsWith(u"state_expired"_s) || message.startsWith(u"state_replayed"_s))
                return tookTooLong();
            if (message.startsWith(u"exchange_failed"_s))
                return QCoreApplication::translate("ConnectionCallback",
                                                   "GitHub did not accept the sign-in. Try again.");
            return QCoreApplication::translate("ConnectionCallback", "The sign-in could not be completed. Try again.");
        }
        if (error.code() == APIErrorCode::notFound)
            return QCoreApplication::translate(
                "ConnectionCallback",
                "This sign-in does not belong to your account, or it already ended. Start again.");
    }
    return error.userMessage();
}

} // namespace kov

#include "networking/apierror.h"

#include <QCoreApplication>

#include <limits>

using namespace Qt::StringLiterals;

namespace kov {

APIError::APIError(Kind kind)
    : m_kind(kind)
{}

APIError APIError::server(APIErrorCode code, QString message, std::optional<qint64> retryAfter,
                          std::optional<QString> requestId, int status, std::optional<QString> reason)
{
    APIError error(Kind::server);
    error.m_code = code;
    error.m_text = std::move(message);
    error.m_retryAfter = retryAfter;
    error.m_requestId = std::move(requestId);
    error.m_status = status;
    error.m_reason = std::move(reason);
    error.updateWhat();
    return error;
}

APIError APIError::network(QString description)
{
    APIError error(Kind::network);
    error.m_text = std::move(description);
    error.updateWhat();
    return error;
}

namespace {
const QString insecureTransportDescription = QStringLiteral("The sign-in token is sent only over https.");
}

APIError APIError::insecureTransport()
{
    return network(insecureTransportDescription);
}

bool APIError::isInsecureTransport() const
{
    return m_kind == Kind::network && m_text == insecureTransportDescription;
}

namespace {
const QString cutShortDescription = QStringLiteral("Every answer broke off before its whole body arrived.");
}

APIError APIError::cutShort()
{
    return network(cutShortDescription);
}

bool APIError::isCutShort() const
{
    return m_kind == Kind::network && m_text == cutShortDescription;
}

APIError APIError::decoding(QString description)
{
    APIError error(Kind::decoding);
    error.m_text = std::move(description);
    error.updateWhat();
    return error;
}

APIError APIError::invalidResponse()
{
    APIError error(Kind::invalidResponse);
    error.updateWhat();
    return error;
}

void APIError::updateWhat()
{
    QString text;
    switch (m_kind) {
    case Kind::server:
        text = u"Server error %1 (%2): %3"_s.arg(QString::number(m_status), wireText(m_code), m_text);
        break;
    case Kind::network: text = u"Network error: "_s + m_text; break;
    case Kind::decoding: text = u"Decoding error: "_s + m_text; break;
    case Kind::invalidResponse: text = u"Invalid response"_s; break;
    }
    m_what = text.toUtf8();
}

bool operator==(const APIError &a, const APIError &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case APIError::Kind::server:
        return a.m_code == b.m_code && a.m_text == b.m_text && a.m_retryAfter == b.m_retryAfter &&
               a.m_requestId == b.m_requestId && a.m_status == b.m_status && a.m_reason == b.m_reason;
    case APIError::Kind::network:
    case APIError::Kind::decoding: return a.m_text == b.m_text;
    case APIError::Kind::invalidResponse: return true;
    }
    return false;
}

std::optional<APIErrorCode> APIError::code() const
{
    return m_kind == Kind::server ? std::optional(m_code) : std::nullopt;
}

std::optional<int> APIError::status() const
{
    return m_kind == Kind::server ? std::optional(m_status) : std::nullopt;
}

QString APIError::messageText() const
{
    return m_kind == Kind::server ? m_text : QString();
}

std::optional<qint64> APIError::retryAfter() const
{
    return m_kind == Kind::server ? m_retryAfter : std::nullopt;
}

std::optional<QString> APIError::requestId() const
{
    return m_kind == Kind::server ? m_requestId : std::nullopt;
}

std::optional<QString> APIError::reason() const
{
    return m_kind == Kind::server ? m_reason : std::nullopt;
}

QString APIError::description() const
{
    return m_kind == Kind::network || m_kind == Kind::decoding ? m_text : QString();
}

bool APIError::isUnauthorized() const
{
    return m_kind == Kind::server && m_code == APIErrorCode::unauthorized;
}

bool APIError::isSessionExpiry() const
{
    return isUnauthorized() && !signInReason();
}

std::optional<SignInFailureReason> APIError::signInReason() const
{
    if (m_kind != Kind::server || !m_reason)
        return std::nullopt;
    return signInFailureReason(*m_reason);
}

bool APIError::isQueueFull() const
{
    return m_kind == Kind::server && m_code == APIErrorCode::limitReached && m_status == 409;
}

std::optional<APIError::ValidationCode> APIError::validationCode() const
{
    if (m_kind != Kind::server || m_code != APIErrorCode::validationFailed)
        return std::nullopt;
    const QString trimmed = m_text.trimmed();
    for (const auto &c : EnumTraits<ValidationCode>::cases)
        if (trimmed.startsWith(QLatin1String(c.text.data(), qsizetype(c.text.size()))))
            return c.value;
    return std::nullopt;
}

APIErrorCode APIError::fromStatus(int status)
{
    switch (status) {
    case 400:
    case 422: return APIErrorCode::validationFailed;
    case 401: return APIErrorCode::unauthorized;
    case 403: return APIErrorCode::forbidden;
    case 404: return APIErrorCode::notFound;
    case 409: return APIErrorCode::conflict;
    case 429: return APIErrorCode::limitReached;
    case 502:
    case 503:
    case 504: return APIErrorCode::providerUnavailable;
    default: return APIErrorCode::internal;
    }
}

std::optional<qint64> retryAfterHeader(const HTTPHeaders &headers)
{
    const std::optional<QByteArray> value = headerValue(headers, "Retry-After");
    if (!value || value->isEmpty())
        return std::nullopt;
    const qsizetype digitsFrom = (value->front() == '+' || value->front() == '-') ? 1 : 0;
    if (value->size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < value->size(); ++i)
        if (value->at(i) < '0' || value->at(i) > '9')
            return std::nullopt;
    // Only a sign and digits are left, so the one way to fail is leaving the 64-bit range.
    const bool negative = value->front() == '-';
    qint64 result = 0;
    for (qsizetype i = digitsFrom; i < value->size(); ++i) {
        const int digit = value->at(i) - '0';
        if (negative) {
            if (result < (std::numeric_limits<qint64>::min() + digit) / 10)
                return std::nullopt;
            result = result * 10 - digit;
        } else {
            if (result > (std::numeric_limits<qint64>::max() - digit) / 10)
                return std::nullopt;
            result = result * 10 + digit;
        }
    }
    return result;
}

APIError mapError(const QByteArray &body, int status, const HTTPHeaders &headers)
{
    ErrorEnvelope envelope;
    try {
        envelope = Coding::decodeBytes<ErrorEnvelope>(body);
    } catch (const DecodingError &) {
        // An answer without our error body (a proxy's HTML page, an empty body): say what the status says.
        return APIError::server(APIError::fromStatus(status),
                                QCoreApplication::translate("Errors", "Request failed (HTTP %1).").arg(status),
                                std::nullopt, std::nullopt, status, std::nullopt);
    }
    const ErrorEnvelope::Body &error = envelope.error;
    return APIError::server(
        error.code, error.message.value_or(QCoreApplication::translate("Errors", "Request failed.")),
        error.retryAfter ? error.retryAfter : retryAfterHeader(headers), error.requestId, status, error.reason);
}

template <>
struct Fields<ErrorEnvelope::Body>
{
    static constexpr auto list = std::tuple{
        required("code", &ErrorEnvelope::Body::code),
        optional("message", &ErrorEnvelope::Body::message),
        optional("retryAfter", &ErrorEnvelope::Body::retryAfter),
        optional("requestId", &ErrorEnvelope::Body::requestId),
        optional("reason", &ErrorEnvelope::Body::reason),
    };
};
KOV_DEFINE_RECORD(ErrorEnvelope::Body);

template <>
struct Fields<ErrorEnvelope>
{
    static constexpr auto list = std::tuple{required("error", &ErrorEnvelope::error)};
};
KOV_DEFINE_RECORD(ErrorEnvelope);

} // namespace kov

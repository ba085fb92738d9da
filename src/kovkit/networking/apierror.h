#pragma once

#include "core/coding.h"
#include "networking/http.h"
#include "records/signinfailurereason.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace kov {

// The service's error codes.
enum class APIErrorCode {
    unauthorized,
    forbidden,
    notFound,
    validationFailed,
    conflict,
    limitReached,
    runActive,
    kovArchived,
    providerUnavailable,
    internal,
    unknown,
};
template <>
struct EnumTraits<APIErrorCode>
{
    static constexpr std::array cases{
        WireCase{APIErrorCode::unauthorized, "unauthorized"},
        WireCase{APIErrorCode::forbidden, "forbidden"},
        WireCase{APIErrorCode::notFound, "not_found"},
        WireCase{APIErrorCode::validationFailed, "validation_failed"},
        WireCase{APIErrorCode::conflict, "conflict"},
        WireCase{APIErrorCode::limitReached, "limit_reached"},
        WireCase{APIErrorCode::runActive, "run_active"},
        WireCase{APIErrorCode::kovArchived, "kov_archived"},
        WireCase{APIErrorCode::providerUnavailable, "provider_unavailable"},
        WireCase{APIErrorCode::internal, "internal"},
        WireCase{APIErrorCode::unknown, "unknown"},
    };
    static constexpr APIErrorCode fallback = APIErrorCode::unknown;
};

// How every failed service call reaches the models (a cancelled call throws CancelledError instead):
// - server: the service answered outside 200 to 299 (code, message, retry delay, request id, status, reason);
// - network: the send failed and no retry was left (a description for diagnostics);
// - decoding: a 2xx answer did not decode into the expected record (the decoder's description);
// - invalidResponse: the answer was no HTTP answer, or no request could be formed.
class APIError : public std::exception
{
public:
    enum class Kind { server, network, decoding, invalidResponse };

    // The finer codes the service puts at the front of a validation message, in the order they are tried.
    enum class ValidationCode {
        secretRejected,
        skillUnavailable,
        skillInputsInvalid,
        skillMissingCapability,
        modelUnavailable,
        mcpUrlRefused,
        mcpUnreachable,
        mcpProtocol,
        mcpAuthRequired,
        mcpTooManyTools,
    };

    static APIError server(APIErrorCode code, QString message, std::optional<qint64> retryAfter,
                           std::optional<QString> requestId, int status, std::optional<QString> reason);
    static APIError network(QString description);
    static APIError decoding(QString description);
    static APIError invalidResponse();
    // The configured service address is neither https nor http to this computer, so the session's token
    // was not sent there; nothing was sent. A network error with a sentence of its own.
    static APIError insecureTransport();
    // Every answer broke off after its head: the service is reached, its answers do not arrive whole. A
    // network error with a sentence of its own.
    static APIError cutShort();

    Kind kind() const { return m_kind; }

    std::optional<APIErrorCode> code() const;
    std::optional<int> status() const;
    QString messageText() const; // the server's message; empty for the other kinds
    std::optional<qint64> retryAfter() const;
    std::optional<QString> requestId() const;
    std::optional<QString> reason() const;
    QString description() const; // the text of a network or decoding error; empty otherwise

    bool isNetwork() const { return m_kind == Kind::network; }
    bool isInsecureTransport() const;
    bool isCutShort() const;
    bool isUnauthorized() const;
    // An unauthorized answer that is no failed sign-in step: the session is over.
    bool isSessionExpiry() const;
    std::optional<SignInFailureReason> signInReason() const;
    // The service refused a message because the Kov's queue is full.
    bool isQueueFull() const;
    std::optional<ValidationCode> validationCode() const;
    bool isSecretRejected() const { return validationCode() == ValidationCode::secretRejected; }
    bool isModelUnavailable() const { return validationCode() == ValidationCode::modelUnavailable; }

    // The sentence for the user.
    QString userMessage() const;

    static APIErrorCode fromStatus(int status);
    // The sentence for the message of a validation failure.
    static QString friendlyValidation(const QString &message);
    // The detail after the validation code at the start of `message`.
    static QString detail(const QString &message, ValidationCode code);
    // A wait in whole seconds as words: "2 minutes", "1 hour".
    static QString format(qint64 seconds);

    const char *what() const noexcept override { return m_what.constData(); }

    friend bool operator==(const APIError &a, const APIError &b);

private:
    explicit APIError(Kind kind);
    void updateWhat();

    Kind m_kind;
    APIErrorCode m_code = APIErrorCode::unknown;
    QString m_text; // the server's message, or the description of a network or decoding error
    std::optional<qint64> m_retryAfter;
    std::optional<QString> m_requestId;
    int m_status = 0;
    std::optional<QString> m_reason;
    QByteArray m_what;
};

template <>
struct EnumTraits<APIError::ValidationCode>
{
    using Code = APIError::ValidationCode;
    static constexpr std::array cases{
        WireCase{Code::secretRejected, "secret_rejected"},
        WireCase{Code::skillUnavailable, "skill_unavailable"},
        WireCase{Code::skillInputsInvalid, "skill_inputs_invalid"},
        WireCase{Code::skillMissingCapability, "skill_missing_capability"},
        WireCase{Code::modelUnavailable, "model_unavailable"},
        WireCase{Code::mcpUrlRefused, "mcp_url_refused"},
        WireCase{Code::mcpUnreachable, "mcp_unreachable"},
        WireCase{Code::mcpProtocol, "mcp_protocol"},
        WireCase{Code::mcpAuthRequired, "mcp_auth_required"},
        WireCase{Code::mcpTooManyTools, "mcp_too_many_tools"},
    };
};

// The service's error body: {"error": {"code": …, "message": …, "retryAfter": …, "requestId": …, "reason": …}}.
struct ErrorEnvelope
{
    struct Body
    {
        APIErrorCode code = APIErrorCode::unknown;
        std::optional<QString> message;
        std::optional<qint64> retryAfter;
        std::optional<QString> requestId;
        std::optional<QString> reason;
        friend bool operator==(const Body &, const Body &) = default;
    };
    Body error;
    friend bool operator==(const ErrorEnvelope &, const ErrorEnvelope &) = default;
};
KOV_DECLARE_RECORD(ErrorEnvelope::Body);
KOV_DECLARE_RECORD(ErrorEnvelope);

// The error of a non-2xx answer, from its body bytes, status and headers. Never fails.
APIError mapError(const QByteArray &body, int status, const HTTPHeaders &headers);

// The "Retry-After" header read as whole seconds ("+5", "-5" and "0" included); nothing when it is absent,
// empty, an HTTP date or anything but an optional sign and digits within 64 bits.
std::optional<qint64> retryAfterHeader(const HTTPHeaders &headers);

struct Failure;

// The one sentence for any error: an APIError's own, a routine conflict's message, else a generic one. An error
// is worded where it is caught; later, its failure (networking/outcome.h) carries the words.
QString userMessage(const std::exception &error);
QString userMessage(const Failure &failure);

} // namespace kov

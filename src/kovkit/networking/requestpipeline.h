#pragma once

#include "core/async.h"
#include "core/coding.h"
#include "networking/apierror.h"
#include "networking/httptransport.h"
#include "networking/signeddownload.h"

#include <QCoro/QCoroFuture>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace kov {

// One item of a request's query, sent in list order. An item without a value is sent as its name alone.
struct QueryItem
{
    QString name;
    std::optional<QString> value;
    friend bool operator==(const QueryItem &, const QueryItem &) = default;
};

// An id from the service made into exactly one path segment: everything but letters, digits and "-._~" is
// percent-encoded, so "a/b" stays one segment and "../me" cannot reach another endpoint.
QString pathSegment(const QString &id);

// Whether text can go out as a header value as it is: printable ASCII only, so a line break cannot add
// headers of its own and the trip to Latin-1 leaves it unchanged. An empty value passes.
bool isHeaderValue(const QString &text);

// "No body" for request<T>().
struct NoBody
{};

// One call of the service as the endpoints describe it; the client builds the HTTP request from it anew
// for every attempt.
struct APIRequest
{
    QString method;                 // "GET", "POST", "PUT", "PATCH", "DELETE"
    QString path;                   // under the "v1" root, beginning with "/"; ids inserted with pathSegment()
    QList<QueryItem> query;         // in order; empty: no "?" at all
    std::optional<QByteArray> body; // encoded once by the caller and sent unchanged on every attempt
    QByteArray contentType = "application/json"; // sent with a body only
    HTTPHeaders extraHeaders;
    bool authenticated = true;
    bool retry = true;
};

// The last answer of a call, whatever its status, and whether an earlier attempt failed in transit (and so
// may have reached the service all the same).
struct APIAnswer
{
    HTTPResponse response;
    bool afterLostAttempt = false;
};

// The one road to the service's JSON interface. Every call:
// - goes to <baseURL>/v1<path>?<query>, with "Accept: application/json" and, with a body,
//   "Content-Type"; the body is encoded once, so every attempt sends the same bytes (and operation id);
// - asks the token provider before every attempt when authenticated, and sends "Authorization: Bearer …"
//   only over https or over http to a loopback host; to any other address the call fails before sending;
// - gives up an attempt after 60 seconds without a byte moving either way (a network error, never a
//   cancel); a slow transfer that keeps moving is never cut off;
// - when retried, repeats on 502, 503, 504 and on transport failures (an answer broken off after its head
//   among them), up to maxAttempts sends, waiting retryDelay(attempt) in between; when every send got an
//   answer that broke off, the call fails with APIError::cutShort() rather than a plain network error;
// - ends with the typed answer, an APIError, CancelledError when `cancel` was cancelled, or the encoder's
//   error when the body cannot be encoded (nothing sent).
// The client keeps no state between calls; it must outlive the calls it runs.
class RequestPipeline
{
public:
    using TokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;
    // Waits after the failed attempt `attempt` (counted from 1). Cannot fail; a cancel ends it early.
    using RetryDelay = std::function<QCoro::Task<>(int attempt, CancelToken cancel)>;

    static constexpr std::chrono::milliseconds requestTimeout{60'000};

    // An empty retryDelay means the standard delay over the real clock; maxAttempts below 1 counts as 1.
    RequestPipeline(QUrl baseURL, std::shared_ptr<HTTPTransport> transport, TokenProvider tokenProvider,
                    int maxAttempts = 3, RetryDelay retryDelay = {});

    // 300 ms × 2^min(attempt, 4): 600 ms after attempt 1, then 1.2 s, 2.4 s, 4.8 s; nothing for a
    // negative attempt. A cancel ends the wait early and quietly: the next send then reports the cancel.
    static std::chrono::milliseconds standardRetryWait(int attempt);
    static RetryDelay standardRetryDelay(Sleep sleep);

    // The typed request of the endpoints: sends, then decodes a 2xx answer as T (a body that does not
    // decode fails with APIError::decoding, not retried); any other final status fails with mapError().
    template <class T, class Body = NoBody>
    QCoro::Task<T> request(QString method, QString path, QList<QueryItem> query = {}, Body body = {},
                           bool authenticated = true, bool retry = true, CancelToken cancel = {}) const;

    // A request whose answer carries nothing to read: ends at a 2xx answer; any other final status fails
    // with mapError(). A DELETE that answers 404 after an attempt was lost in transit counts as done: the
    // lost attempt most likely deleted it.
    QCoro::Task<> requestNoContent(APIRequest request, CancelToken cancel = {}) const;

    // The attempts of one call and its last answer, whatever the status; for endpoints with their own
    // reading of an answer (a conflict, say). Fails as request() does for everything but the status.
    QCoro::Task<APIAnswer> exchange(APIRequest request, CancelToken cancel = {}) const;

    // The bytes behind a signed download address from the service, relative ones resolved against the
    // base address (not under "v1"). Only https addresses and http ones to a loopback host are fetched; no
    // "Accept", no "Authorization", and the token provider is not asked. Retries as a retried request does;
    // a status outside 2xx fails with mapError(); any other address fails with APIError::invalidResponse()
    // unsent.
    QCoro::Task<QByteArray> fetchSigned(QString url, CancelToken cancel = {}) const;
    // The same fetch with the body written to `destination` (open for writing; the caller keeps it alive until
    // the call ends) as it arrives, hashed on the way. More than `byteLimit` bytes, or a write the file refuses,
    // stops the load at once (the result says which); every retried attempt starts the file afresh.
    QCoro::Task<SignedDownload> streamSigned(QString url, QFileDevice *destination, qint64 byteLimit,
                                             CancelToken cancel = {}) const;

    static APIError mapError(const QByteArray &body, int status, const HTTPHeaders &headers);

    // Decodes T from a 2xx body; any failure becomes APIError::decoding with the decoder's description.
    template <class T>
    static T decode(const QByteArray &bytes);

    // Answers from this size on are decoded by request() on a worker thread: at megabytes (a long
    // conversation's snapshot) the decoding would stall the window, below it the trip costs more than it saves.
    static constexpr qsizetype decodedAsideBytes = 64 * 1024;

    int maxAttempts() const { return m_maxAttempts; }

private:
    // What a load that the transport reports as cancelled (not by our token) means: the end of the call, or
    // (for signed downloads) one more failure to retry.
    enum class CancelledLoad { endsCall, isFailure };

    std::optional<QUrl> requestURL(const QString &path, const QList<QueryItem> &query) const;
    std::optional<QUrl> signedURL(const QString &address) const;
    // Runs `work` on a worker thread.
    static QFuture<void> runAside(std::function<void()> work);
    // `beforeAttempt`, when given, runs before every attempt is sent.
    QCoro::Task<APIAnswer> send(HTTPRequest request, bool authenticated, int attempts, CancelledLoad cancelledLoad,
                                CancelToken cancel, std::function<void()> beforeAttempt = {}) const;

    QUrl m_baseURL;
    std::shared_ptr<HTTPTransport> m_transport;
    TokenProvider m_tokenProvider;
    int m_maxAttempts = 1;
    RetryDelay m_retryDelay;
};

template <class T>
T RequestPipeline::decode(const QByteArray &bytes)
{
    try {
        return Coding::decodeBytes<T>(bytes);
    } catch (const DecodingError &error) {
        throw APIError::decoding(QString::fromUtf8(error.what()));
    }
}

template <class T, class Body>
QCoro::Task<T> RequestPipeline::request(QString method, QString path, QList<QueryItem> query, Body body,
                                        bool authenticated, bool retry, CancelToken cancel) const
{
    APIRequest call;
    call.method = std::move(method);
    call.path = std::move(path);
    call.query = std::move(query);
    if constexpr (!std::is_same_v<Body, NoBody>)
        call.body = Coding::encodeBytes(body);
    call.authenticated = authenticated;
    call.retry = retry;
    const APIAnswer answer = co_await exchange(std::move(call), cancel);
    if (!answer.response.isSuccess())
        throw mapError(answer.response.body, answer.response.status, answer.response.headers);
    if (answer.response.body.size() < decodedAsideBytes)
        co_return decode<T>(answer.response.body);
    // A future carries only QException's kind of error: the decoder's own is kept beside the value.
    struct Decoded
    {
        std::optional<T> value;
        std::optional<APIError> failure;
    };
    const auto decoded = std::make_shared<Decoded>();
    QFuture<void> decoding = runAside([decoded, body = answer.response.body] {
        try {
            decoded->value.emplace(decode<T>(body));
        } catch (const APIError &error) {
            decoded->failure = error;
        }
    });
    co_await decoding;
    cancel.throwIfCancelled();
    if (decoded->failure)
        throw *decoded->failure;
    co_return std::move(*decoded->value);
}

} // namespace kov

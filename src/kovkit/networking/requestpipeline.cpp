#include "networking/requestpipeline.h"

#include "core/logging.h"

#include <QHostAddress>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

bool isRetriedStatus(int status)
{
    return status == 502 || status == 503 || status == 504;
}

// Where nobody on the way can read what travels: over https, or to this machine. The bearer token goes
// nowhere else, and signed downloads are fetched nowhere else.
bool isPrivateRoute(const QUrl &url)
{
    if (url.scheme() == u"https"_s)
        return true;
    if (url.scheme() != u"http"_s)
        return false;
    const QString host = url.host();
    return host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// Names and values encoded by hand: QUrlQuery would leave "%2F" as it is and send "+" raw, which the
// service reads as a space.
QString encodeQuery(const QList<QueryItem> &items)
{
    QByteArray query;
    for (const QueryItem &item : items) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(item.name);
        if (item.value)
            query += '=' + QUrl::toPercentEncoding(*item.value);
    }
    return QString::fromLatin1(query);
}

QCoro::Task<> waitStandardDelay(Sleep sleep, int attempt, CancelToken cancel)
{
    try {
        co_await sleep(RequestPipeline::standardRetryWait(attempt), std::move(cancel));
    } catch (const CancelledError &) {
        // Quietly: the next send sees the cancel and ends the call.
    }
}

} // namespace

QString pathSegment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool isHeaderValue(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

RequestPipeline::RequestPipeline(QUrl baseURL, std::shared_ptr<HTTPTransport> transport, TokenProvider tokenProvider,
                                 int maxAttempts, RetryDelay retryDelay)
    : m_baseURL(std::move(baseURL))
    , m_transport(std::move(transport))
    , m_tokenProvider(std::move(tokenProvider))
    , m_maxAttempts(std::max(maxAttempts, 1))
    , m_retryDelay(retryDelay ? std::move(retryDelay) : standardRetryDelay(realSleep()))
{}

std::chrono::milliseconds RequestPipeline::standardRetryWait(int attempt)
{
    if (attempt < 0)
        return std::chrono::milliseconds::zero();
    return std::chrono::milliseconds(300 << std::min(attempt, 4));
}

RequestPipeline::RetryDelay RequestPipeline::standardRetryDelay(Sleep sleep)
{
    return [sleep = std::move(sleep)](int attempt, CancelToken cancel) {
        return waitStandardDelay(sleep, attempt, std::move(cancel));
    };
}

APIError RequestPipeline::mapError(const QByteArray &body, int status, const HTTPHeaders &headers)
{
    return kov::mapError(body, status, headers);
}

QFuture<void> RequestPipeline::runAside(std::function<void()> work)
{
    return QtConcurrent::run(std::move(work));
}

std::optional<QUrl> RequestPipeline::requestURL(const QString &path, const QList<QueryItem> &query) const
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    const QString rooted = u"v1"_s + path;
    // An empty id, "." or ".." (QUrl decodes "%2E") would name another resource than the one meant.
    for (const QString &segment : rooted.split(u'/')) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded.isEmpty() || decoded == u"."_s || decoded == u".."_s)
            return std::nullopt;
    }
    QUrl url = m_baseURL;
    QString basePath = url.path(QUrl::FullyEncoded);
    if (!basePath.endsWith(u'/'))
        basePath += u'/';
    url.setPath(basePath + rooted, QUrl::TolerantMode);
    url.setQuery(query.isEmpty() ? QString() : encodeQuery(query), QUrl::TolerantMode);
    url.setFragment(QString());
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s))
        return std::nullopt;
    return url;
}

QCoro::Task<APIAnswer> RequestPipeline::exchange(APIRequest call, CancelToken cancel) const
{
    const std::optional<QUrl> url = requestURL(call.path, call.query);
    if (!url)
        throw APIError::invalidResponse();
    HTTPRequest request;
    request.url = *url;
    request.method = call.method.toLatin1();
    request.headers.emplaceBack("Accept", "application/json");
    if (call.body) {
        request.body = std::move(call.body);
        request.headers.emplaceBack("Content-Type", call.contentType);
    }
    request.headers += call.extraHeaders;
    request.timeout = requestTimeout;
    co_return co_await send(std::move(request), call.authenticated, call.retry ? m_maxAttempts : 1,
                            CancelledLoad::endsCall, std::move(cancel));
}

QCoro::Task<> RequestPipeline::requestNoContent(APIRequest call, CancelToken cancel) const
{
    const bool isDelete = call.method == u"DELETE"_s;
    const APIAnswer answer = co_await exchange(std::move(call), std::move(cancel));
    if (answer.response.isSuccess())
        co_return;
    if (isDelete && answer.response.status == 404 && answer.afterLostAttempt)
        co_return;
    throw mapError(answer.response.body, answer.response.status, answer.response.headers);
}

std::optional<QUrl> RequestPipeline::signedURL(const QString &address) const
{
    const QUrl given(address, QUrl::StrictMode);
    if (address.trimmed().isEmpty() || !given.isValid())
        return std::nullopt;
    // A signed address may point anywhere; fetch it only over https or from this machine (never a file,
    // never in the clear across a network).
    const QUrl url = m_baseURL.resolved(given);
    if (!isPrivateRoute(url) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QCoro::Task<QByteArray> RequestPipeline::fetchSigned(QString address, CancelToken cancel) const
{
    const std::optional<QUrl> url = signedURL(address);
    if (!url)
        throw APIError::invalidResponse();

    HTTPRequest request;
    request.url = *url;
    request.timeout = requestTimeout;
    const APIAnswer answer =
        co_await send(std::move(request), false, m_maxAttempts, CancelledLoad::isFailure, std::move(cancel));
    if (!answer.response.isSuccess())
        throw mapError(answer.response.body, answer.response.status, answer.response.headers);
    co_return answer.response.body;
}

QCoro::Task<SignedDownload> RequestPipeline::streamSigned(QString address, QFileDevice *destination, qint64 byteLimit,
                                                          CancelToken cancel) const
{
    const std::optional<QUrl> url = signedURL(address);
    if (!url || !destination)
        throw APIError::invalidResponse();

    DownloadWriter writer(destination, byteLimit);
    HTTPRequest request;
    request.url = *url;
    request.timeout = requestTimeout;
    request.bodySink = [&writer](QByteArrayView chunk) { return writer.take(chunk); };
    const APIAnswer answer = co_await send(std::move(request), false, m_maxAttempts, CancelledLoad::isFailure,
                                           std::move(cancel), [&writer] { writer.restart(); });
    if (!answer.response.isSuccess())
        throw mapError(answer.response.body, answer.response.status, answer.response.headers);
    // A transport that does not stream hands the body over whole.
    if (!answer.response.body.isEmpty())
        writer.take(answer.response.body);
    co_return writer.result();
}

QCoro::Task<APIAnswer> RequestPipeline::send(HTTPRequest base, bool authenticated, int attempts,
                                             CancelledLoad cancelledLoad, CancelToken cancel,
                                             std::function<void()> beforeAttempt) const
{
    bool afterLostAttempt = false;
    // Every attempt without an answer got one that broke off: the service answers, the way back fails.
    bool everyLossCut = true;
    for (int attempt = 1;; ++attempt) {
        cancel.throwIfCancelled();
        if (beforeAttempt)
            beforeAttempt();
        HTTPRequest request = base;
        if (authenticated && m_tokenProvider) {
            // Asked on every attempt, so that a refreshed token serves the next one.
            const std::optional<QString> token = co_await m_tokenProvider();
            if (token) {
                if (!isPrivateRoute(request.url))
                    throw APIError::insecureTransport();
                request.headers.emplaceBack("Authorization", "Bearer " + token->toUtf8());
            }
        }

        std::optional<HTTPResponse> response;
        QString failure;
        bool cut = false;
        try {
            response = co_await m_transport->send(std::move(request), cancel);
        } catch (const CancelledError &) {
            throw;
        } catch (const APIError &) {
            throw; // no HTTP answer: not retried
        } catch (const TransportError &error) {
            if (error.kind() == TransportError::Kind::cancelled && cancelledLoad == CancelledLoad::endsCall)
                throw CancelledError();
            failure = error.description();
            cut = error.kind() == TransportError::Kind::cutShort;
        } catch (...) {
        }

        if (!response) {
            everyLossCut = everyLossCut && cut;
            if (attempt >= attempts) {
                if (everyLossCut)
                    throw APIError::cutShort();
                throw APIError::network(failure.isEmpty() ? u"Network error"_s : failure);
            }
            afterLostAttempt = true;
            qCDebug(logNetworking, "A request to %s is tried again after attempt %d of %d got no answer: %s",
                    qUtf8Printable(forLog(base.url.toString())), attempt, attempts, qUtf8Printable(forLog(failure)));
        } else if (response->isSuccess() || attempt >= attempts || !isRetriedStatus(response->status)) {
            co_return APIAnswer{std::move(*response), afterLostAttempt};
        } else {
            qCDebug(logNetworking, "A request to %s is tried again after attempt %d of %d got status %d",
                    qUtf8Printable(forLog(base.url.toString())), attempt, attempts, response->status);
        }
        co_await m_retryDelay(attempt, cancel);
    }
}

} // namespace kov

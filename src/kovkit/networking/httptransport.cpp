#include "networking/httptransport.h"

#include "networking/apierror.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

TransportError cutShort()
{
    return TransportError(TransportError::Kind::failed, u"The connection closed before the whole answer arrived."_s);
}

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// What happened to one exchange besides its reply.
struct Exchange
{
    bool timedOut = false;
    bool ended = false;
    std::optional<HTTPResponse> refusedRedirect;
    // The body sink asked to stop; the reply was aborted for it.
    bool sinkStopped = false;
    // The idle wait under way; cancelled when bytes move (to start a new one) or when the exchange ends.
    CancelSource idleWait;
    qint64 bytesSent = 0;
    // Body bytes handed to the request's sink.
    qint64 bytesSunk = 0;

    void noteUpload(qint64 sent)
    {
        if (sent <= bytesSent)
            return;
        bytesSent = sent;
        idleWait.cancel();
    }
};

bool isWebScheme(const QUrl &url)
{
    return url.scheme() == u"https"_s || url.scheme() == u"http"_s;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &url) { return url.scheme() == u"https"_s ? 443 : 80; };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

bool mayFollow(const QUrl &from, const QUrl &to, bool carriesCredentials)
{
    if (!isWebScheme(to) || to.host().isEmpty())
        return false;
    if (from.scheme() == u"https"_s && to.scheme() != u"https"_s)
        return false;
    return !carriesCredentials || sameOrigin(from, to);
}

// Errors below HTTP. A reply can carry a status and still have failed (the connection dropped in the
// middle of the body); such an answer is incomplete and must not pass for one.
bool failedBelowHttp(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError) ||
           error == QNetworkReply::ProtocolFailure;
}

// Qt's error texts may quote the whole address, and a signed address must not end up in a log.
QString describeFailure(const QNetworkReply *reply, const QUrl &requested)
{
    QString text = reply->errorString();
    for (const QUrl &url : {requested, reply->url()}) {
        const QString origin =
            url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
        text.replace(url.toString(QUrl::FullyEncoded), origin);
        text.replace(url.toString(), origin);
        text.replace(url.toDisplayString(), origin);
    }
    return text.isEmpty() ? u"Network error"_s : text;
}

bool isSuccessStatus(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
}

// Hands what the reply holds to the sink; false once the sink wants no more.
bool drainInto(QNetworkReply *reply, const std::function<bool(QByteArrayView)> &sink, qint64 &count)
{
    constexpr qint64 chunkSize = 64 * 1024;
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(chunkSize);
        if (chunk.isEmpty())
            break;
        count += chunk.size();
        if (!sink(chunk))
            return false;
    }
    return true;
}

// Qt can end a reply without an error although the connection closed in the middle of its body, and can
// even send the request again by itself and add the second body to the bytes of the first. A body that
// does not have the length its head declared is therefore no answer: the request is tried again.
bool bodyDiffersFromItsHead(const QNetworkReply *reply, const QByteArray &method, qint64 received)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (method == "HEAD" || status < 200 || status == 204 || status == 304)
        return false;
    // Qt inflates a compressed body, so its length is not the one declared.
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return false;
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    return declared.isValid() && declared.toLongLong() != received;
}

// Ends the exchange once `limit` has passed without a byte moving either way; a slow transfer that keeps
// moving may take as long as it needs.
QCoro::Task<> watchIdleLimit(Sleep sleep, std::chrono::milliseconds limit, QPointer<QNetworkReply> reply,
                             std::shared_ptr<Exchange> exchange)
{
    while (true) {
        exchange->idleWait = CancelSource();
        try {
            co_await sleep(limit, exchange->idleWait.token());
            break;
        } catch (const CancelledError &) {
            if (exchange->ended)
                co_return;
        }
    }
    if (reply && !reply->isFinished()) {
        exchange->timedOut = true;
        reply->abort();
    }
}

} // namespace

NetworkTransport::NetworkTransport(QNetworkAccessManager *manager, Sleep sleep)
    : m_manager(manager)
    , m_sleep(std::move(sleep))
{}

QCoro::Task<HTTPResponse> NetworkTransport::send(HTTPRequest request, CancelToken cancel)
{
    cancel.throwIfCancelled();
    if (!isWebScheme(request.url) || request.url.host().isEmpty())
        throw APIError::invalidResponse();
    if (!m_manager)
        throw TransportError(TransportError::Kind::failed, u"Network error"_s);

    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    const bool carriesCredentials = headerValue(request.headers, "Authorization").has_value();

    const std::unique_ptr<QNetworkReply, DeleteLater> reply(
        request.body ? m_manager->sendCustomRequest(networkRequest, request.method, *request.body)
                     : m_manager->sendCustomRequest(networkRequest, request.method));
    const QPointer<QNetworkReply> guard(reply.get());
    const auto exchange = std::make_shared<Exchange>();

    QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(),
                     [guard, exchange, from = request.url, carriesCredentials](const QUrl &target) {
                         if (!guard)
                             return;
                         if (mayFollow(from, from.resolved(target), carriesCredentials)) {
                             Q_EMIT guard->redirectAllowed();
                             return;
                         }
                         exchange->refusedRedirect =
                             HTTPResponse{guard->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                          guard->rawHeaderPairs(),
                                          {}};
                         QMetaObject::invokeMethod(
                             guard.data(), [guard] { guard->abort(); }, Qt::QueuedConnection);
                     });

    // Cancelling only schedules the abort, so the cancelling code is never re-entered from here.
    const CancelRegistration registration = cancel.onCancel([guard] {
        if (guard)
            QMetaObject::invokeMethod(
                guard.data(),
                [guard] {
                    if (guard)
                        guard->abort();
                },
                Qt::QueuedConnection);
    });

    if (request.timeout > std::chrono::milliseconds::zero()) {
        // downloadProgress is throttled and can stay silent about the last bytes of a burst; readyRead is
        // not. uploadProgress is throttled too, but an upload that keeps moving keeps emitting it.
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(),
                         [exchange](qint64 sent, qint64) { exchange->noteUpload(sent); });
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(),
                         [exchange] { exchange->idleWait.cancel(); });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                         [exchange] { exchange->idleWait.cancel(); });
        // Let go on purpose: the watch ends with the exchange, or aborts the reply.
        const QCoro::Task<> watching = watchIdleLimit(m_sleep, request.timeout, guard, exchange);
    }

    if (request.bodySink) {
        // Read as it arrives, so that the reply never buffers the whole body.
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                         [guard, exchange, sink = request.bodySink] {
                             if (!guard || exchange->sinkStopped || !isSuccessStatus(guard))
                                 return;
                             if (!drainInto(guard, sink, exchange->bytesSunk)) {
                                 exchange->sinkStopped = true;
                                 guard->abort();
                             }
                         });
    }

    co_await reply.get();
    exchange->ended = true;
    exchange->idleWait.cancel();

    if (cancel.isCancelled())
        throw CancelledError();
    if (exchange->refusedRedirect)
        co_return *exchange->refusedRedirect;
    if (exchange->timedOut)
        throw TransportError(TransportError::Kind::timedOut, u"The request timed out."_s);

    if (exchange->sinkStopped)
        co_return HTTPResponse{
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeaderPairs(), {}};

    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError)
        throw TransportError(TransportError::Kind::cancelled, describeFailure(reply.get(), request.url));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (failedBelowHttp(error) || !status.isValid())
        throw TransportError(TransportError::Kind::failed, describeFailure(reply.get(), request.url));
    if (request.bodySink && isSuccessStatus(reply.get())) {
        drainInto(reply.get(), request.bodySink, exchange->bytesSunk);
        if (bodyDiffersFromItsHead(reply.get(), request.method, exchange->bytesSunk))
            throw cutShort();
        co_return HTTPResponse{status.toInt(), reply->rawHeaderPairs(), {}};
    }
    QByteArray body = reply->readAll();
    if (bodyDiffersFromItsHead(reply.get(), request.method, body.size()))
        throw cutShort();
    co_return HTTPResponse{status.toInt(), reply->rawHeaderPairs(), std::move(body)};
}

} // namespace kov

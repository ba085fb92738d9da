#include "networking/httptransport.h"

#include "networking/apierror.h"
#include "networking/inflater.h"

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
    return TransportError(TransportError::Kind::cutShort, u"The connection closed before the whole answer arrived."_s);
}

// The bodies Qt would inflate are inflated here instead: Qt hands on what it inflated of a compressed body that
// was cut short as if it were whole, and a cut answer must be asked for again, not read as a malformed one.
constexpr QByteArrayView acceptedEncodings = "gzip, deflate";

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
    // The compressed body was no stream of its encoding, or inflated past what an answer may hold; the rest is
    // only counted.
    bool undecodable = false;
    // The idle wait under way; cancelled when bytes move (to start a new one) or when the exchange ends.
    CancelSource idleWait;
    qint64 bytesSent = 0;
    // Body bytes read as they came over the wire, before any inflating.
    qint64 bytesReceived = 0;
    // Made once the head names an encoding this transport inflates.
    std::unique_ptr<Inflater> inflater;
    bool inflaterChosen = false;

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

// The inflater for the encoding the head names, when the transport asked for compressed bodies; chosen once
// per exchange, since the head is known before the first body byte. It inflates at most `limit` bytes.
Inflater *inflaterFor(const QNetworkReply *reply, Exchange &exchange, bool inflates, qint64 limit)
{
    if (!exchange.inflaterChosen) {
        exchange.inflaterChosen = true;
        if (inflates)
            exchange.inflater = Inflater::forEncoding(reply->rawHeader("Content-Encoding"), limit);
    }
    return exchange.inflater.get();
}

// Hands `chunk`, as it came over the wire, to the sink, inflated when it came compressed; false once the sink
// wants no more. Bytes that cannot be inflated mark the exchange undecodable and are only counted from there
// on: whether the body was cut short is told once it has ended.
bool take(QByteArrayView chunk, const std::function<bool(QByteArrayView)> &sink, Exchange &exchange)
{
    exchange.bytesReceived += chunk.size();
    if (exchange.undecodable)
        return true;
    if (!exchange.inflater)
        return sink(chunk);
    if (exchange.inflater->feed(chunk, sink))
        return true;
    exchange.undecodable = exchange.inflater->broken() || exchange.inflater->tooLarge();
    return exchange.undecodable;
}

// Hands what the reply holds to the sink; false once the sink wants no more. What the sink takes is bounded by
// the sink.
bool drainInto(QNetworkReply *reply, const std::function<bool(QByteArrayView)> &sink, Exchange &exchange, bool inflates)
{
    constexpr qint64 chunkSize = 64 * 1024;
    inflaterFor(reply, exchange, inflates, Inflater::noLimit);
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(chunkSize);
        if (chunk.isEmpty())
            break;
        if (!take(chunk, sink, exchange))
            return false;
    }
    return true;
}

// Adds what the reply holds to `body`, inflated when it came compressed (up to `limit`). A body is held as it comes:
// read whole at its end, megabytes were copied out of the reply's buffer in one go on the window's thread.
void holdInto(QNetworkReply *reply, QByteArray &body, Exchange &exchange, bool inflates, qint64 limit)
{
    if (inflaterFor(reply, exchange, inflates, limit)) {
        drainInto(
            reply,
            [&body](QByteArrayView chunk) {
                body += chunk;
                return true;
            },
            exchange, inflates);
        return;
    }
    const qint64 available = reply->bytesAvailable();
    if (available <= 0)
        return;
    const qsizetype had = body.size();
    body.resize(had + available);
    const qint64 read = std::max<qint64>(0, reply->read(body.data() + had, available));
    body.resize(had + read);
    exchange.bytesReceived += read;
}

// Qt can end a reply without an error although the connection closed in the middle of its body, and can
// even send the request again by itself and add the second body to the bytes of the first. A body that
// does not have the length its head declared is therefore no answer: the request is tried again. The
// length is that of the bytes on the wire, compressed or not.
bool bodyDiffersFromItsHead(const QNetworkReply *reply, const QByteArray &method, qint64 received)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (method == "HEAD" || status < 200 || status == 204 || status == 304)
        return false;
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    return declared.isValid() && declared.toLongLong() != received;
}

// A compressed body whose stream did not reach its end was cut short, whatever its framing said. An empty
// body holds no stream to end.
bool compressedStreamCut(const Exchange &exchange)
{
    return exchange.inflater && exchange.bytesReceived > 0 && !exchange.inflater->ended();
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

NetworkTransport::NetworkTransport(QNetworkAccessManager *manager, Sleep sleep, qint64 heldBodyLimit)
    : m_manager(manager)
    , m_sleep(std::move(sleep))
    , m_heldBodyLimit(heldBodyLimit)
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
    // Asked for here, so that Qt leaves the bytes as they came; a caller that names its own encodings gets
    // them as they came too.
    const bool inflates = !headerValue(request.headers, "Accept-Encoding");
    if (inflates)
        networkRequest.setRawHeader("Accept-Encoding", acceptedEncodings.toByteArray());
    const bool carriesCredentials = headerValue(request.headers, "Authorization").has_value();
    const qint64 heldBodyLimit = m_heldBodyLimit;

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

    const auto held = std::make_shared<QByteArray>();
    if (!request.bodySink) {
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                         [guard, exchange, held, inflates, heldBodyLimit] {
                             if (guard)
                                 holdInto(guard, *held, *exchange, inflates, heldBodyLimit);
                         });
    } else {
        // Read as it arrives, so that the reply never buffers the whole body.
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                         [guard, exchange, sink = request.bodySink, inflates] {
                             if (!guard || exchange->sinkStopped || !isSuccessStatus(guard))
                                 return;
                             if (!drainInto(guard, sink, *exchange, inflates)) {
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
    // Once a head has come, a failure below HTTP broke its body off.
    if (failedBelowHttp(error) || !status.isValid())
        throw TransportError(status.isValid() ? TransportError::Kind::cutShort : TransportError::Kind::failed,
                             describeFailure(reply.get(), request.url));

    QByteArray body;
    if (request.bodySink && isSuccessStatus(reply.get())) {
        drainInto(reply.get(), request.bodySink, *exchange, inflates);
    } else {
        holdInto(reply.get(), *held, *exchange, inflates, heldBodyLimit);
        body = std::move(*held);
    }
    // Bytes beyond a cut (Qt's own second try run together with the first) do not inflate either: the length
    // is judged first.
    if (bodyDiffersFromItsHead(reply.get(), request.method, exchange->bytesReceived))
        throw cutShort();
    if (exchange->undecodable)
        throw APIError::invalidResponse();
    if (compressedStreamCut(*exchange))
        throw cutShort();
    co_return HTTPResponse{status.toInt(), reply->rawHeaderPairs(), std::move(body)};
}

} // namespace kov

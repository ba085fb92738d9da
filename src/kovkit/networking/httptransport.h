#pragma once

#include "core/async.h"
#include "networking/http.h"

#include <QPointer>

class QNetworkAccessManager;

namespace kov {

// The one seam between the client's requests and the network. A transport sends the request it is given,
// once and unchanged, and hands back whatever HTTP answer came, whatever its status: every rule about
// statuses, retries and headers lives above it.
//
// send() fails with
// - CancelledError when `cancel` is cancelled (before or during the send);
// - TransportError when the send failed below HTTP (kind timedOut when the request's own time limit ran
//   out; kind cancelled when something else stopped the load; kind cutShort when the body broke off after
//   its head);
// - APIError::invalidResponse() when the answer is no HTTP answer (another scheme than http or https), or
//   its compressed body cannot be inflated (or, kept in the answer, inflates past what the transport holds).
// A transport that cannot stream may ignore a request's body sink and keep the body in the answer.
class HTTPTransport
{
public:
    virtual ~HTTPTransport() = default;
    virtual QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel) = 0;
};

// The transport over Qt's network access manager.
//
// - The time limit of a request is kept by our own timer on the injected sleep (so it is never confused
//   with a cancel, and tests can run it on a fake clock). It is an idle limit: the exchange fails when that
//   long passes without a byte sent or received, however long a transfer that keeps moving takes.
// - Only http and https addresses are loaded; anything else fails as invalidResponse without loading
//   (the manager would serve file: addresses from disk).
// - Redirects are followed only when they keep the scheme at least as safe (never https to http) and,
//   for a request that carries "Authorization", only within the origin of the request, so the token never
//   reaches another host. A redirect that is not followed comes back as the 3xx answer itself.
// - Nothing is cached.
// - A request with a body sink gets a 2xx body handed over as it arrives, in chunks of at most 64 KiB.
// - Unless the request names its own "Accept-Encoding", gzip and deflate bodies are asked for and inflated
//   here, so that a compressed body cut short is told from a whole one; a body counts as whole only when it
//   has the length its head declared and, compressed, its stream ended. A body kept in the answer is inflated
//   up to `heldBodyLimit` bytes, however well it compressed: a few kilobytes can inflate to more than memory
//   holds, while an answer sent as it is costs its whole size on the wire. A body streamed to a sink is
//   bounded by the sink.
class NetworkTransport : public HTTPTransport
{
public:
    // Far above the largest answer the service sends (a conversation's snapshot of some tens of megabytes), and
    // still an amount the app can hold and decode.
    static constexpr qint64 defaultHeldBodyLimit = qint64(256) * 1024 * 1024;

    // `manager` is not owned and must outlive the transport; it lives on the transport's thread.
    explicit NetworkTransport(QNetworkAccessManager *manager, Sleep sleep = realSleep(),
                              qint64 heldBodyLimit = defaultHeldBodyLimit);

    QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel) override;

private:
    QPointer<QNetworkAccessManager> m_manager;
    Sleep m_sleep;
    qint64 m_heldBodyLimit;
};

} // namespace kov

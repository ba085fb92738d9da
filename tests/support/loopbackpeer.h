#pragma once

#include "networking/http.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <optional>

namespace kov::test {

// An HTTP/1.1 peer inside the test process, on 127.0.0.1 and a free port. It records every request
// exactly as it arrived and replays scripted answers in order, one per request; it can also send broken
// answers, close without answering, or hold a request unanswered until the test releases it (or the client
// gives up). Every connection is closed after its answer.
class LoopbackPeer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // as on the request line: the path and, after "?", the raw query
        QByteArray path;
        std::optional<QByteArray> query; // the raw text after "?", when there is one
        HTTPHeaders headers;
        QByteArray body;

        std::optional<QByteArray> header(QByteArrayView name) const { return headerValue(headers, name); }
    };

    struct Answer
    {
        enum class Kind { http, raw, close, hold };
        Kind kind = Kind::http;
        int status = 200;
        HTTPHeaders headers;
        QByteArray body;

        static Answer json(int status, QByteArray body, HTTPHeaders headers = {});
        static Answer http(int status, QByteArray body, HTTPHeaders headers = {});
        static Answer raw(QByteArray bytes); // written as they are, then the connection closes
        static Answer close();               // closes the connection without answering
        static Answer hold();                // answers nothing until released
    };

    explicit LoopbackPeer(QObject *parent = nullptr);

    quint16 port() const;
    QUrl url(const QString &pathAndQuery = {}) const; // http://127.0.0.1:<port><pathAndQuery>

    void enqueue(Answer answer);
    const QList<Request> &requests() const { return m_requests; }

    // Answers the requests it has an answer for out of the script's order, for a side of the client that
    // asks at its own pace; they are kept apart from requests().
    using Router = std::function<std::optional<Answer>(const Request &)>;
    void setRouter(Router router) { m_router = std::move(router); }
    const QList<Request> &routedRequests() const { return m_routed; }

    // Requests held now, and answering the oldest of them.
    qsizetype heldCount() const;
    void release(Answer answer);
    // Writes the first bytes of an answer to the oldest held request, which stays held.
    void trickle(const QByteArray &bytes);
    // Connections that the client closed before it got its answer.
    int abandonedConnections() const { return m_abandoned; }

signals:
    void requestReceived();

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Answer &answer);

    QTcpServer m_server;
    QList<Answer> m_script;
    QList<Request> m_requests;
    QList<Request> m_routed;
    Router m_router;
    QList<QPointer<QTcpSocket>> m_held;
    int m_abandoned = 0;
};

} // namespace kov::test

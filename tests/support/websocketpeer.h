#pragma once

#include "networking/http.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketProtocol>
#include <QWebSocketServer>

#include <optional>
#include <utility>

namespace kov::test {

// A WebSocket peer inside the test process, on 127.0.0.1 and a free port. Depending on its mode it accepts
// the opening handshake (and then sends its scripted messages in one burst, and closes normally if told
// to), refuses it with an HTTP status, never answers it, or accepts it by hand and then ignores everything
// the client sends (pings included). It records every handshake request and how the client closed.
class WebSocketPeer : public QObject
{
    Q_OBJECT

public:
    enum class Mode { accept, refuse, silent, mute };

    struct Message
    {
        bool binary = false;
        QByteArray bytes; // UTF-8 text for a text message
    };

    struct Handshake
    {
        QByteArray path;  // as on the request line, without the query
        QByteArray query; // the raw text after "?", empty when there is none
        HTTPHeaders headers;

        std::optional<QByteArray> header(QByteArrayView name) const { return headerValue(headers, name); }
    };

    explicit WebSocketPeer(QObject *parent = nullptr);

    quint16 port() const;
    QUrl httpURL(const QString &path = QStringLiteral("/")) const; // http://127.0.0.1:<port><path>
    QUrl wsURL(const QString &path = QStringLiteral("/")) const;   // ws://127.0.0.1:<port><path>

    void setMode(Mode mode, int refusalStatus = 401);
    // Sent together, as one write, right after an accepted handshake.
    void script(QList<Message> messages, bool closeAfter = false);
    static Message text(const QByteArray &utf8) { return {false, utf8}; }
    static Message binary(const QByteArray &bytes) { return {true, bytes}; }

    const QList<Handshake> &handshakes() const { return m_handshakes; }
    // The server side of the last accepted socket, while it is open.
    QWebSocket *socket() const { return m_socket; }
    // The server side of the last socket accepted on `path` (as on the request line), while it is open.
    QWebSocket *socket(QByteArrayView path) const;
    // How the client closed the last accepted socket, once it has.
    std::optional<QWebSocketProtocol::CloseCode> clientCloseCode() const { return m_closeCode; }
    QString clientCloseReason() const { return m_closeReason; }
    bool clientGone() const { return m_clientGone; }

signals:
    void opened();
    void closed();

private:
    void accept();
    void readHandshake(QTcpSocket *socket);
    void adopt(QWebSocket *socket);

    QTcpServer m_tcp;
    QWebSocketServer m_server;
    Mode m_mode = Mode::accept;
    int m_refusalStatus = 401;
    QList<Message> m_script;
    bool m_closeAfter = false;
    QList<Handshake> m_handshakes;
    QPointer<QWebSocket> m_socket;
    QList<std::pair<QByteArray, QPointer<QWebSocket>>> m_sockets; // by path, in the order accepted
    std::optional<QWebSocketProtocol::CloseCode> m_closeCode;
    QString m_closeReason;
    bool m_clientGone = false;
};

} // namespace kov::test

#pragma once

// The values that cross the transport seam: one HTTP request, one HTTP answer, and the failure of a send.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace kov {

// Header names and values as sent and received, in order. Names compare without regard to case.
using HTTPHeaders = QList<std::pair<QByteArray, QByteArray>>;

// The value of the first header called `name`, whatever its case.
std::optional<QByteArray> headerValue(const HTTPHeaders &headers, QByteArrayView name);

struct HTTPRequest
{
    QUrl url;
    QByteArray method = "GET";
    HTTPHeaders headers;
    std::optional<QByteArray> body;
    std::chrono::milliseconds timeout{0}; // zero: no limit
    // When set, the body of a 2xx answer is handed here as it arrives and not kept in the answer; returning
    // false stops the load at once, and the answer comes back as it stood, without its body.
    std::function<bool(QByteArrayView chunk)> bodySink;
};

struct HTTPResponse
{
    int status = 0;
    HTTPHeaders headers;
    QByteArray body;

    bool isSuccess() const { return status >= 200 && status <= 299; }
    std::optional<QByteArray> header(QByteArrayView name) const { return headerValue(headers, name); }
};

// A send that failed below HTTP: no connection, a lost connection, an answer broken off after its head, the
// request's own time limit, or a load cancelled by something other than the caller's token (which gives
// CancelledError instead).
class TransportError : public std::exception
{
public:
    // cutShort: the head came, but not the whole body it announced (the connection broke, the length was not
    // the declared one, or a compressed body did not reach its end).
    enum class Kind { failed, timedOut, cancelled, cutShort };

    TransportError(Kind kind, QString description);

    Kind kind() const { return m_kind; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_description;
    QByteArray m_what;
};

} // namespace kov

#pragma once

// The address on which an MCP server's sign-in page comes back to the app, and the sentences of a sign-in
// that the server or the service refused.
//
//     <scheme>://mcp/complete?code=…&state=…&connection=…     the server authorised the sign-in
//     <scheme>://mcp/none?status=failed[&error=…]             the service reports a failed sign-in

#include <QDebug>
#include <QString>
#include <QUrl>

#include <optional>

namespace kov {

class APIError;

class McpCallback
{
public:
    enum class Kind { complete, failed };

    static McpCallback complete(QString code, QString state, QString connectionId);
    static McpCallback failed(std::optional<QString> errorCode);

    // Nothing unless the address is one of the two forms on `scheme` (any case, as is the host); a complete
    // one only with a code, a state equal to `expectedState` and the expected connection, so that no other
    // sign-in's return counts. A failed one that names a connection counts only for `expectedConnectionId`.
    static std::optional<McpCallback> parse(const QUrl &address, const QString &scheme,
                                            const std::optional<QString> &expectedState,
                                            const QString &expectedConnectionId);

    // The sentence of a failed sign-in of the server named `server`, by its error code.
    static QString failureMessage(const std::optional<QString> &errorCode, const QString &server);
    // The sentence of a completion the service refused.
    static QString completeFailureMessage(const APIError &error, const QString &server);

    // For logs and test output: never the code or the state.
    QString description() const;

    Kind kind() const { return m_kind; }
    const QString &code() const { return m_code; }                 // empty unless complete
    const QString &state() const { return m_state; }               // empty unless complete
    const QString &connectionId() const { return m_connectionId; } // empty unless complete
    const std::optional<QString> &errorCode() const { return m_errorCode; }

    friend bool operator==(const McpCallback &, const McpCallback &) = default;

private:
    McpCallback(Kind kind, QString code, QString state, QString connectionId, std::optional<QString> errorCode);

    Kind m_kind;
    QString m_code;
    QString m_state;
    QString m_connectionId;
    std::optional<QString> m_errorCode;
};

QDebug operator<<(QDebug debug, const McpCallback &callback);

} // namespace kov

#pragma once

// The address on which GitHub's sign-in page comes back to the app, and the sentences of a connection that
// GitHub or the service refused.
//
//     <scheme>://connections/complete?code=…&state=…          GitHub authorised the sign-in
//     <scheme>://connections/none?status=failed[&error=…]     the service reports a failed sign-in

#include <QDebug>
#include <QString>
#include <QUrl>

#include <optional>

namespace kov {

class APIError;

class ConnectionCallback
{
public:
    enum class Kind { complete, failed };

    static ConnectionCallback complete(QString code, QString state);
    static ConnectionCallback failed(std::optional<QString> errorCode);

    // Nothing unless the address is one of the two forms on `scheme` (any case, as is the host); a complete
    // one only with a code and a state equal to `expectedState`, so that no other sign-in's return counts.
    // A failed one that carries a state counts only when that state is `expectedState`.
    static std::optional<ConnectionCallback> parse(const QUrl &address, const QString &scheme,
                                                   const std::optional<QString> &expectedState);

    // The sentence of a failed sign-in by its error code.
    static QString failureMessage(const std::optional<QString> &errorCode);
    // The sentence of a completion the service refused.
    static QString completeFailureMessage(const APIError &error);

    // For logs and test output: never the code or the state.
    QString description() const;

    Kind kind() const { return m_kind; }
    const QString &code() const { return m_code; }   // empty unless complete
    const QString &state() const { return m_state; } // empty unless complete
    const std::optional<QString> &errorCode() const { return m_errorCode; }

    friend bool operator==(const ConnectionCallback &, const ConnectionCallback &) = default;

private:
    ConnectionCallback(Kind kind, QString code, QString state, std::optional<QString> errorCode);

    Kind m_kind;
    QString m_code;
    QString m_state;
    std::optional<QString> m_errorCode;
};

QDebug operator<<(QDebug debug, const ConnectionCallback &callback);

} // namespace kov

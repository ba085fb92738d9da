#pragma once

// Browser sign-in: open a sign-in page in the browser and wait for the address on which it comes back to
// the app. Shared by the Google sign-in and the GitHub and MCP connections.

#include "core/async.h"
#include "core/failurekind.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

namespace kov {

// How a browser sign-in failed: `failed` carries a sentence, `cancelled` means the user gave up.
class WebAuthError : public KindedError
{
public:
    enum class Kind { failed, cancelled };

    static WebAuthError failed(QString text);
    static WebAuthError cancelled();

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; } // empty for `cancelled`

    const char *what() const noexcept override { return m_what.constData(); }
    FailureKind failureKind() const noexcept override
    {
        return m_kind == Kind::cancelled ? FailureKind::browserCancelled : FailureKind::browserFailed;
    }

    friend bool operator==(const WebAuthError &a, const WebAuthError &b)
    {
        return a.m_kind == b.m_kind && a.m_text == b.m_text;
    }

private:
    WebAuthError(Kind kind, QString text);

    Kind m_kind;
    QString m_text;
    QByteArray m_what;
};

class WebAuthenticator
{
public:
    // Whether an address that came back on the callback scheme belongs to the sign-in that waits. An
    // address it refuses is ignored and the wait goes on, so a stale or forged callback (another sign-in's,
    // or one crafted by a web page) can neither end nor steer the sign-in. Empty: every address on the
    // scheme belongs to it.
    using CallbackFilter = std::function<bool(const QUrl &)>;

    virtual ~WebAuthenticator() = default;

    // Whether an address on `callbackScheme` can reach the app at all. A sign-in that would come back on
    // another scheme is a configuration fault, to be reported at once rather than waited for.
    virtual bool receives(const QString &callbackScheme) const
    {
        Q_UNUSED(callbackScheme);
        return true;
    }

    // Opens `url` in the browser and returns the full address (path and query included) on which the page
    // came back through `callbackScheme`. Fails with WebAuthError, or with CancelledError once `cancel` is
    // cancelled.
    virtual QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CallbackFilter belongs = {},
                                           CancelToken cancel = {}) = 0;

    // The user gave up on the sign-in that waits: it ends with WebAuthError::cancelled(). Nothing when none
    // waits, or when the browser itself offers the only way out.
    virtual void cancel() {}
};

} // namespace kov

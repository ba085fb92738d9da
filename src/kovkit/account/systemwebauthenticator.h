#pragma once

#include "account/webauthenticator.h"
#include "core/async.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace kov {

// The browser sign-in of the desktop: opens the page in the user's browser (the app hands in how, since
// opening a URL belongs to the GUI layer) and waits for the address on the callback scheme, which the
// desktop delivers by starting the app with it; the instance channel hands it to receive().
//
// A Linux browser never tells the app that its tab was closed, so the wait ends in one of these ways:
// - a received address on the scheme that the sign-in's filter accepts: that address;
// - cancel() (the Cancel the waiting screen offers): WebAuthError::cancelled();
// - the expiry: WebAuthError::failed("The browser sign-in did not finish.");
// - a new sign-in started before this one ended: WebAuthError::cancelled();
// - the caller's token cancelled: CancelledError.
// An address that arrives while nothing waits, on another scheme, or refused by the filter is ignored.
// A callback scheme that the desktop never delivers to the app (see setReceivedSchemes()) fails at once
// with WebAuthError::failed(notReceivedText()), and the browser is not opened.
// The waiting task resumes on a later turn of the event loop, never inside the call that ended the wait.
class SystemWebAuthenticator : public QObject, public WebAuthenticator
{
    Q_OBJECT
    Q_PROPERTY(bool waiting READ isWaiting NOTIFY waitingChanged FINAL)

public:
    // Opens a URL in the browser; false when it could not. An opener that learns only later that the page
    // did not open (the desktop had no browser to hand it to) calls `notOpened` then, never from inside
    // the call.
    using OpenURL = std::function<bool(const QUrl &url, std::function<void()> notOpened)>;

    // Long enough to type a password and pass a second factor; a sign-in page left open longer is
    // abandoned.
    static constexpr std::chrono::milliseconds defaultExpiry = std::chrono::minutes(10);

    explicit SystemWebAuthenticator(OpenURL openURL, Sleep sleep = realSleep(),
                                    std::chrono::milliseconds expiry = defaultExpiry, QObject *parent = nullptr);
    ~SystemWebAuthenticator() override; // a waiting sign-in ends as not finished

    // Fails with WebAuthError::failed("The browser could not be opened.") without waiting when the URL is
    // not http or https, or the browser could not be opened; and as soon as the opener reports that the
    // page did not open after all.
    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CallbackFilter belongs = {},
                                   CancelToken cancel = {}) override;

    // The schemes the desktop hands to the app (compared without regard to case). Empty, the default: any.
    void setReceivedSchemes(const QStringList &schemes);
    bool receives(const QString &callbackScheme) const override;

    bool isWaiting() const;

    // Ends the waiting sign-in as cancelled by the user. Nothing when none waits.
    Q_INVOKABLE void cancel() override;

    // An address that reached the app on its URL scheme. True when it ended the waiting sign-in.
    bool receive(const QUrl &url);

    static QString notOpenedText();   // "The browser could not be opened."
    static QString notFinishedText(); // "The browser sign-in did not finish."
    static QString notReceivedText(); // the sign-in would come back where the app cannot receive it

Q_SIGNALS:
    void waitingChanged();

private:
    struct Wait;
    void settle(const std::shared_ptr<Wait> &wait, WebAuthError error);
    void settleCancelled(const std::shared_ptr<Wait> &wait);
    void settle(const std::shared_ptr<Wait> &wait, QUrl url);
    void release(const std::shared_ptr<Wait> &wait);

    OpenURL m_openURL;
    Sleep m_sleep;
    std::chrono::milliseconds m_expiry;
    QStringList m_receivedSchemes; // lower case
    std::shared_ptr<Wait> m_wait;
};

} // namespace kov

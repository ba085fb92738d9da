#include "account/systemwebauthenticator.h"

#include "core/asyncqueue.h"
#include "core/taskscope.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

struct SystemWebAuthenticator::Wait
{
    QString scheme; // lower case
    CallbackFilter belongs;
    bool settled = false;
    QUrl url;
    std::optional<WebAuthError> error;
    bool cancelled = false; // by the caller's token
    Gate released;          // opened once settled; the waiter resumes on a later turn of the event loop
    TaskScope tasks;
    TaskScope::Slot expiry{tasks};
};

SystemWebAuthenticator::SystemWebAuthenticator(OpenURL openURL, Sleep sleep, std::chrono::milliseconds expiry,
                                               QObject *parent)
    : QObject(parent)
    , m_openURL(std::move(openURL))
    , m_sleep(std::move(sleep))
    , m_expiry(expiry)
{}

SystemWebAuthenticator::~SystemWebAuthenticator()
{
    if (const auto wait = std::exchange(m_wait, {}))
        settle(wait, WebAuthError::failed(notFinishedText()));
}

QString SystemWebAuthenticator::notOpenedText()
{
    return tr("The browser could not be opened.");
}

QString SystemWebAuthenticator::notFinishedText()
{
    return tr("The browser sign-in did not finish.");
}

QString SystemWebAuthenticator::notReceivedText()
{
    return tr("The browser sign-in would return to an address this app cannot receive.");
}

void SystemWebAuthenticator::setReceivedSchemes(const QStringList &schemes)
{
    m_receivedSchemes.clear();
    for (const QString &scheme : schemes)
        m_receivedSchemes.append(scheme.toLower());
}

bool SystemWebAuthenticator::receives(const QString &callbackScheme) const
{
    return m_receivedSchemes.isEmpty() || m_receivedSchemes.contains(callbackScheme.toLower());
}

bool SystemWebAuthenticator::isWaiting() const
{
    return m_wait != nullptr;
}

QCoro::Task<QUrl> SystemWebAuthenticator::authenticate(QUrl url, QString callbackScheme, CallbackFilter belongs,
                                                       CancelToken cancel)
{
    cancel.throwIfCancelled();
    // One sign-in page at a time: the earlier one is given up, so its caller does not wait for nothing.
    if (m_wait)
        settle(m_wait, WebAuthError::cancelled());

    // Only web pages go to the browser: never a file, nor an address on the app's own scheme.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https"_s && scheme != u"http"_s) ||
        callbackScheme.isEmpty())
        throw WebAuthError::failed(notOpenedText());
    // Nothing would ever end the wait but the expiry.
    if (!receives(callbackScheme))
        throw WebAuthError::failed(notReceivedText());

    const auto wait = std::make_shared<Wait>();
    wait->scheme = callbackScheme.toLower();
    wait->belongs = std::move(belongs);
    m_wait = wait;
    // A wait not yet settled is this authenticator's own: it settles its wait before it goes, and settling
    // cancels the expiry. So the expiry's token is its only guard, and the opener's late report and the
    // caller's cancel touch this authenticator only while the wait is open.
    const std::weak_ptr<Wait> weak = wait;
    const auto notOpened = [this, weak] {
        const auto wait = weak.lock();
        if (wait && !wait->settled)
            settle(wait, WebAuthError::failed(notOpenedText()));
    };
    if (!m_openURL || !m_openURL(url, notOpened)) {
        if (m_wait == wait)
            m_wait.reset();
        throw WebAuthError::failed(notOpenedText());
    }
    Q_EMIT waitingChanged();

    wait->expiry.start([this, sleep = m_sleep, expiry = m_expiry, weak](CancelToken token) -> QCoro::Task<> {
        co_await sleep(expiry, token);
        const auto wait = weak.lock();
        if (wait && !token.isCancelled())
            settle(wait, WebAuthError::failed(notFinishedText()));
    });
    CancelRegistration registration = cancel.onCancel([this, weak] {
        const auto wait = weak.lock();
        if (wait && !wait->settled)
            settleCancelled(wait);
    });

    co_await wait->released.wait();
    // `this` may be gone by now: only locals from here on.
    registration.reset();
    wait->expiry.cancel();
    if (wait->cancelled)
        throw CancelledError();
    if (wait->error)
        throw *wait->error;
    co_return wait->url;
}

void SystemWebAuthenticator::cancel()
{
    if (m_wait)
        settle(m_wait, WebAuthError::cancelled());
}

bool SystemWebAuthenticator::receive(const QUrl &url)
{
    const auto wait = m_wait;
    if (!wait || wait->settled)
        return false;
    if (url.scheme().toLower() != wait->scheme)
        return false;
    if (wait->belongs && !wait->belongs(url))
        return false;
    settle(wait, url);
    return true;
}

void SystemWebAuthenticator::settle(const std::shared_ptr<Wait> &wait, WebAuthError error)
{
    if (wait->settled)
        return;
    wait->error = std::move(error);
    release(wait);
}

void SystemWebAuthenticator::settleCancelled(const std::shared_ptr<Wait> &wait)
{
    if (wait->settled)
        return;
    wait->cancelled = true;
    release(wait);
}

void SystemWebAuthenticator::settle(const std::shared_ptr<Wait> &wait, QUrl url)
{
    if (wait->settled)
        return;
    wait->url = std::move(url);
    release(wait);
}

void SystemWebAuthenticator::release(const std::shared_ptr<Wait> &wait)
{
    wait->settled = true;
    wait->expiry.cancel();
    wait->released.open();
    if (m_wait == wait) {
        m_wait.reset();
        Q_EMIT waitingChanged();
    }
}

} // namespace kov

#include "moc_systemwebauthenticator.cpp"

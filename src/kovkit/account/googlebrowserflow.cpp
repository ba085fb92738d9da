#include "account/googlebrowserflow.h"

namespace kov {

GoogleBrowserFlow::GoogleBrowserFlow(Services services, FailureWords words, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_words(std::move(words))
{}

QCoro::Task<std::optional<GoogleBrowserFlow::Ending>> GoogleBrowserFlow::run(GoogleAuthConfig config,
                                                                             CancelToken cancel)
{
    setIsWaiting(true);
    const GoogleSignIn signIn(std::move(config), m_services.transport, m_services.authenticator, m_services.random);
    const GoogleSignInOutcome outcome = co_await signIn.attempt(cancel);
    if (cancel.isCancelled())
        co_return std::nullopt;
    setIsWaiting(false);
    Ending ending;
    ending.credential = outcome.credential;
    ending.userCancelled = outcome.userCancelled;
    if (!outcome.errorMessage.isEmpty())
        ending.errorMessage = outcome.errorMessage;
    else if (outcome.otherFailure)
        ending.errorMessage = m_words(*outcome.otherFailure);
    co_return ending;
}

void GoogleBrowserFlow::cancel()
{
    if (m_isWaiting && m_services.authenticator)
        m_services.authenticator->cancel();
}

void GoogleBrowserFlow::setIsWaiting(bool value)
{
    if (m_isWaiting == value)
        return;
    m_isWaiting = value;
    Q_EMIT isWaitingChanged();
}

} // namespace kov

#include "moc_googlebrowserflow.cpp"

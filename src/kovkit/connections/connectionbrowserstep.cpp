#include "connections/connectionbrowserstep.h"

#include "account/webauthenticator.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <utility>

namespace kov {

namespace {

// Ends the step as not finished once `delay` has passed; ends quietly when the step ends first.
QCoro::Task<> expireBrowserStep(Sleep sleep, std::chrono::milliseconds delay, CancelToken ends,
                                std::function<void()> expire)
{
    co_await sleep(delay, ends);
    expire();
}

} // namespace

ConnectionBrowserStep::ConnectionBrowserStep(QString key)
    : m_key(std::move(key))
{}

void ConnectionBrowserStep::cancelByUser()
{
    m_byUser = true;
    m_source.cancel();
}

void ConnectionBrowserStep::replace()
{
    m_replaced = true;
    m_source.cancel();
}

QCoro::Task<Outcome<QUrl>> ConnectionBrowserStep::run(std::shared_ptr<ConnectionBrowserStep> step,
                                                      std::shared_ptr<WebAuthenticator> authenticator, Page page,
                                                      Now now, Sleep sleep, TaskScope &tasks, CancelToken cancel)
{
    if (!authenticator)
        co_return Failure{std::nullopt, QString(), Failure::Kind::browserFailed};
    CancelRegistration forward = cancel.onCancel([step] { step->m_source.cancel(); });
    // The service forgets the sign-in at its expiry: a later return could only fail.
    if (page.expiresAt.isValid()) {
        const qint64 left = std::max<qint64>(now().msecsTo(page.expiresAt), 0);
        tasks.spawn(
            expireBrowserStep(std::move(sleep), std::chrono::milliseconds(left), step->m_source.token(), [step] {
                step->m_expired = true;
                step->m_source.cancel();
            }));
    }

    const CancelToken ends = step->m_source.token();
    Outcome<QUrl> returned =
        co_await attempt(authenticator->authenticate(page.address, page.scheme, page.belongs, ends), ends);
    forward.reset();
    if (cancel.isCancelled())
        co_return Outcome<QUrl>::Cancelled{};
    step->m_source.cancel(); // the expiry has nothing left to end
    if (step->m_replaced)
        co_return Outcome<QUrl>::Cancelled{};
    if (step->m_byUser)
        co_return Failure{std::nullopt, QString(), Failure::Kind::browserCancelled};
    if (step->m_expired)
        co_return Failure{std::nullopt, QString(), Failure::Kind::browserFailed};
    co_return returned;
}

QString ConnectionBrowserStep::unopenedPageText()
{
    return QCoreApplication::translate("ConnectionBrowserStep",
                                       "The server sent a sign-in address this app will not open.");
}

QString ConnectionBrowserStep::unfinishedText()
{
    return QCoreApplication::translate("ConnectionBrowserStep", "The browser sign-in did not finish. Try again.");
}

} // namespace kov

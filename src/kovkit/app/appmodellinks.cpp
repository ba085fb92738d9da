// Links that reach the app: e-mail sign-in links, activity links on the app's scheme (from the desktop or a
// notification), and the callbacks of browser sign-ins.

#include "app/appmodel.h"

#include "app/accountsession.h"
#include "app/instancechannel.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "schedule/activitymodel.h"
#include "schedule/schedulefeature.h"

namespace kov {

bool AppModel::handle(const QUrl &url)
{
    if (const std::optional<EmailLink> link = EmailLink::parse(url, m_services.emailLinkHost)) {
        // A newer link replaces the task of an older one without waiting for it; the slot cancels it when
        // this model goes.
        track(m_emailLinkTask, [this, link = *link](CancelToken cancel) -> QCoro::Task<> {
            if (cancel.isCancelled() || !m_auth)
                co_return;
            if (m_auth->stateKind() == AuthState::Kind::signedIn) {
                // Signed in: the link adds an e-mail method, once the account's models exist.
                if (SignInMethodsModel *methods = m_session ? m_session->signInMethods() : nullptr)
                    methods->complete(link);
            } else if (m_signIn) {
                m_signIn->complete(link);
            }
            co_return;
        });
        return true;
    }
    if (const std::optional<DeepLink> link = DeepLink::parse(url, m_services.callbackScheme)) {
        open(*link);
        return true;
    }
    // Anything else on the scheme may be the callback a browser sign-in waits for.
    if (m_browser)
        m_browser->receive(url);
    return false;
}

bool AppModel::handle(const QVariantMap &userInfo)
{
    const std::optional<DeepLink> link = DeepLink::parse(userInfo, m_services.callbackScheme);
    if (!link)
        return false;
    open(*link);
    return true;
}

void AppModel::receiveURLsFrom(InstanceChannel *instances)
{
    if (instances)
        QObject::connect(instances, &InstanceChannel::urlReceived, this, [this](const QUrl &url) { handle(url); });
}

void AppModel::open(const DeepLink &link)
{
    // Every activity link waits as the pending one until someone signed in can resolve it.
    setPendingDeepLink(link);
    track(m_deepLinkTask, [this](CancelToken cancel) -> QCoro::Task<> {
        if (!cancel.isCancelled())
            co_await resolvePendingDeepLink();
    });
}

QCoro::Task<> AppModel::resolvePendingDeepLink()
{
    if (!m_pendingDeepLink || !m_auth || m_auth->stateKind() != AuthState::Kind::signedIn)
        co_return;
    ActivityModel *activity = m_session ? m_session->schedule()->activity() : nullptr;
    if (!activity)
        co_return;
    const DeepLink link = *m_pendingDeepLink;
    // Taken before any wait, so an overlapping resolution never resolves the same link twice.
    setPendingDeepLink(std::nullopt);
    // The session's token is cancelled when it ends, before it goes, and it goes before this model.
    const CancelToken alive = m_session->tasks().token();
    const ActivityTarget target =
        co_await activity->resolve(link.id, QPointer<ApprovalsModel>(m_session->connections()->approvals()));
    // A target of an account that has ended meanwhile is not shown.
    if (alive.isCancelled())
        co_return;
    // A lookup that was cancelled says nothing.
    if (target.kind() == ActivityTarget::Kind::unavailable && target.sentence().isEmpty())
        co_return;
    m_activityLink->open(target);
}

void AppModel::setPendingDeepLink(const std::optional<DeepLink> &link)
{
    if (m_pendingDeepLink == link)
        return;
    m_pendingDeepLink = link;
    Q_EMIT pendingDeepLinkChanged();
}

} // namespace kov

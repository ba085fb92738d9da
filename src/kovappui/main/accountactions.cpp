#include "accountactions.h"

#include "account/authmodel.h"
#include "account/signinmethodsmodel.h"
#include "app/accountsession.h"
#include "schedule/activitymodel.h"
#include "schedule/openedactivitylink.h"
#include "schedule/schedulefeature.h"
#include "shell/mainwindowpresentation.h"
#include "shell/panelrouter.h"

namespace kov {

AccountActions::AccountActions(PanelRouter *panels, QObject *parent)
    : QObject(parent)
    , m_panels(panels)
{}

AccountActions::~AccountActions() = default;

void AccountActions::setSession(AccountSession *session)
{
    if (session == m_session)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_sessionConnections))
        disconnect(connection);
    m_sessionConnections.clear();
    m_session = session;
    if (ActivityModel *feed = m_session ? m_session->schedule()->activity() : nullptr)
        m_sessionConnections << connect(feed, &ActivityModel::unreadCountChanged, this,
                                        &AccountActions::badgeCountChanged);
    if (m_session) {
        QAbstractItemModel *methods = m_session->signInMethods()->methodList();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            m_sessionConnections << connect(methods, signal, this, &AccountActions::accountLabelChanged);
        m_sessionConnections << connect(methods, &QAbstractItemModel::modelReset, this,
                                        &AccountActions::accountLabelChanged)
                             << connect(methods, &QAbstractItemModel::dataChanged, this,
                                        &AccountActions::accountLabelChanged);
    }
    Q_EMIT accountLabelChanged();
    Q_EMIT badgeCountChanged();
}

void AccountActions::setAuth(AuthModel *auth)
{
    if (auth == m_auth)
        return;
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (m_auth)
        connect(m_auth, &AuthModel::hintChanged, this, &AccountActions::accountLabelChanged);
    Q_EMIT accountLabelChanged();
}

void AccountActions::setActivityLink(OpenedActivityLink *link)
{
    if (link == m_activityLink)
        return;
    if (m_activityLink)
        disconnect(m_activityLink, nullptr, this, nullptr);
    m_activityLink = link;
    if (m_activityLink)
        connect(m_activityLink, &OpenedActivityLink::showRequestedChanged, this,
                &AccountActions::showRequestedActivity);
    showRequestedActivity();
}

void AccountActions::showRequestedActivity()
{
    if (!m_activityLink || !m_activityLink->showRequested())
        return;
    m_activityLink->setShowRequested(false);
    // A shown Activity panel opens the target on its own and puts its detail on top: opening the feed again
    // would close that detail.
    const InspectorPanel::Kind shown = m_panels->currentKind();
    if (shown == InspectorPanel::Kind::Activity)
        return;
    if (shown == InspectorPanel::Kind::ActivityDetail && !m_activityLink->target())
        return;
    m_panels->showAccountPanel(InspectorPanel::Kind::Activity);
}

QString AccountActions::accountLabel() const
{
    const QList<SignInMethod> methods = m_session ? m_session->signInMethods()->methods() : QList<SignInMethod>();
    return MainWindowPresentation::accountLabel(methods, m_auth ? m_auth->hint() : std::nullopt);
}

int AccountActions::badgeCount() const
{
    const ActivityModel *feed = m_session ? m_session->schedule()->activity() : nullptr;
    return feed ? feed->unreadCount() : 0;
}

void AccountActions::signOut(bool forgetDevice)
{
    if (!m_auth)
        return;
    m_panels->closeAll();
    m_tasks.spawn([](QPointer<AuthModel> auth, bool forget) -> QCoro::Task<> {
        if (auth)
            co_await auth->awaitSignOut(forget);
    }(m_auth, forgetDevice));
}

void AccountActions::requestAccountDeletion()
{
    setAccountDeletion(true, m_isDeletingAccount);
}

void AccountActions::dismissAccountDeletion()
{
    if (!m_isDeletingAccount)
        setAccountDeletion(false, false);
}

void AccountActions::confirmAccountDeletion()
{
    if (!m_auth || m_isDeletingAccount)
        return;
    setAccountDeletion(true, true);
    m_tasks.spawn(doDeleteAccount(m_tasks.token()));
}

QCoro::Task<> AccountActions::doDeleteAccount(CancelToken cancel)
{
    QPointer<AuthModel> auth = m_auth;
    const bool deleted = co_await auth->awaitDeleteAccount();
    cancel.throwIfCancelled();
    // A failure's sentence shows in the dialog, from the session model; the dialog stays for another try.
    setAccountDeletion(!deleted, false);
}

void AccountActions::setAccountDeletion(bool confirms, bool deleting)
{
    if (confirms == m_confirmsAccountDeletion && deleting == m_isDeletingAccount)
        return;
    m_confirmsAccountDeletion = confirms;
    m_isDeletingAccount = deleting;
    Q_EMIT accountDeletionChanged();
}

} // namespace kov

#include "moc_accountactions.cpp"

#include "mainwindowmodel.h"

#include "account/authmodel.h"
#include "accountactions.h"
#include "app/accountsession.h"
#include "koveditorflow.h"
#include "schedule/openedactivitylink.h"
#include "sidebarmodel.h"
#include "windowbadge.h"

namespace kov {

MainWindowModel::MainWindowModel(QObject *parent)
    : QObject(parent)
    , m_panels(new PanelRouter(this))
    , m_sidebar(new SidebarModel(m_panels, this))
    , m_editorFlow(new KovEditorFlow(m_panels, m_sidebar, this))
    , m_accountActions(new AccountActions(m_panels, this))
    , m_badge(new WindowBadge(this))
{}

MainWindowModel::~MainWindowModel()
{
    // QObject would delete its children in the order they were made: the panels first.
    delete m_badge;
    delete m_accountActions;
    delete m_editorFlow;
    delete m_sidebar;
    delete m_panels;
}

AccountSession *MainWindowModel::session() const
{
    return m_session;
}

AuthModel *MainWindowModel::auth() const
{
    return m_auth;
}

OpenedActivityLink *MainWindowModel::activityLink() const
{
    return m_activityLink;
}

void MainWindowModel::setSession(AccountSession *session)
{
    if (session == m_session)
        return;
    m_session = session;
    m_badge->setSession(session);
    m_accountActions->setSession(session);
    m_editorFlow->setSession(session);
    m_sidebar->setSession(session);
    Q_EMIT sessionChanged();
}

void MainWindowModel::setAuth(AuthModel *auth)
{
    if (auth == m_auth)
        return;
    m_auth = auth;
    m_accountActions->setAuth(auth);
    Q_EMIT authChanged();
}

void MainWindowModel::setActivityLink(OpenedActivityLink *link)
{
    if (link == m_activityLink)
        return;
    m_activityLink = link;
    m_accountActions->setActivityLink(link);
    Q_EMIT activityLinkChanged();
}

} // namespace kov

#include "moc_mainwindowmodel.cpp"

#include "windowbadge.h"

#include "app/accountsession.h"
#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "launcherentry.h"
#include "shell/mainwindowpresentation.h"

namespace kov {

WindowBadge::WindowBadge(QObject *parent)
    : QObject(parent)
    , m_launcher(new LauncherEntry(this))
{}

WindowBadge::~WindowBadge() = default;

void WindowBadge::setLauncherEntry(LauncherEntry *entry)
{
    delete m_launcher;
    m_launcher = entry;
    m_launcher->setParent(this);
    m_launcher->setCount(m_count);
}

void WindowBadge::setSession(AccountSession *session)
{
    if (session == m_session)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_sessionConnections))
        disconnect(connection);
    m_sessionConnections.clear();
    m_session = session;
    if (m_session) {
        KovListModel *list = m_session->kovList();
        GroupsModel *groups = m_session->groups()->groups();
        ApprovalsModel *waiting = m_session->connections()->approvals();
        if (list)
            m_sessionConnections << connect(list, &KovListModel::unreadTotalChanged, this, &WindowBadge::update)
                                 << connect(list, &KovListModel::kovsChanged, this, &WindowBadge::update);
        if (groups)
            m_sessionConnections << connect(groups, &GroupsModel::unreadTotalChanged, this, &WindowBadge::update)
                                 << connect(groups, &GroupsModel::groupsChanged, this, &WindowBadge::update);
        if (waiting)
            m_sessionConnections << connect(waiting, &ApprovalsModel::pendingChanged, this, &WindowBadge::update);
    }
    update();
}

QString WindowBadge::windowTitle() const
{
    return MainWindowPresentation::windowTitle(m_count);
}

void WindowBadge::update()
{
    // Unread Kovs and groups, and the approvals that wait.
    KovListModel *list = m_session ? m_session->kovList() : nullptr;
    const GroupsModel *groups = m_session ? m_session->groups()->groups() : nullptr;
    const ApprovalsModel *waiting = m_session ? m_session->connections()->approvals() : nullptr;
    const int count = (list ? list->unreadTotal() : 0) + (groups ? groups->unreadTotal() : 0) +
                      (waiting ? int(waiting->pending().size()) : 0);
    m_launcher->setCount(count);
    if (count == m_count)
        return;
    m_count = count;
    Q_EMIT countChanged();
}

} // namespace kov

#include "moc_windowbadge.cpp"

#pragma once

// The state of the signed-in window over the account's session, in four parts that share its side panels:
// the sidebar's rows and selection, the Kov editor's flows with the action waiting for confirmation, the
// account menu's actions, and the badge count in the window title and on the launcher.

#include "shell/panelrouter.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace kov {

class AccountActions;
class AccountSession;
class AuthModel;
class KovEditorFlow;
class OpenedActivityLink;
class SidebarModel;
class WindowBadge;

class MainWindowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("account/authmodel.h")
    Q_MOC_INCLUDE("app/accountsession.h")
    Q_MOC_INCLUDE("schedule/openedactivitylink.h")
    Q_MOC_INCLUDE("accountactions.h")
    Q_MOC_INCLUDE("koveditorflow.h")
    Q_MOC_INCLUDE("sidebarmodel.h")
    Q_MOC_INCLUDE("windowbadge.h")
    // The signed-in account's session; null while signed out.
    Q_PROPERTY(kov::AccountSession *session READ session WRITE setSession NOTIFY sessionChanged FINAL)
    // The session state, for the account footer's name and the account menu's actions.
    Q_PROPERTY(kov::AuthModel *auth READ auth WRITE setAuth NOTIFY authChanged FINAL)
    // An opened activity link asks for the Activity panel through it.
    Q_PROPERTY(
        kov::OpenedActivityLink *activityLink READ activityLink WRITE setActivityLink NOTIFY activityLinkChanged FINAL)
    Q_PROPERTY(kov::PanelRouter *panels READ panels CONSTANT FINAL)
    Q_PROPERTY(kov::SidebarModel *sidebar READ sidebar CONSTANT FINAL)
    Q_PROPERTY(kov::KovEditorFlow *editorFlow READ editorFlow CONSTANT FINAL)
    Q_PROPERTY(kov::AccountActions *accountActions READ accountActions CONSTANT FINAL)
    Q_PROPERTY(kov::WindowBadge *badge READ badge CONSTANT FINAL)

public:
    explicit MainWindowModel(QObject *parent = nullptr);
    // The parts go before the panels they point at, the editor's flow before the sidebar it selects in.
    ~MainWindowModel() override;

    // None owned.
    AccountSession *session() const;
    void setSession(AccountSession *session);
    AuthModel *auth() const;
    void setAuth(AuthModel *auth);
    OpenedActivityLink *activityLink() const;
    void setActivityLink(OpenedActivityLink *link);

    PanelRouter *panels() const { return m_panels; }
    SidebarModel *sidebar() const { return m_sidebar; }
    KovEditorFlow *editorFlow() const { return m_editorFlow; }
    AccountActions *accountActions() const { return m_accountActions; }
    WindowBadge *badge() const { return m_badge; }

Q_SIGNALS:
    void sessionChanged();
    void authChanged();
    void activityLinkChanged();

private:
    QPointer<AccountSession> m_session;
    QPointer<AuthModel> m_auth;
    QPointer<OpenedActivityLink> m_activityLink;
    // Children, made in this order and destroyed in the reverse one.
    PanelRouter *m_panels;
    SidebarModel *m_sidebar;
    KovEditorFlow *m_editorFlow;
    AccountActions *m_accountActions;
    WindowBadge *m_badge;
};

} // namespace kov

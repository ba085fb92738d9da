#pragma once

// The account menu's actions in the signed-in window: the footer's name and unread-activity badge, signing
// out, deleting the account with its confirmation, and the Activity panel an opened activity link asks for.

#include "core/async.h"
#include "core/taskscope.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class AccountSession;
class AuthModel;
class OpenedActivityLink;
class PanelRouter;

class AccountActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the window's model.")
    // The account footer's name for the account.
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY accountLabelChanged FINAL)
    // The account footer's badge: unread activity.
    Q_PROPERTY(int badgeCount READ badgeCount NOTIFY badgeCountChanged FINAL)
    Q_PROPERTY(bool confirmsAccountDeletion READ confirmsAccountDeletion NOTIFY accountDeletionChanged FINAL)
    Q_PROPERTY(bool isDeletingAccount READ isDeletingAccount NOTIFY accountDeletionChanged FINAL)

public:
    // `panels` (not owned) must outlive this.
    explicit AccountActions(PanelRouter *panels, QObject *parent = nullptr);
    ~AccountActions() override;

    // None owned; each null while absent.
    void setSession(AccountSession *session);
    void setAuth(AuthModel *auth);
    void setActivityLink(OpenedActivityLink *link);

    QString accountLabel() const;
    int badgeCount() const;

    Q_INVOKABLE void signOut(bool forgetDevice);
    Q_INVOKABLE void requestAccountDeletion();
    Q_INVOKABLE void dismissAccountDeletion();
    Q_INVOKABLE void confirmAccountDeletion();
    bool confirmsAccountDeletion() const { return m_confirmsAccountDeletion; }
    bool isDeletingAccount() const { return m_isDeletingAccount; }

Q_SIGNALS:
    void accountLabelChanged();
    void badgeCountChanged();
    void accountDeletionChanged();

private:
    // An activity link was resolved and asks for the Activity panel: it opens, and takes the link's target
    // itself.
    void showRequestedActivity();
    void setAccountDeletion(bool confirms, bool deleting);
    QCoro::Task<> doDeleteAccount(CancelToken cancel);

    PanelRouter *m_panels; // not owned: outlives this
    QPointer<AccountSession> m_session;
    QPointer<AuthModel> m_auth;
    QPointer<OpenedActivityLink> m_activityLink;
    QList<QMetaObject::Connection> m_sessionConnections;
    bool m_confirmsAccountDeletion = false;
    bool m_isDeletingAccount = false;

    // Last: destroyed first, so no task outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov

#pragma once

// The signed-in window's badge: the unread Kovs and groups and the approvals that wait, counted in the
// window's title and on the launcher's icon.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class AccountSession;
class LauncherEntry;

class WindowBadge : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the window's model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY countChanged FINAL)

public:
    explicit WindowBadge(QObject *parent = nullptr);
    ~WindowBadge() override;

    // Not owned; null while signed out.
    void setSession(AccountSession *session);
    // The launcher's count goes through `entry` (taken over) instead of the session bus.
    void setLauncherEntry(LauncherEntry *entry);

    int count() const { return m_count; }
    QString windowTitle() const;

Q_SIGNALS:
    void countChanged();

private:
    void update();

    QPointer<AccountSession> m_session;
    QList<QMetaObject::Connection> m_sessionConnections;
    LauncherEntry *m_launcher; // a child
    int m_count = 0;
};

} // namespace kov

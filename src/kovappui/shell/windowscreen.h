#pragma once

#include "account/authmodel.h"
#include "windowpresentation.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

// The screen the window shows, following the session model's state: one flag per screen, each notified
// only when it changes, so a screen that stays (signed out, then session expired) is not made anew.
class WindowScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::AuthModel *auth READ auth WRITE setAuth NOTIFY authChanged FINAL)
    Q_PROPERTY(bool showsLoading READ showsLoading NOTIFY showsLoadingChanged FINAL)
    Q_PROPERTY(bool showsSignIn READ showsSignIn NOTIFY showsSignInChanged FINAL)
    Q_PROPERTY(bool showsMain READ showsMain NOTIFY showsMainChanged FINAL)

public:
    explicit WindowScreen(QObject *parent = nullptr);

    AuthModel *auth() const { return m_auth; }
    // Not owned. Without a session model no screen shows.
    void setAuth(AuthModel *auth);

    std::optional<WindowPresentation::Screen> screen() const;
    bool showsLoading() const { return screen() == WindowPresentation::Screen::loading; }
    bool showsSignIn() const { return screen() == WindowPresentation::Screen::signIn; }
    bool showsMain() const { return screen() == WindowPresentation::Screen::main; }

Q_SIGNALS:
    void authChanged();
    void showsLoadingChanged();
    void showsSignInChanged();
    void showsMainChanged();

private:
    void update();

    QPointer<AuthModel> m_auth;
    QMetaObject::Connection m_connection;
    std::optional<WindowPresentation::Screen> m_shown;
};

} // namespace kov

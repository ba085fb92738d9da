#pragma once

// What the window shows and says around its screens: which screen the session state calls for, and the
// words of the main view's toolbar, account menu and empty state.

#include "account/authmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

namespace WindowTexts {

inline const QString appName = QStringLiteral("Kovs");
inline const QString loading = QStringLiteral("Loading");
inline const QString settingsEntry = QStringLiteral("Settings\u2026");
inline const QString settingsShortcut = QStringLiteral("Ctrl+,");
inline const QString settingsHelp = QStringLiteral("Settings (Ctrl+,)");
inline const QString accountMenu = QStringLiteral("Account");
inline const QString signOut = QStringLiteral("Sign Out");
inline const QString emptyTitle = QStringLiteral("Your Kovs will appear here");
inline const QString emptyMessage = QStringLiteral("You are signed in. Open Settings to manage how you sign in.");

} // namespace WindowTexts

class WindowPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString loading READ loading CONSTANT)
    Q_PROPERTY(QString settingsEntry READ settingsEntry CONSTANT)
    Q_PROPERTY(QString settingsShortcut READ settingsShortcut CONSTANT)
    Q_PROPERTY(QString settingsHelp READ settingsHelp CONSTANT)
    Q_PROPERTY(QString accountMenu READ accountMenu CONSTANT)
    Q_PROPERTY(QString signOut READ signOut CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyMessage READ emptyMessage CONSTANT)

public:
    // The screen the window shows.
    enum class Screen {
        loading, // the stored session is being checked
        signIn,  // nobody is signed in, or the session expired
        main,    // someone is signed in
    };
    Q_ENUM(Screen)

    explicit WindowPresentation(QObject *parent = nullptr);

    static Screen screen(AuthState::Kind state);

    static QString appName() { return WindowTexts::appName; }
    static QString loading() { return WindowTexts::loading; }
    static QString settingsEntry() { return WindowTexts::settingsEntry; }
    static QString settingsShortcut() { return WindowTexts::settingsShortcut; }
    static QString settingsHelp() { return WindowTexts::settingsHelp; }
    static QString accountMenu() { return WindowTexts::accountMenu; }
    static QString signOut() { return WindowTexts::signOut; }
    static QString emptyTitle() { return WindowTexts::emptyTitle; }
    static QString emptyMessage() { return WindowTexts::emptyMessage; }
};

// The screen the window shows, following the session model's state: one flag per screen, each notified
// only when it changes, so a screen that stays (signed out, then session expired) is not made anew.
class WindowScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::AuthModel *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(bool showsLoading READ showsLoading NOTIFY showsLoadingChanged)
    Q_PROPERTY(bool showsSignIn READ showsSignIn NOTIFY showsSignInChanged)
    Q_PROPERTY(bool showsMain READ showsMain NOTIFY showsMainChanged)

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

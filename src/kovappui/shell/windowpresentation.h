#pragma once

// What the window shows and says around its screens: which screen the session state calls for, and the
// words its screens share (the panel header, Quit, the keyring notice). WindowScreen (windowscreen.h)
// follows the session model to pick the screen.

#include "account/authmodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class WindowPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString appName READ appName CONSTANT FINAL)
    Q_PROPERTY(QString loading READ loading CONSTANT FINAL)
    Q_PROPERTY(QString settingsShortcut READ settingsShortcut CONSTANT FINAL)
    Q_PROPERTY(QString quit READ quit CONSTANT FINAL)
    Q_PROPERTY(QString quitShortcut READ quitShortcut CONSTANT FINAL)
    // Saves the form of the shown panel (the Kov editor, the skill editor).
    Q_PROPERTY(QString saveShortcut READ saveShortcut CONSTANT FINAL)
    Q_PROPERTY(QString dismiss READ dismiss CONSTANT FINAL)
    Q_PROPERTY(QString back READ back CONSTANT FINAL)
    Q_PROPERTY(QString closePanel READ closePanel CONSTANT FINAL)
    Q_PROPERTY(QString closePanelHelp READ closePanelHelp CONSTANT FINAL)
    Q_PROPERTY(QString keyringSymbol READ keyringSymbol CONSTANT FINAL)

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

    // The keyring notice shows while the session model has one and the user has not closed it.
    Q_INVOKABLE static bool showsKeyringNotice(const QString &notice, bool dismissed);

    static QString appName() { return tr("Kovs"); }
    static QString loading() { return tr("Loading"); }
    static QString settingsShortcut() { return QStringLiteral("Ctrl+,"); }
    static QString quit() { return tr("Quit"); }
    static QString quitShortcut() { return QStringLiteral("Ctrl+Q"); }
    static QString saveShortcut() { return QStringLiteral("Ctrl+S"); }
    static QString dismiss() { return tr("Dismiss"); }
    static QString back() { return tr("Back"); }
    static QString closePanel() { return tr("Close panel"); }
    static QString closePanelHelp() { return tr("Close (Escape)"); }
    static QString keyringSymbol() { return QStringLiteral("key"); }
};

} // namespace kov

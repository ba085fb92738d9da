import QtQuick
import Kovs

// The window's content, chosen by the session state: "Loading" while the stored session is checked, the
// sign-in screen while nobody is signed in (or the session expired), the main view while someone is. It
// starts the launch check when it appears. The sign-in screen and the main view are made anew each time
// they are shown, and go when they are not. Ctrl+Q quits from every screen.
//
// The two screens are named by their files, not by their types, so that their files (the main view's
// are nearly all of the module's) are read when a screen is first shown, not before the window's first
// frame: naming MainView here made the window take three times as long to appear.
//
// It paints no background: the window (and each scene's window) is already cleared to the canvas colour,
// and a fill of its own would cover the whole window once more on every frame.
Item {
    id: root

    // Null only while the file is made without one (the screen check of every module file).
    required property AppModel app

    Component.onCompleted: {
        if (root.app)
            root.app.start();
    }

    // Quit from every screen (the account menu names it).
    Shortcut {
        sequence: WindowPresentation.quitShortcut
        onActivated: Qt.quit()
    }

    // The window's title: the main view's while it shows, else the app's name.
    Binding {
        target: root.Window.window
        property: "title"
        value: mainScreen.item ? (mainScreen.item as MainView).windowTitle : WindowPresentation.appName
        when: root.Window.window !== null
    }

    WindowScreen {
        id: screen

        auth: root.app ? root.app.auth : null
    }

    // A plain row: the layouts module is read only when a later screen needs it, after the first frame.
    Row {
        objectName: "loadingView"
        anchors.centerIn: parent
        visible: screen.showsLoading
        spacing: Theme.spacingSmall

        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            size: Theme.spinnerSmall
        }

        CaptionText {
            anchors.verticalCenter: parent.verticalCenter
            text: WindowPresentation.loading
            font.pointSize: Theme.calloutSize
        }
    }

    // Each screen is made with the app model while it shows (a loader that turns inactive drops its item).
    // A loader is a focus scope: the one shown holds the focus, so what its screen focuses gets the keys.
    Loader {
        id: signInScreen

        anchors.fill: parent
        active: screen.showsSignIn
        focus: active

        Component.onCompleted: {
            if (root.app)
                signInScreen.setSource(Qt.resolvedUrl("SignIn/SignInView.qml"), {
                    objectName: "signInView",
                    model: root.app.signIn
                });
        }
    }

    Loader {
        id: mainScreen

        anchors.fill: parent
        active: screen.showsMain
        focus: active

        Component.onCompleted: {
            if (root.app)
                mainScreen.setSource(Qt.resolvedUrl("MainView.qml"), {
                    objectName: "mainView",
                    app: root.app
                });
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Kovs

// The window's content, chosen by the session state: "Loading" while the stored session is checked, the
// sign-in screen while nobody is signed in (or the session expired), the main view while someone is. It
// starts the launch check when it appears. The sign-in screen and the main view are made anew each time
// they are shown, and go when they are not. Ctrl+Q quits from every screen.
Rectangle {
    id: root

    // Null only while the file is made without one (the screen check of every module file).
    required property AppModel app

    color: Theme.canvas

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
        value: mainScreen.count > 0 ? (mainScreen.itemAt(0) as MainView).windowTitle : WindowPresentation.appName
        when: root.Window.window !== null
    }

    WindowScreen {
        id: screen

        auth: root.app ? root.app.auth : null
    }

    RowLayout {
        objectName: "loadingView"
        anchors.centerIn: parent
        visible: screen.showsLoading
        spacing: Theme.spacingSmall

        Spinner {
            size: Theme.spinnerSmall
        }

        CaptionText {
            text: WindowPresentation.loading
            font.pointSize: Theme.calloutSize
        }
    }

    // Each screen is the one delegate of a list that holds the app model while the screen shows.
    Repeater {
        model: screen.showsSignIn ? [root.app] : []

        SignInView {
            required property AppModel modelData

            objectName: "signInView"
            anchors.fill: parent
            model: modelData.signIn
        }
    }

    Repeater {
        id: mainScreen

        model: screen.showsMain ? [root.app] : []

        MainView {
            required property AppModel modelData

            objectName: "mainView"
            anchors.fill: parent
            app: modelData
        }
    }
}

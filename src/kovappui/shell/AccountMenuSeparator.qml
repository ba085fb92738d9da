import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A hairline between groups of the account menu.
MenuSeparator {
    topPadding: Theme.menuPadding
    bottomPadding: Theme.menuPadding

    contentItem: Rectangle {
        implicitHeight: Theme.lineWidth
        color: Theme.hairline
    }
}

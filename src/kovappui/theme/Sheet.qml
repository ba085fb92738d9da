import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A modal sheet over the window, centred on the item it is shown over (the window's content, which the
// declaring view names as `parent`): the confirmations and the edit sheets. It takes the keys as it opens,
// and as it closes gives them back to the control that opened it, or its nearest neighbour when that control
// went meanwhile, with its focus ring; a control the sheet's choice gave the keys to keeps them.
//
//   Sheet {
//       parent: root.Window.window ? root.Window.window.contentItem : root
//       onOpened: firstControl.forceActiveFocus(Qt.TabFocusReason)
//   }
Popup {
    id: root

    // The sheet's fill and least height.
    property color fill: Theme.surface
    property real minimumHeight: 0

    anchors.centerIn: parent
    modal: true
    focus: true
    onAboutToShow: keys.remember()
    onClosed: keys.giveBack()

    background: Rectangle {
        implicitHeight: root.minimumHeight
        radius: Theme.sheetRadius
        color: root.fill
        border.width: Theme.lineWidth
        border.color: Theme.hairline
    }

    FocusReturn {
        id: keys

        holder: root
    }
}

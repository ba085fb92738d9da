import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme

// A row of the Kov editor that leads to an access panel and shows the current setting after its title.
Button {
    id: root

    // The current setting; empty while it is not known.
    property string value

    padding: Theme.spacingCompact
    leftPadding: 0
    rightPadding: 0
    Accessible.role: Accessible.Link
    Accessible.name: value.length > 0 ? text + ", " + value : text
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: RowLayout {
        spacing: Theme.spacingSmall
        opacity: root.enabled ? 1 : Theme.disabledOpacity

        BodyText {
            Layout.fillWidth: true
            text: root.text
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Accessible.ignored: true
        }

        CaptionText {
            objectName: "linkRowValue"
            visible: root.value.length > 0
            Layout.maximumWidth: root.width / 2
            text: root.value
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Accessible.ignored: true
        }

        Icon {
            name: "chevron.right"
            size: Theme.iconSmall
            color: Theme.muted
        }
    }

    background: Rectangle {
        color: "transparent"

        FocusRing {
            visible: root.visualFocus
        }
    }
}

import QtQuick
import Kovs.Theme

// One symbol of the bundled set by its name ("xmark.circle.fill"), tinted. An unknown name draws a
// neutral placeholder. Decorative unless the user gives it an accessible name.
Item {
    id: root

    property string name
    property color color: Theme.text
    property real size: 16

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    SvgIcon {
        anchors.fill: parent
        source: Theme.icon(root.name)
        color: root.color
    }
}

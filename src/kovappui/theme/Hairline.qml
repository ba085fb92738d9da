import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// A thin horizontal rule across the full width.
Rectangle {
    width: parent ? parent.width : 0
    implicitHeight: Theme.lineWidth
    Layout.fillWidth: true
    color: Theme.hairline
    Accessible.ignored: true
}

import QtQuick
import Kovs.Theme

// A thin gauge: a track in the hairline colour and a fill of `fraction` (0 to 1) of its width, never
// narrower than its height once anything shows. The fill's colour says how it stands.
Item {
    id: root

    property real fraction: 0
    property int barStyle: BarStyle.Done

    implicitWidth: Theme.formWidth
    implicitHeight: Theme.barThickness

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.hairline
    }

    Rectangle {
        visible: root.fraction > 0
        height: parent.height
        width: Math.max(height, parent.width * Math.min(1, root.fraction))
        radius: height / 2
        color: root.barStyle === BarStyle.Failed ? Theme.alert : root.barStyle === BarStyle.Running ? Theme.muted : Theme.ember
    }
}

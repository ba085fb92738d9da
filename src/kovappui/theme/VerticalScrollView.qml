import QtQuick
import QtQuick.Controls.Basic

// The scroll view of every panel and form: its content takes the view's width and scrolls up and down only.
// The style's scroll bars lie over the view's foot and right edge, drawn only while they move but taking
// presses all the time: a control half shown at a panel's foot did nothing when clicked in its bottom 10
// pixels. Here there is no sideways bar, and the bar at the side is there only while there is something to
// scroll (or the view asks for it always).
ScrollView {
    id: root

    contentWidth: availableWidth
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.vertical.visible: root.ScrollBar.vertical.policy === ScrollBar.AlwaysOn
                                || (root.ScrollBar.vertical.policy !== ScrollBar.AlwaysOff && root.ScrollBar.vertical.size < 1)
}

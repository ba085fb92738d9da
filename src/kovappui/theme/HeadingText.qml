import QtQuick
import Kovs.Theme

// The title of a screen part (a toolbar, a panel, a box): semibold, one line, never reading markup, and
// announced as a heading.
Text {
    color: Theme.text
    font.pointSize: Theme.bodySize
    font.weight: Font.DemiBold
    elide: Text.ElideRight
    textFormat: Text.PlainText
    Accessible.role: Accessible.Heading
    Accessible.name: text
}

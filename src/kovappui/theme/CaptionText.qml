import QtQuick
import Kovs.Theme

// Secondary text: notes, explanations and status lines, small and muted, wrapping, never reading markup.
Text {
    color: Theme.muted
    font.pointSize: Theme.footnoteSize
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}

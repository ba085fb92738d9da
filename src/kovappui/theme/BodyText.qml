import QtQuick
import Kovs.Theme

// Running text of every screen: the body size in the text colour, wrapping, never reading markup.
// Screens pick a smaller step of the type scale through `font.pointSize` where the layout asks for it.
Text {
    color: Theme.text
    font.pointSize: Theme.bodySize
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}

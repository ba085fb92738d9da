import QtQuick
import Kovs.Theme

// The display text style of titles: large, semibold, tracked in slightly.
Text {
    color: Theme.text
    font.pointSize: Theme.displaySize
    font.weight: Font.DemiBold
    font.letterSpacing: -0.5
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
}

import QtQuick
import Kovs

// The window's content. The sign-in screens and the main view take their places here; until they
// exist the window shows the empty canvas.
Rectangle {
    color: Theme.canvas
}

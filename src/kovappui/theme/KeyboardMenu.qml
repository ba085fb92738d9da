import QtQuick
import QtQuick.Controls.Basic

// A menu that takes the keyboard. Opened with the mouse it takes the arrow keys; opened from the keyboard (its
// opener sets openedFromKeyboard before popup()) its first entry that can be chosen is highlighted at once, so
// Return or Space takes it without an arrow key first.
Menu {
    id: root

    property bool openedFromKeyboard: false

    // Highlights the first visible, enabled entry; separators and notes are passed over.
    function highlightFirstChoice() {
        for (let index = 0; index < root.count; ++index) {
            const entry = root.itemAt(index);
            if (entry instanceof MenuItem && entry.visible && entry.enabled) {
                root.currentIndex = index;
                return;
            }
        }
    }

    focus: true
    onOpened: {
        if (root.openedFromKeyboard)
            root.highlightFirstChoice();
    }
    onClosed: root.openedFromKeyboard = false
}

import QtQuick
import QtQuick.Controls.Basic

// A menu that takes the keyboard. Opened with the mouse it takes the arrow keys; opened from the keyboard (its
// opener sets openedFromKeyboard before popup()) its first entry that can be chosen is highlighted at once, so
// Return or Space takes it without an arrow key first. The arrow keys pass over hidden and disabled entries,
// and an entry that goes while highlighted (the reply it steered ended) leaves nothing highlighted, so that
// Return never takes a neighbour the user did not pick.
Menu {
    id: root

    property bool openedFromKeyboard: false
    // The highlighted entry, watched for going (hidden or disabled) while the menu is open.
    property Item watchedEntry: null

    function canChoose(entry: Item): bool {
        return entry instanceof MenuItem && entry.visible && entry.enabled;
    }

    // Highlights the first visible, enabled entry; separators and notes are passed over.
    function highlightFirstChoice() {
        root.highlightNext(-1, 1);
    }

    // Highlights the next entry that can be chosen from `from` in the direction `step`; none past the ends.
    function highlightNext(from: int, step: int) {
        for (let index = from + step; index >= 0 && index < root.count; index += step) {
            if (root.canChoose(root.itemAt(index))) {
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
    onCurrentIndexChanged: {
        if (root.watchedEntry) {
            root.watchedEntry.visibleChanged.disconnect(root.dropLostHighlight);
            root.watchedEntry.enabledChanged.disconnect(root.dropLostHighlight);
        }
        root.watchedEntry = root.currentIndex >= 0 ? root.itemAt(root.currentIndex) : null;
        if (root.watchedEntry) {
            root.watchedEntry.visibleChanged.connect(root.dropLostHighlight);
            root.watchedEntry.enabledChanged.connect(root.dropLostHighlight);
        }
    }

    // Basic's list, with the arrow keys of our own: Qt's pass over disabled entries but not hidden ones.
    contentItem: ListView {
        implicitHeight: contentHeight
        model: root.contentModel
        interactive: Window.window ? contentHeight + root.topPadding + root.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: root.currentIndex
        focus: true
        Keys.onUpPressed: root.highlightNext(root.currentIndex < 0 ? root.count : root.currentIndex, -1)
        Keys.onDownPressed: root.highlightNext(root.currentIndex, 1)

        ScrollIndicator.vertical: ScrollIndicator {}
    }

    // Nothing stays highlighted, and the list keeps the keys.
    function dropLostHighlight() {
        if (root.currentIndex < 0 || root.canChoose(root.itemAt(root.currentIndex)))
            return;
        root.currentIndex = -1;
        root.contentItem.forceActiveFocus();
    }
}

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
        Keys.onReturnPressed: event => root.takeHighlighted(event)
        Keys.onEnterPressed: event => root.takeHighlighted(event)
        Keys.onSpacePressed: event => root.takeHighlighted(event)

        ScrollIndicator.vertical: ScrollIndicator {}
    }

    // The highlighted entry goes while the menu is open (hidden; a hidden entry keeps the keys in Qt 6.4):
    // nothing stays highlighted, and the list takes the keys, so Return takes nothing.
    Connections {
        target: root.currentIndex >= 0 ? root.itemAt(root.currentIndex) : null

        function onVisibleChanged() {
            if (!root.opened || root.currentIndex < 0 || root.canChoose(root.itemAt(root.currentIndex)))
                return;
            root.currentIndex = -1;
            root.contentItem.forceActiveFocus();
        }
    }

    // A key that takes the highlighted entry, reaching the list: the entry that had the keys went (hidden or
    // disabled while the menu was open), so nothing is taken and nothing stays highlighted.
    function takeHighlighted(event) {
        if (root.currentIndex >= 0 && root.canChoose(root.itemAt(root.currentIndex))) {
            (root.itemAt(root.currentIndex) as MenuItem).triggered();
        } else {
            root.currentIndex = -1;
        }
    }
}

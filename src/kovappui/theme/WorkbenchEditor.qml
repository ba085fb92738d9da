import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme

// The multi-line text editor of every form: plain text padded by 6 on the inset fill, inside a rounded hairline
// edge, scrolling when the text outgrows the frame. `text` is what the editor shows; `edited(text)` reports
// each change the user makes, so the owner's model stays the one source of the text.
ScrollView {
    id: root

    property alias text: area.text
    property alias placeholderText: area.placeholderText
    property alias readOnly: area.readOnly
    property alias textArea: area
    // The height the frame keeps however short the text.
    property real minimumHeight: Theme.instructionsHeight
    property string accessibleName

    signal edited(string text)

    implicitHeight: Math.max(minimumHeight, area.implicitHeight)
    Layout.minimumHeight: root.minimumHeight
    activeFocusOnTab: false

    TextArea {
        id: area

        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        font.pointSize: Theme.bodySize
        color: Theme.text
        placeholderTextColor: Theme.muted
        selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
        selectedTextColor: Theme.text
        padding: 6
        Accessible.name: root.accessibleName
        // Tab moves on to the next control of the form, as in every other field, instead of typing a tab.
        Keys.onTabPressed: event => {
            const next = area.nextItemInFocusChain(true);
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason);
            event.accepted = true;
        }
        Keys.onBacktabPressed: event => {
            const previous = area.nextItemInFocusChain(false);
            if (previous)
                previous.forceActiveFocus(Qt.BacktabFocusReason);
            event.accepted = true;
        }
        onTextChanged: root.edited(text)

        background: Rectangle {
            radius: Theme.controlRadius
            color: Theme.inset
            border.width: Theme.lineWidth
            border.color: Theme.hairline

            FocusRing {
                visible: area.activeFocus
            }
        }
    }
}

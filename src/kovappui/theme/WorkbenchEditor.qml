import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme

// The multi-line text editor of every form: plain text padded by 6 on the inset fill, inside a rounded hairline
// edge, scrolling when the text outgrows the frame. `text` is what the editor shows; `edited(text)` reports
// each change the user makes, so the owner's model stays the one source of the text.
//
// Not a ScrollView: a scroll view takes every turn of the wheel over it, even with nothing to scroll, and its
// hidden sideways scroll bar takes the presses on its bottom 10 pixels. Here the wheel scrolls the text while
// it can and the panel around it otherwise, and the whole frame is the text's. The edge and the focus ring
// are drawn around the scrolling text, not inside its clip, so the ring shows whole.
Item {
    id: root

    property alias text: area.text
    // Shown while the editor is empty, wrapped over as many lines as it takes (the style's placeholder is one
    // line, cut with an ellipsis at the frame's edge).
    property string placeholderText
    property alias readOnly: area.readOnly
    property alias textArea: area
    // The height the frame keeps however short the text.
    property real minimumHeight: Theme.instructionsHeight
    property string accessibleName

    signal edited(string text)

    implicitWidth: Theme.fieldWidth
    implicitHeight: Math.max(minimumHeight, area.implicitHeight, placeholder.implicitHeight + area.topPadding + area.bottomPadding)
    Layout.minimumHeight: root.minimumHeight

    Rectangle {
        anchors.fill: parent
        radius: Theme.controlRadius
        color: Theme.inset
        border.width: Theme.lineWidth
        border.color: Theme.hairline

        FocusRing {
            visible: area.activeFocus
        }
    }

    Flickable {
        id: flick

        objectName: "editorScroll"
        anchors.fill: parent
        clip: true
        // Wrapped text takes the frame's width, never the other way round.
        contentWidth: width
        contentHeight: area.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        // With nothing to scroll the wheel and drags go on to the panel.
        interactive: flick.contentHeight > flick.height

        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        TextArea.flickable: TextArea {
            id: area

            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.pointSize: Theme.bodySize
            color: Theme.text
            selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
            selectedTextColor: Theme.text
            padding: 6
            background: null
            Accessible.name: root.accessibleName
            Accessible.description: root.placeholderText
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

            BodyText {
                id: placeholder

                objectName: "editorPlaceholder"
                x: area.leftPadding
                y: area.topPadding
                width: area.width - area.leftPadding - area.rightPadding
                visible: area.length === 0 && area.preeditText.length === 0
                text: root.placeholderText
                font: area.font
                color: Theme.muted
                Accessible.ignored: true
            }
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// The sidebar: "Kovs" with the create menu, the rows (the new Kov's draft, the active Kovs, then the
// archived ones while shown), and the account footer at the bottom. The list takes the arrow keys: up and
// down move the selection; Return or Space opens the row under the focus ring when nothing is selected, else
// the selected Kov's editor (the draft's form).
Rectangle {
    id: root

    required property MainWindowModel window

    // A row was clicked: the window gives the opened Kov's composer the keyboard.
    signal kovOpened

    // Asked for the list while it had no rows: it takes the keyboard when the first rows come.
    property bool listWanted: false

    // The list takes the keyboard; with no rows yet, the create button does until rows come.
    function focusList() {
        root.listWanted = list.count === 0;
        if (list.count > 0)
            list.forceActiveFocus(Qt.TabFocusReason);
        else
            createButton.forceActiveFocus(Qt.TabFocusReason);
    }

    // Return or Space on the list. With nothing selected the ring is on the first row, which opens as a
    // click opens it; the selected Kov opens its editor, and the new Kov's draft its form again.
    function openFocusedRow() {
        if (root.window.sidebar.selectedKovId.length === 0) {
            if (list.count > 0) {
                root.window.sidebar.selectRow(0);
                root.kovOpened();
            }
        } else if (root.window.sidebar.selectedIsDraft) {
            root.window.sidebar.selectRow(root.window.sidebar.selectedRow);
        } else {
            root.window.editorFlow.editKov(root.window.sidebar.selectedKovId);
        }
    }

    function openAccountMenu() {
        footer.openMenu(true);
    }

    function openCreateMenu() {
        createMenu.openedFromKeyboard = createButton.clickedFromKeyboard;
        createMenu.popup(createButton, createButton.width - createMenu.width, createButton.height + Theme.spacingTight);
    }

    color: Theme.canvas

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.barHeight
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingSmall
            spacing: Theme.spacingTight

            HeadingText {
                Layout.fillWidth: true
                text: MainWindowPresentation.sidebarTitle
                font.pointSize: Theme.title3Size
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }

            ToolbarButton {
                id: createButton

                objectName: "createButton"
                text: MainWindowPresentation.createMenu
                symbol: "plus"
                help: MainWindowPresentation.createMenu
                checked: createMenu.visible
                showsHelp: !createMenu.visible
                onClicked: root.openCreateMenu()

                CreateMenu {
                    id: createMenu

                    objectName: "createMenu"
                    window: root.window
                    activeGroups: root.window.sidebar.activeGroupCount
                    onClosed: {
                        const focused = createButton.Window.activeFocusItem;
                        if (!focused || focused === createButton.Window.contentItem)
                            createButton.forceActiveFocus(Qt.TabFocusReason);
                    }
                }
            }
        }

        ListView {
            id: list

            objectName: "sidebarList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: Theme.spacingSmall
            Layout.rightMargin: Theme.spacingSmall
            clip: true
            spacing: Theme.spacingHair
            model: root.window.sidebar.rows
            currentIndex: root.window.sidebar.selectedRow
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: count > 0
            // Room for the selected row's focus ring.
            topMargin: Theme.spacingTight
            bottomMargin: Theme.spacingTight
            Accessible.role: Accessible.List
            Accessible.name: MainWindowPresentation.sidebarTitle

            Keys.onUpPressed: root.window.sidebar.moveSelection(-1)
            Keys.onDownPressed: root.window.sidebar.moveSelection(1)
            Keys.onReturnPressed: root.openFocusedRow()
            Keys.onEnterPressed: root.openFocusedRow()
            Keys.onSpacePressed: root.openFocusedRow()
            onCountChanged: {
                if (count > 0 && root.listWanted && createButton.activeFocus) {
                    root.listWanted = false;
                    list.forceActiveFocus(Qt.TabFocusReason);
                }
            }
            onCurrentIndexChanged: {
                if (currentIndex >= 0)
                    positionViewAtIndex(currentIndex, ListView.Contain);
            }

            // The view shifts its current index itself when rows move; the window's selection decides.
            Connections {
                target: root.window.sidebar

                function onSelectedRowChanged() {
                    list.currentIndex = root.window.sidebar.selectedRow;
                }
            }

            delegate: KovRow {
                id: kovRow

                required property int index

                width: ListView.view.width
                window: root.window
                // By id, not by index: the list view moves its current index on its own as rows come and go
                // (a restored Kov leaves the archived rows for the active ones).
                selected: kovRow.kovId === root.window.sidebar.selectedKovId
                // With nothing selected, the first row shows where the arrow keys start.
                showsFocus: list.activeFocus && (kovRow.selected || (root.window.sidebar.selectedKovId.length === 0 && index === 0))
                showsArchivedHeading: index === root.window.sidebar.archivedHeadingRow
                // The row has the keys while the list has them: the keys act on the list, not on the row.
                Keys.onReturnPressed: root.openFocusedRow()
                Keys.onEnterPressed: root.openFocusedRow()
                Keys.onSpacePressed: root.openFocusedRow()
                onClicked: {
                    list.forceActiveFocus(Qt.MouseFocusReason);
                    root.window.sidebar.selectRow(index);
                    root.kovOpened();
                }
            }

            // The groups, under the Kovs: the new group's draft, the active groups, then the archived ones
            // while shown.
            CaptionText {
                objectName: "emptySidebar"
                visible: list.count === 0
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Theme.spacingSmall
                text: root.window.sidebar.emptyListText
                font.pointSize: Theme.calloutSize
            }
        }

        // The groups, under the Kovs; they scroll on their own when there are many.
        VerticalScrollView {
            id: groupsScroll

            objectName: "groupsSection"
            visible: groups.hasContent
            Layout.fillWidth: true
            Layout.preferredHeight: groups.implicitHeight
            Layout.maximumHeight: root.height * 0.4
            Layout.leftMargin: Theme.spacingSmall
            Layout.rightMargin: Theme.spacingSmall

            GroupsSection {
                id: groups

                width: groupsScroll.availableWidth
                rows: root.window.sidebar.groupRows
                draft: root.window.sidebar.groupDraft
                draftId: root.window.sidebar.groupDraftId
                selectedId: root.window.sidebar.selectedKovId
                listHasKeys: list.activeFocus
                onSelectRequested: id => root.window.sidebar.selectedKovId = id
                onOpened: root.kovOpened()
            }
        }

        // The list's state: a failed load or Kov action, or the saved Kovs shown while offline.
        RowLayout {
            objectName: "listNotice"
            visible: root.window.sidebar.listNotice.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingSmall
            Layout.bottomMargin: Theme.spacingTight
            spacing: Theme.spacingTight

            Notice {
                objectName: "listNoticeText"
                Layout.fillWidth: true
                symbol: root.window.sidebar.listNoticeIsError ? "exclamationmark.triangle" : "wifi.slash"
                text: root.window.sidebar.listNotice
                color: root.window.sidebar.listNoticeIsError ? Theme.alert : Theme.muted
            }

            ToolbarButton {
                objectName: "dismissListNotice"
                visible: root.window.sidebar.listNoticeIsError
                Layout.alignment: Qt.AlignTop
                text: WindowPresentation.dismiss
                symbol: "xmark"
                help: WindowPresentation.dismiss
                onClicked: root.window.sidebar.dismissListNotice()
            }
        }

        // Show or hide the archived Kovs.
        Button {
            id: archivedToggle

            objectName: "archivedToggle"
            visible: root.window.sidebar.archivedCount > 0 || root.window.sidebar.archivedGroupCount > 0
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingSmall
            Layout.rightMargin: Theme.spacingSmall
            Layout.bottomMargin: Theme.spacingTight
            text: root.window.sidebar.showsArchived ? MainWindowPresentation.hideArchived : MainWindowPresentation.showArchived
            font.pointSize: Theme.footnoteSize
            padding: Theme.spacingTight
            leftPadding: Theme.spacingSmall
            Accessible.name: text
            Keys.onReturnPressed: archivedToggle.clicked()
            Keys.onEnterPressed: archivedToggle.clicked()
            onClicked: root.window.sidebar.showsArchived = !root.window.sidebar.showsArchived

            contentItem: RowLayout {
                spacing: Theme.spacingTight

                Icon {
                    name: "archivebox"
                    size: Theme.iconSmall
                    color: Theme.muted
                }

                CaptionText {
                    Layout.fillWidth: true
                    text: archivedToggle.text
                    font: archivedToggle.font
                    wrapMode: Text.NoWrap
                    Accessible.ignored: true
                }
            }

            background: Rectangle {
                radius: Theme.rowRadius
                color: archivedToggle.down || archivedToggle.hovered ? Theme.inset : "transparent"

                FocusRing {
                    baseRadius: Theme.rowRadius
                    visible: archivedToggle.visualFocus
                }
            }
        }

        Hairline {
        }

        AccountFooter {
            id: footer

            objectName: "accountFooter"
            Layout.fillWidth: true
            window: root.window
            badge: root.window.accountActions.badgeCount
        }
    }
}

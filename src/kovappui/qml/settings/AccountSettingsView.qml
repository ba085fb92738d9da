import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// The account settings panel: the sign-in methods first, present only while a user is signed in (the
// app model holds a sign-in methods model only then). Each time the panel is shown it loads the methods
// afresh; the section itself never loads anything.
PanelChrome {
    id: root

    // The account's sign-in methods; null while nobody is signed in.
    required property SignInMethodsModel methods
    // The sign-in methods section while it exists.
    readonly property SignInMethodsSection section: sections.count > 0 ? sections.itemAt(0) as SignInMethodsSection : null

    function startLoading() {
        if (root.visible && root.methods)
            root.methods.load();
    }

    title: SignInMethodsPresentation.panelTitle
    onVisibleChanged: startLoading()
    onMethodsChanged: startLoading()
    Component.onCompleted: startLoading()

    ScrollView {
        id: scroll

        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingXLarge

            // One section per model: a new account's model gets a section of its own, with fresh view state.
            Repeater {
                id: sections

                model: root.methods ? [root.methods] : []

                SignInMethodsSection {
                    required property SignInMethodsModel modelData

                    Layout.fillWidth: true
                    methods: modelData
                }
            }
        }
    }
}

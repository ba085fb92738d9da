import QtQuick
import QtQuick.Layouts
import Kovs

// One method of the sign-in screen: "Last used" above the method's control (the row's content) when the
// model marks the method. The row takes its place in the grid of rows from the model's order and hides
// while the method is not listed.
ColumnLayout {
    id: root

    required property SignInModel model
    // "google", "email" or "invite": the methods with a control in this build.
    required property string provider
    // Where the row stands among the rows: the grid row, and the place in the Tab order.
    readonly property int order: SignInPresentation.gridRow(root.model.methods, root.provider)

    visible: SignInPresentation.methodRow(root.model.methods, root.provider) >= 0
    Layout.row: root.order
    Layout.fillWidth: true
    spacing: Theme.spacingCompact

    CaptionText {
        visible: SignInPresentation.isLastUsed(root.model.methods, root.provider)
        text: SignInPresentation.lastUsed
        color: Theme.emberText
        font.family: Theme.monoFamily
        font.pointSize: Theme.captionSize
        wrapMode: Text.NoWrap
        Accessible.name: SignInPresentation.lastUsedAccessible
    }
}

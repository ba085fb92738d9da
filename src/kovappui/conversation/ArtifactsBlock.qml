pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// The files a reply made, one card each; a card whose file the reply still lists opens it.
ColumnLayout {
    id: root

    required property bool shown
    required property ArtifactCardListModel filesMade
    property bool snapshotMode: false

    signal openFileRequested(string fileId, string name, string mediaType)

    visible: root.shown
    Layout.fillWidth: true
    spacing: Theme.spacingSmall

    Repeater {
        model: root.filesMade

        delegate: ArtifactCardView {
            id: artifact

            required property string fileId
            required property bool hasFile
            required property string fileName
            required property string mediaType

            Layout.fillWidth: true
            snapshotMode: root.snapshotMode
            onOpen: if (artifact.hasFile)
                root.openFileRequested(artifact.fileId, artifact.fileName, artifact.mediaType)
        }
    }
}

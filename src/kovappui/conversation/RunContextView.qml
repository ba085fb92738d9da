import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// "Why this reply?": what one run used — configuration version, models, skill, steps, memory records
// given and left out, tools and attachments. Read-only: nothing here opens or changes anything.
ScrollView {
    id: root

    required property RunContextPresentation presentation
    property bool snapshotMode: false

    // The run's context is fetched once the panel is on screen.
    Component.onCompleted: {
        if (!root.snapshotMode)
            root.presentation.load();
    }

    component ValueRow: RowLayout {
        id: valueRow

        property string title
        property string value

        Layout.fillWidth: true
        spacing: Theme.spacing
        Accessible.role: Accessible.StaticText
        Accessible.name: title + ", " + value

        Text {
            text: valueRow.title
            color: Theme.text
            font.pointSize: Theme.bodySize
            textFormat: Text.PlainText
        }

        TextEdit {
            Layout.fillWidth: true
            text: valueRow.value
            readOnly: true
            selectByMouse: true
            horizontalAlignment: TextEdit.AlignRight
            color: Theme.muted
            font.pointSize: Theme.bodySize
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
        }
    }

    component MemoryRow: ColumnLayout {
        id: memoryRow

        required property string title
        required property string detail
        required property bool isDeleted

        Layout.fillWidth: true
        spacing: Theme.spacingHair
        Accessible.role: Accessible.StaticText
        Accessible.name: title + ", " + detail

        Text {
            Layout.fillWidth: true
            text: memoryRow.title
            color: memoryRow.isDeleted ? Theme.muted : Theme.text
            font.pointSize: Theme.calloutSize
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }

        Text {
            Layout.fillWidth: true
            text: memoryRow.detail
            color: Theme.muted
            font.pointSize: Theme.captionSize
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    contentWidth: availableWidth

    ColumnLayout {
        width: root.availableWidth
        spacing: 20

        Item {
            implicitHeight: Theme.spacingHair
        }

        FormSection {
            visible: root.presentation.error.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "exclamationmark.triangle"
                    size: Theme.iconMedium
                    color: Theme.alert
                }

                Text {
                    Layout.fillWidth: true
                    text: root.presentation.error
                    color: Theme.alert
                    font.pointSize: Theme.bodySize
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }

        Spinner {
            visible: root.presentation.showsProgress
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.spacingXLarge
            size: Theme.spinnerLarge
            running: visible && !root.snapshotMode
        }

        ColumnLayout {
            visible: root.presentation.hasContext
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            spacing: 20

            FormSection {
                Layout.fillWidth: true
                header: root.presentation.thisReply

                ValueRow {
                    title: root.presentation.configVersionTitle
                    value: root.presentation.configVersion
                }

                ValueRow {
                    title: root.presentation.modelTitle
                    value: root.presentation.models
                }

                ValueRow {
                    title: root.presentation.skillTitle
                    value: root.presentation.skill
                }
            }

            FormSection {
                visible: root.presentation.steps.count > 0
                Layout.fillWidth: true
                header: root.presentation.stepsHeader
                footer: root.presentation.stepsFooter

                Repeater {
                    model: root.presentation.steps

                    delegate: RunStepRow {
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.spacingTight
                        Layout.bottomMargin: Theme.spacingTight
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.presentation.memoryHeader

                Text {
                    Layout.fillWidth: true
                    text: root.presentation.memorySummary
                    color: Theme.text
                    font.pointSize: Theme.calloutSize
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }

                Text {
                    visible: root.presentation.omittedReason.length > 0
                    Layout.fillWidth: true
                    text: root.presentation.omittedReason
                    color: Theme.emberText
                    font.pointSize: Theme.calloutSize
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }

            FormSection {
                visible: root.presentation.usedHeader.length > 0
                Layout.fillWidth: true
                header: root.presentation.usedHeader
                footer: root.presentation.currentRecordsNote

                Repeater {
                    model: root.presentation.used

                    delegate: MemoryRow {
                    }
                }
            }

            FormSection {
                visible: root.presentation.leftOutHeader.length > 0
                Layout.fillWidth: true
                header: root.presentation.leftOutHeader

                Repeater {
                    model: root.presentation.leftOut

                    delegate: MemoryRow {
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.presentation.toolsHeader

                Text {
                    visible: root.presentation.toolsEmpty.length > 0
                    text: root.presentation.toolsEmpty
                    color: Theme.muted
                    font.pointSize: Theme.bodySize
                    textFormat: Text.PlainText
                }

                Repeater {
                    model: root.presentation.tools

                    delegate: Text {
                        required text

                        Layout.fillWidth: true
                        color: Theme.text
                        font.family: Theme.monoFamily
                        font.pointSize: Theme.calloutSize
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                Layout.bottomMargin: Theme.spacingLarge
                header: root.presentation.attachmentsHeader

                Text {
                    visible: root.presentation.attachmentsEmpty.length > 0
                    text: root.presentation.attachmentsEmpty
                    color: Theme.muted
                    font.pointSize: Theme.bodySize
                    textFormat: Text.PlainText
                }

                Repeater {
                    model: root.presentation.attachments

                    delegate: Text {
                        required text

                        Layout.fillWidth: true
                        color: Theme.text
                        font.pointSize: Theme.bodySize
                        elide: Text.ElideMiddle
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}

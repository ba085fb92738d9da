import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// "Why this reply?": what one run used — configuration version, models, skill, steps, memory records
// given and left out, tools and attachments. Read-only: nothing here opens or changes anything.
VerticalScrollView {
    id: root

    required property RunContextPresentation presentation
    property bool snapshotMode: false
    // The run's context has loaded (or failed to); the panel has nothing to press either way.
    readonly property bool loaded: root.presentation !== null && root.presentation.model !== null && !root.presentation.showsProgress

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

        BodyText {
            text: valueRow.title
            wrapMode: Text.NoWrap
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

        BodyText {
            Layout.fillWidth: true
            text: memoryRow.title
            color: memoryRow.isDeleted ? Theme.muted : Theme.text
            font.pointSize: Theme.calloutSize
        }

        CaptionText {
            Layout.fillWidth: true
            text: memoryRow.detail
            font.pointSize: Theme.captionSize
        }
    }


    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacingSection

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

                BodyText {
                    Layout.fillWidth: true
                    text: root.presentation.error
                    color: Theme.alert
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
            spacing: Theme.spacingSection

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

                BodyText {
                    Layout.fillWidth: true
                    text: root.presentation.memorySummary
                    font.pointSize: Theme.calloutSize
                }

                BodyText {
                    visible: root.presentation.omittedReason.length > 0
                    Layout.fillWidth: true
                    text: root.presentation.omittedReason
                    color: Theme.emberText
                    font.pointSize: Theme.calloutSize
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

                BodyText {
                    visible: root.presentation.toolsEmpty.length > 0
                    text: root.presentation.toolsEmpty
                    color: Theme.muted
                    wrapMode: Text.NoWrap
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

                BodyText {
                    visible: root.presentation.attachmentsEmpty.length > 0
                    text: root.presentation.attachmentsEmpty
                    color: Theme.muted
                    wrapMode: Text.NoWrap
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

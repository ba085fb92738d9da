import QtQuick

// Stand-in for the work log card of the tool calls that arrived without a message.
Item {
    property var workLog

    implicitHeight: 0
}

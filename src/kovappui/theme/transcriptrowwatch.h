#pragma once

// Keeps what a screen shows of one transcript row current: `changed` runs when one of the row's blocks
// changes, comes or goes, when a value of the row that no block holds changes, when the row itself comes or
// goes, and when the transcript is reset; never for another row's change. A change that its blocks show is
// heard from the blocks only, so a streamed piece of text runs `changed` once.

#include "conversation/transcriptmodel.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace kov {

class TranscriptRowWatch : public QObject
{
    Q_OBJECT

public:
    TranscriptRowWatch(std::function<void()> changed, QObject *parent);

    // Watches the row of that id (none: nothing is watched); `changed` is not run for the switch itself.
    void watch(TranscriptModel *transcript, const QString &messageId);

private:
    void attachBlocks();
    void ofRows(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles);

    std::function<void()> m_changed;
    QPointer<TranscriptModel> m_transcript;
    QString m_messageId;
    QPointer<MessageBlockListModel> m_blocks;
    QList<QMetaObject::Connection> m_connections;
    QList<QMetaObject::Connection> m_blockConnections;
};

} // namespace kov

#include "transcriptrowwatch.h"

namespace kov {

QList<QMetaObject::Connection> watchTranscriptRow(TranscriptModel *transcript, QObject *context,
                                                  const QString *messageId, const std::function<void()> &changed)
{
    return {
        QObject::connect(transcript, &QAbstractItemModel::dataChanged, context,
                         [transcript, messageId, changed](const QModelIndex &from, const QModelIndex &to) {
                             const std::optional<int> row = transcript->rowOf(*messageId);
                             if (row && *row >= from.row() && *row <= to.row())
                                 changed();
                         }),
        QObject::connect(transcript, &QAbstractItemModel::modelReset, context, changed),
    };
}

} // namespace kov

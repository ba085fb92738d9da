#pragma once

// Keeps what a screen shows of one transcript row current: `changed` runs when that row's data changes or
// the transcript is reset, and never for another row's change. The id is read at each change, so the
// screen may point at another message later without watching again.

#include "conversation/transcriptmodel.h"

#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>

namespace kov {

// The connections end with `context` (which must outlive `messageId`) or when disconnected.
QList<QMetaObject::Connection> watchTranscriptRow(TranscriptModel *transcript, QObject *context,
                                                  const QString *messageId, const std::function<void()> &changed);

} // namespace kov

#pragma once

// The small shared parts of a transcript: the "New" divider, a group reply's author label and the pixel
// avatar it shows.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class TranscriptFurniture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString newWord READ newWord CONSTANT FINAL)
    Q_PROPERTY(QString newMessages READ newMessages CONSTANT FINAL)
    Q_PROPERTY(QString leadBadge READ leadBadge CONSTANT FINAL)
    Q_PROPERTY(QString transcriptName READ transcriptName CONSTANT FINAL)

public:
    explicit TranscriptFurniture(QObject *parent = nullptr);

    static QString newWord() { return tr("New"); }
    static QString newMessages() { return tr("New messages"); }
    static QString leadBadge() { return tr("lead"); }
    // What a screen reader calls the transcript's list.
    static QString transcriptName() { return tr("Messages"); }
    // Who wrote a member's reply, by the name the account lists for that Kov; one it no longer lists is "A Kov".
    static QString authorName(const std::optional<QString> &name) { return name.value_or(tr("A Kov")); }
};

} // namespace kov

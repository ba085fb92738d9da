#pragma once

// Who speaks in a transcript with several voices (a group's): each member reply's author label and the
// lead's notes between turns. The transcript view asks it per row; the group's screen makes one over its own
// answers, so the conversation's views need nothing of the groups' module.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace kov {

class TranscriptVoices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a group's screen.")

public:
    using Lookup = std::function<QVariantMap(const QString &messageId)>;
    TranscriptVoices(Lookup author, Lookup note, QObject *parent);

    // The author label of a transcript row: {shown, id, name, isLead}; shown only for a member's reply.
    Q_INVOKABLE QVariantMap author(const QString &messageId) const;
    // The lead's note a row carries: {shown, style, title, text, symbol, plain}.
    Q_INVOKABLE QVariantMap note(const QString &messageId) const;

private:
    Lookup m_author;
    Lookup m_note;
};

} // namespace kov

#pragma once

// Who speaks in a transcript with several voices (a group's): each member reply's author label and the
// lead's notes between turns, as two roles of the transcript view's rows (TranscriptViewRows). A group's
// screen answers them from the row itself; the conversation's views need nothing of the groups' module.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

struct ChatMessage;

// The author label above a row: shown only for a member's reply.
struct TranscriptAuthor
{
    Q_GADGET
    QML_VALUE_TYPE(transcriptAuthor)
    Q_PROPERTY(bool shown MEMBER shown FINAL)
    Q_PROPERTY(QString id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(bool isLead MEMBER isLead FINAL)

public:
    bool shown = false;
    QString id; // the author Kov's id: its avatar's seed
    QString name;
    bool isLead = false;

    friend bool operator==(const TranscriptAuthor &, const TranscriptAuthor &) = default;
};

// The lead's note a row shows instead of a message.
struct TranscriptNote
{
    Q_GADGET
    QML_VALUE_TYPE(transcriptNote)
    Q_PROPERTY(bool shown MEMBER shown FINAL)
    Q_PROPERTY(QString style MEMBER style FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString text MEMBER text FINAL)
    Q_PROPERTY(QString html MEMBER html FINAL)
    Q_PROPERTY(QString symbol MEMBER symbol FINAL)
    Q_PROPERTY(QString plain MEMBER plain FINAL)

public:
    bool shown = false;
    QString style; // "line", "summary" or "question"
    QString title;
    QString text;
    QString html; // the text's inline Markdown, escaped, for a rich text item
    QString symbol;
    QString plain; // title and text as one line
    friend bool operator==(const TranscriptNote &, const TranscriptNote &) = default;
};

class TranscriptVoices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a group's screen.")

public:
    using QObject::QObject;

    virtual TranscriptAuthor author(const ChatMessage &message) const = 0;
    virtual TranscriptNote note(const ChatMessage &message) const = 0;

Q_SIGNALS:
    // What every row's author or note is made from changed (a Kov's name, the group's lead).
    void changed();
};

} // namespace kov

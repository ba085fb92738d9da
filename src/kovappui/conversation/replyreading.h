#pragma once

// A reply's text as read and laid out, held apart from the items that draw it: the parts its Markdown is read
// in, the drawn text, and its lines at each width it is shown at. A transcript makes and lets go of a row as
// it scrolls, and makes one again for a reply it shows again; each item made for a reply takes up the reading
// its message already has, the lines laid out (or being laid out by a worker) included, so that a row made
// again is read and laid out never, and stands exactly as tall as the row it replaces at once: what made the
// list let go of it cannot have changed by its being made again.
//
// A reading lives while an item shows its reply, and a while after: those no item shows are kept, the most
// recently shown first, within a bound of characters over every conversation, so that a reply opened again soon
// is found whole; the rest are let go. A conversation's readings go with it.

#include "conversation/replydocument.h"

#include <QFont>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class MessageRowPresentation;
class ReplyLines;
class ReplyParts;

class ReplyReading : public QObject
{
    Q_OBJECT

public:
    explicit ReplyReading(QObject *parent = nullptr);
    ~ReplyReading() override;

    // The reading of message `messageId` of `conversation`, shared by every item that shows it.
    static std::shared_ptr<ReplyReading> of(QObject *conversation, const QString &messageId);
    // A reading of its own, for a text set directly.
    static std::shared_ptr<ReplyReading> own();
    // Lets go of a reading an item no longer shows: kept a while for the next item, within the bound.
    static void release(std::shared_ptr<ReplyReading> &reading);
    // How many characters the readings no item shows may hold together, and how many they hold now.
    static constexpr qsizetype keptCharacters = 8 * 1024 * 1024;
    static qsizetype keptNow();
    // A finished text met with this many characters or more to read (a long reply opened, or come whole) is read
    // by a worker: the drawn text stays as it was until the reading is done, and takes it whole then.
    static constexpr qsizetype readAsideCharacters = 256 * 1024;

    ReplyParts *parts() const { return m_parts; }
    const ReplyDocument &document() const { return m_document; }
    // The text's lines at `width` in `font`: shared by the items that show the reply so; the last asked for is
    // kept with the reading.
    std::shared_ptr<ReplyLines> lines(qreal width, const QFont &font);

    // The rows an item follows the reply's text through: the reading takes its text from the first of them that
    // is still there.
    void follow(MessageRowPresentation *row);
    void unfollow(MessageRowPresentation *row);

Q_SIGNALS:
    // The drawn text is about to be read again; it changed from `position` on, and its lines know already.
    void changing();
    void changed(int position);
    void sourceChanged();

private:
    // The document as a worker read it, and what changed in it.
    struct Read
    {
        ReplyDocument document;
        std::optional<int> changed;
        quint64 change = 0;
    };

    void partsChanged();
    void take(std::optional<int> changed);
    // The lines count again what the document holds and what it is yet to read.
    void recount();
    void followNext();

    ReplyParts *m_parts;
    ReplyDocument m_document;
    // The first part that changed since the document last read the parts.
    int m_firstChangedPart = 0;
    // The parts' changes counted: a reading made aside is taken only when no change came after it started.
    quint64 m_changes = 0;
    QFutureWatcher<Read> m_aside;
    struct Laid
    {
        qreal width = 0;
        QString font;
        std::weak_ptr<ReplyLines> lines;
    };
    QList<Laid> m_laid;
    std::shared_ptr<ReplyLines> m_lastLines;
    std::shared_ptr<ReplyLines> m_wholeLines;
    QMetaObject::Connection m_wholeWatch;
    QList<QPointer<MessageRowPresentation>> m_rows;
};

} // namespace kov

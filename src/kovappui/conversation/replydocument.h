#pragma once

// A reply's text as it is drawn: its inline Markdown read into one string of the characters shown and the
// styles over them. A line break (a CR LF is one) is a line separator (U+2028); every other character stays the
// source's own, tabs and no-break spaces too, so that a copy gives back what the writer typed.
//
// The reply is read a part at a time, as `ReplyParts` cuts it: each part reads on its own as it does in the
// whole, so a streamed delta reads again only the part it extends, and says from which character on the text
// or its styles changed.

#include "conversation/replyparagraphs.h"

#include <QList>
#include <QString>
#include <QTextLayout>

#include <optional>

namespace kov {

class ReplyParts;

class ReplyDocument
{
public:
    // A stretch of characters in one style; `link` is the address a link opens, or empty.
    struct Span
    {
        int start = 0;
        int length = 0;
        bool strong = false;
        bool emphasis = false;
        bool code = false;
        bool strikethrough = false;
        QString link;

        bool hasSameStyle(const Span &other) const;
        friend bool operator==(const Span &, const Span &) = default;
    };

    // What a reply is read from: its source, where each part starts in it and the code fence each continues, as
    // `ReplyParts` cut it. A value of its own, so that a worker can read a long reply.
    struct Source
    {
        QString text;
        QList<qsizetype> starts;
        QList<QString> fences;

        static Source of(const ReplyParts &parts);
        // Where part `part` starts; the text's end past the last.
        qsizetype start(int part) const { return part < starts.size() ? starts[part] : text.size(); }
    };

    // Reads the parts from `first` on again, the parts before it being as they were; the first character whose
    // text, style or direction changed, none when nothing did.
    std::optional<int> update(const Source &source, int first);
    std::optional<int> update(const ReplyParts &parts, int first) { return update(Source::of(parts), first); }
    // Reads `source` whole, as one part; for the places that draw a short text without cutting it.
    void setSource(const QString &source);

    // What a worker reads into this text meanwhile, as characters and line breaks of its source: none once the
    // text is read again (update() lets go of it). The lines count it at an average line's length till then.
    struct Unread
    {
        qsizetype characters = 0;
        qsizetype breaks = 0;
        friend bool operator==(const Unread &, const Unread &) = default;
    };
    const Unread &unread() const { return m_unread; }
    void setUnread(const Unread &unread) { m_unread = unread; }

    const QString &text() const { return m_text; }
    // The text's hash, worked out once for each text: what lines laid out before are kept by.
    size_t textHash() const;
    int length() const { return int(m_text.size()); }
    const QList<Span> &spans() const { return m_spans; }
    // Which way each paragraph reads.
    const ReplyParagraphs &paragraphs() const { return m_paragraphs; }
    // The spans over the characters from `from` to `to`, as from `from`, with the formats that draw them: links
    // in `linkColor`.
    static QList<QTextLayout::FormatRange> formats(const QList<Span> &spans, int from, int to, const QColor &linkColor);
    QList<QTextLayout::FormatRange> formats(int from, int to, const QColor &linkColor) const;
    // The address of the link drawn at `position`, or empty.
    QString linkAt(int position) const;
    // The characters from `from` to `to` as a copy gives them: the source's, with its line breaks.
    QString copied(int from, int to) const;

private:
    // Where a part read so far starts: in the text, among the spans; the character read before it (the CR of a
    // CR LF cut in two); and where the source read for it ended.
    struct PartStart
    {
        int text = 0;
        int span = 0;
        QChar previous;
        qsizetype sourceEnd = 0;
    };

    // Appends a part read on its own.
    void append(const QString &markdown, const QString &fence);
    // The span that holds `position`, or the one after it.
    qsizetype spanAt(int position) const;

    QString m_text;
    QList<Span> m_spans;
    QList<PartStart> m_parts;
    QChar m_previous;
    ReplyParagraphs m_paragraphs;
    Unread m_unread;
    mutable std::optional<size_t> m_hash;
};

} // namespace kov

Q_DECLARE_TYPEINFO(kov::ReplyDocument::Span, Q_RELOCATABLE_TYPE);

#pragma once

#include <QList>
#include <QString>

namespace kov {

// A stretch of characters that share one set of inline attributes.
struct StyledRun
{
    QString text;
    bool emphasis = false;
    bool strong = false;
    bool code = false;
    bool strikethrough = false;
    // Set only for addresses that may be opened (https, http, mailto).
    QString link = {};

    bool hasSameStyle(const StyledRun &other) const;

    friend bool operator==(const StyledRun &, const StyledRun &) = default;
};

// Text split into runs; neighbouring runs always differ in style and no run is empty.
struct StyledText
{
    QList<StyledRun> runs;

    // The whole text as one unstyled run (no runs for an empty text).
    static StyledText plain(const QString &text);

    QString plainText() const;
    bool isEmpty() const { return runs.isEmpty(); }

    // Adds a run, merging it into the last one when the styles agree.
    void append(const StyledRun &run);

    friend bool operator==(const StyledText &, const StyledText &) = default;
};

namespace Markdown {

// Interprets inline Markdown only (emphasis, strong, code spans, strikethrough,
// links, autolinks, escapes). Block markers stay as typed and white space is
// kept exactly. Never fails: on any trouble the input comes back as plain text.
StyledText attributed(const QString &text);

// The same for text that continues a code fence opened earlier by the line `openFence` (as typed; empty:
// no fence is open): read as if that line came first, without it.
StyledText attributed(const QString &text, QStringView openFence);

// Where the text may be cut into parts that, each read on its own, give the same runs as the whole: the
// start of every line that follows a blank line outside a code fence and holds more than blanks. Looks from
// `from` on, which must be 0 or such a start. A text that only grows keeps every start found before, so a
// streamed reply changes only its last part.
QList<qsizetype> paragraphStarts(QStringView text, qsizetype from = 0);

// Whether more text may follow `text` in a part of its own, each read apart giving the runs of the whole: `text`
// ends on a blank or a line break, its last line is one that more text leaves the kind it is (not a blank
// line, nor a fence's mark), and it leaves open no mark that one after it could close: emphasis, strong or
// strike, a code span, a link's text or the rest of its address and title, an autolink, an escape. Read with
// `openFence` open at its start (as lineStarts says). Judged from `text` alone, so it says no wherever a mark
// left open might pair, whatever comes after.
bool mayCutAfter(QStringView text, QStringView openFence = {});

// The start of a line that has a line before it, and what is open there.
struct LineStart
{
    enum class Kind {
        paragraph, // after a blank line, outside a fence, and holding more than blanks
        line,      // any other line outside a fence
        inFence,   // a line inside a code fence
    };
    qsizetype at = 0;
    Kind kind = Kind::line;
    // The line holds nothing but blanks (so far, for the last line).
    bool blank = false;
    // The line that opened the fence open at `at`, as typed; empty outside a fence.
    QString openFence;

    friend bool operator==(const LineStart &, const LineStart &) = default;
};

// Every line start after `from` whose line has begun, read from `from` with `openFence` open there (empty:
// none). `from` must be 0 or a line start. A text that only grows keeps every start found before, each with
// what it said, except that the last start's kind may turn from line to paragraph once its line shows more
// than blanks.
QList<LineStart> lineStarts(QStringView text, qsizetype from = 0, QStringView openFence = {});

// True for the schemes a link may open: https, http and mailto.
bool isOpenableAddress(const QString &address);

// Rich text for a Qt Quick Text item with `textFormat: Text.RichText`. All
// text is escaped; line breaks, runs of blanks and tabs survive. A link whose
// address may not be opened is written as its plain label.
QString toHtml(const StyledText &text);

} // namespace Markdown

} // namespace kov

Q_DECLARE_TYPEINFO(kov::StyledRun, Q_RELOCATABLE_TYPE);

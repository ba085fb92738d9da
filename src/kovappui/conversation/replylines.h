#pragma once

// Where a reply's drawn text breaks into lines at a width, and where each line stands: exact, from the text laid
// out as it is drawn, never guessed from its length. Laying out a few screens of text costs less than a frame, so
// a delta, or a short reply, is laid out at once; a long reply met whole (a conversation opened, a window
// widened) is laid out by a worker thread a slice at a time, the lines coming as it goes, while its height
// counts what is left at an average line's length. Its last lines, when they start after a break, are laid out
// at once besides and stand at its end, since a line after a break breaks where it does whatever came before.
//
// Lines break where Qt breaks them laying the text out from a line's start, which depends on nothing before
// that start: so a change lays out again only from the line it touches, and a few lines are drawn, or a
// point looked up, by laying out those lines alone, each holding the characters the table gives it.

#include "conversation/replychunk.h"
#include "conversation/replydocument.h"

#include <QFont>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QTextLayout>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace kov {

class ReplyLines : public QObject
{
    Q_OBJECT

public:
    struct Line
    {
        int start = 0;
        int length = 0;
        qreal y = 0;
        qreal height = 0;
        friend bool operator==(const Line &, const Line &) = default;
    };

    // Text laid out on the thread that asks, up to this many characters; more goes to a worker.
    static constexpr int atOnce = 16 * 1024;

    explicit ReplyLines(QObject *parent = nullptr);
    ~ReplyLines() override;

    // What is laid out: the document is not owned, and says what changed through changed().
    void setDocument(const ReplyDocument *document);
    void setWidth(qreal width);
    qreal width() const { return m_width; }
    void setFont(const QFont &font);
    QFont font() const { return m_font; }
    // Texts this long or longer are laid out by a worker; for tests.
    void setWorkerLength(int length) { m_workerLength = length; }

    // The document's text changed from `position` on (its length when only text came after it).
    void changed(int position);
    // Everything is laid out again.
    void reset();
    // What the document is yet to read changed: its height is counted again.
    void recount();

    // The lines laid out: from the start, then the last lines when they were laid out ahead of what is between.
    int count() const { return int(m_lines.size() + m_tail.size()); }
    Line line(int index) const;
    QList<Line> lines() const;
    // How many characters the lines from the start hold; the rest waits for the worker (but for the last lines).
    int laidOut() const;
    bool isLaidOut(int position) const;
    bool isComplete() const;
    // The lines' height, and what the text not yet laid out is counted for.
    qreal height() const;
    // What the lines from the start take; where the last lines stand.
    qreal laidHeight() const { return m_laidHeight; }
    qreal tailTop() const;
    // Lines are laid out to be drawn eight at a time: the chunk that holds a line, and the lines a chunk
    // holds (never some from the start and some of the last lines).
    static constexpr int chunkLines = 8;
    int chunkOf(int line) const;
    std::pair<int, int> chunkSpan(int chunk) const;
    // The line at `y`: the last that starts at or above it, the first when none does; -1 when there is none.
    int lineAt(qreal y) const;
    // The line that holds `position`, the last one for a position past them; -1 when there is none.
    int lineOf(int position) const;
    // Where the line that holds `position` starts, also among what is not laid out yet (at an even share of
    // what is left).
    qreal yOf(int position) const;

    // Lines `first` to `last`, laid out to be drawn and looked at: at the places the table gives, each holding
    // its characters in its paragraph's direction, links drawn in `linkColor`.
    std::unique_ptr<ReplyChunk> layOut(int first, int last, const QColor &linkColor) const;
    // The text option every line is laid out with in `font`: a tab stop every four blanks.
    static QTextOption textOption(const QFont &font);
    // How many characters workers have laid out in this process: what tells a reply laid out again from one
    // found whole.
    static qint64 laidOutByWorkers();
    // How many lines the texts laid out hold, kept for rows made again: what a reply kept costs.
    static qsizetype keptLineCount();

Q_SIGNALS:
    // The lines from `firstLine` on came, went or moved; or (`firstLine` the count) the height counted for what
    // is not laid out yet changed.
    void linesChanged(int firstLine);

private:
    // Lays out `text` from `start` (a line's start) at `y`, a slice at a time, and returns its lines, or hands
    // each slice's to `deliver`; the last line only where the text ends there. Runs on any thread; stops early
    // when `cancel` is set.
    static QList<Line> layOutFrom(const QString &text, const QList<ReplyDocument::Span> &spans, int start, int end,
                                  qreal y, const QFont &font, qreal width, const std::atomic_bool *cancel,
                                  const std::function<void(QList<Line>)> &deliver = {});
    // Lines `first` to `last` in one layout that reads in `direction`, placed from `top`.
    std::unique_ptr<QTextLayout> layOut(int first, int last, qreal top, const QFont &font,
                                        Qt::LayoutDirection direction, const QColor &linkColor) const;
    // Lays out what is left, here or by a worker; the lines from `firstLine` on are new.
    void layOutRest(int firstLine);
    // Takes the lines a worker has laid out so far.
    void take();
    void watch();
    // Lets go of the lines that a change at `position` may break elsewhere.
    void cut(int position);
    // The last lines join those from the start once these reach them.
    void mergeTail();
    // Keeps the lines for the next row made for the same reply once they reach its end.
    void keepWhole();
    // Last lines laid out from a word's start join those from the start at `line`, when one of them starts where
    // it does; whether they did.
    bool joinTail(const Line &line);
    int length() const;
    // Where the text laid out from the start ends: where the last lines start, or the text's end.
    int restEnd() const;
    void cancelJob();
    // What the text not laid out yet is counted for, and what the document is yet to read.
    void countRest();
    void countText();
    bool wraps() const;

    const ReplyDocument *m_document = nullptr;
    qreal m_width = 0;
    QFont m_font;
    int m_workerLength = atOnce;
    QList<Line> m_lines;
    // The last lines, with their places from their own top, and where they start in the text.
    QList<Line> m_tail;
    int m_tailStart = 0;
    // The last lines start after a break; else from a word's start, and the worker's lines past it are held
    // back until one starts where one of them does.
    bool m_tailExact = true;
    QList<Line> m_beyond;
    qreal m_laidHeight = 0;
    qreal m_restHeight = 0;
    // A worker's pass, and the first character changed since it started.
    std::shared_ptr<std::atomic_bool> m_cancel;
    QFutureWatcher<QList<Line>> m_watcher;
    QTimer m_taking;
    // The worker's slices taken so far.
    int m_taken = 0;
    bool m_running = false;
    int m_jobStart = 0;
    // Whether the running job's lines, once they reach the end, are kept for the next row.
    bool m_keepWhenDone = false;
    // Whether the running job was handed to a worker yet: it is, a turn of the event loop after it was asked for.
    bool m_workerStarted = false;
    int m_dirtySince = -1;
};

} // namespace kov

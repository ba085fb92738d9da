#pragma once

// Where a reply's parts stand in their column, whether or not an item shows them: plain geometry over the text,
// with no item and no scene. A part never laid out has an estimated height, from the length of its lines and
// the averages of the parts measured so far; one measured keeps its height and where its lines stand after its
// item goes, so it comes back where it was. A part cut inside a line goes on where the part before ends: its
// first line is indented by that line's length and shares its baseline.
//
// Where that line ends is worked out from the text alone, never from which parts happen to be shown: the parts
// above it are laid out in turn in a document of their own, each from where the one before ends, and each start
// is kept. So a part goes on exactly where the one above ends, and wraps at the same words however often and in
// whatever order the parts are shown. A part far down a paragraph need not wait for the whole paragraph: a part
// of a few lines ends at one of a few places wherever it starts, and from the parts just above, those places
// carried down nearly always meet (see startOf()). What a paragraph's parts lay out to is also kept for the
// app's life, so a reply shown again finds it without laying its text out again.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextOption>

#include <memory>
#include <optional>
#include <utility>

class QTextDocument;

namespace kov {

class ReplyParts;

class PartLayout
{
public:
    // Narrower than a few words, a column is being laid out, not shown: a layout gives it no width, or a passing
    // one, before its own. Lines are wrapped, and parts shown, only from this width on.
    static constexpr qreal leastWidth = 64;

    PartLayout();
    ~PartLayout();
    PartLayout(const PartLayout &) = delete;
    PartLayout &operator=(const PartLayout &) = delete;

    // The parts' texts, fences and joins; not owned. The layout is told of their changes (reset(), inserted(),
    // removed(), changed()).
    void setTexts(const ReplyParts *texts) { m_texts = texts; }
    const ReplyParts *texts() const { return m_texts; }
    // Each forgets what was measured and worked out at the others (see invalidate()).
    void setWidth(qreal width);
    qreal width() const { return m_width; }
    void setFont(const QFont &font);
    QFont font() const { return m_font; }
    void setLinkColor(const QColor &color) { m_linkColor = color; }
    // How a part's item lays its text out (its document's wrap, metrics, margin and font): the parts not shown
    // are laid out so, from the next width or font on. Until told, as a read-only rich text edit would.
    void lookLike(const QTextDocument &document);

    // The parts as the texts have them now, none measured.
    void reset(int count);
    void inserted(int first, int count);
    void removed(int first, int last);
    // The texts of the parts from `first` to `last` changed: their measures and the starts after them go.
    void changed(int first, int last);
    // Forgets every measure and start.
    void invalidate();

    int count() const { return int(m_parts.size()); }
    qreal y(int part) const { return m_parts.at(part).y; }
    qreal height(int part) const { return m_parts.at(part).height; }
    bool isMeasured(int part) const { return m_parts.at(part).measured; }
    // Where the last part ends, as last placed.
    qreal extent() const { return m_extent; }
    // The last part that starts at or above `y`, the first when none does.
    int partAt(qreal y) const;
    bool wrapsLines() const { return m_width >= leastWidth; }

    // Where part `part`'s first line starts: after the end of the line above when it was cut inside a line and
    // that line leaves room, else (negative) on a line of its own.
    qreal startOf(int part);
    // The HTML that shows part `part` with its first line indented by `indent` (none when negative).
    QString html(int part, qreal indent) const;
    static QString html(const QString &markdown, const QString &fence, const QColor &linkColor, qreal indent);
    // Whether a laid out text whose first line is indented could not take its first word there: Qt then cuts
    // the word, or lets it run past the line's end.
    static bool refusesIndent(QTextDocument &document);

    // Part `part` is shown with its first line at `indent`, sharing the line above when `sharesLine`.
    void filled(int part, qreal indent, bool sharesLine);
    // Where part `part`'s first line was last shown to start.
    qreal filledIndent(int part) const { return m_parts.at(part).indent; }
    // Part `part` laid out in `document` (where its lines stand, when known), `height` tall: its measure, which
    // it keeps.
    void measure(int part, QTextDocument *document, qreal height);

    // Places every part from the heights known now; whether a part or the end moved.
    bool place();

    // How many times parts not shown were laid out to find where their lines end.
    int scratchLayouts() const { return m_scratchLayouts; }

private:
    struct Part
    {
        qreal y = 0;
        // Measured while `measured`, else estimated.
        qreal height = 0;
        bool measured = false;
        // Of the text as laid out (while `measured`): where the baselines of its first and last lines stand
        // from the part's top.
        qreal firstBaseline = 0;
        qreal lastBaseline = 0;
        // Where its first line was to start when it was last shown; negative: on a line of its own. It shares
        // the line above only when its first word fitted there.
        qreal indent = -1;
        bool sharesLine = false;
        // Where its first line starts, once worked out (see startOf()).
        qreal start = -1;
        bool started = false;
        // Where the next part starts when this one starts at a given place, for the places tried.
        QList<std::pair<qreal, qreal>> nextStarts;
        // The estimate's inputs: the length of each of its lines, once counted.
        QList<int> lines;
        bool counted = false;
        // What the part adds to the averages that scale the estimates: its measured height, and its estimate.
        qreal sampleHeight = 0;
        qreal sampleEstimate = 0;
    };
    // What a part's document is laid out with.
    struct Look
    {
        QTextOption option;
        bool designMetrics = true;
        qreal margin = 0;
        QFont font;
    };

    // Where the part after `part` starts when `part` starts at `start`.
    qreal nextStart(int part, qreal start);
    // Where the part after `part` may start, wherever `part` starts; none when that could be anywhere.
    std::optional<QList<qreal>> possibleNexts(int part);
    std::optional<QList<qreal>> nextsWhereverItStarts(const QString &drawn, const QString &fence);
    // Where a part starts after one whose last line ends at `end`: negative when that leaves no room.
    qreal nextAfter(qreal end) const;
    // The document parts are laid out in, at the width.
    QTextDocument &scratch();
    // Forgets where the parts from `first` on start, and where those from `first` to `last` end.
    void forgetStarts(int first, int last);
    // The part's height from its lines alone, before the averages scale it.
    qreal unscaledEstimate(int part);
    qreal scale() const;

    const ReplyParts *m_texts = nullptr;
    qreal m_width = 0;
    QFont m_font;
    QColor m_linkColor;
    std::optional<Look> m_look;
    QList<Part> m_parts;
    qreal m_extent = 0;
    // Averages that turn a line's characters into pixels for the parts not measured, from those measured.
    qreal m_measuredHeight = 0;
    qreal m_measuredEstimate = 0;
    // Where parts not shown are laid out to see where their lines end, as their items would lay them out.
    std::unique_ptr<QTextDocument> m_scratch;
    int m_scratchLayouts = 0;
};

} // namespace kov

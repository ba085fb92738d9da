#include "replyparts.h"

#include "conversation/messagerowpresentation.h"
#include "core/markdown.h"

namespace kov {

// Every part but the last, each as the range of the source it draws. A row stays while its range does, so
// a streamed delta, which moves only the last part's end, changes nothing here.
class ReplyParts::Finished : public QAbstractListModel
{
public:
    using Range = std::pair<qsizetype, qsizetype>;

    explicit Finished(ReplyParts *parts)
        : QAbstractListModel(parts)
        , m_parts(parts)
    {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_ranges.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        if (role == FenceRole)
            return m_fences.at(index.row());
        if (role != MarkdownRole)
            return {};
        const Range range = m_ranges.at(index.row());
        return m_parts->m_source.sliced(range.first, range.second - range.first);
    }

    QHash<int, QByteArray> roleNames() const override { return m_parts->roleNames(); }

    // Called once the parts hold the new source; `before` is the source they held until then. With
    // `appended`, the new source only adds to the old one, so an unchanged range draws unchanged text.
    void update(const QString &before, bool appended)
    {
        QList<Range> next;
        for (int row = 0; row + 1 < m_parts->m_starts.size(); ++row)
            next.append(m_parts->range(row));
        QList<QString> nextFences = m_parts->m_fences.first(next.size());
        qsizetype kept = 0;
        while (kept < m_ranges.size() && kept < next.size() && m_ranges[kept] == next[kept] &&
               m_fences[kept] == nextFences[kept] &&
               (appended ||
                QStringView(before).sliced(next[kept].first, next[kept].second - next[kept].first) ==
                    QStringView(m_parts->m_source).sliced(next[kept].first, next[kept].second - next[kept].first)))
            ++kept;
        if (kept < m_ranges.size()) {
            beginRemoveRows({}, int(kept), int(m_ranges.size() - 1));
            m_ranges.resize(kept);
            m_fences.resize(kept);
            endRemoveRows();
        }
        if (kept < next.size()) {
            beginInsertRows({}, int(kept), int(next.size() - 1));
            m_ranges = std::move(next);
            m_fences = std::move(nextFences);
            endInsertRows();
        }
    }

private:
    ReplyParts *m_parts;
    QList<Range> m_ranges;
    // The fence each finished part continues.
    QList<QString> m_fences;
};

ReplyParts::ReplyParts(QObject *parent)
    : QAbstractListModel(parent)
    , m_starts{0}
    , m_fences{QString()}
    , m_finished(new Finished(this))
{
    m_pace.setSingleShot(true);
    connect(&m_pace, &QTimer::timeout, this, &ReplyParts::followRow);
}

void ReplyParts::setSource(const QString &source)
{
    if (source == m_source)
        return;
    if (m_streaming && !m_starts.isEmpty() && source.startsWith(m_source)) {
        // A streamed delta: every part but the last stays as it is, so the search starts at the last one.
        Cuts next{m_starts, m_fences, m_judged};
        extend(next, source);
        update(source, std::move(next), true);
    } else {
        update(source, cuts(source, m_streaming), false);
    }
    Q_EMIT sourceChanged();
}

void ReplyParts::setMinimumLength(qsizetype length)
{
    m_minimumLength = length;
    update(m_source, cuts(m_source, m_streaming), false);
}

void ReplyParts::setRunOnLength(qsizetype length)
{
    m_runOnLength = length;
    update(m_source, cuts(m_source, m_streaming), false);
}

void ReplyParts::setStreaming(bool streaming)
{
    if (streaming == m_streaming)
        return;
    m_streaming = streaming;
    update(m_source, cuts(m_source, m_streaming), false);
    Q_EMIT streamingChanged();
}

MessageRowPresentation *ReplyParts::row() const
{
    return m_row;
}

void ReplyParts::setRow(MessageRowPresentation *row)
{
    if (row == m_row)
        return;
    disconnect(m_rowConnection);
    m_pace.stop();
    m_row = row;
    if (row) {
        m_rowConnection = connect(row, &MessageRowPresentation::rowChanged, this, [this, row] {
            // Only a stream's next delta waits; the end of the reply, or any other change, is taken at once.
            if (m_streaming && row->isStreaming() && m_taken.isValid()) {
                if (m_pace.isActive())
                    return;
                if (const qint64 since = m_taken.elapsed(); since < paceMilliseconds) {
                    m_pace.start(int(paceMilliseconds - since));
                    return;
                }
            }
            followRow();
        });
        followRow();
    }
    Q_EMIT rowChanged();
}

void ReplyParts::followRow()
{
    m_pace.stop();
    if (!m_row)
        return;
    m_taken.start();
    setStreaming(m_row->isStreaming());
    setSource(m_row->showProse() ? m_row->content() : QString());
}

QList<QString> ReplyParts::parts() const
{
    QList<QString> list;
    for (qsizetype i = 0; i < m_starts.size(); ++i) {
        const qsizetype end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_source.size();
        list.append(m_source.sliced(m_starts[i], end - m_starts[i]));
    }
    return list;
}

QAbstractItemModel *ReplyParts::finished() const
{
    return m_finished;
}

QString ReplyParts::tail() const
{
    return m_tail;
}

int ReplyParts::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_starts.size());
}

QVariant ReplyParts::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == FenceRole)
        return m_fences.at(index.row());
    if (role != MarkdownRole)
        return {};
    return drawn(index.row());
}

QHash<int, QByteArray> ReplyParts::roleNames() const
{
    return {{MarkdownRole, "markdown"}, {FenceRole, "fence"}};
}

ReplyParts::Cuts ReplyParts::cuts(const QString &source, bool streaming) const
{
    // Even an empty reply is one (empty) part: drawn as one empty line, as a text item is, never as
    // nothing, which a layout would leave out for good.
    Cuts list{{0}, {QString()}, 0};
    if (streaming && !source.isEmpty())
        extend(list, source);
    return list;
}

void ReplyParts::extend(Cuts &cuts, const QString &source) const
{
    // A part ends only once it holds enough text, and only where the text before the cut says it may: whether
    // it does depends on the part's own start and the text up to the cut, so a growing reply keeps the cuts
    // it had and finds the ones it would have had whole. Lines are taken in order: the places inside a line
    // that runs on, then the start of the next line.
    using Kind = Markdown::LineStart::Kind;
    qsizetype partStart = cuts.starts.last();
    QString fence = cuts.fences.last();
    const auto cutAt = [&](qsizetype at, const QString &open) {
        cuts.starts.append(at);
        cuts.fences.append(open);
        partStart = at;
        fence = open;
        cuts.judged = at;
    };
    const auto cutInside = [&](qsizetype lineStart, qsizetype lineEnd, const QString &open) {
        // Never inside a line of a code fence.
        while (open.isEmpty()) {
            const qsizetype at = cutInLine(source, partStart, lineStart, lineEnd, cuts.judged);
            if (at < 0)
                return;
            if (closedBefore(source, partStart, fence, at))
                cutAt(at, QString());
            else
                cuts.judged = at;
        }
    };
    qsizetype lineStart = partStart;
    QString lineFence = fence;
    for (const Markdown::LineStart &line : Markdown::lineStarts(source, partStart, fence)) {
        cutInside(lineStart, line.at, lineFence);
        lineStart = line.at;
        lineFence = line.openFence;
        // A line is judged once it shows more than blanks, when what it is no longer changes; a blank line is
        // never the start of a part.
        if (line.blank || line.at - partStart < m_minimumLength || line.at <= cuts.judged)
            continue;
        if (line.kind != Kind::line || closedBefore(source, partStart, fence, line.at))
            cutAt(line.at, line.openFence);
        else
            cuts.judged = line.at;
    }
    cutInside(lineStart, source.size(), lineFence);
}

qsizetype ReplyParts::cutInLine(const QString &source, qsizetype partStart, qsizetype lineStart, qsizetype lineEnd,
                                qsizetype after) const
{
    const auto isSpace = [](QChar c) { return c.isSpace(); };
    // A cut at i + 1 (the next part starts there) comes after `after` and before the line's end.
    const qsizetype from = std::max({lineStart, after, qsizetype(1)});
    const qsizetype sentences = std::max(partStart + m_runOnLength, from);
    const qsizetype words = std::max(partStart + 2 * m_runOnLength, from);
    for (qsizetype i = sentences; i + 1 < lineEnd && i < words; ++i) {
        const QChar before = source[i - 1];
        if (isSpace(source[i]) && !isSpace(source[i + 1]) &&
            (before == u'.' || before == u'!' || before == u'?' || before == u':' || before == u';'))
            return i + 1;
    }
    for (qsizetype i = words; i + 1 < lineEnd; ++i) {
        if (isSpace(source[i]) && !isSpace(source[i + 1]))
            return i + 1;
    }
    return -1;
}

bool ReplyParts::closedBefore(const QString &source, qsizetype partStart, const QString &fence, qsizetype cut)
{
    // Judged from what the text before the cut draws: a mark it leaves as text might open a span that a mark
    // after the cut closes. Marks that cannot open are left out: a star or underscore before a blank, an
    // underscore inside a word, a bracket closed before the cut (a link's "](" never straddles a cut, which
    // follows a break or a blank), a single tilde; code is never restyled.
    const StyledText read = Markdown::attributed(source.sliced(partStart, cut - partStart), fence);
    int brackets = 0;
    int backticks = 0;
    for (const StyledRun &run : read.runs) {
        if (run.code)
            continue;
        const QString &text = run.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
            if (c == u'[')
                ++brackets;
            else if (c == u']' && brackets > 0)
                --brackets;
            else if (c == u'`')
                ++backticks;
            else if (c == u'~' && next == u'~')
                return false;
            else if ((c == u'*' || c == u'_') && !next.isSpace() &&
                     !(c == u'_' && i > 0 && text[i - 1].isLetterOrNumber()))
                return false;
        }
    }
    return brackets == 0 && backticks % 2 == 0;
}

std::pair<qsizetype, qsizetype> ReplyParts::range(int row) const
{
    if (row + 1 == m_starts.size())
        return {m_starts[row], m_source.size()};
    // A part cut at a line ends with its line break; the next part's own line stands for it. A CR LF is one
    // break. A part cut inside a line ends as it is.
    qsizetype end = m_starts[row + 1];
    if (end > m_starts[row] && m_source[end - 1] == u'\n') {
        --end;
        if (end > m_starts[row] && m_source[end - 1] == u'\r')
            --end;
    }
    return {m_starts[row], end};
}

QString ReplyParts::drawn(int row) const
{
    const auto [start, end] = range(row);
    return m_source.sliced(start, end - start);
}

void ReplyParts::update(const QString &source, Cuts next, bool appended)
{
    // Rows whose start is unchanged keep their delegate; the rest are replaced. Of the kept rows only those
    // whose drawn text changed are reported: after an appended delta that can only be the last kept one.
    const QString before = m_source;
    qsizetype kept = 0;
    while (kept < m_starts.size() && kept < next.starts.size() && m_starts[kept] == next.starts[kept] &&
           m_fences[kept] == next.fences[kept])
        ++kept;
    const qsizetype firstCompared = appended ? std::max<qsizetype>(kept - 1, 0) : 0;
    QList<QString> keptBefore;
    for (qsizetype row = firstCompared; row < kept; ++row)
        keptBefore.append(drawn(int(row)));

    if (kept < m_starts.size()) {
        beginRemoveRows({}, int(kept), int(m_starts.size() - 1));
        m_starts.resize(kept);
        m_fences.resize(kept);
        endRemoveRows();
    }
    m_source = source;
    m_judged = next.judged;
    if (kept < next.starts.size()) {
        beginInsertRows({}, int(kept), int(next.starts.size() - 1));
        m_starts = std::move(next.starts);
        m_fences = std::move(next.fences);
        endInsertRows();
    } else {
        m_starts = std::move(next.starts);
        m_fences = std::move(next.fences);
    }
    for (qsizetype row = firstCompared; row < kept; ++row) {
        if (drawn(int(row)) != keptBefore[row - firstCompared])
            Q_EMIT dataChanged(index(int(row)), index(int(row)), {MarkdownRole});
    }
    m_finished->update(before, appended);
    if (QString tail = drawn(int(m_starts.size() - 1)); tail != m_tail) {
        m_tail = std::move(tail);
        Q_EMIT tailChanged();
    }
}

} // namespace kov

#include "moc_replyparts.cpp"

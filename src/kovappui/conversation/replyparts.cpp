#include "replyparts.h"

#include "conversation/messagerowpresentation.h"
#include "core/markdown.h"

#include <QtConcurrentRun>

#include <utility>

namespace kov {

ReplyParts::ReplyParts(QObject *parent)
    : QAbstractListModel(parent)
    , m_starts{0}
    , m_fences{QString()}
{
    m_pace.setSingleShot(true);
    connect(&m_pace, &QTimer::timeout, this, &ReplyParts::followRow);
    connect(&m_cutter, &QFutureWatcher<Cut>::finished, this, &ReplyParts::takeCut);
}

namespace {

bool isSame(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

void ReplyParts::setSource(const QString &source)
{
    // The text a worker is cutting already.
    if (!m_cutting.isNull() && isSame(source, m_cutting))
        return;
    // Any other text makes what a worker is cutting stale.
    ++m_changes;
    m_cutting = QString();
    if (isSame(source, m_source)) {
        // The same text. A finished reply's is the row's own text from then on, not a copy kept besides it.
        if (holdsFinalText())
            m_source = source;
        return;
    }
    const bool extending = extends(source);
    const qsizetype from = extending ? m_starts.last() : 0;
    if (!m_streaming && source.size() - from >= cutAsideCharacters) {
        cutAside(source, extending);
        return;
    }
    if (extending)
        extendBy(source);
    else
        update(source, cuts(source));
    Q_EMIT sourceChanged();
}

void ReplyParts::cutAside(const QString &source, bool extending)
{
    Cuts from = extending ? Cuts{{m_starts.last()}, {m_fences.last()}, m_judged} : Cuts{{0}, {QString()}, 0};
    const qsizetype start = extending ? m_source.size() : 0;
    m_cutting = source;
    m_cutter.setFuture(QtConcurrent::run(
        [lengths = m_lengths, source, from = std::move(from), extending, change = m_changes]() mutable {
            if (!source.isEmpty())
                extend(from, source, lengths);
            return Cut{std::move(from), extending, change};
        }));
    Q_EMIT cuttingAside(source, start);
}

void ReplyParts::takeCut()
{
    if (!m_cutter.future().isValid() || m_cutter.future().resultCount() == 0)
        return;
    Cut cut = m_cutter.future().takeResult();
    m_cutter.setFuture({});
    if (cut.change != m_changes)
        return;
    const QString source = std::exchange(m_cutting, QString());
    if (cut.extending)
        extendWith(source, std::move(cut.cuts));
    else
        update(source, std::move(cut.cuts));
    Q_EMIT sourceChanged();
}

bool ReplyParts::extends(const QString &source) const
{
    if (m_starts.isEmpty() || source.size() <= m_source.size())
        return false;
    // While a reply streams, deltas add to its end and only its last part can read otherwise: that part is
    // compared, not the megabytes before it, which the reply's end compares whole.
    const qsizetype from = m_streaming ? m_starts.last() : 0;
    return QStringView(source).sliced(from, m_source.size() - from) == QStringView(m_source).sliced(from);
}

void ReplyParts::extendBy(const QString &source)
{
    // Every part but the last stays as it is, so the search starts at the last one, and only it can draw
    // otherwise now.
    Cuts next{{m_starts.last()}, {m_fences.last()}, m_judged};
    extend(next, source, m_lengths);
    extendWith(source, std::move(next));
}

void ReplyParts::extendWith(const QString &source, Cuts next)
{
    const int last = int(m_starts.size()) - 1;
    const QString drawnBefore = drawn(last);
    const bool joinedBefore = joined(last);
    // Until the row's text is final the new characters are added to a text of its own: holding the row's text
    // would have the row copy it whole to add its next delta to it. A finished reply's is the row's own text.
    if (holdsFinalText())
        m_source = source;
    else
        m_source.append(QStringView(source).sliced(m_source.size()));
    m_judged = next.judged;
    if (next.starts.size() > 1) {
        beginInsertRows({}, last + 1, last + int(next.starts.size()) - 1);
        m_starts.append(next.starts.sliced(1));
        m_fences.append(next.fences.sliced(1));
        endInsertRows();
    }
    QList<int> roles;
    if (drawn(last) != drawnBefore)
        roles.append(MarkdownRole);
    if (joined(last) != joinedBefore)
        roles.append(JoinedRole);
    if (!roles.isEmpty())
        Q_EMIT dataChanged(index(last), index(last), roles);
}

void ReplyParts::setMinimumLength(qsizetype length)
{
    m_lengths.minimum = length;
    recut();
}

void ReplyParts::setRunOnLength(qsizetype length)
{
    m_lengths.runOn = length;
    recut();
}

void ReplyParts::setForcedLength(qsizetype length)
{
    m_lengths.forced = length;
    recut();
}

void ReplyParts::recut()
{
    // A text being cut is cut again at the new lengths.
    const QString coming = std::exchange(m_cutting, QString());
    ++m_changes;
    update(m_source, cuts(m_source));
    if (!coming.isNull())
        setSource(coming);
}

void ReplyParts::setStreaming(bool streaming)
{
    // A finished reply is cut as it was while it streamed: its end changes nothing it holds.
    if (streaming == m_streaming)
        return;
    m_streaming = streaming;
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

bool ReplyParts::holdsFinalText() const
{
    return m_row && m_row->isFinished();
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

bool ReplyParts::joined(int row) const
{
    if (row <= 0 || row >= m_starts.size())
        return false;
    const QChar before = m_source.at(m_starts[row] - 1);
    return before != u'\n' && before != u'\r';
}

int ReplyParts::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_starts.size());
}

QVariant ReplyParts::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case MarkdownRole: return drawn(index.row());
    case FenceRole: return m_fences.at(index.row());
    case JoinedRole: return joined(index.row());
    default: return {};
    }
}

QHash<int, QByteArray> ReplyParts::roleNames() const
{
    return {{MarkdownRole, "markdown"}, {FenceRole, "fence"}, {JoinedRole, "joined"}};
}

ReplyParts::Cuts ReplyParts::cuts(const QString &source) const
{
    // Even an empty reply is one (empty) part: drawn as one empty line, as a text item is, never as
    // nothing.
    Cuts list{{0}, {QString()}, 0};
    if (!source.isEmpty())
        extend(list, source, m_lengths);
    return list;
}

void ReplyParts::extend(Cuts &cuts, const QString &source, const Lengths &lengths)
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
    // A mark left open would be drawn differently whole, unless the part has grown past the forced length:
    // then it is drawn as the text it is, and the cost of a delta stays that of a part.
    const auto mayEndAt = [&](qsizetype at) {
        return at - partStart >= lengths.forced ||
               Markdown::mayCutAfter(QStringView(source).sliced(partStart, at - partStart), fence);
    };
    const auto cutInside = [&](qsizetype lineStart, qsizetype lineEnd, const QString &open) {
        for (;;) {
            // Inside a code fence nothing is styled, and a line is cut only once the part is long.
            const qsizetype at = open.isEmpty()
                                     ? cutInLine(source, lengths, partStart, lineStart, lineEnd, cuts.judged)
                                     : cutInCode(source, lengths, partStart, lineStart, lineEnd, cuts.judged);
            if (at < 0)
                return;
            if (!open.isEmpty() || mayEndAt(at))
                cutAt(at, open);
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
        if (line.blank || line.at - partStart < lengths.minimum || line.at <= cuts.judged)
            continue;
        if (line.kind != Kind::line || mayEndAt(line.at))
            cutAt(line.at, line.openFence);
        else
            cuts.judged = line.at;
    }
    cutInside(lineStart, source.size(), lineFence);
}

qsizetype ReplyParts::cutInLine(const QString &source, const Lengths &lengths, qsizetype partStart, qsizetype lineStart,
                                qsizetype lineEnd, qsizetype after)
{
    const auto isSpace = [](QChar c) { return c.isSpace(); };
    // What follows a cut is read as if it started a line: never the marks of a code fence there.
    const auto startsFence = [&](qsizetype at) {
        return at + 2 < lineEnd && (source[at] == u'`' || source[at] == u'~') && source[at + 1] == source[at] &&
               source[at + 2] == source[at];
    };
    // A cut at i + 1 (the next part starts there) comes after `after` and before the line's end, and only in a
    // line that itself runs on: a short line waits for the next line's start.
    const qsizetype from = std::max({lineStart, after, qsizetype(1)});
    const qsizetype sentences = std::max({partStart + lengths.runOn, lineStart + lengths.runOn, from});
    const qsizetype words = std::max({partStart + 2 * lengths.runOn, lineStart + 2 * lengths.runOn, from});
    for (qsizetype i = sentences; i + 1 < lineEnd && i < words; ++i) {
        const QChar before = source[i - 1];
        if (isSpace(source[i]) && !isSpace(source[i + 1]) && !startsFence(i + 1) &&
            (before == u'.' || before == u'!' || before == u'?' || before == u':' || before == u';'))
            return i + 1;
    }
    for (qsizetype i = words; i + 1 < lineEnd; ++i) {
        if (isSpace(source[i]) && !isSpace(source[i + 1]) && !startsFence(i + 1))
            return i + 1;
    }
    return -1;
}

qsizetype ReplyParts::cutInCode(const QString &source, const Lengths &lengths, qsizetype partStart, qsizetype lineStart,
                                qsizetype lineEnd, qsizetype after)
{
    // A line of code that runs on past the forced length (minified data, a long string) is cut after a blank
    // from there on, and anywhere once it has run on twice as far.
    const qsizetype from = std::max({lineStart, after, partStart + lengths.forced, qsizetype(1)});
    for (qsizetype i = from; i + 1 < lineEnd && i < partStart + 2 * lengths.forced; ++i) {
        if (source[i].isSpace() && !source[i + 1].isSpace())
            return i + 1;
    }
    qsizetype at = std::max(from, partStart + 2 * lengths.forced);
    // Never between the halves of a surrogate pair.
    if (at < lineEnd && source[at].isLowSurrogate())
        ++at;
    return at < lineEnd - 1 ? at : -1;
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

void ReplyParts::update(const QString &source, Cuts next)
{
    // Rows whose start is unchanged keep their delegate; the rest are replaced. Of the kept rows only those
    // whose drawn text changed are reported.
    qsizetype kept = 0;
    while (kept < m_starts.size() && kept < next.starts.size() && m_starts[kept] == next.starts[kept] &&
           m_fences[kept] == next.fences[kept])
        ++kept;
    QList<std::pair<QString, bool>> keptBefore;
    for (qsizetype row = 0; row < kept; ++row)
        keptBefore.append({drawn(int(row)), joined(int(row))});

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
    for (qsizetype row = 0; row < kept; ++row) {
        const auto &[text, wasJoined] = keptBefore[row];
        QList<int> roles;
        if (drawn(int(row)) != text)
            roles.append(MarkdownRole);
        if (joined(int(row)) != wasJoined)
            roles.append(JoinedRole);
        if (!roles.isEmpty())
            Q_EMIT dataChanged(index(int(row)), index(int(row)), roles);
    }
}

} // namespace kov

#include "moc_replyparts.cpp"

#include "replyparts.h"

#include "core/markdown.h"
#include "messagerowpresentation.h"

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
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
            role != MarkdownRole)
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
        qsizetype kept = 0;
        while (kept < m_ranges.size() && kept < next.size() && m_ranges[kept] == next[kept] &&
               (appended ||
                QStringView(before).sliced(next[kept].first, next[kept].second - next[kept].first) ==
                    QStringView(m_parts->m_source).sliced(next[kept].first, next[kept].second - next[kept].first)))
            ++kept;
        if (kept < m_ranges.size()) {
            beginRemoveRows({}, int(kept), int(m_ranges.size() - 1));
            m_ranges.resize(kept);
            endRemoveRows();
        }
        if (kept < next.size()) {
            beginInsertRows({}, int(kept), int(next.size() - 1));
            m_ranges = std::move(next);
            endInsertRows();
        }
    }

private:
    ReplyParts *m_parts;
    QList<Range> m_ranges;
};

ReplyParts::ReplyParts(QObject *parent)
    : QAbstractListModel(parent)
    , m_starts(starts({}, false))
    , m_finished(new Finished(this))
{}

void ReplyParts::setSource(const QString &source)
{
    if (source == m_source)
        return;
    if (m_streaming && !m_starts.isEmpty() && source.startsWith(m_source)) {
        // A streamed delta: every part but the last stays as it is, so the search starts at the last one.
        QList<qsizetype> next = m_starts;
        extend(next, source);
        update(source, std::move(next), true);
    } else {
        update(source, starts(source, m_streaming), false);
    }
    Q_EMIT sourceChanged();
}

void ReplyParts::setMinimumLength(qsizetype length)
{
    m_minimumLength = length;
    update(m_source, starts(m_source, m_streaming), false);
}

void ReplyParts::setStreaming(bool streaming)
{
    if (streaming == m_streaming)
        return;
    m_streaming = streaming;
    update(m_source, starts(m_source, m_streaming), false);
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
    m_row = row;
    if (row) {
        const auto follow = [this, row] {
            setStreaming(row->isStreaming());
            setSource(row->showProse() ? row->content() : QString());
        };
        m_rowConnection = connect(row, &MessageRowPresentation::rowChanged, this, follow);
        follow();
    }
    Q_EMIT rowChanged();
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
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != MarkdownRole)
        return {};
    return drawn(index.row());
}

QHash<int, QByteArray> ReplyParts::roleNames() const
{
    return {{MarkdownRole, "markdown"}};
}

QList<qsizetype> ReplyParts::starts(const QString &source, bool streaming) const
{
    // Even an empty reply is one (empty) part: drawn as one empty line, as a text item is, never as
    // nothing, which a layout would leave out for good.
    QList<qsizetype> list{0};
    if (streaming && !source.isEmpty())
        extend(list, source);
    return list;
}

void ReplyParts::extend(QList<qsizetype> &starts, const QString &source) const
{
    // A part ends only once it holds enough text: whether it does depends on its own start and end alone, so
    // a growing reply keeps the cuts it had.
    for (const qsizetype start : Markdown::paragraphStarts(source, starts.last())) {
        if (start - starts.last() >= m_minimumLength)
            starts.append(start);
    }
}

std::pair<qsizetype, qsizetype> ReplyParts::range(int row) const
{
    if (row + 1 == m_starts.size())
        return {m_starts[row], m_source.size()};
    // A part followed by another ends with a line break (after its blank line); the next part's own line
    // stands for it. A CR LF is one break.
    qsizetype end = m_starts[row + 1] - 1;
    if (end > m_starts[row] && m_source[end - 1] == u'\r')
        --end;
    return {m_starts[row], end};
}

QString ReplyParts::drawn(int row) const
{
    const auto [start, end] = range(row);
    return m_source.sliced(start, end - start);
}

void ReplyParts::update(const QString &source, QList<qsizetype> next, bool appended)
{
    // Rows whose start is unchanged keep their delegate; the rest are replaced. Of the kept rows only those
    // whose drawn text changed are reported: after an appended delta that can only be the last kept one.
    const QString before = m_source;
    qsizetype kept = 0;
    while (kept < m_starts.size() && kept < next.size() && m_starts[kept] == next[kept])
        ++kept;
    const qsizetype firstCompared = appended ? std::max<qsizetype>(kept - 1, 0) : 0;
    QList<QString> keptBefore;
    for (qsizetype row = firstCompared; row < kept; ++row)
        keptBefore.append(drawn(int(row)));

    if (kept < m_starts.size()) {
        beginRemoveRows({}, int(kept), int(m_starts.size() - 1));
        m_starts.resize(kept);
        endRemoveRows();
    }
    m_source = source;
    if (kept < next.size()) {
        beginInsertRows({}, int(kept), int(next.size() - 1));
        m_starts = std::move(next);
        endInsertRows();
    } else {
        m_starts = std::move(next);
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

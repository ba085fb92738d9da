#include "replyreading.h"

#include "conversation/messagerowpresentation.h"
#include "conversation/replylines.h"
#include "conversation/replyparts.h"

#include <QHash>
#include <QSet>
#include <QtConcurrentRun>

#include <algorithm>
#include <climits>
#include <map>
#include <utility>

namespace kov {

namespace {

// Readings no item shows are kept up to this many besides the bound of characters: a transcript turned through
// thousands of short replies keeps its bookkeeping short.
constexpr qsizetype keptReadings = 400;

struct Key
{
    const QObject *conversation = nullptr;
    QString messageId;
    friend bool operator==(const Key &, const Key &) = default;
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.conversation, key.messageId);
}

struct Entry
{
    std::shared_ptr<ReplyReading> reading;
    // When no item showed it any more (an order, not a time), 0 while one does; what it held then.
    quint64 released = 0;
    qsizetype characters = 0;
};

// Every shared reading, by its conversation and message; those no item shows, in the order they were let go.
struct Readings
{
    QHash<Key, Entry> entries;
    QHash<const ReplyReading *, Key> keys;
    std::map<quint64, Key> released;
    QSet<const QObject *> watched;
    qsizetype characters = 0;
    quint64 clock = 0;

    void shown(Entry &entry)
    {
        if (entry.released == 0)
            return;
        released.erase(entry.released);
        characters -= entry.characters;
        entry.released = 0;
    }

    void forget(const Key &key)
    {
        const auto found = entries.find(key);
        if (found == entries.end())
            return;
        shown(found.value());
        keys.remove(found->reading.get());
        entries.erase(found);
    }

    void trim()
    {
        while (!released.empty() &&
               (characters > ReplyReading::keptCharacters || qsizetype(released.size()) > keptReadings))
            forget(released.begin()->second);
    }
};

Readings &readings()
{
    static Readings all;
    return all;
}

} // namespace

ReplyReading::ReplyReading(QObject *parent)
    : QObject(parent)
    , m_parts(new ReplyParts(this))
{
    const auto partChanged = [this](int first) { m_firstChangedPart = std::min(m_firstChangedPart, first); };
    connect(m_parts, &QAbstractItemModel::rowsInserted, this,
            [partChanged](const QModelIndex &, int first, int) { partChanged(first); });
    connect(m_parts, &QAbstractItemModel::rowsRemoved, this,
            [partChanged](const QModelIndex &, int first, int) { partChanged(first); });
    connect(m_parts, &QAbstractItemModel::dataChanged, this,
            [partChanged](const QModelIndex &from, const QModelIndex &) { partChanged(from.row()); });
    connect(m_parts, &QAbstractItemModel::modelReset, this, [partChanged] { partChanged(0); });
    connect(m_parts, &ReplyParts::sourceChanged, this, &ReplyReading::partsChanged);
    // A long text is cut by a worker before it is read: its lines count it from then on.
    connect(m_parts, &ReplyParts::cuttingAside, this, [this](const QString &source, qsizetype from) {
        // A reading still on its way is of a text gone by.
        ++m_changes;
        const QStringView coming = QStringView(source).sliced(from);
        m_document.setUnread({coming.size(), coming.count(u'\n')});
        recount();
    });
    connect(&m_aside, &QFutureWatcher<Read>::finished, this, [this] {
        if (!m_aside.future().isValid() || m_aside.future().resultCount() == 0)
            return;
        Read read = m_aside.future().takeResult();
        m_aside.setFuture({});
        if (read.change != m_changes)
            return;
        Q_EMIT changing();
        m_document = std::move(read.document);
        if (!read.changed)
            recount();
        take(read.changed);
    });
    partsChanged();
}

ReplyReading::~ReplyReading()
{
    // The lines point at the document: they go first.
    m_lastLines.reset();
    m_wholeLines.reset();
}

std::shared_ptr<ReplyReading> ReplyReading::of(QObject *conversation, const QString &messageId)
{
    Readings &all = readings();
    const Key key{conversation, messageId};
    if (const auto found = all.entries.find(key); found != all.entries.end()) {
        all.shown(found.value());
        return found->reading;
    }
    auto reading = std::make_shared<ReplyReading>();
    all.entries.insert(key, Entry{reading});
    all.keys.insert(reading.get(), key);
    // A conversation's readings go with it; those an item still shows stay with the item.
    if (!all.watched.contains(conversation)) {
        all.watched.insert(conversation);
        QObject::connect(conversation, &QObject::destroyed, [conversation] {
            Readings &all = readings();
            all.watched.remove(conversation);
            QList<Key> gone;
            for (auto it = all.entries.cbegin(); it != all.entries.cend(); ++it)
                if (it.key().conversation == conversation)
                    gone.append(it.key());
            for (const Key &key : std::as_const(gone))
                all.forget(key);
        });
    }
    return reading;
}

std::shared_ptr<ReplyReading> ReplyReading::own()
{
    return std::make_shared<ReplyReading>();
}

void ReplyReading::release(std::shared_ptr<ReplyReading> &reading)
{
    if (!reading)
        return;
    Readings &all = readings();
    const auto key = all.keys.constFind(reading.get());
    reading.reset();
    if (key == all.keys.cend())
        return;
    Entry &entry = all.entries[*key];
    // Still shown by another item, or let go already.
    if (entry.reading.use_count() > 1 || entry.released != 0)
        return;
    entry.released = ++all.clock;
    // A reading a worker is still making counts for what it will hold.
    entry.characters = std::max({qsizetype(entry.reading->document().length()), entry.reading->parts()->source().size(),
                                 entry.reading->parts()->cutting().size()});
    all.released.emplace(entry.released, *key);
    all.characters += entry.characters;
    all.trim();
}

qsizetype ReplyReading::keptNow()
{
    return readings().characters;
}

std::shared_ptr<ReplyLines> ReplyReading::lines(qreal width, const QFont &font)
{
    const QString description = font.toString();
    std::shared_ptr<ReplyLines> lines;
    for (qsizetype i = m_laid.size() - 1; i >= 0; --i) {
        if (m_laid[i].lines.expired()) {
            m_laid.removeAt(i);
            continue;
        }
        if (m_laid[i].width == width && m_laid[i].font == description)
            lines = m_laid[i].lines.lock();
    }
    if (!lines) {
        lines = std::make_shared<ReplyLines>();
        lines->setFont(font);
        lines->setWidth(width);
        lines->setDocument(&m_document);
        m_laid.append({width, description, lines});
    }
    // The last lines laid out whole stay too: a row is made at widths it only passes through (none, then the
    // list's) before its own, where these stand ready.
    // They go once the lines asked for last are whole themselves.
    if (m_lastLines && m_lastLines != lines && m_lastLines->isComplete() && m_document.length() > 0)
        m_wholeLines = m_lastLines;
    m_lastLines = lines;
    disconnect(m_wholeWatch);
    if (m_wholeLines && m_wholeLines != lines)
        m_wholeWatch = connect(lines.get(), &ReplyLines::linesChanged, this, [this] {
            if (m_lastLines && m_lastLines->isComplete()) {
                disconnect(m_wholeWatch);
                m_wholeLines.reset();
            }
        });
    return lines;
}

void ReplyReading::follow(MessageRowPresentation *row)
{
    if (!row)
        return;
    if (!m_rows.contains(row)) {
        m_rows.append(row);
        connect(row, &QObject::destroyed, this, &ReplyReading::followNext);
    }
    if (!m_parts->row())
        m_parts->setRow(row);
}

void ReplyReading::unfollow(MessageRowPresentation *row)
{
    if (!row)
        return;
    m_rows.removeAll(row);
    disconnect(row, &QObject::destroyed, this, &ReplyReading::followNext);
    if (m_parts->row() == row)
        followNext();
}

void ReplyReading::followNext()
{
    m_rows.removeAll(nullptr);
    // The text read so far stays as it is until another row is followed.
    MessageRowPresentation *next = m_rows.isEmpty() ? nullptr : m_rows.constFirst().data();
    if (next != m_parts->row())
        m_parts->setRow(next);
}

void ReplyReading::partsChanged()
{
    const quint64 change = ++m_changes;
    ReplyDocument::Source source = ReplyDocument::Source::of(*m_parts);
    const int first = m_firstChangedPart;
    if (!m_parts->streaming() && source.text.size() - source.start(first) >= readAsideCharacters) {
        // Read from the document as it stands, which the window goes on drawing meanwhile; the parts that
        // changed stay counted as changed until a reading is taken.
        const QStringView unread = QStringView(source.text).sliced(source.start(first));
        m_aside.setFuture(QtConcurrent::run([document = m_document, source = std::move(source), first, change] {
            Read read{document, std::nullopt, change};
            read.changed = read.document.update(source, first);
            // Worked out here, not by the window's thread when the lines look for those kept.
            read.document.textHash();
            return read;
        }));
        // Till then the lines count what comes, so that the reply stands near as tall as it will (counted already
        // when the text was cut aside).
        if (m_document.unread() == ReplyDocument::Unread{}) {
            m_document.setUnread({unread.size(), unread.count(u'\n')});
            recount();
        }
        Q_EMIT sourceChanged();
        return;
    }
    Q_EMIT changing();
    const bool wasUnread = m_document.unread() != ReplyDocument::Unread{};
    const std::optional<int> changed = m_document.update(source, first);
    if (wasUnread && !changed)
        recount();
    take(changed);
}

void ReplyReading::recount()
{
    for (const Laid &laid : std::as_const(m_laid))
        if (const std::shared_ptr<ReplyLines> lines = laid.lines.lock())
            lines->recount();
}

void ReplyReading::take(std::optional<int> changed)
{
    m_firstChangedPart = INT_MAX;
    if (changed) {
        for (const Laid &laid : std::as_const(m_laid))
            if (const std::shared_ptr<ReplyLines> lines = laid.lines.lock())
                lines->changed(*changed);
        Q_EMIT this->changed(*changed);
    }
    Q_EMIT sourceChanged();
}

} // namespace kov

#include "moc_replyreading.cpp"

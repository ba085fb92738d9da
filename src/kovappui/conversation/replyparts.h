#pragma once

// A reply's text cut into the parts its Markdown is read in, whether it streams or is finished (see
// ReplyDocument): a part ends once it holds a few hundred characters, so a streamed delta reads again only the
// last part, whatever the reply's length. A part ends after a blank line outside a code fence; at a line inside
// a code fence (the part then carries the fence it continues); at another line; and, in a line that runs on,
// after a sentence or a word. A cut is made where each part read on its own gives the same Markdown runs as
// the whole, judged from the text before the cut alone; where a mark left open keeps that from ever holding,
// the part is cut anyway once it is several times its length, the mark drawn as the text it is. So a reply
// streamed in any chunks is cut where it is cut whole, and reads the same while it streams as once it is
// finished. Where the reply breaks into lines on screen has nothing to do with its parts.

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <utility>

namespace kov {

class MessageRowPresentation;

class ReplyParts : public QAbstractListModel
{
    Q_OBJECT

    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    Q_PROPERTY(bool streaming READ streaming WRITE setStreaming NOTIFY streamingChanged FINAL)
    // A transcript row to follow: its prose and whether it streams, taken on every change of the row. The
    // text goes from the row to the parts in C++, never through a binding: a binding would copy the whole
    // reply into the script heap on every delta.
    Q_PROPERTY(kov::MessageRowPresentation *row READ row WRITE setRow NOTIFY rowChanged FINAL)

public:
    enum Role {
        // The part's Markdown as drawn: without the line break that ends a part followed by another, since
        // the next part starts on a line of its own.
        MarkdownRole = Qt::UserRole + 1,
        // The code fence the part continues: the line that opened it, or empty.
        FenceRole,
        // The part was cut from the one before inside a line: its first line goes on where that one's last
        // line ends.
        JoinedRole,
    };
    Q_ENUM(Role)

    explicit ReplyParts(QObject *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    bool streaming() const { return m_streaming; }
    void setStreaming(bool streaming);
    MessageRowPresentation *row() const;
    void setRow(MessageRowPresentation *row);

    // The fewest characters a part holds before the next one starts at a line: a few paragraphs make one
    // part, so a long reply is not a long list of items to lay out, while a delta still lays out only a few
    // lines.
    void setMinimumLength(qsizetype length);
    // A line that runs on is cut after a sentence once the part holds this many characters, after any word
    // once it holds twice as many.
    void setRunOnLength(qsizetype length);
    // A part whose every cut a mark left open would change is cut anyway once it holds this many.
    void setForcedLength(qsizetype length);

    // A finished text that has this many characters or more to be cut is cut by a worker: the parts, and the
    // source they are of, stay as they were until it is done.
    static constexpr qsizetype cutAsideCharacters = 256 * 1024;
    // The text a worker is cutting, or a null string.
    const QString &cutting() const { return m_cutting; }

    // The source's parts, end to end (their concatenation is the source).
    QList<QString> parts() const;
    // The fence each part continues, in the parts' order.
    QList<QString> fences() const { return m_fences; }
    // Where each part starts in the source.
    QList<qsizetype> starts() const { return m_starts; }
    // Part `row` as drawn, its fence, and whether it joins the line the part before ends on.
    QString drawn(int row) const;
    QString fence(int row) const { return m_fences.at(row); }
    bool joined(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void sourceChanged();
    void streamingChanged();
    void rowChanged();
    // A worker cuts `source`, whose text from `from` on is new: the parts take it once it is cut.
    void cuttingAside(const QString &source, qsizetype from);

private:
    // Where each part starts in the source, and the fence open there; the first at 0, even for an empty
    // source.
    struct Cuts
    {
        QList<qsizetype> starts;
        QList<QString> fences;
        // In the last part, every place up to here has been judged: it is not cut before, since a place's
        // judgement depends on the text before it alone.
        qsizetype judged = 0;
    };
    // How long parts are: see setMinimumLength(), setRunOnLength() and setForcedLength().
    struct Lengths
    {
        qsizetype minimum = 600;
        qsizetype runOn = 600;
        qsizetype forced = 2400;
    };
    // Cuts made by a worker, and whether they extend the parts as they were.
    struct Cut
    {
        Cuts cuts;
        bool extending = false;
        quint64 change = 0;
    };
    Cuts cuts(const QString &source) const;
    // Pure, so that a worker can cut a long text.
    static void extend(Cuts &cuts, const QString &source, const Lengths &lengths);
    // Where the line from `lineStart` to `lineEnd` may be cut after `after`, inside it: the first break after
    // a sentence from the run-on length on (in the part and in the line), else the first after a word from
    // twice it; -1 where the line does not tell (yet).
    static qsizetype cutInLine(const QString &source, const Lengths &lengths, qsizetype partStart, qsizetype lineStart,
                               qsizetype lineEnd, qsizetype after);
    // Where a line of code from `lineStart` to `lineEnd` may be cut after `after`: only in a part past the
    // forced length; -1 where the line does not tell (yet).
    static qsizetype cutInCode(const QString &source, const Lengths &lengths, qsizetype partStart, qsizetype lineStart,
                               qsizetype lineEnd, qsizetype after);
    // The range of the source a part draws.
    std::pair<qsizetype, qsizetype> range(int row) const;
    void update(const QString &source, Cuts next);
    // Whether `source` is the source held with characters added after it, and takes it so.
    bool extends(const QString &source) const;
    void extendBy(const QString &source);
    // Takes `source` with the cuts that extend the parts to it.
    void extendWith(const QString &source, Cuts next);
    void cutAside(const QString &source, bool extending);
    void takeCut();
    void recut();
    // Takes the followed row's text and state now.
    void followRow();
    // Whether the followed row's text is final: no delta is added to it any more, so it is held, not copied.
    bool holdsFinalText() const;

    // While a reply streams, its deltas come faster than a person reads, and each one drawn costs a frame:
    // the row's text is taken at most once in this many milliseconds, the last delta of a burst at the end
    // of it. A quiet stream's delta, and the reply's end, are taken at once.
    static constexpr int paceMilliseconds = 50;

    QString m_source;
    bool m_streaming = false;
    Lengths m_lengths;
    QList<qsizetype> m_starts;
    QList<QString> m_fences;
    qsizetype m_judged = 0;
    QPointer<MessageRowPresentation> m_row;
    QMetaObject::Connection m_rowConnection;
    QTimer m_pace;
    QElapsedTimer m_taken;
    // The texts set counted: cuts a worker made are taken only when no text came after the one it cut.
    quint64 m_changes = 0;
    QString m_cutting;
    QFutureWatcher<Cut> m_cutter;
};

} // namespace kov

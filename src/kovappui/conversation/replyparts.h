#pragma once

// A reply's text cut into the parts the transcript lays out one by one. While the reply streams, its text
// is cut after a blank line outside a code fence, once a part holds a few paragraphs, so a delta changes
// only the last part and the parts before keep their layout; each part read on its own gives the same
// Markdown runs as the whole. A finished reply is one part, so a selection can run across its paragraphs.

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace kov {

class MessageRowPresentation;

class ReplyParts : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool streaming READ streaming WRITE setStreaming NOTIFY streamingChanged)
    // A transcript row to follow: its prose and whether it streams, taken on every change of the row. The
    // text goes from the row to the parts in C++, never through a binding: a binding would copy the whole
    // reply into the script heap on every delta.
    Q_PROPERTY(kov::MessageRowPresentation *row READ row WRITE setRow NOTIFY rowChanged)
    // The same parts split for drawing: every part but the last as a list, which a streamed delta leaves
    // alone, and the last part's Markdown as drawn, which the delta extends.
    Q_PROPERTY(QAbstractItemModel *finished READ finished CONSTANT)
    Q_PROPERTY(QString tail READ tail NOTIFY tailChanged)

public:
    enum Role {
        // The part's Markdown as drawn: without the line break that ends a part followed by another, since
        // the next part starts on a line of its own.
        MarkdownRole = Qt::UserRole + 1,
    };
    Q_ENUM(Role)

    explicit ReplyParts(QObject *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    bool streaming() const { return m_streaming; }
    void setStreaming(bool streaming);
    MessageRowPresentation *row() const;
    void setRow(MessageRowPresentation *row);

    // The fewest characters a part holds before the next one starts: a few paragraphs make one part, so a
    // long reply is not a long list of items to lay out, while a delta still lays out only a few lines.
    qsizetype minimumLength() const { return m_minimumLength; }
    void setMinimumLength(qsizetype length);

    // The source's parts, end to end (their concatenation is the source).
    QList<QString> parts() const;
    QAbstractItemModel *finished() const;
    QString tail() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void sourceChanged();
    void streamingChanged();
    void rowChanged();
    void tailChanged();

private:
    // Where each part starts in the source; the first at 0, even for an empty source.
    QList<qsizetype> starts(const QString &source, bool streaming) const;
    void extend(QList<qsizetype> &starts, const QString &source) const;
    // The range of the source a part draws, and its text.
    std::pair<qsizetype, qsizetype> range(int row) const;
    QString drawn(int row) const;
    void update(const QString &source, QList<qsizetype> next, bool appended);

    class Finished;

    QString m_source;
    bool m_streaming = false;
    qsizetype m_minimumLength = 600;
    QList<qsizetype> m_starts;
    QPointer<MessageRowPresentation> m_row;
    QMetaObject::Connection m_rowConnection;
    Finished *m_finished = nullptr;
    QString m_tail;
};

} // namespace kov

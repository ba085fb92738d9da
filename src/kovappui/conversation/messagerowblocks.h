#pragma once

// The blocks of one transcript row as the row's views draw them: the row's block list, in its order, with
// each block's content as its roles, so that a block's component reads only its roles. The row's own
// parts (chips, work log, files made, sources) are its presentation's lists; whether a block shows, the
// skill marker and a suggestion's card are worked out when read and, at each change of the row, told as a
// change of that block's roles only when they differ from what was read. A streamed delta of text changes
// nothing here: the reply's prose follows its row from C++.

#include "suggestioncardpresentation.h"

#include <QHash>
#include <QIdentityProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace kov {

class MessageRowBlocks : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The blocks of a transcript row.")

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // a MessageBlockKind::Kind: the component that draws the block
        ItemIdRole,                  // proposal, approval, suggestion: the item's id
        ShownRole,                   // the block draws something
        IsUserRole,                  // text: the user's own message, drawn as a command
        IsPendingRole,               // text: not confirmed by the service yet
        ChipsRole,                   // attachments: an AttachmentChipListModel
        WorkLogRole,                 // work log: a WorkLogPresentation
        FilesMadeRole,               // artifacts: an ArtifactCardListModel
        SourcesRole,                 // sources: a CitationListModel
        MarkerRole,                  // skill: "Used <skill>", empty while the work log names it
        CardRole,                    // suggestion: a SuggestionCard
    };
    Q_ENUM(Role)

    // What the row shows of each block, read when the row changes.
    struct Content
    {
        // The row's lists, which follow the row themselves.
        QObject *chips = nullptr;
        QObject *workLog = nullptr;
        QObject *filesMade = nullptr;
        QObject *sources = nullptr;
        std::function<bool(int kind)> shown;
        std::function<QString()> marker;
        std::function<std::optional<SuggestionCard>(const QString &suggestionId)> card;
    };

    explicit MessageRowBlocks(Content content, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;
    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The row changed: each block whose shown content differs is one change of those roles.
    void refresh();

private:
    struct Shown
    {
        bool shown = false;
        QString marker;
        std::optional<SuggestionCard> card;
        friend bool operator==(const Shown &, const Shown &) = default;
    };

    Shown shownAt(int row) const;
    void ofSource(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles);

    Content m_content;
    mutable QHash<QString, Shown> m_read; // by block key: what a view last read of each block
};

} // namespace kov

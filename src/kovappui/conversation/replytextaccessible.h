#pragma once

// What a screen reader gets of a reply's text item (ReplyTextItem): the text as drawn, read by the character,
// word, sentence, paragraph and line (the lines the item draws), its selection and caret, to read and to set,
// where a character stands on screen and which one stands at a point; its links as links; and the selection's,
// the caret's and a streamed delta's moves as they happen. Qt's accessibility makes it when a screen reader
// first asks for the item, and it lives as long as the item.
//
// Nothing here reads the whole text unless a screen reader asks for all of it: a reply can be megabytes.

#include "conversation/replylinkaccessible.h"

#include <QAccessible>
#include <QString>
#include <QtQuick/private/qaccessiblequickitem_p.h>

#include <map>

namespace kov {

class ReplyTextItem;

class ReplyTextAccessible : public QAccessibleQuickItem
{
public:
    // Has Qt's accessibility ask for `item` here, and tells a screen reader where its selection and caret go.
    static void follow(ReplyTextItem *item);

    // A change of the item's text, told to a screen reader that listens: made before the item reads its text
    // again, done with where the text changed.
    class Edit
    {
    public:
        explicit Edit(ReplyTextItem *item);
        void done(int position) const;

    private:
        ReplyTextItem *m_item;
        bool m_told;
        int m_length;
        // The text's last characters before the change.
        QString m_tail;
    };

    explicit ReplyTextAccessible(ReplyTextItem *item);
    ~ReplyTextAccessible() override;

    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    using QAccessibleQuickItem::text;

protected:
    void *interface_cast(QAccessible::InterfaceType type) override;

private:
    ReplyTextItem *reply() const;
    // An offset as a screen reader gives it (-1 the text's end, -2 the caret) as a place in the text.
    int place(int offset) const;
    // The text changed from `position` on: the links from there are found again.
    void textChanged(int position);
    QAccessibleInterface *link(int index) const;

    ReplyTextItem *m_reply;
    mutable ReplyLinks m_links;
    // The links a screen reader asked for, by their index, as Qt's accessibility registered them.
    mutable std::map<int, QAccessible::Id> m_made;
};

} // namespace kov

#pragma once

// A reply's links as a screen reader reaches them: found in the reply's styles only as far as it asks, each kept
// until the text before its end changes, and each a link of its own, named by its text, that a press opens as a
// click on it does.

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace kov {

class ReplyTextItem;

// One link of a reply: the characters it draws and the address it opens.
struct ReplyLink
{
    int start = 0;
    int end = 0;
    QString address;
    friend bool operator==(const ReplyLink &, const ReplyLink &) = default;
};

// The links of a reply's text in their order, read from its styles as far as they are asked for.
class ReplyLinks
{
public:
    // Of the text `item` shows now, whichever reading it takes.
    explicit ReplyLinks(const ReplyTextItem &item);

    int count();
    std::optional<ReplyLink> at(int index);
    // The link that draws the character at `position`, or -1.
    int indexAt(int position);
    // The text changed from `position` on: the links that end there or after it are read again when asked for.
    // The first of them.
    int forget(int position);

private:
    // Reads the next link; false at the text's end.
    bool readNext();

    const ReplyTextItem &m_item;
    QList<ReplyLink> m_links;
    // The first style not read yet.
    qsizetype m_nextSpan = 0;
};

class ReplyLinkAccessible : public QAccessibleInterface,
                            public QAccessibleActionInterface,
                            public QAccessibleHyperlinkInterface
{
public:
    ReplyLinkAccessible(ReplyTextItem *item, int index, ReplyLink link);

    ReplyTextItem *item() const;
    // Its place among the reply's links.
    int index() const { return m_index; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    QString anchor() const override;
    QString anchorTarget() const override { return m_link.address; }
    int startIndex() const override { return m_link.start; }
    int endIndex() const override { return m_link.end; }

private:
    QPointer<ReplyTextItem> m_item;
    int m_index;
    ReplyLink m_link;
};

} // namespace kov

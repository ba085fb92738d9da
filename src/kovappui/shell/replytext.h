#pragma once

// A reply's text as the transcript draws it: the inline Markdown runs as escaped rich text whose only links
// are openable addresses, and the stored source for copying.

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class ReplyText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString copyLabel READ copyLabel CONSTANT FINAL)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT FINAL)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT FINAL)

public:
    explicit ReplyText(QObject *parent = nullptr);

    static QString copyLabel() { return tr("Copy"); }
    // Shown while a reply streams and no text has come yet.
    static QString placeholder() { return QStringLiteral("\u2026"); }
    // What a screen reader calls a reply's text.
    static QString accessibleName() { return tr("Reply"); }

    // Rich text for a Text item with `textFormat: Text.RichText`: every character of the source escaped,
    // emphasis, strong, code and strikethrough kept, links only to https, http and mailto addresses, and
    // nothing that could load a picture or run anything.
    Q_INVOKABLE static QString html(const QString &source);
    // The same for a part of a reply that continues a code fence opened by the line `openFence`.
    static QString html(const QString &source, const QString &openFence);
    // The same as one block of prose: its lines spaced by a quarter of the font size, and links drawn in
    // `linkColor` (an invalid colour leaves the desktop's link colour).
    Q_INVOKABLE static QString proseHtml(const QString &source, const QColor &linkColor);
    // The same for a part of a reply that continues a code fence opened by the line `openFence` (empty: none).
    Q_INVOKABLE static QString proseHtml(const QString &source, const QColor &linkColor, const QString &openFence);
    // Opens a link of the rendered text in the desktop's handler; anything but an openable address is
    // refused (false).
    Q_INVOKABLE static bool openLink(const QString &address);
    // Puts the stored source on the clipboard as plain text: the Markdown of a reply, not what is drawn.
    Q_INVOKABLE static void copy(const QString &source);
};

} // namespace kov

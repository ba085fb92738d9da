#pragma once

// Whether a window shows some words: found in what Qt offers any outside tool (the items' properties and
// invokable methods), so that a benchmark knows what it timed reached the screen without reading the app's own
// types.

#include <QQuickItem>
#include <QString>

#include <algorithm>

namespace kov::bench {

// Whether a text item's last characters hold `words`. A rich text edit reads back its whole document as HTML,
// so only its end is asked for, as plain text; a reply's text gives the lines it has laid out at its end.
inline bool endsWithWords(QQuickItem *item, const QString &words)
{
    const qsizetype around = words.size() + 512;
    QString end;
    if (item->metaObject()->indexOfMethod("lineTextAt(qreal)") >= 0) {
        // Its last few lines, from the bottom up: a line not laid out yet reads as nothing.
        for (qreal y = item->height() - 1; y >= std::max<qreal>(0, item->height() - 160) && end.size() < around;
             y -= 8) {
            QString line;
            QMetaObject::invokeMethod(item, "lineTextAt", Qt::DirectConnection, Q_RETURN_ARG(QString, line),
                                      Q_ARG(qreal, y));
            if (!line.isEmpty() && !end.startsWith(line))
                end.prepend(line + QLatin1Char(' '));
        }
        return end.simplified().contains(words.simplified());
    }
    if (item->inherits("QQuickTextEdit")) {
        const int length = item->property("length").toInt();
        if (length < words.size())
            return false;
        QMetaObject::invokeMethod(item, "getText", Qt::DirectConnection, Q_RETURN_ARG(QString, end),
                                  Q_ARG(int, int(std::max<qsizetype>(0, length - around))), Q_ARG(int, length));
    } else if (item->inherits("QQuickText")) {
        end = item->property("text").toString().right(around);
    }
    return end.contains(words);
}

// Whether a shown text item under `view` ends with `words` and stands, at least in part, within it (a reply's
// text, its end). A row may stand outside its parent's bounds (a list lays its rows out from its start, upwards
// from the bottom in the transcript), so only the text itself is asked to be in view.
inline bool showsWords(QQuickItem *view, const QString &words)
{
    const QRectF bounds(0, 0, view->width(), view->height());
    QList<QQuickItem *> items = view->childItems();
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        if (!item->isVisible())
            continue;
        QRectF shown = item->boundingRect();
        if (item->metaObject()->indexOfMethod("lineTextAt(qreal)") >= 0)
            shown.setTop(std::max<qreal>(0, shown.bottom() - 40));
        if (item->mapRectToItem(view, shown).intersects(bounds) && endsWithWords(item, words))
            return true;
        items.append(item->childItems());
    }
    return false;
}

} // namespace kov::bench

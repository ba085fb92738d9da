#pragma once

// The user's own message as its command block draws it: the text as typed, with every @mention coloured.
// A mention is an @ that follows neither a word character nor another @, then a word character, then any
// run of word characters, full stops and hyphens (word characters in the Unicode sense).

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class UserCommandText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // A mention's place in the text, in UTF-16 units.
    struct Range
    {
        qsizetype start = 0;
        qsizetype length = 0;
        friend bool operator==(const Range &, const Range &) = default;
    };

    explicit UserCommandText(QObject *parent = nullptr);

    static QList<Range> mentions(const QString &text);
    // Rich text for a text item: every character escaped, line breaks and runs of spaces kept, mentions in
    // `mention`; the rest takes the item's own colour.
    Q_INVOKABLE static QString html(const QString &text, const QColor &mention);
};

} // namespace kov

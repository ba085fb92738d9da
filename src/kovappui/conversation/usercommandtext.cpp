#include "usercommandtext.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// Escaped so that rich text shows it as typed: breaks stay breaks and spaces do not collapse.
QString plain(QStringView text)
{
    QString html;
    html.reserve(text.size());
    QChar previous;
    for (const QChar c : text) {
        if (c == u'\n')
            html += u"<br/>"_s;
        else if (c == u' ' && previous == u' ')
            html += u"&nbsp;"_s;
        else
            html += QStringView(&c, 1).toString().toHtmlEscaped();
        previous = c;
    }
    return html;
}

} // namespace

UserCommandText::UserCommandText(QObject *parent)
    : QObject(parent)
{}

QList<UserCommandText::Range> UserCommandText::mentions(const QString &text)
{
    static const QRegularExpression pattern(u"(?<![\\w@])@\\w[\\w.\\-]*"_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    QList<Range> ranges;
    if (!pattern.isValid())
        return ranges;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        ranges.append({match.capturedStart(), match.capturedLength()});
    }
    return ranges;
}

QString UserCommandText::html(const QString &text, const QColor &mention)
{
    QString html;
    qsizetype at = 0;
    for (const Range &range : mentions(text)) {
        html += plain(QStringView(text).mid(at, range.start - at));
        html += u"<span style=\"color:%1\">%2</span>"_s.arg(mention.name(),
                                                            plain(QStringView(text).mid(range.start, range.length)));
        at = range.start + range.length;
    }
    html += plain(QStringView(text).mid(at));
    return html;
}

} // namespace kov

#include "moc_usercommandtext.cpp"

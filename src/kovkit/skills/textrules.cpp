#include "skills/textrules.h"

#include <QTextBoundaryFinder>

namespace kov::TextRules {

namespace {

bool isTrimmed(char32_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

bool isLineBreak(char32_t c)
{
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

QString trimmed(const QString &text)
{
    const QList<uint> scalars = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    while (begin < end && isTrimmed(scalars.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(scalars.at(end - 1)))
        --end;
    if (begin == 0 && end == scalars.size())
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData()) + begin, end - begin);
}

qsizetype graphemeCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool sameText(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

QStringList lines(const QString &text)
{
    QStringList pieces;
    QString piece;
    const auto flush = [&] {
        const QString kept = trimmed(piece);
        if (!kept.isEmpty())
            pieces.append(kept);
        piece.clear();
    };
    for (const char32_t c : text.toUcs4()) {
        if (isLineBreak(c))
            flush();
        else
            piece.append(QString::fromUcs4(&c, 1));
    }
    flush();
    return pieces;
}

bool isIdentifier(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c == u'_')
            continue;
        switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other: continue;
        default: return false;
        }
    }
    return true;
}

} // namespace kov::TextRules

#include "core/isodate.h"

namespace kov::Coding {

namespace {

// ASCII digits only: QChar::isDigit would also take other scripts' digits.
bool readDigits(QStringView text, qsizetype from, qsizetype count, int &out)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    out = value;
    return true;
}

} // namespace

std::optional<QDateTime> parseDate(QStringView text)
{
    // 2026-10-01T08:05:09Z is the shortest accepted form.
    constexpr qsizetype wholeSecondLength = 20;
    if (text.size() < wholeSecondLength || text.back() != u'Z')
        return std::nullopt;
    if (text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':')
        return std::nullopt;

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, 0, 4, year) || !readDigits(text, 5, 2, month) || !readDigits(text, 8, 2, day) ||
        !readDigits(text, 11, 2, hour) || !readDigits(text, 14, 2, minute) || !readDigits(text, 17, 2, second))
        return std::nullopt;

    int millisecond = 0;
    if (text.size() > wholeSecondLength) {
        // A fraction of one to nine digits; digits past the millisecond are dropped.
        const qsizetype digits = text.size() - wholeSecondLength - 1;
        if (text[19] != u'.' || digits < 1 || digits > 9)
            return std::nullopt;
        int fraction = 0;
        if (!readDigits(text, 20, digits, fraction))
            return std::nullopt;
        for (qsizetype i = digits; i < 3; ++i)
            fraction *= 10;
        for (qsizetype i = 3; i < digits; ++i)
            fraction /= 10;
        millisecond = fraction;
    }

    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QDateTime(date, QTime(hour, minute, second, millisecond), Qt::UTC);
}

QString formatDate(const QDateTime &date)
{
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second(), t.msec());
}

} // namespace kov::Coding

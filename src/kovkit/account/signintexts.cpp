#include "account/signintexts.h"

#include "core/plural.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <iterator>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// The first character of every blank-separated word upper-cased, the rest lower-cased.
QString capitalizedWords(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString piece = text.mid(i, length);
        if (text[i].isSpace()) {
            out += piece;
            wordStart = true;
        } else {
            out += wordStart ? piece.toUpper() : piece.toLower();
            wordStart = false;
        }
        i += length;
    }
    return out;
}

} // namespace

QString title(SignInProvider provider)
{
    switch (provider) {
    case SignInProvider::apple: return QCoreApplication::translate("SignIn", "Apple");
    case SignInProvider::google: return QCoreApplication::translate("SignIn", "Google");
    case SignInProvider::email: return QCoreApplication::translate("SignIn", "Email");
    case SignInProvider::invite: return QCoreApplication::translate("SignIn", "Invite code");
    }
    return {};
}

QString accountName(SignInProvider provider)
{
    switch (provider) {
    case SignInProvider::apple: return QCoreApplication::translate("SignIn", "Apple ID");
    case SignInProvider::google: return QCoreApplication::translate("SignIn", "Google account");
    case SignInProvider::email: return QCoreApplication::translate("SignIn", "Email address");
    case SignInProvider::invite: return QCoreApplication::translate("SignIn", "Invite code");
    }
    return {};
}

QString buttonTitle(SignInProvider provider)
{
    switch (provider) {
    case SignInProvider::apple:
    case SignInProvider::google: return QCoreApplication::translate("SignIn", "Continue with %1").arg(title(provider));
    case SignInProvider::email: return QCoreApplication::translate("SignIn", "Continue with email");
    case SignInProvider::invite: return QCoreApplication::translate("SignIn", "Continue with invite code");
    }
    return {};
}

QString relativeDateTimePhrase(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = date.secsTo(now); // positive: in the past
    const qint64 distance = std::llabs(seconds);
    constexpr qint64 minute = 60, hour = 60 * minute, day = 24 * hour, week = 7 * day, month = 30 * day,
                     year = 365 * day;
    // Each unit's phrases, whole, so that a translation can word the past and the future its own way.
    struct Unit
    {
        qint64 seconds;
        const char *pastOne, *pastOther, *futureOne, *futureOther;
    };
    static constexpr Unit units[] = {
        {year, QT_TRANSLATE_N_NOOP("RelativeDates", "%n year ago"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "%n years ago"), QT_TRANSLATE_N_NOOP("RelativeDates", "in %n year"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "in %n years")},
        {month, QT_TRANSLATE_N_NOOP("RelativeDates", "%n month ago"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "%n months ago"), QT_TRANSLATE_N_NOOP("RelativeDates", "in %n month"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "in %n months")},
        {week, QT_TRANSLATE_N_NOOP("RelativeDates", "%n week ago"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "%n weeks ago"), QT_TRANSLATE_N_NOOP("RelativeDates", "in %n week"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "in %n weeks")},
        {day, QT_TRANSLATE_N_NOOP("RelativeDates", "%n day ago"), QT_TRANSLATE_N_NOOP("RelativeDates", "%n days ago"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "in %n day"), QT_TRANSLATE_N_NOOP("RelativeDates", "in %n days")},
        {hour, QT_TRANSLATE_N_NOOP("RelativeDates", "%n hour ago"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "%n hours ago"), QT_TRANSLATE_N_NOOP("RelativeDates", "in %n hour"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "in %n hours")},
        {minute, QT_TRANSLATE_N_NOOP("RelativeDates", "%n minute ago"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "%n minutes ago"), QT_TRANSLATE_N_NOOP("RelativeDates", "in %n minute"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "in %n minutes")},
        {1, QT_TRANSLATE_N_NOOP("RelativeDates", "%n second ago"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "%n seconds ago"), QT_TRANSLATE_N_NOOP("RelativeDates", "in %n second"),
         QT_TRANSLATE_N_NOOP("RelativeDates", "in %n seconds")},
    };
    const Unit *unit = std::find_if(std::begin(units), std::end(units) - 1,
                                    [distance](const Unit &u) { return distance >= u.seconds; });
    const qint64 count = distance / unit->seconds;
    return seconds < 0 ? plural("RelativeDates", unit->futureOne, unit->futureOther, count)
                       : plural("RelativeDates", unit->pastOne, unit->pastOther, count);
}

QString subtitle(const SignInMethod &method, const QDateTime &now)
{
    const auto kind = providerKind(method);
    const QString name = kind ? title(*kind) : capitalizedWords(method.provider);
    if (!method.lastUsedAt)
        return QCoreApplication::translate("SignInMethods", "%1 \u00b7 Not used yet").arg(name);
    if (std::llabs(method.lastUsedAt->msecsTo(now)) < 60 * 1000)
        return QCoreApplication::translate("SignInMethods", "%1 \u00b7 Last used just now").arg(name);
    return QCoreApplication::translate("SignInMethods", "%1 \u00b7 Last used %2")
        .arg(name, relativeDateTimePhrase(*method.lastUsedAt, now));
}

} // namespace kov

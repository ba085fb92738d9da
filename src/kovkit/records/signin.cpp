#include "records/signin.h"

#include "core/plural.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>
#include <QUrlQuery>

#include <algorithm>
#include <cstdlib>
#include <iterator>

using namespace Qt::StringLiterals;

namespace kov {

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

std::optional<SignInProvider> providerKind(const SignInMethod &method)
{
    return enumFromWireText<SignInProvider>(method.provider);
}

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

void SignInProvidersField::decodeInto(const QJsonObject &object, AuthConfig &out) const
{
    QList<SignInProvider> providers;
    const QJsonValue json = object.value(key);
    if (!json.isUndefined() && !json.isNull()) {
        QList<QString> texts;
        try {
            texts = Coder<QList<QString>>::decode(json);
        } catch (DecodingError &error) {
            error.prependPath(QString(key));
            throw;
        }
        for (const QString &text : std::as_const(texts))
            if (const auto provider = enumFromWireText<SignInProvider>(text))
                providers.append(*provider);
    }
    out.*member = providers;
}

void SignInProvidersField::encodeInto(const AuthConfig &in, QJsonObject &object) const
{
    object.insert(key, Coder<QList<SignInProvider>>::encode(in.*member));
}

bool AuthConfig::offers(SignInProvider provider) const
{
    if (!methods.contains(provider))
        return false;
    return provider != SignInProvider::google || google.has_value();
}

bool endsEmailFlow(SignInFailureReason reason)
{
    switch (reason) {
    case SignInFailureReason::flowExpired:
    case SignInFailureReason::flowUsed:
    case SignInFailureReason::tooManyAttempts: return true;
    default: return false;
    }
}

namespace {

const QString bullets = u"•••"_s;

// The first user-perceived character (a base letter with its marks, an emoji sequence).
QString firstGrapheme(const QString &text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : text.size());
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

} // namespace

QString EmailMask::normalize(const QString &address)
{
    return address.trimmed().toLower();
}

bool EmailMask::looksValid(const QString &address)
{
    const QString text = normalize(address);
    const qsizetype at = text.lastIndexOf(u'@');
    if (at <= 0)
        return false;
    const QStringView domain = QStringView(text).mid(at + 1);
    if (!domain.contains(u'.') || domain.startsWith(u'.') || domain.endsWith(u'.'))
        return false;
    return !text.contains(u' ');
}

QString EmailMask::mask(const QString &address)
{
    const QString text = address.trimmed();
    const qsizetype at = text.lastIndexOf(u'@');
    if (at < 0)
        return bullets;
    return firstGrapheme(text.left(at)) + bullets + text.mid(at);
}

QString InviteCode::cleaned(const QString &text)
{
    // Whole characters are kept or dropped: "É" written as "E" plus a combining accent is not "E".
    const QString upper = text.toUpper();
    QString out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, upper);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end - start == 1 && isAsciiLetterOrDigit(upper[start]))
            out += upper[start];
        start = end;
    }
    return out;
}

std::optional<QString> InviteCode::canonical(const QString &text)
{
    QString body = cleaned(text);
    if (body.size() == 24 && (body.startsWith(u"KOVS") || body.startsWith(u"K0VS")))
        body = body.mid(4);
    if (body.size() != 20)
        return std::nullopt;
    QString out = u"KOVS"_s;
    for (qsizetype group = 0; group < 5; ++group)
        out += u'-' + body.mid(group * 4, 4);
    return out;
}

QString EmailLink::description() const
{
    return u"EmailLink(flowId: "_s + flowId + u')';
}

std::optional<EmailLink> EmailLink::parse(const QUrl &address, const std::optional<QString> &host)
{
    if (address.scheme().isEmpty() || address.scheme().toLower() != u"https")
        return std::nullopt;
    const QString path = address.path(QUrl::FullyDecoded);
    if (path != u"/v1/auth/email/link" && path != u"/v1/auth/email/link/")
        return std::nullopt;
    if (!address.isValid())
        return std::nullopt;
    if (host && (address.host().isEmpty() || address.host().compare(*host, Qt::CaseInsensitive) != 0))
        return std::nullopt;
    const QList<std::pair<QString, QString>> items = QUrlQuery(address).queryItems(QUrl::FullyDecoded);
    if (items.isEmpty())
        return std::nullopt;
    const auto firstValue = [&items](const QString &name) -> QString {
        for (const auto &[key, value] : items)
            if (key == name)
                return value;
        return {};
    };
    EmailLink link{firstValue(u"flow"_s), firstValue(u"token"_s)};
    if (link.flowId.isEmpty() || link.token.isEmpty())
        return std::nullopt;
    return link;
}

template <>
struct Fields<GoogleAuthConfig>
{
    static constexpr auto list = std::tuple{
        required("clientId", &GoogleAuthConfig::clientId),
        required("authorizationEndpoint", &GoogleAuthConfig::authorizationEndpoint),
        required("tokenEndpoint", &GoogleAuthConfig::tokenEndpoint),
        required("redirectUri", &GoogleAuthConfig::redirectUri),
        required("scopes", &GoogleAuthConfig::scopes),
    };
};
KOV_DEFINE_RECORD(GoogleAuthConfig);

template <>
struct Fields<AuthConfig>
{
    static constexpr auto list = std::tuple{
        SignInProvidersField{QLatin1String("methods"), &AuthConfig::methods},
        lenient("google", &AuthConfig::google),
    };
};
KOV_DEFINE_RECORD(AuthConfig);

template <>
struct Fields<EmailFlowStart>
{
    static constexpr auto list = std::tuple{
        required("flowId", &EmailFlowStart::flowId),
        required("expiresAt", &EmailFlowStart::expiresAt),
    };
};
KOV_DEFINE_RECORD(EmailFlowStart);

template <>
struct Fields<AddSignInMethodRequest::IdentityToken>
{
    using R = AddSignInMethodRequest::IdentityToken;
    static constexpr auto list = std::tuple{
        required("provider", &R::provider),
        required("identityToken", &R::identityToken),
        optional("nonce", &R::nonce),
    };
};
KOV_DEFINE_RECORD(AddSignInMethodRequest::IdentityToken);

template <>
struct Fields<AddSignInMethodRequest::Email>
{
    using R = AddSignInMethodRequest::Email;
    static constexpr auto list = std::tuple{
        FixedTextField<R>{QLatin1String("provider"), QLatin1String("email")},
        required("flowId", &R::flowId),
        required("verifier", &R::verifier),
        optional("token", &R::token),
        optional("code", &R::code),
    };
};
KOV_DEFINE_RECORD(AddSignInMethodRequest::Email);

} // namespace kov

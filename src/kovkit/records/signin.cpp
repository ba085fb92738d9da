#include "records/signin.h"

#include <QTextBoundaryFinder>
#include <QUrlQuery>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace kov {

std::optional<SignInProvider> providerKind(const SignInMethod &method)
{
    return enumFromWireText<SignInProvider>(method.provider);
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

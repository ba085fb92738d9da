#pragma once

// What the service says about signing in (the offered methods, Google's settings, the start of an e-mail
// sign-in), the body that attaches a further method, and the words and small pure rules of signing in:
// failure reasons, fixed sentences, e-mail address checks, invite codes and e-mail sign-in links.

#include "core/coding.h"
#include "records/signinfailurereason.h"
#include "records/signinmethod.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <variant>

namespace kov {

// ----------------------------------------------------------------------------------------------------
// Providers and methods
// ----------------------------------------------------------------------------------------------------

// The four ways to sign in. Strict: a text that is none of them fails when read by itself.
enum class SignInProvider { apple, google, email, invite };
template <>
struct EnumTraits<SignInProvider>
{
    static constexpr std::array cases{
        WireCase{SignInProvider::apple, "apple"}, WireCase{SignInProvider::google, "google"},
        WireCase{SignInProvider::email, "email"}, WireCase{SignInProvider::invite, "invite"}};
};

inline constexpr std::array allSignInProviders{SignInProvider::apple, SignInProvider::google, SignInProvider::email,
                                               SignInProvider::invite};
// The order in which the sign-in screen and the settings section offer the methods.
inline constexpr std::array signInScreenOrder{SignInProvider::apple, SignInProvider::google, SignInProvider::email,
                                              SignInProvider::invite};

// The provider of a method, or nothing for a provider this client does not know.
std::optional<SignInProvider> providerKind(const SignInMethod &method);

// ----------------------------------------------------------------------------------------------------
// Configuration
// ----------------------------------------------------------------------------------------------------

// The settings of Google's authorisation-code sign-in, all from the service at run time.
struct GoogleAuthConfig
{
    QString clientId;
    QString authorizationEndpoint;
    QString tokenEndpoint;
    QString redirectUri;
    QList<QString> scopes;
    friend bool operator==(const GoogleAuthConfig &, const GoogleAuthConfig &) = default;
};
KOV_DECLARE_RECORD(GoogleAuthConfig);

struct AuthConfig;

// "methods": a list of texts (anything else fails the configuration); texts that name no provider are
// skipped, the service's order and repeats are kept.
struct SignInProvidersField
{
    QLatin1String key;
    QList<SignInProvider> AuthConfig::*member;
    void decodeInto(const QJsonObject &object, AuthConfig &out) const;
    void encodeInto(const AuthConfig &in, QJsonObject &object) const;
};

// What the service offers for signing in.
struct AuthConfig
{
    QList<SignInProvider> methods;
    std::optional<GoogleAuthConfig> google; // nothing also when the settings did not read
    friend bool operator==(const AuthConfig &, const AuthConfig &) = default;

    // Listed by the service; Google also needs usable settings.
    bool offers(SignInProvider provider) const;
};
KOV_DECLARE_RECORD(AuthConfig);

// The answer to the start of an e-mail sign-in.
struct EmailFlowStart
{
    QString flowId;
    QDateTime expiresAt;
    friend bool operator==(const EmailFlowStart &, const EmailFlowStart &) = default;
};
KOV_DECLARE_RECORD(EmailFlowStart);

// Why an e-mail flow is started: to sign in, or to add an e-mail method to the signed-in account. The
// start request sends "link" for `link` and no purpose for `signIn`.
enum class EmailFlowPurpose { signIn, link };

// A field that always writes one fixed text and reads nothing.
template <class T>
struct FixedTextField
{
    QLatin1String key;
    QLatin1String value;
    void decodeInto(const QJsonObject &, T &) const {}
    void encodeInto(const T &, QJsonObject &object) const { object.insert(key, QString(value)); }
};

// The body that attaches a further method to the signed-in account. Sent, never read.
struct AddSignInMethodRequest
{
    // A method proven by a provider's identity token, with the nonce the flow bound into it, if any.
    struct IdentityToken
    {
        SignInProvider provider = SignInProvider::apple;
        QString identityToken;
        std::optional<QString> nonce;
        friend bool operator==(const IdentityToken &, const IdentityToken &) = default;
    };
    // An e-mail method proven by completing a flow started for `link`: the opened link's token or the
    // typed code.
    struct Email
    {
        QString flowId;
        QString verifier;
        std::optional<QString> token;
        std::optional<QString> code;
        friend bool operator==(const Email &, const Email &) = default;
    };

    std::variant<IdentityToken, Email> proof;
    friend bool operator==(const AddSignInMethodRequest &, const AddSignInMethodRequest &) = default;
};
KOV_DECLARE_RECORD(AddSignInMethodRequest::IdentityToken);
KOV_DECLARE_RECORD(AddSignInMethodRequest::Email);
// One flat object: the keys of the case that is held, never those of the other one.
template <>
struct Coder<AddSignInMethodRequest>
{
    static QJsonValue encode(const AddSignInMethodRequest &request)
    {
        return std::visit([](const auto &proof) { return kov::encode(proof); }, request.proof);
    }
};

// ----------------------------------------------------------------------------------------------------
// Texts and parsers
// ----------------------------------------------------------------------------------------------------

// After these the pending e-mail flow can no longer succeed, so the sign-in side forgets it.
bool endsEmailFlow(SignInFailureReason reason);

namespace EmailMask {

// Trimmed of white space and line breaks at both ends, lower-cased.
QString normalize(const QString &address);
// A light check of the normalised address: a "@" that is not first, a dotted domain after the last "@"
// that neither starts nor ends with ".", and no blank anywhere.
bool looksValid(const QString &address);
// "j•••@example.com": the first character before the last "@", three bullets, and the rest from that
// "@" on; "•••" for a text without "@".
QString mask(const QString &address);

} // namespace EmailMask

namespace InviteCode {

// Upper-cased, then only ASCII letters and digits kept.
QString cleaned(const QString &text);
// "KOVS-XXXX-XXXX-XXXX-XXXX-XXXX" from the 20 characters of a code's body, with or without the "KOVS"
// prefix (or its look-alike "K0VS"), in any case and with any separators; nothing for anything else.
std::optional<QString> canonical(const QString &text);

} // namespace InviteCode

// The flow id and one-time token of an e-mail sign-in link. The token is a secret: it is never part of
// the description, and the link is never encoded.
struct EmailLink
{
    QString flowId;
    QString token;
    friend bool operator==(const EmailLink &, const EmailLink &) = default;

    // "EmailLink(flowId: …)"
    QString description() const;

    // An "https" address on the service's host (when `host` is given) with the path "/v1/auth/email/link"
    // (a trailing "/" allowed) and non-empty "flow" and "token" query items; nothing otherwise.
    static std::optional<EmailLink> parse(const QUrl &address, const std::optional<QString> &host);
};

} // namespace kov

#include "account/signintexts.h"
#include "fixtures.h"
#include "networking/apierror.h"
#include "networking/outcome.h"
#include "networking/signinmessages.h"
#include "records/routine.h"
#include "records/signin.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

#include <stdexcept>

namespace tst_signinrecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;

namespace {

const QDateTime now = QDateTime(QDate(2026, 10, 1), QTime(12, 0), Qt::UTC);

using Provider = std::optional<SignInProvider>;

Failure serverError(APIErrorCode code, const char *message = "", std::optional<qint64> retryAfter = {},
                    std::optional<QString> reason = {})
{
    return Failure::of(
        APIError::server(code, QString::fromUtf8(message), retryAfter, std::nullopt, 400, std::move(reason)));
}

SignInMethod method(const char *provider, std::optional<qint64> lastUsedSecondsAgo)
{
    SignInMethod out;
    out.id = u"m1"_s;
    out.provider = QString::fromUtf8(provider);
    out.label = u"someone@example.com"_s;
    out.createdAt = now.addDays(-30);
    if (lastUsedSecondsAgo)
        out.lastUsedAt = now.addSecs(-*lastUsedSecondsAgo);
    return out;
}

} // namespace

class TestSignInRecords : public QObject
{
    Q_OBJECT

private slots:
    // ---- records -------------------------------------------------------------------------------------

    void fullAndMinimalFixtures()
    {
        const AuthConfig full = roundTrip<AuthConfig>(fixtureBytes(u"records/auth-config-full.json"_s));
        QCOMPARE(full.methods, (QList<SignInProvider>{SignInProvider::apple, SignInProvider::google,
                                                      SignInProvider::email, SignInProvider::invite}));
        QVERIFY(full.google);
        QCOMPARE(full.google->scopes, (QList<QString>{u"openid"_s, u"email"_s, u"profile"_s}));
        for (const SignInProvider provider : allSignInProviders)
            QVERIFY(full.offers(provider));

        const AuthConfig minimal = roundTrip<AuthConfig>(fixtureBytes(u"records/auth-config-minimal.json"_s));
        QCOMPARE(minimal, AuthConfig{});
        for (const SignInProvider provider : allSignInProviders)
            QVERIFY(!minimal.offers(provider));
        QCOMPARE(Coding::encodeBytes(minimal), QByteArray(R"({"methods":[]})"));

        const EmailFlowStart start =
            roundTrip<EmailFlowStart>(R"({"flowId":"flow_1","expiresAt":"2026-10-01T12:15:00.000Z"})");
        QCOMPARE(start.expiresAt, now.addSecs(15 * 60));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<EmailFlowStart>(json(R"({"flowId":"flow_1"})")));
    }

    void authConfig_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<SignInProvider>>("methods"); // unused when the configuration fails
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("offersGoogle");
        QTest::addColumn<bool>("offersEmail");

        const QByteArray google =
            R"({"clientId":"c","authorizationEndpoint":"https://a","tokenEndpoint":"https://t","redirectUri":"r",)"
            R"("scopes":[]})";
        using P = SignInProvider;
        QTest::newRow("unknown skipped, repeats and order kept, no google settings")
            << QByteArray(R"({"methods":["google","passkey","email","google"]})")
            << QList<P>{P::google, P::email, P::google} << false << false << true;
        QTest::newRow("google with settings")
            << R"({"methods":["google"],"google":)" + google + "}" << QList<P>{P::google} << false << true << false;
        QTest::newRow("settings without the method")
            << R"({"methods":["email"],"google":)" + google + "}" << QList<P>{P::email} << false << false << true;
        QTest::newRow("bad google settings dropped")
            << QByteArray(R"({"methods":["google"],"google":{"clientId":5,"authorizationEndpoint":"a",)"
                          R"("tokenEndpoint":"t","redirectUri":"r","scopes":[]}})")
            << QList<P>{P::google} << false << false << false;
        QTest::newRow("provider case-sensitive")
            << QByteArray(R"({"methods":["Email"]})") << QList<P>() << false << false << false;
        QTest::newRow("methods null") << QByteArray(R"({"methods":null})") << QList<P>() << false << false << false;
        QTest::newRow("methods a text") << QByteArray(R"({"methods":"google"})") << QList<P>() << true << false
                                        << false;
        QTest::newRow("methods holding a number")
            << QByteArray(R"({"methods":["email",1]})") << QList<P>() << true << false << false;
    }

    void authConfig()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<SignInProvider>, methods);
        QFETCH(bool, fails);
        QFETCH(bool, offersGoogle);
        QFETCH(bool, offersEmail);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<AuthConfig>(text));
            return;
        }
        const AuthConfig config = Coding::decodeBytes<AuthConfig>(text);
        QCOMPARE(config.methods, methods);
        QCOMPARE(config.offers(SignInProvider::google), offersGoogle);
        QCOMPARE(config.offers(SignInProvider::email), offersEmail);
        QCOMPARE(decode<AuthConfig>(encode(config)), config);
    }

    void providers_data()
    {
        QTest::addColumn<SignInProvider>("provider");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("accountName");
        QTest::addColumn<QString>("buttonTitle");
        using P = SignInProvider;
        QTest::newRow("apple") << P::apple << u"apple"_s << u"Apple"_s << u"Apple ID"_s << u"Continue with Apple"_s;
        QTest::newRow("google") << P::google << u"google"_s << u"Google"_s << u"Google account"_s
                                << u"Continue with Google"_s;
        QTest::newRow("email") << P::email << u"email"_s << u"Email"_s << u"Email address"_s
                               << u"Continue with email"_s;
        QTest::newRow("invite") << P::invite << u"invite"_s << u"Invite code"_s << u"Invite code"_s
                                << u"Continue with invite code"_s;
    }

    void providers()
    {
        QFETCH(SignInProvider, provider);
        QFETCH(QString, wire);
        QFETCH(QString, title);
        QFETCH(QString, accountName);
        QFETCH(QString, buttonTitle);
        QCOMPARE(decode<SignInProvider>(QJsonValue(wire)), provider);
        QCOMPARE(kov::title(provider), title);
        QCOMPARE(kov::accountName(provider), accountName);
        QCOMPARE(kov::buttonTitle(provider), buttonTitle);
    }

    void providerOrderAndStrictness()
    {
        QCOMPARE(signInScreenOrder, allSignInProviders);
        QCOMPARE(allSignInProviders.front(), SignInProvider::apple);
        QCOMPARE(allSignInProviders.back(), SignInProvider::invite);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<SignInProvider>(QJsonValue(u"passkey"_s)));
        QCOMPARE(providerKind(method("google", {})), std::optional(SignInProvider::google));
        QCOMPARE(providerKind(method("Google", {})), std::nullopt);
    }

    void subtitles_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<std::optional<qint64>>("secondsAgo");
        QTest::addColumn<QString>("subtitle");
        const auto row = [](const char *name, const char *provider, std::optional<qint64> ago, const char *text) {
            QTest::newRow(name) << QString::fromUtf8(provider) << ago << QString::fromUtf8(text);
        };
        row("never used", "google", {}, "Google · Not used yet");
        row("unknown provider capitalised", "passkey", {}, "Passkey · Not used yet");
        row("each word capitalised", "security KEY", {}, "Security Key · Not used yet");
        row("59 seconds ago", "apple", 59, "Apple · Last used just now");
        row("30 seconds ahead", "email", -30, "Email · Last used just now");
        row("exactly a minute ago", "apple", 60, "Apple · Last used 1 minute ago");
        row("two hours ago", "invite", 7200, "Invite code · Last used 2 hours ago");
        row("unknown provider used", "passkey", 3 * 86400, "Passkey · Last used 3 days ago");
        row("in the future", "google", -2 * 86400, "Google · Last used in 2 days");
    }

    void subtitles()
    {
        QFETCH(QString, provider);
        QFETCH(std::optional<qint64>, secondsAgo);
        QFETCH(QString, subtitle);
        QCOMPARE(kov::subtitle(method(provider.toUtf8().constData(), secondsAgo), now), subtitle);
    }

    void relativePhrases_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("seconds") << qint64(30) << u"30 seconds ago"_s;
        QTest::newRow("one minute") << qint64(119) << u"1 minute ago"_s;
        QTest::newRow("minutes") << qint64(59 * 60) << u"59 minutes ago"_s;
        QTest::newRow("one hour") << qint64(3600) << u"1 hour ago"_s;
        QTest::newRow("one day") << qint64(86400) << u"1 day ago"_s;
        QTest::newRow("one week") << qint64(13 * 86400) << u"1 week ago"_s;
        QTest::newRow("months") << qint64(65 * 86400) << u"2 months ago"_s;
        QTest::newRow("one year") << qint64(400 * 86400) << u"1 year ago"_s;
        QTest::newRow("in minutes") << qint64(-5 * 60) << u"in 5 minutes"_s;
        QTest::newRow("in one hour") << qint64(-3600) << u"in 1 hour"_s;
    }

    void relativePhrases()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, phrase);
        QCOMPARE(relativeDateTimePhrase(now.addSecs(-secondsAgo), now), phrase);
    }

    void addMethodRequests_data()
    {
        QTest::addColumn<AddSignInMethodRequest>("request");
        QTest::addColumn<QByteArray>("written");
        using R = AddSignInMethodRequest;
        QTest::newRow("identity token with nonce")
            << R{R::IdentityToken{SignInProvider::google, u"tok"_s, u"n1"_s}}
            << QByteArray(R"({"identityToken":"tok","nonce":"n1","provider":"google"})");
        QTest::newRow("identity token without nonce")
            << R{R::IdentityToken{SignInProvider::apple, u"tok"_s, std::nullopt}}
            << QByteArray(R"({"identityToken":"tok","provider":"apple"})");
        QTest::newRow("email with a code") << R{R::Email{u"f1"_s, u"v1"_s, std::nullopt, u"123456"_s}}
                                           << QByteArray(R"({"code":"123456","flowId":"f1","provider":"email",)"
                                                         R"("verifier":"v1"})");
        QTest::newRow("email with a link token")
            << R{R::Email{u"f1"_s, u"v1"_s, u"t1"_s, std::nullopt}}
            << QByteArray(R"({"flowId":"f1","provider":"email","token":"t1","verifier":"v1"})");
    }

    void addMethodRequests()
    {
        QFETCH(AddSignInMethodRequest, request);
        QFETCH(QByteArray, written);
        QCOMPARE(Coding::encodeBytes(request), written);
    }

    // ---- texts and parsers ---------------------------------------------------------------------------

    void errorSentences_data()
    {
        QTest::addColumn<Failure>("error");
        QTest::addColumn<Provider>("provider");
        QTest::addColumn<QString>("sentence");

        using C = APIErrorCode;
        using P = SignInProvider;
        const QString couldNotVerify = u"The sign-in could not be verified. Try again."_s;
        const QString tooManyEmails = u"Too many sign-in emails. Try again later."_s;
        const QString notAvailable = u"This sign-in method is not available right now."_s;
        const QString notAccepted = u"The sign-in was not accepted. Try again."_s;
        const QString inAMoment = u"Sign-in is not available right now. Try again in a moment."_s;
        const QString unexpected = u"The server sent an unexpected response. Try again later."_s;
        const QString inviteRejected = u"That invite code did not work. Check it for typing mistakes. A code works "
                                       u"once, expires after a while, and the owner can cancel it. Ask for a new code "
                                       u"if it still fails."_s;
        const QString googleUnavailable = u"Google sign-in is not available right now. Use another method."_s;
        const QString emailUnavailable = u"Sign in with email is not available right now. Use another method."_s;
        const QString inviteUnavailable = u"Invite codes are not available right now. Use another method."_s;
        const QString invalidEmail = u"Enter a valid email address."_s;
        const QString inviteMalformed = u"That does not look like an invite code. A code starts with KOVS and has "
                                        u"five groups of four characters."_s;
        const QString offline = u"You appear to be offline. Connect to the internet and try again."_s;

        QTest::newRow("known reason") << serverError(C::unauthorized, "", {}, u"wrong_code"_s) << Provider(P::email)
                                      << u"That code is not right. Check the email and try again."_s;
        QTest::newRow("unknown reason") << serverError(C::unauthorized, "", {}, u"nope"_s) << Provider(P::email)
                                        << couldNotVerify;
        QTest::newRow("reason wins over the code")
            << serverError(C::conflict, "x", {}, u"invalid_code"_s) << Provider(P::invite) << inviteRejected;
        QTest::newRow("conflict without message")
            << serverError(C::conflict) << Provider(P::google) << u"Nothing changed. Try again."_s;
        QTest::newRow("conflict with message")
            << serverError(C::conflict, "Already linked.") << Provider() << u"Already linked."_s;
        QTest::newRow("limit invite") << serverError(C::limitReached) << Provider(P::invite)
                                      << u"Too many attempts. Try again later."_s;
        QTest::newRow("limit invite with delay") << serverError(C::limitReached, "", 3601) << Provider(P::invite)
                                                 << u"Too many attempts. Try again in 2 hours."_s;
        QTest::newRow("limit apple") << serverError(C::limitReached) << Provider(P::apple) << tooManyEmails;
        QTest::newRow("limit google") << serverError(C::limitReached) << Provider(P::google) << tooManyEmails;
        QTest::newRow("limit email") << serverError(C::limitReached) << Provider(P::email) << tooManyEmails;
        QTest::newRow("limit none") << serverError(C::limitReached) << Provider() << tooManyEmails;
        QTest::newRow("limit email with delay") << serverError(C::limitReached, "", 90) << Provider(P::email)
                                                << u"Too many sign-in emails. Try again in 2 minutes."_s;
        QTest::newRow("unavailable invite") << serverError(C::providerUnavailable) << Provider(P::invite) << inAMoment;
        QTest::newRow("unavailable google")
            << serverError(C::providerUnavailable) << Provider(P::google) << googleUnavailable;
        QTest::newRow("unavailable email")
            << serverError(C::providerUnavailable) << Provider(P::email) << emailUnavailable;
        QTest::newRow("unavailable none") << serverError(C::providerUnavailable) << Provider() << inAMoment;
        QTest::newRow("not found email") << serverError(C::notFound) << Provider(P::email) << emailUnavailable;
        QTest::newRow("not found invite") << serverError(C::notFound) << Provider(P::invite) << inviteUnavailable;
        QTest::newRow("not found google") << serverError(C::notFound) << Provider(P::google) << notAvailable;
        QTest::newRow("not found none") << serverError(C::notFound) << Provider() << notAvailable;
        QTest::newRow("invalid email") << serverError(C::validationFailed, "bad") << Provider(P::email) << invalidEmail;
        QTest::newRow("invalid invite") << serverError(C::validationFailed, "bad") << Provider(P::invite)
                                        << inviteMalformed;
        QTest::newRow("invalid apple") << serverError(C::validationFailed, "bad") << Provider(P::apple) << notAccepted;
        QTest::newRow("unauthorized apple") << serverError(C::unauthorized) << Provider(P::apple) << couldNotVerify;
        QTest::newRow("forbidden") << serverError(C::forbidden) << Provider(P::email)
                                   << u"This item is not available."_s;
        QTest::newRow("run active") << serverError(C::runActive) << Provider()
                                    << u"The Kov is still answering. Your message could not be queued. Try again."_s;
        QTest::newRow("internal") << serverError(C::internal) << Provider(P::google)
                                  << u"Something went wrong on the server. Try again."_s;
        QTest::newRow("network") << Failure::of(APIError::network(u"down"_s)) << Provider(P::invite) << offline;
        QTest::newRow("decoding") << Failure::of(APIError::decoding(u"x"_s)) << Provider(P::email) << unexpected;
        QTest::newRow("invalid response") << Failure::of(APIError::invalidResponse()) << Provider() << unexpected;
        QTest::newRow("another error") << Failure::of(std::runtime_error("boom")) << Provider(P::email)
                                       << u"Something went wrong. Try again."_s;
        QTest::newRow("routine conflict") << Failure::of(RoutineConflictError(std::nullopt, u"Changed elsewhere."_s))
                                          << Provider() << u"Changed elsewhere."_s;
    }

    void errorSentences()
    {
        QFETCH(Failure, error);
        QFETCH(Provider, provider);
        QFETCH(QString, sentence);
        QCOMPARE(SignInMessages::message(error, provider), sentence);
        if (error.api)
            QCOMPARE(SignInMessages::message(*error.api, provider), sentence);
    }

    void failureReasons_data()
    {
        QTest::addColumn<SignInFailureReason>("reason");
        QTest::addColumn<bool>("ends");
        using R = SignInFailureReason;
        QTest::newRow("invalid token") << R::invalidToken << false;
        QTest::newRow("wrong code") << R::wrongCode << false;
        QTest::newRow("flow expired") << R::flowExpired << true;
        QTest::newRow("flow used") << R::flowUsed << true;
        QTest::newRow("too many attempts") << R::tooManyAttempts << true;
        QTest::newRow("identity in use") << R::identityInUse << false;
        QTest::newRow("last method") << R::lastMethod << false;
        QTest::newRow("invalid code") << R::invalidCode << false;
    }

    void failureReasons()
    {
        QFETCH(SignInFailureReason, reason);
        QFETCH(bool, ends);
        QCOMPARE(endsEmailFlow(reason), ends);
    }

    void fixedSentences_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("expected");
        QTest::newRow("offline") << SignInMessages::offline()
                                 << u"You appear to be offline. Connect to the internet and try again."_s;
        QTest::newRow("google unavailable") << SignInMessages::googleUnavailable()
                                            << u"Google sign-in is not available right now. Use another method."_s;
        QTest::newRow("email unavailable") << SignInMessages::emailUnavailable()
                                           << u"Sign in with email is not available right now. Use another method."_s;
        QTest::newRow("cancelled") << SignInMessages::cancelled() << u"Sign in was cancelled."_s;
        QTest::newRow("apple needs a signed app")
            << SignInMessages::appleNeedsSignedApp()
            << u"Sign in with Apple needs a signed copy of the app. Use another method."_s;
        QTest::newRow("apple failed") << SignInMessages::appleFailed() << u"Sign in with Apple failed. Try again."_s;
        QTest::newRow("invalid email") << SignInMessages::invalidEmail() << u"Enter a valid email address."_s;
        QTest::newRow("invalid code") << SignInMessages::invalidCode() << u"Enter the six-digit code from the email."_s;
        // The same sentence as the failure reason's.
        QTest::newRow("invite rejected") << SignInMessages::inviteRejected()
                                         << signInFailureMessage(SignInFailureReason::invalidCode);
        QTest::newRow("invite malformed") << SignInMessages::inviteMalformed()
                                          << u"That does not look like an invite code. A code starts with KOVS and "
                                             u"has five groups of four characters."_s;
        QTest::newRow("invite unavailable") << SignInMessages::inviteUnavailable()
                                            << u"Invite codes are not available right now. Use another method."_s;
    }

    void fixedSentences()
    {
        QFETCH(QString, sentence);
        QFETCH(QString, expected);
        QCOMPARE(sentence, expected);
    }

    void emailAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QString>("masked");
        const auto row = [](const char *name, const char *address, bool valid, const char *normalized,
                            const char *masked) {
            QTest::newRow(name) << QString::fromUtf8(address) << valid << QString::fromUtf8(normalized)
                                << QString::fromUtf8(masked);
        };
        row("plain", "jo@example.com", true, "jo@example.com", "j•••@example.com");
        row("blanks and capitals around", "  Jo@Example.COM\n", true, "jo@example.com", "J•••@Example.COM");
        row("domain ends with a dot", "jo@example.", false, "jo@example.", "j•••@example.");
        row("domain starts with a dot", "jo@.example.com", false, "jo@.example.com", "j•••@.example.com");
        row("domain without a dot", "jo@localhost", false, "jo@localhost", "j•••@localhost");
        row("only @ is first", "@example.com", false, "@example.com", "•••@example.com");
        row("no @", "jo.example.com", false, "jo.example.com", "•••");
        row("inner space", "j o@example.com", false, "j o@example.com", "j•••@example.com");
        row("two @: the last counts", "a@b@example.com", true, "a@b@example.com", "a•••@example.com");
        row("empty", "", false, "", "•••");
        row("first character is whole", "e\u0301lise@example.com", true, "e\u0301lise@example.com",
            "e\u0301•••@example.com");
    }

    void emailAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QFETCH(QString, normalized);
        QFETCH(QString, masked);
        QCOMPARE(EmailMask::looksValid(address), valid);
        QCOMPARE(EmailMask::normalize(address), normalized);
        QCOMPARE(EmailMask::mask(address), masked);
    }

    void inviteCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("canonical");
        const std::optional<QString> code = u"KOVS-ABCD-EFGH-JKLM-NPQR-2345"_s;
        QTest::newRow("body typed loosely") << u"abcd efgh-jklm npqr 2345"_s << code;
        QTest::newRow("with prefix") << u"KOVS-ABCD-EFGH-JKLM-NPQR-2345"_s << code;
        QTest::newRow("with look-alike prefix") << u"k0vs abcdefghjklmnpqr2345"_s << code;
        QTest::newRow("zero in the body kept")
            << u"kovs-0OOO-EFGH-JKLM-NPQR-2345"_s << std::optional(u"KOVS-0OOO-EFGH-JKLM-NPQR-2345"_s);
        QTest::newRow("20 characters starting like the prefix")
            << u"KOVSABCDEFGHJKLMNPQR"_s << std::optional(u"KOVS-KOVS-ABCD-EFGH-JKLM-NPQR"_s);
        QTest::newRow("19 characters") << u"abcdefghjklmnpqr234"_s << std::optional<QString>();
        QTest::newRow("21 characters") << u"abcdefghjklmnpqr23456"_s << std::optional<QString>();
        QTest::newRow("24 without the prefix") << u"XOVSabcdefghjklmnpqr2345"_s << std::optional<QString>();
        QTest::newRow("letters outside ASCII dropped") << u"abcdéfghjklmnpqr2345"_s << std::optional<QString>();
        QTest::newRow("sharp s counts as SS")
            << u"abcdefghjklmnpqr23ß"_s << std::optional(u"KOVS-ABCD-EFGH-JKLM-NPQR-23SS"_s);
        QTest::newRow("empty") << QString() << std::optional<QString>();
    }

    void inviteCodes()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, canonical);
        QCOMPARE(InviteCode::canonical(text), canonical);
    }

    void inviteCleaning()
    {
        QCOMPARE(InviteCode::cleaned(u"ab-12 cd_!"_s), u"AB12CD"_s);
        QCOMPARE(InviteCode::cleaned(u"e\u0301x"_s), u"X"_s); // an accented letter is no ASCII letter
    }

    void emailLinks_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<QString>>("host");
        QTest::addColumn<bool>("accepted");
        const std::optional<QString> host = u"api.kovs.app"_s;
        const auto row = [](const char *name, const char *address, std::optional<QString> host, bool accepted) {
            QTest::newRow(name) << QString::fromLatin1(address) << host << accepted;
        };
        row("plain", "https://api.kovs.app/v1/auth/email/link?flow=f1&token=t1", host, true);
        row("upper-case scheme and trailing slash", "HTTPS://api.kovs.app/v1/auth/email/link/?flow=f1&token=t1", host,
            true);
        row("host in another case", "https://API.Kovs.App/v1/auth/email/link?flow=f1&token=t1", host, true);
        row("no host to check", "https://elsewhere.example/v1/auth/email/link?token=t1&flow=f1", std::nullopt, true);
        row("first item of a name counts", "https://api.kovs.app/v1/auth/email/link?flow=f1&token=t1&flow=f2", host,
            true);
        row("http", "http://api.kovs.app/v1/auth/email/link?flow=f1&token=t1", host, false);
        row("another host", "https://evil.example/v1/auth/email/link?flow=f1&token=t1", host, false);
        row("another path", "https://api.kovs.app/v1/auth/email/links?flow=f1&token=t1", host, false);
        row("empty flow", "https://api.kovs.app/v1/auth/email/link?flow=&token=t1", host, false);
        row("empty token", "https://api.kovs.app/v1/auth/email/link?flow=f1&token=", host, false);
        row("flow named flowId", "https://api.kovs.app/v1/auth/email/link?flowId=f1&token=t1", host, false);
        row("no query", "https://api.kovs.app/v1/auth/email/link", host, false);
        row("app scheme", "kovapp://api.kovs.app/v1/auth/email/link?flow=f1&token=t1", host, false);
    }

    void emailLinks()
    {
        QFETCH(QString, address);
        QFETCH(std::optional<QString>, host);
        QFETCH(bool, accepted);
        const auto link = EmailLink::parse(QUrl(address), host);
        QCOMPARE(link.has_value(), accepted);
        if (link)
            QCOMPARE(*link, (EmailLink{u"f1"_s, u"t1"_s}));
    }

    void emailLinkDescriptionHidesToken()
    {
        const EmailLink link{u"flow_1"_s, u"secret-token"_s};
        QCOMPARE(link.description(), u"EmailLink(flowId: flow_1)"_s);
    }
};

} // namespace tst_signinrecords

KOVS_TEST_GUILESS_MAIN(tst_signinrecords::TestSignInRecords);
#include "tst_signinrecords.moc"

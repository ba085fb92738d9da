#include "account/emailflowstarter.h"
#include "account/pkce.h"
#include "asynctest.h"
#include "fakesigninapi.h"
#include "networking/apierror.h"
#include "testmain.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace tst_signinprimitives {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

bool isBase64URL(const QString &text)
{
    static const QRegularExpression alphabet(u"^[A-Za-z0-9_-]*$"_s);
    return alphabet.match(text).hasMatch();
}

} // namespace

class TestSignInPrimitives : public QObject
{
    Q_OBJECT

private slots:
    void base64URL_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoded");

        QTest::newRow("nothing") << QByteArray() << QString();
        QTest::newRow("one byte: two characters") << QByteArray("f") << u"Zg"_s;
        QTest::newRow("two bytes: three characters") << QByteArray("fo") << u"Zm8"_s;
        QTest::newRow("three bytes: four characters") << QByteArray("foo") << u"Zm9v"_s;
        // Standard base64 "+//+" and "/+8=": the same places carry "-" and "_".
        QTest::newRow("plus and slash") << QByteArray::fromHex("fbfffe") << u"-__-"_s;
        QTest::newRow("slash, plus, no padding") << QByteArray::fromHex("ffef") << u"_-8"_s;
    }
    void base64URL()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoded);
        QCOMPARE(Base64URL::encode(bytes), encoded);
    }

    void secureRandomLengths_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("characters");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 2;
        QTest::newRow("a part of a word") << 5 << 7;
        QTest::newRow("verifier size") << 32 << 43;
    }
    void secureRandomLengths()
    {
        QFETCH(int, count);
        QFETCH(int, characters);
        QCOMPARE(SecureRandom::bytes(count).size(), count);
        const QString text = SecureRandom::urlSafe(count);
        QCOMPARE(text.size(), characters);
        QVERIFY(isBase64URL(text));
    }

    void verifiers()
    {
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const QString verifier = PKCE::makeVerifier();
            QCOMPARE(verifier.size(), 43);
            QVERIFY2(isBase64URL(verifier), qPrintable(verifier));
            const QString challenge = PKCE::challenge(verifier);
            QCOMPARE(challenge.size(), 43);
            QVERIFY(isBase64URL(challenge));
            QCOMPARE(PKCE::challenge(verifier), challenge);
            seen.insert(verifier);
        }
        QCOMPARE(seen.size(), 50);
    }

    void challengeOfRFC7636()
    {
        // RFC 7636, appendix B.
        QCOMPARE(PKCE::challenge(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s),
                 u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s);
    }

    void emailFlowStart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("purposeText");

        QTest::newRow("spaces, newline and capitals")
            << u"  Ada.Lovelace@Example.COM\n"_s << int(EmailFlowPurpose::signIn) << u"ada.lovelace@example.com"_s
            << u"signIn"_s;
        QTest::newRow("no-break space and tab; inner characters as typed")
            << u"\u00a0\tA+b c@X.org "_s << int(EmailFlowPurpose::link) << u"a+b c@x.org"_s << u"link"_s;
    }
    void emailFlowStart()
    {
        QFETCH(QString, typed);
        QFETCH(int, purpose);
        QFETCH(QString, sent);
        QFETCH(QString, purposeText);

        const auto api = std::make_shared<test::FakeSignInAPI>();
        const QDateTime expiresAt(QDate(2026, 10, 1), QTime(7, 10), Qt::UTC);
        api->answer(u"emailStart"_s, EmailFlowStart{u"flow_1"_s, expiresAt});
        const EmailFlowStarter starter{api, [] { return u"verifier-1"_s; }};

        const PendingEmailFlow flow = test::runTask(starter.start(typed, EmailFlowPurpose(purpose)));

        QCOMPARE(flow, (PendingEmailFlow{u"flow_1"_s, u"verifier-1"_s, sent, expiresAt}));
        const auto calls = api->callsOf(u"emailStart"_s);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].arguments.value(u"email"_s).toString(), sent);
        // Only the challenge leaves the device.
        QCOMPARE(calls[0].arguments.value(u"verifierChallenge"_s).toString(), PKCE::challenge(u"verifier-1"_s));
        QCOMPARE(calls[0].arguments.value(u"purpose"_s).toString(), purposeText);
    }

    void emailFlowStartFailurePassesOn()
    {
        const auto api = std::make_shared<test::FakeSignInAPI>();
        const APIError refused =
            APIError::server(APIErrorCode::limitReached, u"too many"_s, 30, std::nullopt, 429, std::nullopt);
        api->fail(u"emailStart"_s, refused);
        const EmailFlowStarter starter{api};

        const auto error = test::errorOf<APIError>(starter.start(u"ada@example.com"_s, EmailFlowPurpose::signIn));
        QVERIFY(error);
        QCOMPARE(*error, refused);
        // The default verifier source made a real verifier for the call.
        QCOMPARE(api->callsOf(u"emailStart"_s).first().arguments.value(u"verifierChallenge"_s).toString().size(), 43);
    }
};

} // namespace tst_signinprimitives

KOVS_TEST_GUILESS_MAIN(tst_signinprimitives::TestSignInPrimitives);
#include "tst_signinprimitives.moc"

#include "signin/signinpresentation.h"
#include "testmain.h"

#include <QTest>

namespace kov::tst_signinpresentation {

using namespace Qt::StringLiterals;

class TestSignInPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void header_data();
    void header();
    void subtitle();
    void hintRow_data();
    void hintRow();
    void methodControls_data();
    void methodControls();
    void messages_data();
    void messages();
    void codeButton_data();
    void codeButton();
    void configFailedNotice_data();
    void configFailedNotice();
};

// While an e-mail sign-in waits, the code step brings its own heading and the header keeps only its symbol.
void TestSignInPresentation::header_data()
{
    QTest::addColumn<bool>("hasPending");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("showsTitle");

    QTest::newRow("methods") << false << u"bubble.left.and.bubble.right"_s << true;
    QTest::newRow("code step") << true << u"envelope"_s << false;
}

void TestSignInPresentation::header()
{
    QFETCH(bool, hasPending);
    QFETCH(QString, symbol);
    QFETCH(bool, showsTitle);
    QCOMPARE(SignInPresentation::headerSymbol(hasPending), symbol);
    QCOMPARE(SignInPresentation::showsTitle(hasPending), showsTitle);
}

// The welcome text names no device this build does not run on.
void TestSignInPresentation::subtitle()
{
    QCOMPARE(SignInPresentation::subtitle(),
             u"Create a Kov with its own instructions and chat with it. Your Kovs and their history are saved to "
             u"your account, so you can pick up on your other devices. Replies come from an AI model and can be "
             u"wrong."_s);
}

void TestSignInPresentation::hintRow_data()
{
    QTest::addColumn<bool>("hasPending");
    QTest::addColumn<QString>("hintLine");
    QTest::addColumn<bool>("shows");

    QTest::newRow("under the methods") << false << u"Last signed in with Google"_s << true;
    QTest::newRow("no hint") << false << QString() << false;
    QTest::newRow("never in the code step") << true << u"Last signed in as a•••@example.com"_s << false;
}

void TestSignInPresentation::hintRow()
{
    QFETCH(bool, hasPending);
    QFETCH(QString, hintLine);
    QFETCH(bool, shows);
    QCOMPARE(SignInPresentation::showsHintRow(hasPending, hintLine), shows);
}

// Sign in with Apple has no button in this build, whatever a list says.
void TestSignInPresentation::methodControls_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("hasControl");
    QTest::addColumn<QString>("buttonTitle");

    QTest::newRow("google") << u"google"_s << true << u"Continue with Google"_s;
    QTest::newRow("email") << u"email"_s << true << u"Continue with email"_s;
    QTest::newRow("invite") << u"invite"_s << true << u"Continue with invite code"_s;
    QTest::newRow("apple") << u"apple"_s << false << u"Continue with Apple"_s;
    QTest::newRow("unknown") << u"github"_s << false << QString();
}

void TestSignInPresentation::methodControls()
{
    QFETCH(QString, provider);
    QFETCH(bool, hasControl);
    QFETCH(QString, buttonTitle);
    QCOMPARE(SignInPresentation::hasControl(provider), hasControl);
    QCOMPARE(SignInPresentation::buttonTitle(provider), buttonTitle);
}

void TestSignInPresentation::messages_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("info");
    QTest::addColumn<SignInPresentation::Message>("message");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("accessibleName");

    const QString error = u"Enter a valid email address."_s;
    const QString info = u"Sign in was cancelled."_s;
    QTest::newRow("nothing") << QString() << QString() << SignInPresentation::Message::none << QString() << QString();
    QTest::newRow("error") << error << QString() << SignInPresentation::Message::error << error
                           << u"Error: Enter a valid email address."_s;
    QTest::newRow("notice") << QString() << info << SignInPresentation::Message::info << info << info;
    QTest::newRow("the error wins") << error << info << SignInPresentation::Message::error << error
                                    << u"Error: Enter a valid email address."_s;
}

void TestSignInPresentation::messages()
{
    QFETCH(QString, error);
    QFETCH(QString, info);
    QFETCH(SignInPresentation::Message, message);
    QFETCH(QString, text);
    QFETCH(QString, accessibleName);
    QCOMPARE(SignInPresentation::message(error, info), message);
    QCOMPARE(SignInPresentation::messageIsError(error, info), message == SignInPresentation::Message::error);
    QCOMPARE(SignInPresentation::messageText(error, info), text);
    QCOMPARE(SignInPresentation::messageAccessibleName(error, info), accessibleName);
}

// "Sign in" counts the number characters only; Return still submits anything and the model answers.
void TestSignInPresentation::codeButton_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("six digits") << u"123456"_s << false << true;
    QTest::newRow("three pairs with spaces") << u"12 34 56"_s << false << true;
    QTest::newRow("groups of three with a dash") << u"123-456"_s << false << true;
    QTest::newRow("blanks around") << u"  123456 "_s << false << true;
    QTest::newRow("a letter among six digits") << u"123a456"_s << false << true;
    QTest::newRow("full-width digits") << u"１２３４５６"_s << false << true;
    QTest::newRow("five digits") << u"12345"_s << false << false;
    QTest::newRow("seven digits") << u"1234567"_s << false << false;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("busy") << u"123456"_s << true << false;
}

void TestSignInPresentation::codeButton()
{
    QFETCH(QString, code);
    QFETCH(bool, busy);
    QFETCH(bool, enabled);
    QCOMPARE(SignInPresentation::canSubmitCode(code, busy), enabled);
}

// The notice keeps its sentence; when nothing answered, a second one names the address tried and how to
// point the app at another service.
void TestSignInPresentation::configFailedNotice_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("help");

    QTest::newRow("the development default")
        << u"http://localhost:8787"_s
        << u"Kovs tried http://localhost:8787. To use another service, set the KOV_API_URL environment variable or "
           u"KovAPIBaseURL in the kovs.conf file, then start Kovs again."_s;
    QTest::newRow("a configured service")
        << u"https://kovs.example.com"_s
        << u"Kovs tried https://kovs.example.com. To use another service, set the KOV_API_URL environment variable "
           u"or KovAPIBaseURL in the kovs.conf file, then start Kovs again."_s;
    QTest::newRow("the service answered, or nothing failed") << QString() << QString();
}

void TestSignInPresentation::configFailedNotice()
{
    QFETCH(QString, address);
    QFETCH(QString, help);
    QCOMPARE(SignInPresentation::configFailedNotice(),
             u"Other sign-in methods could not be loaded. Check your connection."_s);
    QCOMPARE(SignInPresentation::configFailedHelp(address), help);
}

} // namespace kov::tst_signinpresentation

KOVS_TEST_GUILESS_MAIN(kov::tst_signinpresentation::TestSignInPresentation);
#include "tst_signinpresentation.moc"

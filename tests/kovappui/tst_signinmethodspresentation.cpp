#include "settings/signinmethodspresentation.h"
#include "testmain.h"

#include <QTest>

namespace kov::tst_signinmethodspresentation {

using namespace Qt::StringLiterals;

class TestSignInMethodsPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addControls_data();
    void addControls();
    void codeButton_data();
    void codeButton();
    void rows();
};

void TestSignInMethodsPresentation::addControls_data()
{
    QTest::addColumn<bool>("canAddGoogle");
    QTest::addColumn<bool>("canAddEmail");
    QTest::addColumn<bool>("isAddingEmail");
    QTest::addColumn<bool>("section");
    QTest::addColumn<bool>("emailButton");
    QTest::addColumn<bool>("emailStep");

    QTest::newRow("nothing to add") << false << false << false << false << false << false;
    QTest::newRow("Google and e-mail") << true << true << false << true << true << false;
    QTest::newRow("e-mail step open") << true << true << true << true << false << true;
    QTest::newRow("only e-mail") << false << true << false << true << true << false;
    QTest::newRow("only Google, step left open") << true << false << true << true << false << false;
}

void TestSignInMethodsPresentation::addControls()
{
    QFETCH(bool, canAddGoogle);
    QFETCH(bool, canAddEmail);
    QFETCH(bool, isAddingEmail);
    QFETCH(bool, section);
    QFETCH(bool, emailButton);
    QFETCH(bool, emailStep);
    QCOMPARE(SignInMethodsPresentation::showsAddSection(canAddGoogle, canAddEmail), section);
    QCOMPARE(SignInMethodsPresentation::showsEmailButton(canAddEmail, isAddingEmail), emailButton);
    QCOMPARE(SignInMethodsPresentation::showsEmailStep(canAddEmail, isAddingEmail), emailStep);
}

// "Add" counts the digits only and leaves the typed text alone; Return ignores this rule.
void TestSignInMethodsPresentation::codeButton_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("six digits") << u"123456"_s << false << true;
    QTest::newRow("three, a space, three") << u"123 456"_s << false << true;
    QTest::newRow("dashes and letters") << u"a12-34-56"_s << false << true;
    QTest::newRow("full-width digits") << u"１２３４５６"_s << false << true;
    QTest::newRow("five digits") << u"12345"_s << false << false;
    QTest::newRow("seven digits") << u"1234567"_s << false << false;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("busy") << u"123456"_s << true << false;
}

void TestSignInMethodsPresentation::codeButton()
{
    QFETCH(QString, code);
    QFETCH(bool, busy);
    QFETCH(bool, enabled);
    QCOMPARE(SignInMethodsPresentation::canSubmitCode(code, busy), enabled);
}

void TestSignInMethodsPresentation::rows()
{
    QVERIFY(!SignInMethodsPresentation::hasSeparator(0));
    QVERIFY(SignInMethodsPresentation::hasSeparator(1));
    QCOMPARE(SignInMethodsPresentation::addGoogleTitle(), u"Add a Google account"_s);
    QCOMPARE(SignInMethodsPresentation::addEmailTitle(), u"Add an email address"_s);
}

} // namespace kov::tst_signinmethodspresentation

KOVS_TEST_GUILESS_MAIN(kov::tst_signinmethodspresentation::TestSignInMethodsPresentation);
#include "tst_signinmethodspresentation.moc"

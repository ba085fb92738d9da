#include "presentation/signinmethodspresentation.h"

#include "account/signinmethodsmodel.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace kov {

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

namespace {

QVariantList addable(const QStringList &providers)
{
    QVariantList list;
    for (const QString &provider : providers)
        list.append(QVariant::fromValue(AddableSignInMethod{provider, provider + u" title"_s}));
    return list;
}

} // namespace

void TestSignInMethodsPresentation::addControls_data()
{
    QTest::addColumn<QStringList>("canAdd");
    QTest::addColumn<bool>("isAddingEmail");
    QTest::addColumn<bool>("section");
    QTest::addColumn<bool>("googleButton");
    QTest::addColumn<bool>("emailButton");
    QTest::addColumn<bool>("emailStep");

    const QStringList both{u"google"_s, u"email"_s};
    QTest::newRow("nothing to add") << QStringList{} << false << false << false << false << false;
    QTest::newRow("Google and e-mail") << both << false << true << true << true << false;
    QTest::newRow("e-mail step open") << both << true << true << true << false << true;
    QTest::newRow("only e-mail") << QStringList{u"email"_s} << false << true << false << true << false;
    QTest::newRow("only Google, step left open") << QStringList{u"google"_s} << true << true << true << false << false;
    // Where a build offers Apple: no control for it here, so no card for it alone.
    QTest::newRow("only Apple") << QStringList{u"apple"_s} << false << false << false << false << false;
}

void TestSignInMethodsPresentation::addControls()
{
    QFETCH(QStringList, canAdd);
    QFETCH(bool, isAddingEmail);
    QFETCH(bool, section);
    QFETCH(bool, googleButton);
    QFETCH(bool, emailButton);
    QFETCH(bool, emailStep);
    const QVariantList list = addable(canAdd);
    QCOMPARE(SignInMethodsPresentation::showsAddSection(list), section);
    QCOMPARE(SignInMethodsPresentation::showsGoogleButton(list), googleButton);
    QCOMPARE(SignInMethodsPresentation::showsEmailButton(list, isAddingEmail), emailButton);
    QCOMPARE(SignInMethodsPresentation::showsEmailStep(list, isAddingEmail), emailStep);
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

} // namespace kov

QTEST_GUILESS_MAIN(kov::TestSignInMethodsPresentation)
#include "tst_signinmethodspresentation.moc"

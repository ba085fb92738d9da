#include "account/capabilities.h"
#include "testmain.h"

#include <QTest>

namespace tst_capabilities {

using namespace Qt::StringLiterals;
using namespace kov;

class TestCapabilities : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data()
    {
        QTest::addColumn<std::optional<QString>>("distribution");
        QTest::addColumn<int>("lookup"); // -1: none; else a bit set of the keys it knows: 1 Apple, 2 push
        QTest::addColumn<bool>("appleSignIn");
        QTest::addColumn<bool>("push");
        QTest::addColumn<bool>("asked");

        const std::optional<QString> none;
        QTest::newRow("nothing known: all") << none << -1 << true << true << false;
        QTest::newRow("another distribution, no lookup") << std::optional(u"store"_s) << -1 << true << true << false;
        QTest::newRow("direct, whatever the entitlements")
            << std::optional(u"DiReCt"_s) << 3 << false << false << false;
        QTest::newRow("direct with a space is no match") << std::optional(u" direct"_s) << 2 << false << true << true;
        QTest::newRow("only push") << none << 2 << false << true << true;
        QTest::newRow("neither") << none << 0 << false << false << true;
    }
    void resolve()
    {
        QFETCH(std::optional<QString>, distribution);
        QFETCH(int, lookup);
        QFETCH(bool, appleSignIn);
        QFETCH(bool, push);
        QFETCH(bool, asked);

        QStringList questions;
        std::function<bool(const QString &)> hasEntitlement;
        if (lookup >= 0) {
            hasEntitlement = [&questions, lookup](const QString &key) {
                questions.append(key);
                return (key == AppCapabilities::appleSignInEntitlement() && (lookup & 1)) ||
                       (key == AppCapabilities::pushEntitlement() && (lookup & 2));
            };
        }
        QCOMPARE(AppCapabilities::resolve(distribution, hasEntitlement), (AppCapabilities{appleSignIn, push}));
        const QStringList bothKeys{u"com.apple.developer.applesignin"_s, u"com.apple.developer.aps-environment"_s};
        QCOMPARE(questions, asked ? bothKeys : QStringList());
    }

    void linuxHasNeither()
    {
        // No Apple button, Apple not addable, no push registration.
        QCOMPARE(AppCapabilities::current(), AppCapabilities::none());
        QVERIFY(!AppCapabilities::current().appleSignIn);
        QVERIFY(!AppCapabilities::current().push);
    }
};

} // namespace tst_capabilities

KOVS_TEST_GUILESS_MAIN(tst_capabilities::TestCapabilities);
#include "tst_capabilities.moc"

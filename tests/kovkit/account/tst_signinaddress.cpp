#include "account/signinaddress.h"
#include "testmain.h"

#include <QTest>

#include <optional>

namespace tst_signinaddress {

using namespace Qt::StringLiterals;
using namespace kov;

class TestSignInAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void page_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");

        QTest::newRow("https") << u"https://github.com/login/oauth/authorize?state=s"_s << true;
        QTest::newRow("https in another case") << u"HTTPS://github.com/authorize"_s << true;
        QTest::newRow("blanks and line breaks around it") << u" \n https://github.com/authorize \t"_s << true;
        QTest::newRow("http to localhost with a port") << u"http://localhost:8080/authorize"_s << true;
        QTest::newRow("http to 127.0.0.1") << u"http://127.0.0.1/authorize"_s << true;
        QTest::newRow("http to ::1") << u"http://[::1]:9000/authorize"_s << true;
        QTest::newRow("http to localhost written otherwise") << u"http://LOCALHOST/authorize"_s << false;
        QTest::newRow("http to another host") << u"http://github.com/authorize"_s << false;
        QTest::newRow("http to a host that starts like localhost") << u"http://localhost.evil.example/x"_s << false;
        QTest::newRow("http with localhost as the user") << u"http://localhost@evil.example/x"_s << false;
        QTest::newRow("ftp to localhost") << u"ftp://localhost/authorize"_s << false;
        QTest::newRow("no host") << u"https:///authorize"_s << false;
        QTest::newRow("no scheme") << u"github.com/authorize"_s << false;
        QTest::newRow("the app's own scheme") << u"kovapp://connections/complete?code=c&state=s"_s << false;
        QTest::newRow("a file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("not an address") << u"https://exa mple.com/"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void page()
    {
        QFETCH(QString, text);
        QFETCH(bool, opens);
        const std::optional<QUrl> url = SignInAddress::page(text);
        QCOMPARE(url.has_value(), opens);
        if (opens)
            QCOMPARE(*url, QUrl(text.trimmed()));
    }

    void value_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<QString>>("expected");

        QTest::newRow("present") << u"kovapp://x/y?code=abc"_s << std::optional(u"abc"_s);
        QTest::newRow("decoded") << u"kovapp://x/y?code=a%20b%2Bc"_s << std::optional(u"a b+c"_s);
        QTest::newRow("the first of two") << u"kovapp://x/y?code=a&code=b"_s << std::optional(u"a"_s);
        QTest::newRow("an empty first hides a later one") << u"kovapp://x/y?code=&code=b"_s << std::optional<QString>();
        QTest::newRow("no value") << u"kovapp://x/y?code"_s << std::optional<QString>();
        QTest::newRow("names compared exactly") << u"kovapp://x/y?Code=a"_s << std::optional<QString>();
        QTest::newRow("no query") << u"kovapp://x/y"_s << std::optional<QString>();
    }

    void value()
    {
        QFETCH(QString, address);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(SignInAddress::value(QUrl(address), u"code"), expected);
    }
};

} // namespace tst_signinaddress

KOVS_TEST_GUILESS_MAIN(tst_signinaddress::TestSignInAddress);
#include "tst_signinaddress.moc"

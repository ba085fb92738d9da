#include "core/links.h"
#include "testmain.h"

#include <QTest>

namespace tst_links {

using namespace Qt::StringLiterals;

class TestLinks : public QObject
{
    Q_OBJECT

private slots:
    void httpsURL_data();
    void httpsURL();
};

void TestLinks::httpsURL_data()
{
    QTest::addColumn<QString>("text");
    // Empty when the text must be rejected.
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain address") << u"https://example.com/docs/page"_s << u"https://example.com/docs/page"_s;
    QTest::newRow("blanks and line break around")
        << u"  https://example.com/docs/page \n"_s << u"https://example.com/docs/page"_s;
    QTest::newRow("unicode separators around")
        << u"\u00A0\u3000https://example.com/a\u2028\u0085\t"_s << u"https://example.com/a"_s;
    QTest::newRow("capital scheme") << u"HTTPS://example.com/docs"_s << u"https://example.com/docs"_s;
    QTest::newRow("query and fragment") << u"https://example.com/a?b=c#d"_s << u"https://example.com/a?b=c#d"_s;
    QTest::newRow("port") << u"https://example.com:8443/x"_s << u"https://example.com:8443/x"_s;
    QTest::newRow("encoded # in fragment") << u"https://example.com/a#x%23y"_s << u"https://example.com/a#x%23y"_s;
    QTest::newRow("non-ASCII path") << u"https://example.com/caf\u00e9"_s << u"https://example.com/caf\u00e9"_s;
    QTest::newRow("non-ASCII host") << u"https://ex\u00e4mple.com/"_s << u"https://ex\u00e4mple.com/"_s;

    QTest::newRow("http") << u"http://example.com/docs"_s << QString();
    QTest::newRow("scheme and slashes alone") << u"https://"_s << QString();
    QTest::newRow("three slashes and a path") << u"https:///path"_s << QString();
    QTest::newRow("scheme without slashes") << u"https:example.com"_s << QString();
    QTest::newRow("bare host") << u"example.com"_s << QString();
    QTest::newRow("protocol-relative") << u"//example.com/x"_s << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks only") << u" \n\t "_s << QString();
    QTest::newRow("blank inside host") << u"https://exa mple.com/"_s << QString();
    QTest::newRow("blank inside path") << u"https://example.com/a b"_s << QString();
    QTest::newRow("app scheme") << u"kovapp://open?x=1"_s << QString();
    QTest::newRow("script scheme") << u"javascript:alert(1)"_s << QString();
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
    // Shown as one address, loaded as another.
    QTest::newRow("raw # inside the fragment") << u"https://example.com/a#b#c"_s << QString();
    QTest::newRow("noncharacter in path") << u"https://example.com/a\uFDD0"_s << QString();
    QTest::newRow("noncharacter in fragment") << u"https://example.com/a#x\uFFFE"_s << QString();
    QTest::newRow("lone surrogate") << (u"https://example.com/"_s + QChar(0xD800)) << QString();
}

void TestLinks::httpsURL()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const std::optional<QUrl> url = kov::ApprovalLinks::httpsURL(text);
    if (expected.isEmpty()) {
        QVERIFY2(!url, qPrintable(url ? url->toString() : QString()));
        return;
    }
    QVERIFY(url);
    QCOMPARE(url->toString(), expected);
    QCOMPARE(url->scheme(), u"https"_s);
    QVERIFY(!url->host().isEmpty());
}

} // namespace tst_links

KOVS_TEST_GUILESS_MAIN(tst_links::TestLinks);
#include "tst_links.moc"

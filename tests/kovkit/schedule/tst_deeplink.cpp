#include "schedule/deeplink.h"
#include "testmain.h"

#include <QTest>

#include <optional>

namespace tst_deeplink {

using namespace Qt::StringLiterals;
using namespace kov;

class TestDeepLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void url_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<QString>>("id");

        const auto none = std::optional<QString>();
        const QString hundred(100, u'a');
        QTest::newRow("an activity") << u"kovapp://activity/abc-123"_s << std::optional(u"abc-123"_s);
        QTest::newRow("scheme and host in any case, the id keeps its case")
            << u"KOVAPP://Activity/abc_123"_s << std::optional(u"abc_123"_s);
        QTest::newRow("mixed-case id") << u"kovapp://activity/AbC"_s << std::optional(u"AbC"_s);
        QTest::newRow("a trailing slash") << u"kovapp://activity/abc/"_s << std::optional(u"abc"_s);
        QTest::newRow("doubled slashes") << u"kovapp://activity//abc"_s << std::optional(u"abc"_s);
        QTest::newRow("query and fragment are not looked at")
            << u"kovapp://activity/abc?x=1#top"_s << std::optional(u"abc"_s);
        QTest::newRow("an escaped letter") << u"kovapp://activity/a%62c"_s << std::optional(u"abc"_s);
        QTest::newRow("100 characters") << u"kovapp://activity/"_s + hundred << std::optional(hundred);
        QTest::newRow("101 characters") << u"kovapp://activity/"_s + hundred + u'a' << none;
        QTest::newRow("no path") << u"kovapp://activity"_s << none;
        QTest::newRow("only a slash") << u"kovapp://activity/"_s << none;
        QTest::newRow("two pieces") << u"kovapp://activity/a/b"_s << none;
        QTest::newRow("an escaped slash") << u"kovapp://activity/a%2Fb"_s << none;
        QTest::newRow("another host") << u"kovapp://routine/abc"_s << none;
        QTest::newRow("no host") << u"kovapp:/activity/abc"_s << none;
        QTest::newRow("another scheme") << u"other://activity/abc"_s << none;
        QTest::newRow("https") << u"https://activity/abc"_s << none;
        QTest::newRow("a port") << u"kovapp://activity:8080/abc"_s << none;
        QTest::newRow("a user name") << u"kovapp://ada@activity/abc"_s << none;
        QTest::newRow("a user name and password") << u"kovapp://ada:pw@activity/abc"_s << none;
        QTest::newRow("a password alone") << u"kovapp://:x@activity/abc"_s << none;
        QTest::newRow("an empty user part") << u"kovapp://@activity/abc"_s << none;
        QTest::newRow("an empty password") << u"kovapp://ada:@activity/abc"_s << none;
        QTest::newRow("a space once decoded") << u"kovapp://activity/a%20b"_s << none;
        QTest::newRow("a letter outside ASCII") << u"kovapp://activity/caf%C3%A9"_s << none;
        QTest::newRow("a dot") << u"kovapp://activity/a.b"_s << none;
        QTest::newRow("a digit outside ASCII") << u"kovapp://activity/%D9%A3"_s << none;
    }

    void url()
    {
        QFETCH(QString, address);
        QFETCH(std::optional<QString>, id);
        const std::optional<DeepLink> link = DeepLink::parse(QUrl(address), u"kovapp"_s);
        QCOMPARE(link ? std::optional(link->id) : std::nullopt, id);
        // The same address as text.
        const std::optional<DeepLink> fromText = DeepLink::parse(address, u"kovapp"_s);
        QCOMPARE(fromText ? std::optional(fromText->id) : std::nullopt, id);
    }

    void schemeIsComparedWithoutCase()
    {
        QCOMPARE(DeepLink::parse(QUrl(u"kovapp://activity/abc"_s), u"KovApp"_s), std::optional(DeepLink{u"abc"_s}));
        QCOMPARE(DeepLink::parse(QUrl(u"kovapp-dev://activity/abc"_s), u"kovapp-dev"_s),
                 std::optional(DeepLink{u"abc"_s}));
        QCOMPARE(DeepLink::parse(QUrl(u"kovapp://activity/abc"_s), u"kovapp-dev"_s), std::optional<DeepLink>());
    }

    void payload_data()
    {
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<std::optional<QString>>("id");

        const auto none = std::optional<QString>();
        QTest::newRow("a link") << QVariantMap{{u"deepLink"_s, u"kovapp://activity/abc"_s}} << std::optional(u"abc"_s);
        QTest::newRow("other keys beside it")
            << QVariantMap{{u"aps"_s, QVariantMap{}}, {u"deepLink"_s, u"kovapp://activity/abc"_s}}
            << std::optional(u"abc"_s);
        QTest::newRow("no key") << QVariantMap{{u"link"_s, u"kovapp://activity/abc"_s}} << none;
        QTest::newRow("a number") << QVariantMap{{u"deepLink"_s, 42}} << none;
        QTest::newRow("bytes, not text") << QVariantMap{{u"deepLink"_s, QByteArray("kovapp://activity/abc")}} << none;
        QTest::newRow("a URL value, not text")
            << QVariantMap{{u"deepLink"_s, QUrl(u"kovapp://activity/abc"_s)}} << none;
        QTest::newRow("text that is no address") << QVariantMap{{u"deepLink"_s, u"kovapp://activity/a b"_s}} << none;
        QTest::newRow("empty text") << QVariantMap{{u"deepLink"_s, QString()}} << none;
        QTest::newRow("a link the address rules refuse")
            << QVariantMap{{u"deepLink"_s, u"kovapp://activity:1/abc"_s}} << none;
    }

    void payload()
    {
        QFETCH(QVariantMap, userInfo);
        QFETCH(std::optional<QString>, id);
        const std::optional<DeepLink> link = DeepLink::parse(userInfo, u"kovapp"_s);
        QCOMPARE(link ? std::optional(link->id) : std::nullopt, id);
    }
};

} // namespace tst_deeplink

KOVS_TEST_GUILESS_MAIN(tst_deeplink::TestDeepLink);
#include "tst_deeplink.moc"

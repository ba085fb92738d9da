#include "conversation/usercommandtext.h"
#include "testmain.h"

#include <QTest>

namespace tst_usercommandtext {

using namespace Qt::StringLiterals;
using namespace kov;

using Ranges = QList<UserCommandText::Range>;

class TestUserCommandText : public QObject
{
    Q_OBJECT

private slots:
    // Ranges are in UTF-16 units, as the text item counts them.
    void mentions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ranges>("ranges");
        QTest::newRow("plain name") << u"@ana"_s << Ranges{{0, 4}};
        QTest::newRow("full stops and hyphens") << u"cc @ana.b-c now"_s << Ranges{{3, 8}};
        QTest::newRow("a full stop after it joins it") << u"ask @ana."_s << Ranges{{4, 5}};
        QTest::newRow("twice") << u"@ana and @ana"_s << Ranges{{0, 4}, {9, 4}};
        QTest::newRow("after a letter") << u"x@y"_s << Ranges{};
        QTest::newRow("after a digit") << u"1@y"_s << Ranges{};
        QTest::newRow("after an underscore") << u"_@y"_s << Ranges{};
        QTest::newRow("after another @") << u"@@x"_s << Ranges{};
        QTest::newRow("lone @") << u"mail @ home"_s << Ranges{};
        QTest::newRow("@ then a hyphen") << u"@-x"_s << Ranges{};
        QTest::newRow("after a bracket") << u"(@ana)"_s << Ranges{{1, 4}};
        QTest::newRow("accented name") << u"h\u00e9llo @zo\u00eb ok"_s << Ranges{{6, 4}};
        QTest::newRow("after an accented letter") << u"caf\u00e9@ana"_s << Ranges{};
        QTest::newRow("letters outside Latin") << u"\u65e5\u672c @\u592a\u90ce x"_s << Ranges{{3, 3}};
        QTest::newRow("after a pair of surrogates") << u"\U0001F600 @ana"_s << Ranges{{3, 4}};
        QTest::newRow("over lines") << u"hi\n@ana"_s << Ranges{{3, 4}};
    }
    void mentions()
    {
        QFETCH(QString, text);
        QFETCH(Ranges, ranges);
        QCOMPARE(UserCommandText::mentions(text), ranges);
    }

    // Everything typed shows as typed: markup escaped, breaks and runs of spaces kept.
    void html_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("no mention") << u"a <b>bold</b> & more"_s << u"a &lt;b&gt;bold&lt;/b&gt; &amp; more"_s;
        QTest::newRow("mention") << u"ask @ana."_s << u"ask <span style=\"color:#17756c\">@ana.</span>"_s;
        QTest::newRow("mention in markup")
            << u"<i>@ana</i>"_s << u"&lt;i&gt;<span style=\"color:#17756c\">@ana</span>&lt;/i&gt;"_s;
        QTest::newRow("breaks and spaces") << u"a\nb   c"_s << u"a<br/>b &nbsp;&nbsp;c"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void html()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(UserCommandText::html(text, QColor(u"#17756c"_s)), html);
    }
};

} // namespace tst_usercommandtext

KOVS_TEST_GUILESS_MAIN(tst_usercommandtext::TestUserCommandText);
#include "tst_usercommandtext.moc"

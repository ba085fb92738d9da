#include "shell/replytext.h"
#include "testmain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace tst_replytext {

using namespace Qt::StringLiterals;
using namespace kov;

class TestReplyText : public QObject
{
    Q_OBJECT

private slots:
    // What a reply's source becomes as rich text: text escaped, safe inline styles kept, links only to
    // openable addresses, and nothing that loads a picture or runs anything.
    void html_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("html");

        QTest::newRow("plain text") << u"Done."_s << u"Done."_s;
        QTest::newRow("a script tag is text")
            << u"<script>alert(1)</script>"_s << u"&lt;script&gt;alert(1)&lt;/script&gt;"_s;
        QTest::newRow("an image tag is text")
            << u"<img src=\"https://x.test/a.png\">"_s << u"&lt;img src=&quot;https://x.test/a.png&quot;&gt;"_s;
        QTest::newRow("entities stay as typed")
            << u"&amp; &lt;b&gt; &#39;"_s << u"&amp;amp; &amp;lt;b&amp;gt; &amp;#39;"_s;
        QTest::newRow("quotes are escaped") << u"say \"hi\" 'now'"_s << u"say &quot;hi&quot; &#39;now&#39;"_s;
        QTest::newRow("strong and emphasis") << u"**bold** and *soft*"_s << u"<b>bold</b> and <i>soft</i>"_s;
        QTest::newRow("code keeps its markup as text") << u"`<b>x</b>`"_s << u"<code>&lt;b&gt;x&lt;/b&gt;</code>"_s;
        QTest::newRow("an https link") << u"[docs](https://example.com/a?b=1&c=2)"_s
                                       << u"<a href=\"https://example.com/a?b=1&amp;c=2\">docs</a>"_s;
        QTest::newRow("a mailto link") << u"[mail](mailto:ada@example.com)"_s
                                       << u"<a href=\"mailto:ada@example.com\">mail</a>"_s;
        QTest::newRow("a javascript link is its label") << u"[click](javascript:alert(1))"_s << u"click"_s;
        QTest::newRow("the app's own scheme is its label") << u"[open](kovapp://kov/1)"_s << u"open"_s;
        QTest::newRow("a file link is its label") << u"[passwd](file:///etc/passwd)"_s << u"passwd"_s;
        QTest::newRow("an image is its description, never a picture")
            << u"![chart](https://x.test/c.png)"_s << u"chart"_s;
        QTest::newRow("a link's address cannot break out of its attribute")
            << u"[x](https://e.test/\"onmouseover=\"alert(1))"_s
            << u"<a href=\"https://e.test/&quot;onmouseover=&quot;alert(1)\">x</a>"_s;
        QTest::newRow("line breaks are kept") << u"one\ntwo"_s << u"one<br/>two"_s;
        QTest::newRow("block markers stay as typed") << u"# Title\n- item"_s << u"# Title<br/>- item"_s;
    }
    void html()
    {
        QFETCH(QString, source);
        QFETCH(QString, html);
        const QString rendered = ReplyText::html(source);
        QCOMPARE(rendered, html);
        QVERIFY(!rendered.contains(u"<img"_s, Qt::CaseInsensitive));
        QVERIFY(!rendered.contains(u"<script"_s, Qt::CaseInsensitive));
        QVERIFY(!rendered.contains(u"javascript:"_s, Qt::CaseInsensitive) || !rendered.contains(u"href"_s));
    }

    // Prose adds only its block and the link colour; the escaping stays as it was.
    void prose()
    {
        const QString prose = ReplyText::proseHtml(u"<b>x</b> [a](https://e.test)"_s, QColor(u"#a84e0c"_s));
        QCOMPARE(prose, u"<p style=\"line-height:125%\">&lt;b&gt;x&lt;/b&gt; "
                        "<a style=\"color:#a84e0c\" href=\"https://e.test\">a</a></p>"_s);
        QCOMPARE(ReplyText::proseHtml(u"<a href=x>"_s, QColor(Qt::red)),
                 u"<p style=\"line-height:125%\">&lt;a href=x&gt;</p>"_s);
    }

    // Only openable addresses leave the app; these never reach the desktop's handler.
    void refusedLinks_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("javascript") << u"javascript:alert(1)"_s;
        QTest::newRow("the app's own scheme") << u"kovapp://kov/1"_s;
        QTest::newRow("a local file") << u"file:///etc/passwd"_s;
        QTest::newRow("data") << u"data:text/html,<b>x</b>"_s;
        QTest::newRow("no scheme") << u"example.com"_s;
        QTest::newRow("empty") << QString();
    }
    void refusedLinks()
    {
        QFETCH(QString, address);
        QVERIFY(!ReplyText::openLink(address));
    }

    // Copying gives the stored Markdown source as plain text, not the drawn text.
    void copyPutsTheSource()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        const QString source = u"**Bold** [link](https://example.com) <b>"_s;
        ReplyText::copy(source);
        QCOMPARE(clipboard->text(), source);
    }
};

} // namespace tst_replytext

KOVS_TEST_MAIN(tst_replytext::TestReplyText);

#include "tst_replytext.moc"

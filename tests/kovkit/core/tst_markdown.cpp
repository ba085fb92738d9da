#include "core/markdown.h"
#include "testmain.h"

#include <QTest>

namespace tst_markdown {

using namespace Qt::StringLiterals;
using kov::StyledRun;
using kov::StyledText;

namespace {

// Writes runs in a compact notation so that expectations read at a glance:
// plain runs as they are, styled ones as {strong+em+code+strike+link=ADDRESS|text}.
QString describe(const StyledText &text)
{
    QString out;
    for (const StyledRun &run : text.runs) {
        QStringList flags;
        if (run.strong)
            flags << u"strong"_s;
        if (run.emphasis)
            flags << u"em"_s;
        if (run.code)
            flags << u"code"_s;
        if (run.strikethrough)
            flags << u"strike"_s;
        if (!run.link.isEmpty())
            flags << u"link="_s + run.link;
        out += flags.isEmpty() ? run.text : u'{' + flags.join(u'+') + u'|' + run.text + u'}';
    }
    return out;
}

} // namespace

class TestMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void keepsTextAsWritten_data();
    void keepsTextAsWritten();
    void inlineStyles_data();
    void inlineStyles();
    void links_data();
    void links();
    void literalDelimiters_data();
    void literalDelimiters();
    void runsAreCanonical();
    void openableAddresses_data();
    void openableAddresses();
    void toHtml_data();
    void toHtml();
    void toHtmlDropsUnsafeHandBuiltLinks_data();
    void toHtmlDropsUnsafeHandBuiltLinks();
    void mayCutAfter_data();
    void mayCutAfter();
};

// Block syntax and white space come through untouched, as one plain run.
void TestMarkdown::keepsTextAsWritten_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("line breaks and indents") << u"first\n\n  second\n\tthird\n    fourth\n"_s;
    QTest::newRow("leading blanks") << u"   starts indented"_s;
    QTest::newRow("inner blank runs") << u"a    b\t\tc"_s;
    QTest::newRow("crlf") << u"one\r\ntwo\r\n"_s;
    QTest::newRow("heading") << u"# title"_s;
    QTest::newRow("block markers") << u"## sub\n- item\n* star item\n+ plus\n> quote\n1. first\n2) second"_s;
    QTest::newRow("rule lines") << u"---\n***\n___"_s;
    QTest::newRow("fenced code") << u"```python\ndef __init__(self, *args, **kwargs):\n    return `x`\n```"_s;
    QTest::newRow("tilde fence") << u"~~~\n*not* ~~struck~~\n~~~"_s;
    QTest::newRow("unclosed fence") << u"text\n```\n__init__ and **kwargs**"_s;
    QTest::newRow("raw html") << u"<b>bold?</b> <img src=x onerror=alert(1)>"_s;
    QTest::newRow("entity") << u"&amp; &lt;"_s;
    QTest::newRow("unicode") << u"żółw 🐢 — “quoted”"_s;
}

void TestMarkdown::keepsTextAsWritten()
{
    QFETCH(QString, text);

    const StyledText styled = kov::Markdown::attributed(text);
    QCOMPARE(styled, StyledText::plain(text));
    QCOMPARE(styled.plainText(), text);
    QCOMPARE(styled.isEmpty(), text.isEmpty());
}

void TestMarkdown::inlineStyles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("star emphasis") << u"a *word* b"_s << u"a {em|word} b"_s;
    QTest::newRow("underscore emphasis") << u"_word_"_s << u"{em|word}"_s;
    QTest::newRow("emphasis inside a word") << u"un*frigging*believable"_s << u"un{em|frigging}believable"_s;
    QTest::newRow("star strong") << u"**strong**"_s << u"{strong|strong}"_s;
    QTest::newRow("underscore strong") << u"__strong__"_s << u"{strong|strong}"_s;
    QTest::newRow("strong emphasis") << u"***both***"_s << u"{strong+em|both}"_s;
    QTest::newRow("strong inside emphasis") << u"*a **b** c*"_s << u"{em|a }{strong+em|b}{em| c}"_s;
    QTest::newRow("rule of three") << u"*foo**bar*"_s << u"{em|foo**bar}"_s;
    QTest::newRow("extra opener left over") << u"**a*"_s << u"*{em|a}"_s;
    QTest::newRow("emphasis over a line break") << u"*a\nb*"_s << u"{em|a\nb}"_s;
    QTest::newRow("emphasis after indent") << u"line\n  *a*"_s << u"line\n  {em|a}"_s;
    QTest::newRow("after punctuation") << u"(*a*)"_s << u"({em|a})"_s;
    QTest::newRow("strikethrough") << u"~~gone~~ kept"_s << u"{strike|gone} kept"_s;
    QTest::newRow("heading text still styled") << u"# *title*"_s << u"# {em|title}"_s;

    QTest::newRow("code") << u"run `ls -la` now"_s << u"run {code|ls -la} now"_s;
    QTest::newRow("no markup inside code") << u"`a *b* [c](https://d.e)`"_s << u"{code|a *b* [c](https://d.e)}"_s;
    QTest::newRow("double backticks hold one") << u"``a`b``"_s << u"{code|a`b}"_s;
    QTest::newRow("padding around backticks") << u"`` `x` ``"_s << u"{code|`x`}"_s;
    QTest::newRow("blank-only code kept") << u"`  `"_s << u"{code|  }"_s;
    QTest::newRow("code wins over emphasis") << u"*a`*`"_s << u"*a{code|*}"_s;
    QTest::newRow("emphasised code") << u"*`x`*"_s << u"{em+code|x}"_s;
    QTest::newRow("inline triple backticks") << u"say ```x``` here"_s << u"say {code|x} here"_s;

    QTest::newRow("escaped stars") << u"\\*a\\*"_s << u"*a*"_s;
    QTest::newRow("escaped brackets") << u"\\[a\\](https://b.c)"_s << u"[a](https://b.c)"_s;
    QTest::newRow("escaped backtick") << u"\\`a`"_s << u"`a`"_s;
    QTest::newRow("escaped backslash") << u"a\\\\b"_s << u"a\\b"_s;
    QTest::newRow("backslash before letter") << u"C:\\temp\\new"_s << u"C:\\temp\\new"_s;
    QTest::newRow("escape inside emphasis") << u"*a\\*b*"_s << u"{em|a*b}"_s;

    QTest::newRow("fence ends markup-free zone") << u"```\n*a*\n```\n*b*"_s << u"```\n*a*\n```\n{em|b}"_s;
}

void TestMarkdown::inlineStyles()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(describe(kov::Markdown::attributed(text)), expected);
}

void TestMarkdown::links_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("https") << u"see [label](https://x.y/z)."_s << u"see {link=https://x.y/z|label}."_s;
    QTest::newRow("http") << u"[a](http://x.y)"_s << u"{link=http://x.y|a}"_s;
    QTest::newRow("mailto") << u"[mail](mailto:me@x.y)"_s << u"{link=mailto:me@x.y|mail}"_s;
    QTest::newRow("capital scheme") << u"[a](HTTPS://x.y)"_s << u"{link=HTTPS://x.y|a}"_s;
    QTest::newRow("with title") << u"[a](https://x.y \"Title\")"_s << u"{link=https://x.y|a}"_s;
    QTest::newRow("with single-quoted title") << u"[a](https://x.y 'T')"_s << u"{link=https://x.y|a}"_s;
    QTest::newRow("pointy destination") << u"[a](<https://x.y/a b>)"_s << u"{link=https://x.y/a b|a}"_s;
    QTest::newRow("balanced parentheses") << u"[w](https://x.y/A_(b))"_s << u"{link=https://x.y/A_(b)|w}"_s;
    QTest::newRow("escaped parenthesis") << u"[w](https://x.y/a\\))"_s << u"{link=https://x.y/a)|w}"_s;
    QTest::newRow("styled label") << u"[*a* b](https://x.y)"_s << u"{em+link=https://x.y|a}{link=https://x.y| b}"_s;
    QTest::newRow("link inside strong") << u"**[a](https://x.y)**"_s << u"{strong+link=https://x.y|a}"_s;
    QTest::newRow("brackets in label") << u"[a [b] c](https://x.y)"_s << u"{link=https://x.y|a [b] c}"_s;
    QTest::newRow("links do not nest") << u"[a [b](https://in.er) c](https://out.er)"_s
                                       << u"[a {link=https://in.er|b} c](https://out.er)"_s;
    QTest::newRow("code span wins over link") << u"[a`](https://x.y)`"_s << u"[a{code|](https://x.y)}"_s;
    QTest::newRow("image shows description") << u"![chart](https://x.y/c.png)"_s << u"chart"_s;
    QTest::newRow("image inside link") << u"[![b](https://x.y/b.svg)](https://x.y)"_s << u"{link=https://x.y|b}"_s;
    QTest::newRow("autolink") << u"go <https://x.y/z?a=1>"_s << u"go {link=https://x.y/z?a=1|https://x.y/z?a=1}"_s;
    QTest::newRow("email autolink") << u"<me@x.y>"_s << u"{link=mailto:me@x.y|me@x.y}"_s;

    // Only https, http and mailto may be opened; the label stays as text.
    QTest::newRow("app scheme") << u"[open](kovapp://settings)"_s << u"open"_s;
    QTest::newRow("file") << u"[f](file:///etc/passwd)"_s << u"f"_s;
    QTest::newRow("javascript") << u"[x](javascript:alert(1))"_s << u"x"_s;
    QTest::newRow("mixed-case javascript") << u"[x](JavaScript:alert(1))"_s << u"x"_s;
    QTest::newRow("data") << u"[x](data:text/html,hi)"_s << u"x"_s;
    QTest::newRow("relative path") << u"[r](/path/page)"_s << u"r"_s;
    QTest::newRow("relative file") << u"[r](page.html)"_s << u"r"_s;
    QTest::newRow("protocol-relative") << u"[r](//x.y/z)"_s << u"r"_s;
    QTest::newRow("empty destination") << u"[e]()"_s << u"e"_s;
    QTest::newRow("blank before scheme") << u"[x](< javascript:alert(1)>)"_s << u"x"_s;
    QTest::newRow("styles survive unsafe link") << u"[**b**](kovapp://x)"_s << u"{strong|b}"_s;
    QTest::newRow("app scheme autolink") << u"<kovapp://approve?id=1>"_s << u"kovapp://approve?id=1"_s;
    QTest::newRow("file autolink") << u"<file:///etc/passwd>"_s << u"file:///etc/passwd"_s;
}

void TestMarkdown::links()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(describe(kov::Markdown::attributed(text)), expected);
}

// Markup that does not close stays exactly as typed.
void TestMarkdown::literalDelimiters_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("lone star") << u"*a"_s;
    QTest::newRow("trailing star") << u"a*"_s;
    QTest::newRow("spaced stars") << u"2 * 3 * 4"_s;
    QTest::newRow("spaced strong") << u"a ** b ** c"_s;
    QTest::newRow("mismatched kinds") << u"*a_"_s;
    QTest::newRow("snake case") << u"snake_case_name and foo__bar__baz"_s;
    QTest::newRow("single tildes") << u"~5 minutes~"_s;
    QTest::newRow("triple tildes inline") << u"a ~~~b~~~ c"_s;
    QTest::newRow("unclosed strike") << u"~~open"_s;
    QTest::newRow("unclosed code") << u"a `b"_s;
    QTest::newRow("unequal backtick runs") << u"``a`"_s;
    QTest::newRow("label only") << u"[a]"_s;
    QTest::newRow("reference link") << u"[a][b]"_s;
    QTest::newRow("unclosed destination") << u"[a](https://x.y"_s;
    QTest::newRow("blank inside destination") << u"[a](https://x.y z)"_s;
    QTest::newRow("space before parenthesis") << u"[a] (https://x.y)"_s;
    QTest::newRow("unclosed title") << u"[a](https://x.y \"t)"_s;
    QTest::newRow("stray brackets") << u"] [ ] ["_s;
    QTest::newRow("not an autolink") << u"a < b > c <x@> <a b@c.d> <1:2> <https://a b>"_s;
    QTest::newRow("emphasis across paragraphs") << u"*a\n\nb*"_s;
    QTest::newRow("bang alone") << u"wow! [x"_s;
}

void TestMarkdown::literalDelimiters()
{
    QFETCH(QString, text);

    QCOMPARE(describe(kov::Markdown::attributed(text)), text);
}

// A text may be cut where each side read apart gives the runs of the whole, whatever follows: where it says so,
// the text after shown reads the same apart; where it does not, that text shows why.
void TestMarkdown::mayCutAfter_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("fence");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("afterFence");
    QTest::addColumn<bool>("mayCut");

    const QString none;
    QTest::newRow("words") << u"plain words "_s << none << u"*more* words"_s << none << true;
    QTest::newRow("marks closed") << u"**strong**, *em*, ~~gone~~ and `code` "_s << none << u"*tail* `x`"_s << none
                                  << true;
    QTest::newRow("a link closed") << u"a [link](https://a.test) "_s << none << u"(https://b.test)"_s << none << true;
    QTest::newRow("a label closed before a blank") << u"a [label] "_s << none << u"(https://a.test)"_s << none << true;
    QTest::newRow("a lone star, an underscore in a word")
        << u"2 * 3 in read_file "_s << none << u"x* and y_"_s << none << true;
    QTest::newRow("a mark left open before a blank line") << u"*open\n\n"_s << none << u"close*"_s << none << true;
    QTest::newRow("a line") << u"a line\n"_s << none << u"*b*"_s << none << true;
    QTest::newRow("inside a fence") << u"```\n**x** "_s << none << u"more**"_s << u"```"_s << true;
    QTest::newRow("after a fence it was given closes")
        << u"let a = 1;\n```\n*a* "_s << u"```"_s << u"b*"_s << none << true;

    QTest::newRow("in a word") << u"snake"_s << none << u"_case_"_s << none << false;
    QTest::newRow("after an escape") << u"a \\"_s << none << u"*b*"_s << none << false;
    QTest::newRow("emphasis open") << u"an *open "_s << none << u"star* here"_s << none << false;
    QTest::newRow("strong open") << u"a **strong "_s << none << u"one** b"_s << none << false;
    QTest::newRow("strike open") << u"a ~~strike "_s << none << u"it~~"_s << none << false;
    QTest::newRow("code open") << u"a `code "_s << none << u"span`"_s << none << false;
    QTest::newRow("a run of two backticks open") << u"an ``open run "_s << none << u"of two``"_s << none << false;
    QTest::newRow("a link's text open") << u"see [the "_s << none << u"notes](https://a.test)"_s << none << false;
    QTest::newRow("an image's text open") << u"![an image "_s << none << u"](https://a.test)"_s << none << false;
    QTest::newRow("a link's address after a blank")
        << u"see [notes]( "_s << none << u"https://a.test)"_s << none << false;
    QTest::newRow("a link's title open") << u"see [notes](https://a.test \"the "_s << none << u"title\")"_s << none
                                         << false;
    QTest::newRow("emphasis open across a line") << u"a *b\n"_s << none << u"c* d"_s << none << false;
    QTest::newRow("a line of blanks so far") << u"*a\n   "_s << none << u"b*"_s << none << false;
    QTest::newRow("a fence's mark so far") << u"*a\n``` "_s << none << u"`b*"_s << u"```"_s << false;
}

void TestMarkdown::mayCutAfter()
{
    QFETCH(QString, before);
    QFETCH(QString, fence);
    QFETCH(QString, after);
    QFETCH(QString, afterFence);
    QFETCH(bool, mayCut);

    QCOMPARE(kov::Markdown::mayCutAfter(before, fence), mayCut);
    StyledText apart = kov::Markdown::attributed(before, fence);
    for (const StyledRun &run : kov::Markdown::attributed(after, afterFence).runs)
        apart.append(run);
    const QString whole = describe(kov::Markdown::attributed(before + after, fence));
    if (mayCut)
        QCOMPARE(describe(apart), whole);
    else
        QVERIFY2(describe(apart) != whole, qPrintable(whole));
}

void TestMarkdown::runsAreCanonical()
{
    // Neighbouring runs always differ and none is empty, so equal texts compare equal.
    const StyledText styled = kov::Markdown::attributed(u"a *b*c* **d** `` e [f](kovapp://g)"_s);
    for (qsizetype i = 0; i < styled.runs.size(); ++i) {
        QVERIFY(!styled.runs[i].text.isEmpty());
        if (i > 0)
            QVERIFY(!styled.runs[i].hasSameStyle(styled.runs[i - 1]));
    }
    QCOMPARE(describe(styled), u"a {em|b}c* {strong|d} `` e f"_s);
    QCOMPARE(styled.plainText(), u"a bc* d `` e f"_s);
}

void TestMarkdown::openableAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("openable");

    QTest::newRow("https") << u"https://x.y"_s << true;
    QTest::newRow("http") << u"http://x.y"_s << true;
    QTest::newRow("mailto") << u"mailto:me@x.y"_s << true;
    QTest::newRow("upper case") << u"MAILTO:me@x.y"_s << true;
    QTest::newRow("surrounding blanks") << u"  https://x.y\n"_s << true;
    QTest::newRow("app scheme") << u"kovapp://x"_s << false;
    QTest::newRow("file") << u"file:///x"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("scheme lookalike") << u"https.evil:x"_s << false;
    QTest::newRow("tab inside scheme") << u"java\tscript:x"_s << false;
    QTest::newRow("relative") << u"/https://x"_s << false;
    QTest::newRow("no scheme") << u"x.y"_s << false;
    QTest::newRow("colon first") << u":https"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestMarkdown::openableAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, openable);

    QCOMPARE(kov::Markdown::isOpenableAddress(address), openable);
}

void TestMarkdown::toHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("script in text") << u"<script>alert('x')</script> & \"q\""_s
                                    << u"&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;"_s;
    QTest::newRow("markup in label") << u"[<b>x</b> & 'y'](https://x.y)"_s
                                     << u"<a href=\"https://x.y\">&lt;b&gt;x&lt;/b&gt; &amp; &#39;y&#39;</a>"_s;
    QTest::newRow("quotes and ampersand in href")
        << u"[a](https://x.y/?a=1&b=\"2\"'3')"_s
        << u"<a href=\"https://x.y/?a=1&amp;b=&quot;2&quot;&#39;3&#39;\">a</a>"_s;
    QTest::newRow("attribute breakout in href") << u"[a](<https://x.y/\" onclick=\"alert(1)>)"_s
                                                << u"<a href=\"https://x.y/&quot; onclick=&quot;alert(1)\">a</a>"_s;
    QTest::newRow("styles") << u"**b** *i* `c` ~~s~~ ***bi***"_s
                            << u"<b>b</b> <i>i</i> <code>c</code> <s>s</s> <b><i>bi</i></b>"_s;
    QTest::newRow("escaped code") << u"`<a href=x>`"_s << u"<code>&lt;a href=x&gt;</code>"_s;
    QTest::newRow("styled link") << u"[**a**](mailto:me@x.y)"_s << u"<a href=\"mailto:me@x.y\"><b>a</b></a>"_s;
    QTest::newRow("unsafe link is text") << u"[x](javascript:alert(1))"_s << u"x"_s;
    QTest::newRow("line breaks") << u"a\nb\r\nc\n\nd"_s << u"a<br/>b<br/>c<br/><br/>d"_s;
    QTest::newRow("blank runs") << u"a  b   c d"_s << u"a &nbsp;b &nbsp;&nbsp;c d"_s;
    QTest::newRow("leading blanks") << u" a\n  b"_s << u"&nbsp;a<br/>&nbsp;&nbsp;b"_s;
    QTest::newRow("tab") << u"\tx"_s << u"&nbsp;&nbsp;&nbsp;&nbsp;x"_s;
    QTest::newRow("blanks across runs") << u"*a* *b*\n *c*"_s << u"<i>a</i> <i>b</i><br/>&nbsp;<i>c</i>"_s;
    QTest::newRow("blank run across styles") << u"`a ` b"_s << u"<code>a </code>&nbsp;b"_s;
}

void TestMarkdown::toHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, html);

    QCOMPARE(kov::Markdown::toHtml(kov::Markdown::attributed(text)), html);
}

void TestMarkdown::toHtmlDropsUnsafeHandBuiltLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("html");

    QTest::newRow("app scheme") << u"kovapp://approve"_s << u"x"_s;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << u"x"_s;
    QTest::newRow("https") << u"https://x.y"_s << u"<a href=\"https://x.y\">x</a>"_s;
}

void TestMarkdown::toHtmlDropsUnsafeHandBuiltLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, html);

    StyledText text;
    text.append({.text = u"x"_s, .link = link});
    QCOMPARE(kov::Markdown::toHtml(text), html);
}

} // namespace tst_markdown

KOVS_TEST_GUILESS_MAIN(tst_markdown::TestMarkdown);
#include "tst_markdown.moc"

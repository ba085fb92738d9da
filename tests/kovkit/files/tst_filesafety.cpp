#include "files/filesafety.h"
#include "testmain.h"

#include <QRandomGenerator>
#include <QTest>

#include <clocale>

namespace tst_filesafety {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

QString ch(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// What every safe name must be, whatever it was made from: final (a second pass changes nothing), not empty,
// within the byte limit and not led by a dot or a blank.
void checkFinal(const QString &name, const QString &safe)
{
    QVERIFY2(!safe.isEmpty(), qPrintable(name));
    QCOMPARE(FileSafety::safeFileName(safe, u"pdf"_s), safe);
    QVERIFY2(!safe.startsWith(u'.') && !safe.front().isSpace(), qPrintable(safe));
    QVERIFY2(safe.toUtf8().size() <= FileSafety::maxNameBytes, qPrintable(safe));
    QVERIFY(!safe.contains(u'/'));
}

} // namespace

class TestFileSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sanitizePreview_data();
    void sanitizePreview();
    void displayName_data();
    void displayName();
    void formulaCells_data();
    void formulaCells();
    void formulaCellsIgnoreTheAppLocale();
    void safeFileName_data();
    void safeFileName();
    void safeFileNameNeverPassesTheByteLimit_data();
    void safeFileNameNeverPassesTheByteLimit();
    void safeFileNameOfFuzzedNames_data();
    void safeFileNameOfFuzzedNames();
    void safeFileNameIsStableOnGeneratedNames();
};

void TestFileSafety::sanitizePreview_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("right-to-left override inside a word") << u"ab\u202Ecd"_s << u"abcd"_s;
    QTest::newRow("tabs and line breaks stay") << u"\t\n\r\r\n\t"_s << u"\t\n\r\r\n\t"_s;
    QTest::newRow("NUL and next line go") << (u"a"_s + QChar(0) + u"b\u0085c"_s) << u"abc"_s;
    QTest::newRow("other C0, DEL and C1 go") << u"\u0001\u0008\u000B\u000C\u000E\u001F\u007F\u0080\u009Fx"_s << u"x"_s;
    QTest::newRow("marks, embeddings, isolates go")
        << u"\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069y"_s << u"y"_s;
    // Only the listed scalars go: other invisible characters are kept.
    QTest::newRow("zero-width, separators, BOM, soft hyphen stay")
        << u"\u200B\u200C\u200D\u2028\u2029\uFEFF\u00AD"_s << u"\u200B\u200C\u200D\u2028\u2029\uFEFF\u00AD"_s;
    QTest::newRow("characters beyond the BMP stay") << (ch(0x1F600) + u"\u202E"_s) << ch(0x1F600);
    QTest::newRow("nothing is trimmed") << u"  a  \n"_s << u"  a  \n"_s;
}

void TestFileSafety::sanitizePreview()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FileSafety::sanitizePreview(text), expected);
}

void TestFileSafety::displayName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // A spoofed name: "invoice_fdp.exe" shown as if it ended in ".pdf".
    QTest::newRow("override spoofing the extension") << u"invoice_\u202Efdp.txt"_s << u"invoice_fdp.txt"_s;
    QTest::newRow("line breaks and tabs become spaces") << u"a\nb\r\nc\td\u2028e"_s << u"a b  c d e"_s;
    QTest::newRow("controls go") << u"a\u0007b\u0085c"_s << u"abc"_s;
    QTest::newRow("a plain name is kept") << u"Report 2025.csv"_s << u"Report 2025.csv"_s;
}

void TestFileSafety::displayName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(FileSafety::displayName(name), expected);
}

void TestFileSafety::formulaCells_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<bool>("formula");

    QTest::newRow("empty text") << QString() << false;
    QTest::newRow("a formula in the second line") << u"name,total\na,=SUM(A1:A9)"_s << true;
    QTest::newRow("signed numbers") << u"-12,+3.5,-1e5,42"_s << false;
    QTest::newRow("hexadecimal, infinity and nan") << u"-0x1p3,+inf,-INFINITY,+nan"_s << false;
    QTest::newRow("a lone minus") << u"a,-,b"_s << true;
    QTest::newRow("a lone plus") << u"+"_s << true;
    QTest::newRow("minus then a digit") << u"-5 apples"_s << false;
    QTest::newRow("minus then a dot") << u"-.x"_s << false;
    QTest::newRow("minus then a letter") << u"-x"_s << true;
    QTest::newRow("plus then a space") << u"+ 1"_s << true;
    QTest::newRow("minus then a non-ASCII digit") << u"-\u0663 items"_s << false;
    QTest::newRow("at sign") << u"ok,@cmd"_s << true;
    QTest::newRow("spaces and a tab before =") << u"a,  \t=1"_s << true;
    QTest::newRow("a no-break space before =") << u"\u00A0=1"_s << true;
    QTest::newRow("a quoted formula") << u"\"=1+1\""_s << true;
    QTest::newRow("quotes that open mid-cell") << u"a\"=\"b"_s << false;
    QTest::newRow("a comma inside quotes joins cells") << u"\"x,=1\""_s << false;
    QTest::newRow("a formula after a quoted comma") << u"\"x,y\",=1"_s << true;
    QTest::newRow("a formula after CR LF") << u"a\r\n=1"_s << true;
    QTest::newRow("a formula after a line separator") << u"a\u2028@b"_s << true;
    QTest::newRow("a formula after next line") << u"a\u0085-x"_s << true;
    QTest::newRow("an equals sign not at the start") << u"a=b,c"_s << false;
    QTest::newRow("empty lines and cells") << u"\n\n,,\n"_s << false;
    QTest::newRow("the last of many lines") << (repeated(u"1,2,3\n"_s, 500) + u"4,=5"_s) << true;
}

void TestFileSafety::formulaCells()
{
    QFETCH(QString, csv);
    QFETCH(bool, formula);
    QCOMPARE(FileSafety::csvHasFormulaLikeCells(csv), formula);
}

void TestFileSafety::formulaCellsIgnoreTheAppLocale()
{
    // A decimal comma locale would read "-1,5" up to the comma only; the check must not depend on it.
    const char *before = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray saved = before ? QByteArray(before) : QByteArray("C");
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QSKIP("no German locale installed");
    const bool formula = FileSafety::csvHasFormulaLikeCells(u"-1.5e3"_s);
    std::setlocale(LC_NUMERIC, saved.constData());
    QCOMPARE(formula, false);
}

void TestFileSafety::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const QString letters150 = repeated(u"a"_s, 150);
    const QString letters100 = repeated(u"b"_s, 96) + u".txt"_s;
    QTest::newRow("empty") << QString() << u"file.pdf"_s;
    QTest::newRow("spaces only") << u"   "_s << u"file.pdf"_s;
    QTest::newRow("two dots") << u".."_s << u"file.pdf"_s;
    QTest::newRow("only removed characters") << u"/:\\\u202E"_s << u"file.pdf"_s;
    QTest::newRow("slash, colon and backslash") << u"a/b:c\\d.txt"_s << u"abcd.txt"_s;
    QTest::newRow("leading dots") << u".env"_s << u"env"_s;
    QTest::newRow("a path climbing out") << u"../../x"_s << u"x"_s;
    QTest::newRow("controls and format characters")
        << (u"a"_s + QChar(0) + u"b\u200Bc\u202Ed\u0007.csv"_s) << u"abcd.csv"_s;
    QTest::newRow("whitespace around") << u" \t report.md \n"_s << u"report.md"_s;
    QTest::newRow("150 letters with an extension") << (letters150 + u".csv"_s) << (letters150.first(80) + u".csv"_s);
    QTest::newRow("exactly 100 characters") << letters100 << letters100;
    QTest::newRow("150 letters without a dot") << letters150 << letters150.first(80);
    // Characters as seen: an accented letter made of two code points counts once and is never split.
    QTest::newRow("combining marks count once")
        << (repeated(u"e\u0301"_s, 150) + u".txt"_s) << (repeated(u"e\u0301"_s, 80) + u".txt"_s);
    QTest::newRow("the extension is never shortened")
        << (letters150 + u"."_s + repeated(u"x"_s, 30)) << (letters150.first(80) + u"."_s + repeated(u"x"_s, 30));
    QTest::newRow("only the last dot splits") << (letters150 + u".tar.gz"_s) << (letters150.first(80) + u".gz"_s);
}

void TestFileSafety::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(FileSafety::safeFileName(name, u"pdf"_s), expected);
}

void TestFileSafety::safeFileNameNeverPassesTheByteLimit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mustEndWith");

    // 100 characters are kept whole by the character rule, yet take 400 bytes.
    QTest::newRow("100 emoji and an extension") << (repeated(ch(0x1F600), 96) + u".pdf"_s) << u".pdf"_s;
    QTest::newRow("90 CJK characters without a dot") << repeated(u"\u6587"_s, 90) << QString();
    QTest::newRow("a family emoji sequence")
        << (repeated(u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s, 40) + u".md"_s) << u".md"_s;
    QTest::newRow("one character with hundreds of marks") << (u"a"_s + repeated(u"\u0301"_s, 300)) << QString();
    QTest::newRow("an extension too long to keep") << (u"a."_s + repeated(u"\u00E9"_s, 200)) << QString();
}

void TestFileSafety::safeFileNameNeverPassesTheByteLimit()
{
    QFETCH(QString, name);
    QFETCH(QString, mustEndWith);

    const QString safe = FileSafety::safeFileName(name, u"txt"_s);
    QVERIFY(!safe.isEmpty());
    QVERIFY2(safe.toUtf8().size() <= 255, qPrintable(QString::number(safe.toUtf8().size())));
    QVERIFY(!safe.startsWith(u'.'));
    QVERIFY(safe.endsWith(mustEndWith));
    // Nothing cut in the middle of a character: the name survives a round trip through UTF-8.
    QCOMPARE(QString::fromUtf8(safe.toUtf8()), safe);
    QVERIFY(name.startsWith(safe.first(1)));
}

// Names that a fuzzer found: dots and blanks of every kind, in every order, lead to no blank-led name.
void TestFileSafety::safeFileNameOfFuzzedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("dots, a thin space, a name") << u"..\u2009a.txt"_s << u"a.txt"_s;
    QTest::newRow("dots, a no-break space, a name") << u"..\u00A0a.txt"_s << u"a.txt"_s;
    QTest::newRow("a thin space, dots, a name") << u"\u2009..a.txt"_s << u"a.txt"_s;
    QTest::newRow("dots and spaces taking turns") << u". . .\u2009.\u00A0report.md"_s << u"report.md"_s;
    QTest::newRow("a blank after a removed mark") << u".\u200E a"_s << u"a"_s;
    QTest::newRow("dots and blanks only") << u" . .."_s << u"file.pdf"_s;
    QTest::newRow("thin and no-break spaces only") << u"\u2009\u00A0\u2009"_s << u"file.pdf"_s;
    QTest::newRow("an ideographic space after a dot") << u".\u3000x"_s << u"x"_s;
    // A cut after 80 characters that ends in a blank leaves no blank at the end.
    QTest::newRow("a cut ending in a blank")
        << (repeated(u"a"_s, 79) + u" "_s + repeated(u"b"_s, 40)) << repeated(u"a"_s, 79);
}

void TestFileSafety::safeFileNameOfFuzzedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString safe = FileSafety::safeFileName(name, u"pdf"_s);
    QCOMPARE(safe, expected);
    checkFinal(name, safe);
}

// Names put together at random (with a fixed seed, so a failure repeats) from the fragments that matter:
// dots, blanks of several kinds, removed characters, letters, long runs.
void TestFileSafety::safeFileNameIsStableOnGeneratedNames()
{
    const QStringList fragments{u"."_s,      u" "_s,       u"\u2009"_s, u"\u00A0"_s, u"\u3000"_s, u"\t"_s,
                                u"\n"_s,     u"/"_s,       u":"_s,      u"\u200E"_s, u"\u200B"_s, u"a"_s,
                                u"\u00E9"_s, u"e\u0301"_s, ch(0x1F600), u"\u6587"_s, u".txt"_s,   u".."_s};
    QRandomGenerator random(27);
    for (int round = 0; round < 500; ++round) {
        QString name;
        const int length = int(random.bounded(1, 160));
        for (int i = 0; i < length; ++i)
            name += fragments.at(int(random.bounded(qsizetype(fragments.size()))));
        checkFinal(name, FileSafety::safeFileName(name, u"pdf"_s));
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace tst_filesafety

KOVS_TEST_GUILESS_MAIN(tst_filesafety::TestFileSafety);
#include "tst_filesafety.moc"

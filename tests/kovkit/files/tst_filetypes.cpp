#include "files/filetypes.h"
#include "testmain.h"

#include <QHash>
#include <QTest>

#include <algorithm>
#include <limits>

namespace tst_filetypes {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

// A small type tree of its own, so that no answer depends on the machine's MIME data.
class FakeRegistry final : public MediaTypeRegistry
{
public:
    QHash<QString, QString> extensions; // extension -> type
    QHash<QString, QString> parents;    // type -> its parent; a type listed here or as a parent is known
    bool knowsMarkdown = true;

    std::optional<QString> typeForExtension(const QString &extension) const override
    {
        if (!extensions.contains(extension))
            return std::nullopt;
        return extensions.value(extension);
    }
    bool conforms(const QString &type, const QString &base) const override
    {
        if (!knows(type) || !knows(base))
            return false;
        for (QString at = type; !at.isEmpty(); at = parents.value(at))
            if (at == base)
                return true;
        return false;
    }
    bool knows(const QString &type) const override
    {
        if (type == u"text/markdown"_s && !knowsMarkdown)
            return false;
        return parents.contains(type) || std::find(parents.cbegin(), parents.cend(), type) != parents.cend();
    }
};

FakeRegistry registry()
{
    FakeRegistry r;
    r.parents = {
        {u"text/plain"_s, QString()},
        {u"application/octet-stream"_s, QString()},
        {u"text/markdown"_s, u"text/plain"_s},
        {u"text/csv"_s, u"text/plain"_s},
        {u"text/x-csrc"_s, u"text/plain"_s},
        {u"application/javascript"_s, u"text/plain"_s},
        {u"application/json"_s, u"application/javascript"_s},
        {u"application/geo+json"_s, u"application/json"_s},
        {u"application/pdf"_s, u"application/octet-stream"_s},
        {u"application/x-pdf-dialect"_s, u"application/pdf"_s},
        {u"image/png"_s, u"application/octet-stream"_s},
        {u"text/x-markdown-dialect"_s, u"text/markdown"_s},
    };
    r.extensions = {
        {u"c"_s, u"text/x-csrc"_s},
        {u"geojson"_s, u"application/geo+json"_s},
        {u"xpdf"_s, u"application/x-pdf-dialect"_s},
        {u"png"_s, u"image/png"_s},
        {u"mkd"_s, u"text/x-markdown-dialect"_s},
        {u"tsv"_s, u"text/tab-separated-values"_s}, // a type the tree does not know
        {u"md"_s, u"text/markdown"_s},
    };
    return r;
}

} // namespace

class TestFileTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mediaTypeOfName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("knowsMarkdown");
        QTest::addColumn<QString>("expected"); // empty: no supported kind

        QTest::newRow("txt") << u"notes.txt"_s << true << u"text/plain"_s;
        QTest::newRow("text") << u"notes.text"_s << true << u"text/plain"_s;
        QTest::newRow("md") << u"readme.md"_s << true << u"text/markdown"_s;
        QTest::newRow("markdown") << u"readme.markdown"_s << true << u"text/markdown"_s;
        QTest::newRow("csv") << u"table.csv"_s << true << u"text/csv"_s;
        QTest::newRow("JSON in capitals") << u"data.JSON"_s << true << u"application/json"_s;
        QTest::newRow("PDF in capitals") << u"report.PDF"_s << true << u"application/pdf"_s;
        QTest::newRow("only the last dot counts") << u"archive.pdf.txt"_s << true << u"text/plain"_s;
        QTest::newRow("the last path component") << u"dir.pdf/notes"_s << true << QString();
        QTest::newRow("no extension") << u"Makefile"_s << true << QString();
        QTest::newRow("a trailing dot") << u"notes."_s << true << QString();
        QTest::newRow("a hidden file has no extension") << u".md"_s << true << QString();
        QTest::newRow("a kind of plain text") << u"main.c"_s << true << u"text/plain"_s;
        QTest::newRow("JSON before plain text") << u"map.geojson"_s << true << u"application/json"_s;
        QTest::newRow("a kind of PDF") << u"doc.xpdf"_s << true << u"application/pdf"_s;
        QTest::newRow("a kind of Markdown") << u"doc.mkd"_s << true << u"text/markdown"_s;
        QTest::newRow("Markdown unknown: its kind is plain text") << u"doc.mkd"_s << false << u"text/plain"_s;
        QTest::newRow("an image") << u"photo.png"_s << true << QString();
        QTest::newRow("a type outside the tree") << u"table.tsv"_s << true << QString();
        QTest::newRow("an extension nobody knows") << u"file.zzz"_s << true << QString();
    }
    void mediaTypeOfName()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, knowsMarkdown);
        QFETCH(QString, expected);
        FakeRegistry fake = registry();
        fake.knowsMarkdown = knowsMarkdown;
        const std::optional<QString> type = FileTypes::mediaType(fileName, fake);
        QCOMPARE(type.value_or(QString()), expected);
        QCOMPARE(type.has_value(), !expected.isEmpty());
    }

    void typeTable_data()
    {
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("extension");

        QTest::newRow("text") << u"text/plain"_s << u"Text"_s << u"doc.text"_s << u"txt"_s;
        QTest::newRow("markdown") << u"text/markdown"_s << u"Markdown"_s << u"doc.text"_s << u"md"_s;
        QTest::newRow("csv") << u"text/csv"_s << u"CSV"_s << u"tablecells"_s << u"csv"_s;
        QTest::newRow("json") << u"application/json"_s << u"JSON"_s << u"curlybraces"_s << u"json"_s;
        QTest::newRow("pdf") << u"application/pdf"_s << u"PDF"_s << u"doc.richtext"_s << u"pdf"_s;
        QTest::newRow("an image") << u"image/png"_s << u"image/png"_s << u"doc.text"_s << u"txt"_s;
        QTest::newRow("case differs") << u"Text/CSV"_s << u"Text/CSV"_s << u"doc.text"_s << u"txt"_s;
        QTest::newRow("empty") << QString() << QString() << u"doc.text"_s << u"txt"_s;
    }
    void typeTable()
    {
        QFETCH(QString, mediaType);
        QFETCH(QString, label);
        QFETCH(QString, symbol);
        QFETCH(QString, extension);
        QCOMPARE(FileTypes::label(mediaType), label);
        QCOMPARE(FileTypes::symbol(mediaType), symbol);
        QCOMPARE(FileTypes::suggestedExtension(mediaType), extension);
    }

    void allowedContentTypes()
    {
        FakeRegistry fake = registry();
        const QStringList base{u"text/plain"_s, u"text/csv"_s, u"application/json"_s, u"application/pdf"_s};
        const QStringList bothMarkdown{u"text/markdown"_s, u"text/markdown"_s};
        QCOMPARE(FileTypes::allowedContentTypes(fake), base + bothMarkdown);

        fake.extensions.remove(u"md"_s);
        QCOMPARE(FileTypes::allowedContentTypes(fake), base + QStringList{u"text/markdown"_s});

        fake.knowsMarkdown = false;
        QCOMPARE(FileTypes::allowedContentTypes(fake), base);
    }

    // Whatever the machine's MIME data holds, the table's own extensions never reach it.
    void systemRegistryKeepsTheTable()
    {
        QCOMPARE(FileTypes::mediaType(u"a.MD"_s), u"text/markdown"_s);
        QCOMPARE(FileTypes::mediaType(u"a.text"_s), u"text/plain"_s);
        QCOMPARE(FileTypes::mediaType(u"noextension"_s), std::nullopt);
        QVERIFY(MediaTypeRegistry::system().conforms(u"text/plain"_s, u"text/plain"_s));
        QVERIFY(!MediaTypeRegistry::system().conforms(u"no/such-type"_s, u"text/plain"_s));
    }

    void byteText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("zero") << qint64(0) << u"0 bytes"_s;
        QTest::newRow("one") << qint64(1) << u"1 byte"_s;
        QTest::newRow("below a KB") << qint64(999) << u"999 bytes"_s;
        QTest::newRow("1000 is 1 KB") << qint64(1000) << u"1 KB"_s;
        QTest::newRow("1024 is not a binary KB") << qint64(1024) << u"1 KB"_s;
        QTest::newRow("KB are whole") << qint64(1500) << u"2 KB"_s;
        QTest::newRow("rounding up to the next unit") << qint64(999'999) << u"1 MB"_s;
        QTest::newRow("MB to one decimal") << qint64(1'500'000) << u"1.5 MB"_s;
        QTest::newRow("the file limit") << qint64(20'971'520) << u"21 MB"_s;
        QTest::newRow("20 MB") << qint64(20'000'000) << u"20 MB"_s;
        QTest::newRow("GB to two decimals") << qint64(1'250'000'000) << u"1.25 GB"_s;
        QTest::newRow("TB") << qint64(3'000'000'000'000) << u"3 TB"_s;
        QTest::newRow("negative") << qint64(-1500) << u"-2 KB"_s;
        QTest::newRow("the largest count") << std::numeric_limits<qint64>::max() << u"9.22 EB"_s;
        QTest::newRow("the smallest count") << std::numeric_limits<qint64>::min() << u"-9.22 EB"_s;
    }
    void byteText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(ByteFormat::text(bytes), expected);
    }
};

} // namespace tst_filetypes

KOVS_TEST_GUILESS_MAIN(tst_filetypes::TestFileTypes);
#include "tst_filetypes.moc"

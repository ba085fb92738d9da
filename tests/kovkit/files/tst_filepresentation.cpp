#include "files/filepresentation.h"
#include "files/filetypes.h"
#include "records/message.h"
#include "testmain.h"

#include <QTest>

namespace tst_filepresentation {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

FileRef ref(const QString &name, const QString &mediaType, qint64 bytes = 1500)
{
    return FileRef{u"file_1"_s, name, mediaType, bytes, 3};
}

Citation citation(std::optional<qint64> page, std::optional<QString> section, const QString &quote = u"q"_s)
{
    return Citation{u"file_1"_s, 2, page, std::move(section), quote};
}

} // namespace

class TestFilePresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chip_data();
    void chip();
    void card();
    void cardsOfAMessage();
    void citationLabel_data();
    void citationLabel();
    void citationQuoteIsCleaned();
    void citationId();
    void namesAreCleanedEverywhere();
};

void TestFilePresentation::chip_data()
{
    QTest::addColumn<QString>("mediaType");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("symbol");

    QTest::newRow("CSV") << u"text/csv"_s << u"CSV"_s << u"tablecells"_s;
    QTest::newRow("PDF") << u"application/pdf"_s << u"PDF"_s << u"doc.richtext"_s;
    QTest::newRow("an unsupported type still gets a chip") << u"image/png"_s << u"image/png"_s << u"doc.text"_s;
}

void TestFilePresentation::chip()
{
    QFETCH(QString, mediaType);
    QFETCH(QString, label);
    QFETCH(QString, symbol);

    const AttachmentChipData chip = AttachmentChipData::from(ref(u"a.bin"_s, mediaType, 1500));
    QCOMPARE(chip, (AttachmentChipData{u"file_1"_s, u"a.bin"_s, mediaType, label + u", "_s + ByteFormat::text(1500),
                                       symbol}));
}

void TestFilePresentation::card()
{
    const ArtifactCard card = ArtifactCard::from(ref(u"totals.csv"_s, u"text/csv"_s, 2000), u"Ada"_s);
    QCOMPARE(card.typeLabel, u"CSV"_s);
    QCOMPARE(card.symbol, u"tablecells"_s);
    QCOMPARE(card.sizeText, ByteFormat::text(2000));
    QCOMPARE(card.provenance, u"Created by Ada in this conversation"_s);
    QCOMPARE(card.accessibilityText(),
             u"totals.csv, CSV, "_s + ByteFormat::text(2000) + u". Created by Ada in this conversation."_s);
    // The name is put in as it is: an empty one leaves two spaces.
    QCOMPARE(ArtifactCard::from(ref(u"x"_s, u"text/csv"_s), QString()).provenance,
             u"Created by  in this conversation"_s);
}

void TestFilePresentation::cardsOfAMessage()
{
    Message message;
    QVERIFY(artifactCards(message, u"Ada"_s).isEmpty());
    message.artifacts = {ref(u"a.md"_s, u"text/markdown"_s), ref(u"b.json"_s, u"application/json"_s)};
    const QList<ArtifactCard> cards = artifactCards(message, u"Ada"_s);
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards.at(0).name, u"a.md"_s);
    QCOMPARE(cards.at(1).typeLabel, u"JSON"_s);
    QCOMPARE(cards.at(1).provenance, u"Created by Ada in this conversation"_s);
}

void TestFilePresentation::citationLabel_data()
{
    QTest::addColumn<std::optional<QString>>("fileName");
    QTest::addColumn<std::optional<qint64>>("page");
    QTest::addColumn<std::optional<QString>>("section");
    QTest::addColumn<QString>("label");

    const std::optional<QString> none;
    const std::optional<qint64> noPage;
    QTest::newRow("unknown file, no location") << none << noPage << none << u"Deleted or unknown file, v2"_s;
    QTest::newRow("unknown file with a page")
        << none << std::optional<qint64>(4) << none << u"Deleted or unknown file, v2, page 4"_s;
    QTest::newRow("an empty name stays empty") << std::optional<QString>(QString()) << noPage << none << u", v2"_s;
    QTest::newRow("page and an empty section") << std::optional<QString>(u"a.pdf"_s) << std::optional<qint64>(4)
                                               << std::optional<QString>(QString()) << u"a.pdf, v2, page 4"_s;
    QTest::newRow("section without a page") << std::optional<QString>(u"a.pdf"_s) << noPage
                                            << std::optional<QString>(u"Intro"_s) << u"a.pdf, v2, section Intro"_s;
    QTest::newRow("page comes before section")
        << std::optional<QString>(u"a.pdf"_s) << std::optional<qint64>(1) << std::optional<QString>(u"Intro"_s)
        << u"a.pdf, v2, page 1, section Intro"_s;
}

void TestFilePresentation::citationLabel()
{
    QFETCH(std::optional<QString>, fileName);
    QFETCH(std::optional<qint64>, page);
    QFETCH(std::optional<QString>, section);
    QFETCH(QString, label);

    const CitationItem item = CitationItem::from(citation(page, section), fileName);
    QCOMPARE(item.label(), label);
    QCOMPARE(item.versionText(), u"v2"_s);
    QCOMPARE(item.locationText().has_value(), label.count(u", "_s) > 1);
}

void TestFilePresentation::citationQuoteIsCleaned()
{
    const QString quote = u"a\u202Eb\u200Ec"_s + QChar(0) + u"d\n\te "_s;
    QCOMPARE(CitationItem::from(citation({}, {}, quote), u"f"_s).quote, u"abcd\n\te "_s);
}

void TestFilePresentation::citationId()
{
    const CitationItem a = CitationItem::from(citation(3, u"S"_s, u"same"_s), u"x"_s);
    const CitationItem b = CitationItem::from(citation(3, u"S"_s, u"same"_s), u"other name"_s);
    const CitationItem c = CitationItem::from(citation(3, u"S"_s, u"different"_s), u"x"_s);
    QCOMPARE(a.id(), b.id());
    QVERIFY(a.id() != c.id());
    QVERIFY(a.id().startsWith(u"file_1#2#3#S#"_s));
    QVERIFY(CitationItem::from(citation({}, {}), u"x"_s).id().startsWith(u"file_1#2###"_s));
}

void TestFilePresentation::namesAreCleanedEverywhere()
{
    // "report_fdp.exe" shown backwards as if it were a PDF.
    const QString spoofed = u"report_\u202Efdp.exe\n"_s;
    const QString shown = u"report_fdp.exe "_s;
    QCOMPARE(AttachmentChipData::from(ref(spoofed, u"text/plain"_s)).name, shown);
    QCOMPARE(ArtifactCard::from(ref(spoofed, u"text/plain"_s), u"Ada"_s).name, shown);
    QCOMPARE(CitationItem::from(citation({}, {}), spoofed).fileName, shown);
}

} // namespace tst_filepresentation

KOVS_TEST_GUILESS_MAIN(tst_filepresentation::TestFilePresentation);
#include "tst_filepresentation.moc"

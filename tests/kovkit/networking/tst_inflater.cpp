// The inflater on its own: the shapes of gzip and deflate bodies that servers send, fed whole or in pieces
// as they come off the wire, where each stream ends, and the bound on what it inflates.

#include "networking/inflater.h"

#include "compressedbody.h"
#include "testmain.h"

#include <QTest>

namespace kov::tst_inflater {

using kov::test::deflated;
using kov::test::gzipped;
using kov::test::rawDeflated;

namespace {

// Text that takes several of the inflater's 64 KiB chunks and compresses well, as an answer of the service
// does.
QByteArray text(int rows = 4000)
{
    QByteArray json = "{\"rows\":[";
    for (int i = 0; i < rows; ++i)
        json += "{\"id\":" + QByteArray::number(i) + ",\"name\":\"row " + QByteArray::number(i % 97) + "\"},";
    json += "{}]}";
    return json;
}

struct Fed
{
    QByteArray inflated;
    bool accepted = true; // every feed() returned true
};

// Feeds `body` in pieces of `piece` bytes (all at once for 0).
Fed feedInPieces(Inflater &inflater, const QByteArray &body, qsizetype piece)
{
    Fed fed;
    const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(body.size(), 1);
    for (qsizetype at = 0; at < body.size() && fed.accepted; at += step) {
        fed.accepted = inflater.feed(QByteArrayView(body).sliced(at, std::min(step, body.size() - at)),
                                     [&fed](QByteArrayView chunk) {
                                         fed.inflated += chunk;
                                         return true;
                                     });
    }
    return fed;
}

} // namespace

class TestInflater : public QObject
{
    Q_OBJECT

private slots:
    // A body inflates to the same text however it is cut into pieces, a header split between two of them
    // included. A gzip body may hold several members and zero bytes after the last, as gzip takes them;
    // anything else after the end is no stream. A "deflate" body is a zlib stream or a raw one, as many
    // servers send it. A stream that has not ended is cut, not broken.
    void inflatesTheBodiesServersSend_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qsizetype>("piece");
        QTest::addColumn<QByteArray>("inflated"); // for a stream cut short, what it begins
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("broken");

        const QByteArray whole = text();
        const QByteArray other = "{\"second\":\"member\"}";
        const QByteArray gz = gzipped(whole);
        const QByteArray zeros(7, '\0');
        const QList<qsizetype> pieces{0, 1, 5, 4093};
        const auto rows = [&](const char *name, const QByteArray &encoding, const QByteArray &body,
                              const QByteArray &inflated, bool ended, bool broken) {
            for (const qsizetype piece : pieces) {
                const QByteArray row =
                    piece == 0 ? QByteArray(name) : QByteArray(name) + ", in pieces of " + QByteArray::number(piece);
                QTest::newRow(row.constData()) << encoding << body << piece << inflated << ended << broken;
            }
        };

        rows("gzip", "gzip", gz, whole, true, false);
        rows("x-gzip", "x-gzip", gz, whole, true, false);
        rows("gzip, nothing in it", "gzip", gzipped({}), QByteArray(), true, false);
        rows("gzip, two members", "gzip", gz + gzipped(other), whole + other, true, false);
        rows("gzip, zero bytes after its end", "gzip", gz + zeros, whole, true, false);
        rows("gzip, two members and zero bytes", "gzip", gz + gzipped(other) + zeros, whole + other, true, false);
        rows("gzip, other bytes after its end", "gzip", gz + "garbage", whole, false, true);
        rows("gzip, a member after zero bytes", "gzip", gz + zeros + gzipped(other), whole, true, true);
        rows("gzip, cut", "gzip", gz.left(gz.size() / 2), whole, false, false);
        rows("gzip, cut in its header", "gzip", gz.left(5), QByteArray(), false, false);
        rows("gzip, no gzip at all", "gzip", whole.left(64), QByteArray(), false, true);

        const QByteArray zlib = deflated(whole);
        const QByteArray raw = rawDeflated(whole);
        rows("deflate, a zlib stream", "deflate", zlib, whole, true, false);
        rows("deflate, without the zlib header", "deflate", raw, whole, true, false);
        rows("deflate, raw, zero bytes after its end", "deflate", raw + zeros, whole, true, false);
        rows("deflate, raw, cut", "deflate", raw.left(raw.size() / 2), whole, false, false);
        rows("deflate, zlib, cut", "deflate", zlib.left(zlib.size() / 2), whole, false, false);
        rows("deflate, one byte of it", "deflate", raw.left(1), QByteArray(), false, false);
        rows("deflate, holding gzip", "Deflate", gz, whole, true, false);
    }
    void inflatesTheBodiesServersSend()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, body);
        QFETCH(qsizetype, piece);
        QFETCH(QByteArray, inflated);
        QFETCH(bool, ended);
        QFETCH(bool, broken);

        const std::unique_ptr<Inflater> inflater = Inflater::forEncoding(encoding);
        QVERIFY(inflater);
        const Fed fed = feedInPieces(*inflater, body, piece);
        QCOMPARE(fed.accepted, !broken);
        QCOMPARE(inflater->broken(), broken);
        QCOMPARE(inflater->ended(), ended);
        QVERIFY(!inflater->tooLarge());
        // A cut stream hands on what it holds so far: a beginning of the text.
        if (!ended && !broken)
            QVERIFY(inflated.startsWith(fed.inflated));
        else
            QCOMPARE(fed.inflated, inflated);
        QCOMPARE(inflater->inflatedBytes(), fed.inflated.size());
    }

    void onlyTheEncodingsAskedForAreInflated_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<bool>("inflated");
        QTest::newRow("gzip") << QByteArray("gzip") << true;
        QTest::newRow("capitals and spaces") << QByteArray(" GZip ") << true;
        QTest::newRow("x-gzip") << QByteArray("x-gzip") << true;
        QTest::newRow("deflate") << QByteArray("deflate") << true;
        QTest::newRow("br") << QByteArray("br") << false;
        QTest::newRow("identity") << QByteArray("identity") << false;
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("two of them") << QByteArray("gzip, deflate") << false;
    }
    void onlyTheEncodingsAskedForAreInflated()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(bool, inflated);
        QCOMPARE(Inflater::forEncoding(encoding) != nullptr, inflated);
    }

    // No more than the bound is inflated, however few bytes hold it: past it the inflater stops, says so,
    // and hands nothing more on. A body of the bound's size exactly is whole.
    void inflatesNoMoreThanItsBound_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qsizetype>("piece");

        const QByteArray whole = text();
        const qint64 size = whole.size();
        QTest::newRow("gzip, at the bound") << QByteArray("gzip") << gzipped(whole) << size << qsizetype(0);
        QTest::newRow("gzip, a byte past it") << QByteArray("gzip") << gzipped(whole) << size - 1 << qsizetype(0);
        QTest::newRow("gzip, a byte past it, in pieces")
            << QByteArray("gzip") << gzipped(whole) << size - 1 << qsizetype(100);
        QTest::newRow("raw deflate, a byte past it")
            << QByteArray("deflate") << rawDeflated(whole) << size - 1 << qsizetype(0);
        QTest::newRow("a second member past it")
            << QByteArray("gzip") << gzipped(whole) + gzipped("more") << size << qsizetype(0);
        // 64 MiB of zeros in some 64 KiB.
        QTest::newRow("far past it") << QByteArray("gzip") << gzipped(QByteArray(64 * 1024 * 1024, '\0'))
                                     << qint64(1024 * 1024) << qsizetype(0);
    }
    void inflatesNoMoreThanItsBound()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, body);
        QFETCH(qint64, limit);
        QFETCH(qsizetype, piece);

        const std::unique_ptr<Inflater> inflater = Inflater::forEncoding(encoding, limit);
        const Fed fed = feedInPieces(*inflater, body, piece);
        const bool within = fed.accepted && inflater->ended();
        QCOMPARE(inflater->tooLarge(), !within);
        QVERIFY(!inflater->broken());
        QVERIFY(fed.inflated.size() <= limit);
        QCOMPARE(inflater->inflatedBytes(), fed.inflated.size());
        if (within) {
            QCOMPARE(fed.inflated, text());
            return;
        }
        // Once past it, nothing more is taken.
        QVERIFY(!inflater->feed(body, [](QByteArrayView) { return true; }));
        QCOMPARE(inflater->inflatedBytes(), fed.inflated.size());
    }

    // A reader that wants no more stops the inflater without calling the body broken.
    void aReaderThatWantsNoMoreStopsIt()
    {
        const std::unique_ptr<Inflater> inflater = Inflater::forEncoding("gzip");
        qsizetype chunks = 0;
        QVERIFY(!inflater->feed(gzipped(text()), [&chunks](QByteArrayView) { return ++chunks < 2; }));
        QCOMPARE(chunks, 2);
        QVERIFY(!inflater->broken());
        QVERIFY(!inflater->tooLarge());
        QVERIFY(!inflater->ended());
    }
};

} // namespace kov::tst_inflater

KOVS_TEST_GUILESS_MAIN(kov::tst_inflater::TestInflater);
#include "tst_inflater.moc"

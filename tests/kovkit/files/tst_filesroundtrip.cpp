#include "asynctest.h"
#include "compressedbody.h"
#include "core/coding.h"
#include "fakeclock.h"
#include "files/filepreviewmodel.h"
#include "files/filesmodel.h"
#include "files/uploadmanager.h"
#include "loopbackpeer.h"
#include "networking/apiclient.h"
#include "networking/httptransport.h"
#include "storage/tempfilestore.h"
#include "testmain.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

namespace kov::tst_filesroundtrip {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using kov::test::LoopbackPeer;
using Answer = kov::test::LoopbackPeer::Answer;

// One file's whole life through the real client and a loopback service: uploaded by the upload manager until
// the service has read it, listed by the files model, downloaded (streamed and verified) by the preview
// model, and deleted.
class TestFilesRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { test::drainEventLoop(); }

    void uploadListDownloadDelete()
    {
        const QByteArray bytes = "region,revenue\nNorth,182400\nSouth,96100\n";
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());

        File record;
        record.id = u"file_1"_s;
        record.workspaceId = u"wsp_1"_s;
        record.originalName = u"revenue.csv"_s;
        record.mediaType = u"text/csv"_s;
        record.byteSize = bytes.size();
        record.sha256 = digest;
        record.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
        File processing = record;
        processing.status = FileStatus::processing;
        File ready = record;
        ready.status = FileStatus::ready;
        ready.extractionStatus = ExtractionStatus::ready;

        LoopbackPeer peer;
        const UploadIntent intent{u"upl_1"_s, record.originalName, record.mediaType, record.byteSize,
                                  QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC)};
        peer.enqueue(Answer::json(201, Coding::encodeBytes(intent)));
        peer.enqueue(Answer::http(204, {}));
        peer.enqueue(Answer::json(200, Coding::encodeBytes(processing)));
        peer.enqueue(Answer::json(200, Coding::encodeBytes(ready))); // the first poll
        FileList list;
        list.files = {ready};
        list.usage = StorageUsage{bytes.size(), 1'000'000};
        peer.enqueue(Answer::json(200, Coding::encodeBytes(list)));
        peer.enqueue(Answer::json(200, Coding::encodeBytes(ready)));
        peer.enqueue(
            Answer::json(200, Coding::encodeBytes(DownloadLink{peer.url(u"/signed/file_1?sig=x"_s).toString(), {}})));
        peer.enqueue(Answer::http(200, bytes));
        peer.enqueue(Answer::http(204, {}));

        QNetworkAccessManager manager;
        test::FakeClock clock;
        const auto client =
            std::make_shared<APIClient>(peer.url(), std::make_shared<NetworkTransport>(&manager),
                                        []() -> QCoro::Task<std::optional<QString>> { co_return u"token"_s; });

        // Upload, and wait (on the fake clock) until the service has read the file.
        AccountContext uploadContext;
        uploadContext.sleep = clock.sleepFunction();
        uploadContext.now = [] { return QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC); };
        UploadManager uploads(std::move(uploadContext), {client});
        QVERIFY(uploads.add(bytes, record.originalName));
        QVERIFY(QTest::qWaitFor([&] { return clock.pendingSleeps() > 0; }));
        clock.advance(1s);
        QVERIFY(QTest::qWaitFor([&] { return uploads.allReady(); }));
        QCOMPARE(uploads.readyRefs().size(), 1);
        QCOMPARE(uploads.readyRefs().first().fileId, record.id);
        QCOMPARE(peer.requests().at(1).method, QByteArray("PUT"));
        QCOMPARE(peer.requests().at(1).body, bytes);
        QVERIFY(peer.requests().at(0).body.contains(digest.toLatin1()));

        // Listed.
        FilesModel files({}, FilesModel::Services{client});
        test::runTask(files.awaitLoad());
        QCOMPARE(files.files().size(), 1);
        QCOMPARE(files.files().first().id, record.id);
        QVERIFY(files.errorMessage().isEmpty());

        // Downloaded: streamed to the download folder and verified.
        QTemporaryDir dir;
        FilePreviewModel preview({}, {client, std::make_shared<TempFileStore>(dir.filePath(u"downloads"_s))}, record.id,
                                 record.originalName, record.mediaType);
        const std::optional<QString> path = test::runTask(preview.awaitDownload());
        QVERIFY2(path, qPrintable(preview.errorMessage()));
        QVERIFY(preview.isVerified());
        QFile written(*path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytes);
        QVERIFY(!peer.requests().at(7).header("Authorization")); // the signed fetch carries no token

        // Deleted.
        QVERIFY(test::runTask(files.awaitRemove(files.files().first())));
        QVERIFY(files.files().isEmpty());
        QCOMPARE(peer.requests().last().method, QByteArray("DELETE"));
        QCOMPARE(peer.requests().last().path, QByteArray("/v1/files/file_1"));
        QCOMPARE(peer.requests().size(), 9);
    }

    // A download whose answers break off is asked for again, compressed or not, as the client asks again for
    // any lost answer; one cut every time says so, not that the device is offline, and keeps nothing.
    void aDownloadThatKeepsBeingCut_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<bool>("everyTime");
        QTest::newRow("plain, cut once") << false << false;
        QTest::newRow("compressed, cut once") << true << false;
        QTest::newRow("plain, cut every time") << false << true;
        QTest::newRow("compressed, cut every time") << true << true;
    }
    void aDownloadThatKeepsBeingCut()
    {
        QFETCH(bool, compressed);
        QFETCH(bool, everyTime);
        const QByteArray bytes = test::sizeableJson();
        File ready;
        ready.id = u"file_1"_s;
        ready.workspaceId = u"wsp_1"_s;
        ready.originalName = u"items.json"_s;
        ready.mediaType = u"application/json"_s;
        ready.byteSize = bytes.size();
        ready.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        ready.status = FileStatus::ready;
        ready.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

        const QByteArray gz = test::gzipped(bytes);
        const QByteArray cut = compressed ? "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                                QByteArray::number(gz.size() / 2) + "\r\n\r\n" + gz.left(gz.size() / 2)
                                          : "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(bytes.size()) +
                                                "\r\n\r\n" + bytes.left(bytes.size() / 2);
        LoopbackPeer peer;
        peer.enqueue(Answer::json(200, Coding::encodeBytes(ready)));
        peer.enqueue(
            Answer::json(200, Coding::encodeBytes(DownloadLink{peer.url(u"/signed/file_1?sig=x"_s).toString(), {}})));
        peer.enqueue(Answer::raw(cut));
        if (everyTime) {
            peer.enqueue(Answer::raw(cut));
            peer.enqueue(Answer::raw(cut));
        } else if (compressed) {
            peer.enqueue(Answer::http(200, gz, {{"Content-Encoding", "gzip"}}));
        } else {
            peer.enqueue(Answer::http(200, bytes));
        }

        QNetworkAccessManager manager;
        const auto client = std::make_shared<APIClient>(
            peer.url(), std::make_shared<NetworkTransport>(&manager),
            []() -> QCoro::Task<std::optional<QString>> { co_return u"token"_s; }, 3,
            [](int, CancelToken) -> QCoro::Task<> { co_return; });
        QTemporaryDir dir;
        const auto store = std::make_shared<TempFileStore>(dir.filePath(u"downloads"_s));
        FilePreviewModel preview({}, {client, store}, ready.id, ready.originalName, ready.mediaType);
        const std::optional<QString> path = test::runTask(preview.awaitDownload());

        // The record, the link, then each try of the signed address.
        QCOMPARE(peer.requests().size(), everyTime ? 5 : 4);
        if (everyTime) {
            QCOMPARE(path, std::nullopt);
            QCOMPARE(preview.errorMessage(),
                     u"The server's response keeps breaking off before it is complete. Try again in a moment."_s);
            QDirIterator kept(store->directory(), QDir::Files, QDirIterator::Subdirectories);
            QVERIFY(!kept.hasNext());
            return;
        }
        QVERIFY2(path, qPrintable(preview.errorMessage()));
        QVERIFY(preview.isVerified());
        QFile written(*path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytes);
    }
};

} // namespace kov::tst_filesroundtrip

KOVS_TEST_GUILESS_MAIN(kov::tst_filesroundtrip::TestFilesRoundTrip);
#include "tst_filesroundtrip.moc"

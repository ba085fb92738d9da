#include "asynctest.h"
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
};

} // namespace kov::tst_filesroundtrip

KOVS_TEST_GUILESS_MAIN(kov::tst_filesroundtrip::TestFilesRoundTrip);
#include "tst_filesroundtrip.moc"

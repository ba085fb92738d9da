#include "core/coding.h"
#include "core/limits.h"
#include "fixtures.h"
#include "records/files.h"
#include "records/transfer.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

#include <functional>

namespace tst_filerecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

QJsonObject minimalFile()
{
    return json(fixtureBytes(u"records/file-minimal.json"_s)).toObject();
}

template <class T>
QByteArray reencoded(const QJsonValue &value)
{
    return Coding::encodeBytes(decode<T>(value));
}

// The smaller records by name, so that one table covers them all: decoded and encoded again.
QByteArray reencode(const QString &record, const QJsonValue &value)
{
    static const QMap<QString, std::function<QByteArray(const QJsonValue &)>> coders{
        {u"FileRef"_s, reencoded<FileRef>},
        {u"Citation"_s, reencoded<Citation>},
        {u"ArtifactCreated"_s, reencoded<ArtifactCreated>},
        {u"UploadIntent"_s, reencoded<UploadIntent>},
        {u"DownloadLink"_s, reencoded<DownloadLink>},
        {u"FilePreview"_s, reencoded<FilePreview>},
        {u"StorageUsage"_s, reencoded<StorageUsage>},
        {u"FileList"_s, reencoded<FileList>},
        {u"KovFilesResponse"_s, reencoded<KovFilesResponse>},
    };
    return coders.value(record)(value);
}

} // namespace

class TestFileRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullFile()
    {
        const File file = roundTrip<File>(fixtureBytes(u"records/file-full.json"_s));
        QCOMPARE(file.id, u"file_01"_s);
        QCOMPARE(file.workspaceId, u"ws_01"_s);
        QCOMPARE(file.byteSize, Limits::maxFileBytes);
        QCOMPARE(file.version, 3);
        QCOMPARE(file.status, FileStatus::ready);
        QCOMPARE(file.extractionStatus, ExtractionStatus::failed);
        QVERIFY(file.extractionError && file.extractionError->isOther());
        QCOMPARE(file.extractionError->rawValue(), u"password_required"_s);
        QCOMPARE(file.extractedChars, std::optional<qint64>(12840));
        QVERIFY(file.truncated);
        QCOMPARE(file.origin, FileOrigin::generated);
        QCOMPARE(file.sourceRunId, std::optional(u"run_07"_s));
        QCOMPARE(file.createdAt, *Coding::parseDate(u"2026-10-01T08:05:09.250Z"));
        QCOMPARE(file.ref(), (FileRef{u"file_01"_s, u"sales 2026.csv"_s, u"text/csv"_s, Limits::maxFileBytes, 3}));
    }

    void minimalFileTakesDefaults()
    {
        const File file = roundTrip<File>(fixtureBytes(u"records/file-minimal.json"_s));
        QCOMPARE(Coding::encodeBytes(file),
                 QByteArray(R"({"byteSize":0,"createdAt":"2026-10-01T00:00:00.000Z","extractionStatus":"pending",)"
                            R"("id":"file_02","mediaType":"text/markdown","origin":"upload",)"
                            R"("originalName":"notes.md","sha256":"","status":"processing","truncated":false,)"
                            R"("version":1,"workspaceId":""})"));
    }

    void fileFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");    // empty: the key is removed
        QTest::addColumn<QByteArray>("expected"); // the field written back; empty: left out; "fails": no File

        QTest::newRow("null version is 1") << u"version"_s << QByteArray("null") << QByteArray("1");
        QTest::newRow("version as text fails") << u"version"_s << QByteArray(R"("2")") << QByteArray("fails");
        QTest::newRow("null truncated is false") << u"truncated"_s << QByteArray("null") << QByteArray("false");
        QTest::newRow("workspaceId as number fails") << u"workspaceId"_s << QByteArray("4") << QByteArray("fails");
        QTest::newRow("no status fails") << u"status"_s << QByteArray() << QByteArray("fails");
        QTest::newRow("status as number fails") << u"status"_s << QByteArray("1") << QByteArray("fails");
        QTest::newRow("unknown status") << u"status"_s << QByteArray(R"("archived")") << QByteArray(R"("unknown")");
        QTest::newRow("not_applicable") << u"extractionStatus"_s << QByteArray(R"("not_applicable")")
                                        << QByteArray(R"("not_applicable")");
        QTest::newRow("extraction status is case-sensitive")
            << u"extractionStatus"_s << QByteArray(R"("Not_applicable")") << QByteArray(R"("unknown")");
        QTest::newRow("known extraction error")
            << u"extractionError"_s << QByteArray(R"("too_large")") << QByteArray(R"("too_large")");
        QTest::newRow("unknown extraction error kept")
            << u"extractionError"_s << QByteArray(R"("Too_Large")") << QByteArray(R"("Too_Large")");
        QTest::newRow("null extraction error") << u"extractionError"_s << QByteArray("null") << QByteArray();
        QTest::newRow("extraction error as object fails")
            << u"extractionError"_s << QByteArray("{}") << QByteArray("fails");
        QTest::newRow("unknown origin") << u"origin"_s << QByteArray(R"("imported")") << QByteArray(R"("unknown")");
        QTest::newRow("extractedChars as text fails")
            << u"extractedChars"_s << QByteArray(R"("12")") << QByteArray("fails");
        QTest::newRow("createdAt date only fails")
            << u"createdAt"_s << QByteArray(R"("2026-10-01")") << QByteArray("fails");
    }

    void fileFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const QJsonObject input = with(minimalFile(), key, value);
        if (expected == "fails") {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<File>(input));
            return;
        }
        const File file = decode<File>(input);
        const QJsonObject encoded = encode(file).toObject();
        if (expected.isEmpty())
            QVERIFY(!encoded.contains(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
        QCOMPARE(decode<File>(encoded), file);
    }

    void filePredicates_data()
    {
        QTest::addColumn<FileStatus>("status");
        QTest::addColumn<ExtractionStatus>("extraction");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("processing");

        using F = FileStatus;
        using E = ExtractionStatus;
        QTest::newRow("ready, extracted") << F::ready << E::ready << true << false << false;
        QTest::newRow("ready, extraction pending") << F::ready << E::pending << true << false << false;
        QTest::newRow("ready, not applicable") << F::ready << E::notApplicable << true << false << false;
        QTest::newRow("ready, extraction unknown") << F::ready << E::unknown << true << false << false;
        QTest::newRow("ready, extraction failed") << F::ready << E::failed << false << true << false;
        QTest::newRow("ready, unsupported") << F::ready << E::unsupported << false << true << false;
        QTest::newRow("processing") << F::processing << E::pending << false << false << true;
        QTest::newRow("processing, extraction failed") << F::processing << E::failed << false << true << false;
        QTest::newRow("unknown status") << F::unknown << E::pending << false << false << true;
        QTest::newRow("unknown status, unsupported") << F::unknown << E::unsupported << false << true << false;
        QTest::newRow("failed") << F::failed << E::ready << false << true << false;
        QTest::newRow("failed, extraction failed") << F::failed << E::failed << false << true << false;
        QTest::newRow("deleted") << F::deleted << E::ready << false << false << false;
        QTest::newRow("deleted, extraction failed") << F::deleted << E::failed << false << false << false;
    }

    void filePredicates()
    {
        QFETCH(FileStatus, status);
        QFETCH(ExtractionStatus, extraction);
        QFETCH(bool, ready);
        QFETCH(bool, failed);
        QFETCH(bool, processing);
        File file;
        file.status = status;
        file.extractionStatus = extraction;
        QCOMPARE(file.isReady(), ready);
        QCOMPARE(file.isFailed(), failed);
        QCOMPARE(file.isProcessing(), processing);
    }

    void fullFileList()
    {
        const FileList list = roundTrip<FileList>(fixtureBytes(u"records/filelist-full.json"_s));
        QCOMPARE(list.files.size(), 2);
        QVERIFY(list.files.at(0).isReady());
        QCOMPARE(list.files.at(1).extractionError,
                 std::optional(ExtractionError(ExtractionErrorCase::ocrNotSupported)));
        QVERIFY(list.files.at(1).isFailed());
        QCOMPARE(list.nextCursor, std::optional(u"cursor_2"_s));
        QCOMPARE(list.usage, std::optional(StorageUsage{3072, 1073741824}));
    }

    void minimalFileList()
    {
        const FileList list = roundTrip<FileList>(fixtureBytes(u"records/filelist-minimal.json"_s));
        QVERIFY(list.files.isEmpty());
        QCOMPARE(Coding::encodeBytes(list), QByteArray(R"({"files":[]})"));
    }

    void smallRecords_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected"); // written back; empty: decoding fails

        const QByteArray file = R"({"id":"f","originalName":"a","mediaType":"t","byteSize":1,"status":"ready",)"
                                R"("createdAt":"2026-10-01T00:00:00Z"})";
        const QByteArray fileWithoutDate =
            R"({"id":"g","originalName":"a","mediaType":"t","byteSize":1,"status":"ready"})";

        QTest::newRow("file ref") << u"FileRef"_s
                                  << QByteArray(R"({"fileId":"f","name":"a.txt","mediaType":"text/plain",)"
                                                R"("byteSize":5,"version":2})")
                                  << QByteArray(R"({"byteSize":5,"fileId":"f","mediaType":"text/plain",)"
                                                R"("name":"a.txt","version":2})");
        QTest::newRow("file ref with null byteSize")
            << u"FileRef"_s << QByteArray(R"({"fileId":"f","name":"a","mediaType":"t","byteSize":null,"version":2})")
            << QByteArray();
        QTest::newRow("citation without page and section")
            << u"Citation"_s << QByteArray(R"({"fileId":"f","version":1,"page":null,"quote":"q"})")
            << QByteArray(R"({"fileId":"f","quote":"q","version":1})");
        QTest::newRow("citation in full")
            << u"Citation"_s << QByteArray(R"({"fileId":"f","version":1,"page":4,"section":"2.1","quote":"q"})")
            << QByteArray(R"({"fileId":"f","page":4,"quote":"q","section":"2.1","version":1})");
        QTest::newRow("citation without quote")
            << u"Citation"_s << QByteArray(R"({"fileId":"f","version":1})") << QByteArray();
        QTest::newRow("citation page as text")
            << u"Citation"_s << QByteArray(R"({"fileId":"f","version":1,"page":"4","quote":"q"})") << QByteArray();
        QTest::newRow("artifact whose file lacks version")
            << u"ArtifactCreated"_s
            << QByteArray(R"({"messageId":"m","file":{"fileId":"f","name":"a","mediaType":"t","byteSize":1}})")
            << QByteArray();
        QTest::newRow("upload intent")
            << u"UploadIntent"_s
            << QByteArray(
                   R"({"id":"up","fileName":"a","mediaType":"t","byteSize":9,"expiresAt":"2026-10-01T00:00:00Z"})")
            << QByteArray(
                   R"({"byteSize":9,"expiresAt":"2026-10-01T00:00:00.000Z","fileName":"a","id":"up","mediaType":"t"})");
        QTest::newRow("upload intent without expiresAt")
            << u"UploadIntent"_s << QByteArray(R"({"id":"up","fileName":"a","mediaType":"t","byteSize":9})")
            << QByteArray();
        // Plain strings here: moc misreads "//" inside a raw string and then finds no test class.
        QTest::newRow("download link with null expiresAt")
            << u"DownloadLink"_s << QByteArray("{\"url\":\"https://x/y?sig=1\",\"expiresAt\":null}")
            << QByteArray("{\"url\":\"https://x/y?sig=1\"}");
        QTest::newRow("download link with bad date")
            << u"DownloadLink"_s << QByteArray("{\"url\":\"https://x\",\"expiresAt\":\"soon\"}") << QByteArray();
        QTest::newRow("preview without flags")
            << u"FilePreview"_s << QByteArray(R"({"mediaType":"text/csv","text":"a,b"})")
            << QByteArray(R"({"formulaWarning":false,"mediaType":"text/csv","text":"a,b","truncated":false})");
        QTest::newRow("preview without text")
            << u"FilePreview"_s << QByteArray(R"({"mediaType":"text/csv"})") << QByteArray();
        QTest::newRow("storage usage without limit")
            << u"StorageUsage"_s << QByteArray(R"({"bytesUsed":1})") << QByteArray();
        QTest::newRow("file list without files")
            << u"FileList"_s << QByteArray(R"({"nextCursor":"c"})") << QByteArray();
        QTest::newRow("file list whose second file lacks createdAt")
            << u"FileList"_s << "{\"files\":[" + file + "," + fileWithoutDate + "]}" << QByteArray();
        QTest::newRow("file list with null cursor and usage")
            << u"FileList"_s << QByteArray(R"({"files":[],"nextCursor":null,"usage":null})")
            << QByteArray(R"({"files":[]})");
        QTest::newRow("Kov files") << u"KovFilesResponse"_s << "{\"files\":[" + file + "]}"
                                   << QByteArray(R"({"files":[{"byteSize":1,"createdAt":"2026-10-01T00:00:00.000Z",)"
                                                 R"("extractionStatus":"pending","id":"f","mediaType":"t",)"
                                                 R"("origin":"upload","originalName":"a","sha256":"",)"
                                                 R"("status":"ready","truncated":false,"version":1,)"
                                                 R"("workspaceId":""}]})");
        QTest::newRow("Kov files with a bad file")
            << u"KovFilesResponse"_s << "{\"files\":[" + file + "," + fileWithoutDate + "]}" << QByteArray();
    }

    void smallRecords()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, reencode(record, json(input)));
            return;
        }
        QCOMPARE(reencode(record, json(input)), expected);
        QCOMPARE(reencode(record, json(expected)), expected);
    }

    void storageUsage_data()
    {
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("full");

        QTest::newRow("half") << qint64(5) << qint64(10) << 0.5 << false;
        QTest::newRow("over the limit is capped") << qint64(15) << qint64(10) << 1.0 << true;
        QTest::newRow("exactly full") << qint64(10) << qint64(10) << 1.0 << true;
        QTest::newRow("no limit") << qint64(7) << qint64(0) << 0.0 << false;
        QTest::newRow("negative limit") << qint64(7) << qint64(-1) << 0.0 << false;
        QTest::newRow("negative use is not capped") << qint64(-5) << qint64(10) << -0.5 << false;
    }

    void storageUsage()
    {
        QFETCH(qint64, used);
        QFETCH(qint64, limit);
        QFETCH(double, fraction);
        QFETCH(bool, full);
        const StorageUsage usage{used, limit};
        QCOMPARE(usage.fraction(), fraction);
        QCOMPARE(usage.isFull(), full);
    }
};

} // namespace tst_filerecords

KOVS_TEST_GUILESS_MAIN(tst_filerecords::TestFileRecords);
#include "tst_filerecords.moc"

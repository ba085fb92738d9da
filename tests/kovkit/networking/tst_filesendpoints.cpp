#include "asynctest.h"
#include "endpointharness.h"
#include "fakefilesapi.h"
#include "fixtures.h"
#include "networking/endpoints/filesendpoints.h"
#include "recordingtransport.h"
#include "testmain.h"

#include <QTest>

namespace tst_filesendpoints {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::EndpointHarness;
using kov::test::errorOf;
using kov::test::fixtureBytes;
using kov::test::RecordingTransport;
using kov::test::runTask;

namespace {

// One operation of the family, run over whatever pipeline the harness gives.
template <class Op>
EndpointHarness::Call call(Op op)
{
    return EndpointHarness::call<FilesEndpoints>(op);
}

using Direct = kov::test::DirectEndpoints<FilesEndpoints>;

const QByteArray uploadIntent =
    R"({"id":"up_1","fileName":"notes.md","mediaType":"text/markdown","byteSize":12,"expiresAt":"2026-10-01T09:00:00Z"})";
const QByteArray downloadLink = "{\"url\":\"https://files.kovs.test/f1?sig=x\",\"expiresAt\":\"2026-10-01T09:00:00Z\"}";
const QByteArray filePreview = R"({"mediaType":"text/csv","text":"a,b;1,2","truncated":true})";

// Implements only the file list, as a stand-in might.
class ListOnlyFiles : public StubFilesAPI
{
public:
    QCoro::Task<FileList> listFiles(std::optional<QString>, CancelToken = {}) override { co_return FileList{}; }
};

} // namespace

class TestFilesEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void operations_data()
    {
        EndpointHarness::addColumns();

        const QByteArray file = fixtureBytes(u"records/file-full.json"_s);

        QTest::newRow("createUpload") << call([](FilesAPI &api) {
            return api.createUpload(u"op-1"_s, u"notes.md"_s, u"text/markdown"_s, 12, u"ab12"_s);
        }) << uploadIntent << u"POST"_s
                                      << u"/v1/uploads"_s << QString()
                                      << QByteArray(
                                             R"({"byteSize":12,"fileName":"notes.md","mediaType":"text/markdown",)"
                                             R"("operationId":"op-1","sha256":"ab12"})")
                                      << true << true;
        QTest::newRow("uploadContent") << call([](FilesAPI &api) {
            return api.uploadContent(u"up/1"_s, u"image/png"_s, QByteArray("\x89PNG\0\1", 6));
        }) << QByteArray() << u"PUT"_s << u"/v1/uploads/up%2F1/content"_s
                                       << QString() << QByteArray("\x89PNG\0\1", 6) << true << true;
        QTest::newRow("finalizeUpload") << call([](FilesAPI &api) { return api.finalizeUpload(u"up_1"_s); }) << file
                                        << u"POST"_s << u"/v1/uploads/up_1/finalize"_s << QString() << QByteArray()
                                        << true << true;
        QTest::newRow("listFiles, first page") << call([](FilesAPI &api) { return api.listFiles(std::nullopt); })
                                               << fixtureBytes(u"records/filelist-full.json"_s) << u"GET"_s
                                               << u"/v1/files"_s << QString() << QByteArray() << true << true;
        QTest::newRow("listFiles, empty cursor") << call([](FilesAPI &api) { return api.listFiles(u""_s); })
                                                 << fixtureBytes(u"records/filelist-minimal.json"_s) << u"GET"_s
                                                 << u"/v1/files"_s << u"cursor="_s << QByteArray() << true << true;
        QTest::newRow("listFiles, cursor with query characters")
            << call([](FilesAPI &api) { return api.listFiles(u"p 2&x=1"_s); })
            << fixtureBytes(u"records/filelist-minimal.json"_s) << u"GET"_s << u"/v1/files"_s
            << u"cursor=p%202%26x%3D1"_s << QByteArray() << true << true;
        QTest::newRow("file") << call([](FilesAPI &api) { return api.file(u"f 1?"_s); }) << file << u"GET"_s
                              << u"/v1/files/f%201%3F"_s << QString() << QByteArray() << true << true;
        QTest::newRow("downloadLink") << call([](FilesAPI &api) { return api.downloadLink(u"f1"_s); }) << downloadLink
                                      << u"GET"_s << u"/v1/files/f1/download"_s << QString() << QByteArray() << true
                                      << true;
        QTest::newRow("fetchSigned") << call([](FilesAPI &api) {
            return api.fetchSigned(u"https://files.kovs.test/blob/f1?sig=x"_s);
        }) << QByteArray("raw\0bytes", 9)
                                     << u"GET"_s << u"/blob/f1"_s << u"sig=x"_s << QByteArray() << false << true;
        QTest::newRow("preview") << call([](FilesAPI &api) { return api.preview(u"f1"_s); }) << filePreview << u"GET"_s
                                 << u"/v1/files/f1/preview"_s << QString() << QByteArray() << true << true;
        QTest::newRow("deleteFile") << call([](FilesAPI &api) { return api.deleteFile(u"f1"_s); }) << QByteArray()
                                    << u"DELETE"_s << u"/v1/files/f1"_s << QString() << QByteArray() << true << true;
        QTest::newRow("kovFiles") << call([](FilesAPI &api) { return api.kovFiles(u"kov/1"_s); })
                                  << QByteArray("{\"files\":[" + file + "]}") << u"GET"_s << u"/v1/kovs/kov%2F1/files"_s
                                  << QString() << QByteArray() << true << true;
        QTest::newRow("grantFile") << call([](FilesAPI &api) { return api.grantFile(u"kov_1"_s, u"f/1"_s); })
                                   << QByteArray() << u"PUT"_s << u"/v1/kovs/kov_1/files/f%2F1"_s << QString()
                                   << QByteArray() << true << true;
        QTest::newRow("revokeFile") << call([](FilesAPI &api) { return api.revokeFile(u"kov_1"_s, u"f1"_s); })
                                    << QByteArray() << u"DELETE"_s << u"/v1/kovs/kov_1/files/f1"_s << QString()
                                    << QByteArray() << true << true;
    }

    void operations() { EndpointHarness::checkRow(); }

    void uploadContentSendsTheBytesAsTheirMediaType_data()
    {
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("image") << u"image/png"_s << QByteArray("\x89PNG\r\n", 6);
        QTest::newRow("empty buffer") << u"text/plain; charset=utf-8"_s << QByteArray();
    }

    void uploadContentSendsTheBytesAsTheirMediaType()
    {
        QFETCH(QString, mediaType);
        QFETCH(QByteArray, data);
        Direct direct;
        direct.transport->answer(204);
        runTask(direct.endpoints.uploadContent(u"up_1"_s, mediaType, data));
        QCOMPARE(direct.transport->requests().size(), 1);
        const HTTPRequest &sent = direct.transport->requests().first();
        QCOMPARE(sent.body, std::optional<QByteArray>(data));
        QCOMPARE(headerValue(sent.headers, "Content-Type"), std::optional<QByteArray>(mediaType.toLatin1()));
        QCOMPARE(headerValue(sent.headers, "Authorization"), std::optional<QByteArray>("Bearer tok"));
    }

    void uploadContentRefusesAMediaTypeThatBreaksTheHeader_data()
    {
        QTest::addColumn<QString>("mediaType");
        QTest::newRow("line break") << u"text/plain\r\nX-Injected: 1"_s;
        QTest::newRow("bare newline") << u"text/plain\nX: 1"_s;
        QTest::newRow("not ASCII") << u"text/plain; name=\u00e9t\u00e9"_s;
    }

    void uploadContentRefusesAMediaTypeThatBreaksTheHeader()
    {
        QFETCH(QString, mediaType);
        Direct direct;
        const auto error = errorOf<APIError>(direct.endpoints.uploadContent(u"up_1"_s, mediaType, "x"));
        QVERIFY(error.has_value());
        QCOMPARE(error->kind(), APIError::Kind::invalidResponse);
        QVERIFY(direct.transport->requests().isEmpty());
    }

    void noContentAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("204, no body") << 204 << QByteArray() << true;
        QTest::newRow("200, not JSON") << 200 << QByteArray("<html>ok</html>") << true;
        QTest::newRow("404") << 404 << QByteArray(R"({"error":{"code":"not_found","message":"No such file."}})")
                             << false;
        QTest::newRow("500") << 500 << QByteArray() << false;
    }

    // A failing status other than 502 to 504 is mapped at once, never retried.
    void noContentAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, succeeds);
        Direct direct;
        direct.transport->answer(status, answer);
        const auto error = errorOf<APIError>(direct.endpoints.deleteFile(u"f1"_s));
        QCOMPARE(!error.has_value(), succeeds);
        if (error)
            QCOMPARE(error->status(), std::optional<int>(status));
        QCOMPARE(direct.transport->requests().size(), 1);
    }

    void kovFilesUnwrapsTheList()
    {
        Direct direct;
        direct.transport->answer(200, R"({"files":[]})");
        QVERIFY(runTask(direct.endpoints.kovFiles(u"kov_1"_s)).isEmpty());

        direct.transport->answer(200, "{}");
        const auto error = errorOf<APIError>(direct.endpoints.kovFiles(u"kov_1"_s));
        QVERIFY(error.has_value());
        QCOMPARE(error->kind(), APIError::Kind::decoding);
    }

    void fetchSignedSendsNoCredentials_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("sent");
        QTest::newRow("absolute") << u"https://cdn.kovs.test/b/f1?sig=a%2Bb"_s
                                  << u"https://cdn.kovs.test/b/f1?sig=a%2Bb"_s;
        QTest::newRow("relative, not under v1")
            << u"/downloads/f1?sig=x"_s << u"https://api.kovs.test/downloads/f1?sig=x"_s;
        // The loopback development service hands out plain http download addresses.
        QTest::newRow("loopback http, by address")
            << u"http://127.0.0.1:8080/b/f1?sig=x"_s << u"http://127.0.0.1:8080/b/f1?sig=x"_s;
        QTest::newRow("loopback http, by name") << u"http://localhost/b/f1"_s << u"http://localhost/b/f1"_s;
        QTest::newRow("loopback http, IPv6") << u"http://[::1]:9/f1"_s << u"http://[::1]:9/f1"_s;
    }

    void fetchSignedSendsNoCredentials()
    {
        QFETCH(QString, address);
        Direct direct;
        direct.transport->answer(200, QByteArray("\0\1\2", 3));
        QCOMPARE(runTask(direct.endpoints.fetchSigned(address)), QByteArray("\0\1\2", 3));
        const HTTPRequest &sent = direct.transport->requests().first();
        QTEST(sent.url.toString(QUrl::FullyEncoded), "sent");
        QVERIFY(!headerValue(sent.headers, "Authorization"));
        QVERIFY(!headerValue(sent.headers, "Accept"));
    }

    void fetchSignedRefusesAnAddressItMustNotFetch()
    {
        Direct direct;
        for (const QString &address : {u"http://cdn.kovs.test/f1"_s, u"http://10.0.0.1/f1"_s, u"file:///etc/passwd"_s,
                                       u"ftp://127.0.0.1/f1"_s, u""_s}) {
            const auto error = errorOf<APIError>(direct.endpoints.fetchSigned(address));
            QVERIFY2(error && error->kind() == APIError::Kind::invalidResponse, qPrintable(address));
        }
        QVERIFY(direct.transport->requests().isEmpty());
    }

    void operationsLeftOutFailBeforeSending()
    {
        ListOnlyFiles partial;
        QVERIFY(runTask(partial.listFiles(std::nullopt)).files.isEmpty());
        const auto invalid = [](auto task) {
            const auto error = errorOf<APIError>(std::move(task));
            return error && error->kind() == APIError::Kind::invalidResponse;
        };
        QVERIFY(invalid(partial.createUpload(u"o"_s, u"n"_s, u"t/p"_s, 1, u"s"_s)));
        QVERIFY(invalid(partial.uploadContent(u"u"_s, u"t/p"_s, "x")));
        QVERIFY(invalid(partial.finalizeUpload(u"u"_s)));
        QVERIFY(invalid(partial.file(u"f"_s)));
        QVERIFY(invalid(partial.downloadLink(u"f"_s)));
        QVERIFY(invalid(partial.fetchSigned(u"https://cdn.kovs.test/f"_s)));
        QVERIFY(invalid(partial.preview(u"f"_s)));
        QVERIFY(invalid(partial.deleteFile(u"f"_s)));
        QVERIFY(invalid(partial.kovFiles(u"k"_s)));
        QVERIFY(invalid(partial.grantFile(u"k"_s, u"f"_s)));
        QVERIFY(invalid(partial.revokeFile(u"k"_s, u"f"_s)));
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeFilesAPI fake;
        fake.answerBytes(u"fetchSigned"_s, QByteArray("\0\xff", 2));
        fake.answer(u"kovFiles"_s,
                    QList<File>{Coding::decodeBytes<File>(fixtureBytes(u"records/file-minimal.json"_s))});
        QCOMPARE(runTask(fake.fetchSigned(u"https://cdn.kovs.test/f"_s)), QByteArray("\0\xff", 2));
        QCOMPARE(runTask(fake.kovFiles(u"kov_1"_s)).size(), 1);
        runTask(fake.uploadContent(u"up_1"_s, u"image/png"_s, QByteArray("\x89P", 2)));

        const auto upload = fake.callsOf(u"uploadContent"_s);
        QCOMPARE(upload.size(), 1);
        QCOMPARE(QByteArray::fromBase64(upload.first().arguments.value(u"data"_s).toString().toLatin1()),
                 QByteArray("\x89P", 2));
        QCOMPARE(fake.calls().first().arguments.value(u"url"_s).toString(), u"https://cdn.kovs.test/f"_s);
        QVERIFY(errorOf<APIError>(fake.file(u"f1"_s)).has_value()); // nothing scripted
    }
};

} // namespace tst_filesendpoints

KOVS_TEST_GUILESS_MAIN(tst_filesendpoints::TestFilesEndpoints);
#include "tst_filesendpoints.moc"

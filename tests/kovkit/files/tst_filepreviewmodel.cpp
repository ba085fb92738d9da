#include "asynctest.h"
#include "fakefilesapi.h"
#include "files/filepreviewmodel.h"
#include "storage/tempfilestore.h"
#include "testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace tst_filepreviewmodel {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QByteArray content = "name,total\nA,1\n";

QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

File record(const QString &name, const QString &mediaType, const QString &checksum, qint64 size = content.size())
{
    File f;
    f.id = u"file_1"_s;
    f.workspaceId = u"wsp_1"_s;
    f.originalName = name;
    f.mediaType = mediaType;
    f.byteSize = size;
    f.sha256 = checksum;
    f.status = FileStatus::ready;
    f.createdAt = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    return f;
}

APIError serverError(APIErrorCode code, int status)
{
    return APIError::server(code, u"message"_s, {}, {}, status, {});
}

struct Fixture
{
    explicit Fixture(const QString &mediaType = u"text/csv"_s)
        : store(std::make_shared<TempFileStore>(dir.path() + u"/downloads"_s))
        , model({}, {api, store}, u"file_1"_s, u"totals.csv"_s, mediaType)
    {}

    void scriptDownload(const File &file, const QByteArray &bytes)
    {
        api->answer(u"file"_s, file);
        api->answer(u"downloadLink"_s, DownloadLink{u"https://files.example/signed"_s, {}});
        api->answerBytes(u"streamSigned"_s, bytes);
    }

    // Every file below the download root.
    QStringList stored() const
    {
        QStringList out;
        const QDir root(store->directory());
        for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &name : QDir(root.filePath(folder)).entryList(QDir::Files))
                out.append(name);
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<test::FakeFilesAPI> api = std::make_shared<test::FakeFilesAPI>();
    std::shared_ptr<TempFileStore> store;
    FilePreviewModel model;
};

} // namespace

class TestFilePreviewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formulaWarning_data();
    void formulaWarning();
    void previewTextIsCleaned();
    void failedLoadKeepsTheText();
    void errors_data();
    void errors();
    void downloadChecksum_data();
    void downloadChecksum();
    void downloadRefusesMoreBytesThanTheRecord();
    void repeatedDownload();
    void unwritableFolder();
    void localFileName_data();
    void localFileName();
};

void TestFilePreviewModel::formulaWarning_data()
{
    QTest::addColumn<QString>("modelType");
    QTest::addColumn<QString>("previewType");
    QTest::addColumn<bool>("serviceFlag");
    QTest::addColumn<bool>("warning");

    QTest::newRow("CSV with a formula") << u"text/csv"_s << u"text/csv"_s << false << true;
    QTest::newRow("the same text as plain text") << u"text/plain"_s << u"text/plain"_s << false << false;
    QTest::newRow("the service's flag on JSON") << u"application/json"_s << u"application/json"_s << true << true;
    QTest::newRow("made as CSV, previewed as plain") << u"text/csv"_s << u"text/plain"_s << false << true;
    QTest::newRow("a type with parameters is no CSV")
        << u"text/csv; charset=utf-8"_s << u"text/plain"_s << false << false;
}

void TestFilePreviewModel::formulaWarning()
{
    QFETCH(QString, modelType);
    QFETCH(QString, previewType);
    QFETCH(bool, serviceFlag);
    QFETCH(bool, warning);

    Fixture fixture(modelType);
    fixture.api->answer(u"preview"_s, FilePreview{previewType, u"=1+1,a"_s, false, serviceFlag});
    test::runTask(fixture.model.awaitLoad());
    QCOMPARE(fixture.model.formulaWarning(), warning);
}

void TestFilePreviewModel::previewTextIsCleaned()
{
    Fixture fixture;
    fixture.api->answer(u"preview"_s, FilePreview{u"text/csv"_s, u"a,=cmd\u202E\n\u200E\tb"_s, true, false});
    test::runTask(fixture.model.awaitLoad());
    QCOMPARE(fixture.model.text(), u"a,=cmd\n\tb"_s);
    QVERIFY(fixture.model.truncated());
    QVERIFY(fixture.model.formulaWarning());
    QVERIFY(!fixture.model.isLoading());
}

void TestFilePreviewModel::failedLoadKeepsTheText()
{
    Fixture fixture;
    fixture.api->answer(u"preview"_s, FilePreview{u"text/csv"_s, u"kept"_s, true, false});
    test::runTask(fixture.model.awaitLoad());
    fixture.api->fail(u"preview"_s, APIError::network(u"down"_s));
    test::runTask(fixture.model.awaitLoad());
    QCOMPARE(fixture.model.text(), u"kept"_s);
    QVERIFY(fixture.model.truncated());
    QCOMPARE(fixture.model.errorMessage(), APIError::network(u"down"_s).userMessage());
    QVERIFY(!fixture.model.isLoading());
}

void TestFilePreviewModel::errors_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("failing"); // the operation that fails
    QTest::addColumn<QString>("message");

    const QString gone = u"This file is no longer available. It may have been deleted."_s;
    QTest::newRow("preview 404") << 404 << u"preview"_s << gone;
    QTest::newRow("record 404") << 404 << u"file"_s << gone;
    QTest::newRow("link 404") << 404 << u"downloadLink"_s << gone;
    QTest::newRow("signed fetch 404") << 404 << u"streamSigned"_s << gone;
    QTest::newRow("401 shows nothing") << 401 << u"file"_s << QString();
    QTest::newRow("refused link") << 403 << u"streamSigned"_s
                                  << serverError(APIErrorCode::forbidden, 403).userMessage();
}

void TestFilePreviewModel::errors()
{
    QFETCH(int, status);
    QFETCH(QString, failing);
    QFETCH(QString, message);

    Fixture fixture;
    const APIErrorCode code = status == 404   ? APIErrorCode::notFound
                              : status == 401 ? APIErrorCode::unauthorized
                                              : APIErrorCode::forbidden;
    if (failing == u"preview"_s) {
        fixture.api->fail(u"preview"_s, serverError(code, status));
        test::runTask(fixture.model.awaitLoad());
    } else {
        if (failing != u"file"_s)
            fixture.api->answer(u"file"_s, record(u"totals.csv"_s, u"text/csv"_s, sha(content)));
        if (failing == u"streamSigned"_s)
            fixture.api->answer(u"downloadLink"_s, DownloadLink{u"https://files.example/signed"_s, {}});
        fixture.api->fail(failing, serverError(code, status));
        QCOMPARE(test::runTask(fixture.model.awaitDownload()), std::nullopt);
    }
    QCOMPARE(fixture.model.errorMessage(), message);
    QVERIFY(!fixture.model.isLoading());
    QVERIFY(!fixture.model.isDownloading());
    QVERIFY(fixture.stored().isEmpty());
}

void TestFilePreviewModel::downloadChecksum_data()
{
    QTest::addColumn<QString>("checksum");
    QTest::addColumn<QByteArray>("fetched");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("verified");

    QByteArray changed = content;
    changed[0] = 'N';
    QTest::newRow("matching") << sha(content) << content << true << true;
    QTest::newRow("upper-case checksum") << sha(content).toUpper() << content << true << true;
    QTest::newRow("one byte changed") << sha(content) << changed << false << false;
    // Written, but never shown as verified.
    QTest::newRow("no checksum") << QString() << changed << true << false;
}

void TestFilePreviewModel::downloadChecksum()
{
    QFETCH(QString, checksum);
    QFETCH(QByteArray, fetched);
    QFETCH(bool, accepted);
    QFETCH(bool, verified);

    Fixture fixture(u"text/plain"_s);
    fixture.scriptDownload(record(u"totals.csv"_s, u"text/csv"_s, checksum), fetched);
    const std::optional<QString> path = test::runTask(fixture.model.awaitDownload());

    // The record replaces name and type whatever follows.
    QCOMPARE(fixture.model.name(), u"totals.csv"_s);
    QCOMPARE(fixture.model.mediaType(), u"text/csv"_s);
    QVERIFY(fixture.model.file().has_value());
    QVERIFY(!fixture.model.isDownloading());
    QCOMPARE(path.has_value(), accepted);
    QCOMPARE(fixture.model.isVerified(), verified);
    if (!accepted) {
        QCOMPARE(fixture.model.errorMessage(),
                 u"The downloaded file did not match its checksum, so it was discarded. Try again."_s);
        QVERIFY(fixture.model.downloadedPath().isEmpty());
        QVERIFY(fixture.stored().isEmpty());
        return;
    }
    QCOMPARE(fixture.model.downloadedPath(), *path);
    QCOMPARE(QFileInfo(*path).fileName(), u"totals.csv"_s);
    QFile written(*path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), fetched);
    QVERIFY(fixture.model.errorMessage().isEmpty());
}

void TestFilePreviewModel::downloadRefusesMoreBytesThanTheRecord()
{
    Fixture fixture;
    const QByteArray tooMany(content.size() + FilePreviewModel::sizeMargin + 1, 'x');
    // Even without a checksum to catch it.
    fixture.scriptDownload(record(u"totals.csv"_s, u"text/csv"_s, QString()), tooMany);
    QCOMPARE(test::runTask(fixture.model.awaitDownload()), std::nullopt);
    QVERIFY(!fixture.model.errorMessage().isEmpty());
    QVERIFY(fixture.stored().isEmpty());
}

void TestFilePreviewModel::repeatedDownload()
{
    Fixture fixture;
    fixture.scriptDownload(record(u"totals.csv"_s, u"text/csv"_s, sha(content)), content);
    const std::optional<QString> first = test::runTask(fixture.model.awaitDownload());
    QVERIFY(first);
    fixture.api->clearCalls();
    QCOMPARE(test::runTask(fixture.model.awaitDownload()), first);
    QVERIFY(fixture.api->calls().isEmpty());

    fixture.store->removeAll();
    fixture.scriptDownload(record(u"totals.csv"_s, u"text/csv"_s, sha(content)), content);
    const std::optional<QString> again = test::runTask(fixture.model.awaitDownload());
    QVERIFY(again);
    QVERIFY(*again != *first);
    QCOMPARE(fixture.api->callCount(u"streamSigned"_s), 1);
}

void TestFilePreviewModel::unwritableFolder()
{
    Fixture fixture;
    // The download root is taken by a plain file: no folder can be made there.
    QFile blocker(fixture.store->directory());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fixture.scriptDownload(record(u"totals.csv"_s, u"text/csv"_s, sha(content)), content);
    QCOMPARE(test::runTask(fixture.model.awaitDownload()), std::nullopt);
    QCOMPARE(fixture.model.errorMessage(), u"The file could not be saved on this device. Check free storage."_s);
    QVERIFY(!fixture.model.isDownloading());
}

void TestFilePreviewModel::localFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mediaType");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("canOpen");

    QTest::newRow("matching extension") << u"a.csv"_s << u"text/csv"_s << u"a.csv"_s << true;
    QTest::newRow("extension in capitals") << u"a.PDF"_s << u"application/pdf"_s << u"a.PDF"_s << true;
    QTest::newRow("a launcher sent as text") << u"run.desktop"_s << u"text/plain"_s << u"run.desktop.txt"_s << true;
    QTest::newRow("a script sent as Markdown") << u"x.sh"_s << u"text/markdown"_s << u"x.sh.md"_s << true;
    QTest::newRow("no extension") << u"README"_s << u"application/json"_s << u"README.json"_s << true;
    QTest::newRow("empty name") << QString() << u"application/json"_s << u"file.json"_s << true;
    QTest::newRow("a path") << u"../../x.csv"_s << u"text/csv"_s << u"x.csv"_s << true;
    // A name of dots and blanks alone gets a base name and keeps its extension.
    QTest::newRow("dots and blanks only") << u" . .."_s << u"text/plain"_s << u"file.txt"_s << true;
    QTest::newRow("dots, a thin space, a name") << u"..\u2009notes"_s << u"text/plain"_s << u"notes.txt"_s << true;
    QTest::newRow("dots and no-break spaces") << u".\u00A0.\u00A0"_s << u"text/csv"_s << u"file.csv"_s << true;
    // Never opened: the name is only made safe.
    QTest::newRow("an unknown type") << u"photo.png"_s << u"image/png"_s << u"photo.png"_s << false;
}

void TestFilePreviewModel::localFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, mediaType);
    QFETCH(QString, expected);
    QFETCH(bool, canOpen);

    QCOMPARE(FilePreviewModel::localFileName(name, mediaType), expected);
    Fixture fixture(mediaType);
    QCOMPARE(fixture.model.canOpen(), canOpen);
}

} // namespace tst_filepreviewmodel

KOVS_TEST_GUILESS_MAIN(tst_filepreviewmodel::TestFilePreviewModel);
#include "tst_filepreviewmodel.moc"

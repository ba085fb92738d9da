#include "asynctest.h"
#include "fakefilesapi.h"
#include "files/desktopfilereveal.h"
#include "files/filedetailscreen.h"
#include "files/filepreviewmodel.h"
#include "files/filepreviewscreen.h"
#include "files/filereveal.h"
#include "files/filerowlistmodel.h"
#include "files/filespresentation.h"
#include "files/filesscreen.h"
#include "files/kovfilesscreen.h"
#include "files/uploadfailure.h"
#include "shell/panelrouter.h"
#include "storage/tempfilestore.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tst_filespresentation {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

File file(const QString &id, const QString &name, const QString &mediaType, qint64 size, FileStatus status,
          FileOrigin origin = FileOrigin::upload)
{
    File f;
    f.id = id;
    f.originalName = name;
    f.mediaType = mediaType;
    f.byteSize = size;
    f.status = status;
    f.extractionStatus = status == FileStatus::ready ? ExtractionStatus::ready : ExtractionStatus::pending;
    f.origin = origin;
    f.workspaceId = u"wsp_1"_s;
    f.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    return f;
}

// Records where files were to be shown.
class FakeReveal : public FileReveal
{
public:
    void showInFolder(const QString &path) override
    {
        shown.append(path);
        if (fails)
            Q_EMIT failed(path);
    }
    QStringList shown;
    bool fails = false;
};

} // namespace

class TestFilesPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { test::drainEventLoop(); }

    void gauge_data()
    {
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<BarStyle::Style>("style");
        QTest::addColumn<bool>("full");

        QTest::newRow("no limit") << qint64(500) << qint64(0) << 0.0 << BarStyle::Done << false;
        QTest::newRow("a negative limit") << qint64(5) << qint64(-1) << 0.0 << BarStyle::Done << false;
        QTest::newRow("exactly nine tenths") << qint64(900) << qint64(1000) << 0.9 << BarStyle::Done << false;
        QTest::newRow("just above nine tenths") << qint64(901) << qint64(1000) << 0.901 << BarStyle::Failed << false;
        QTest::newRow("used equals limit") << qint64(1000) << qint64(1000) << 1.0 << BarStyle::Failed << true;
        QTest::newRow("used above limit") << qint64(1500) << qint64(1000) << 1.0 << BarStyle::Failed << true;
        QTest::newRow("nothing used") << qint64(0) << qint64(1000) << 0.0 << BarStyle::Done << false;
    }

    void gauge()
    {
        QFETCH(qint64, used);
        QFETCH(qint64, limit);
        QFETCH(double, fraction);
        QFETCH(BarStyle::Style, style);
        QFETCH(bool, full);
        QCOMPARE(FilesScreen::gaugeFraction(used, limit), fraction);
        QCOMPARE(FilesScreen::gaugeStyle(used, limit), style);
        QCOMPARE(FilesScreen::isFull(used, limit), full);
    }

    void listState_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("cache");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("symbol");

        QTest::newRow("nothing") << QString() << false << QString() << QString();
        QTest::newRow("offline") << QString() << true << u"Offline. Showing saved file names."_s << u"wifi.slash"_s;
        // Only the error shows while the cached list is shown.
        QTest::newRow("error over the cache")
            << u"No network."_s << true << u"No network."_s << u"exclamationmark.triangle"_s;
    }

    void listState()
    {
        QFETCH(QString, error);
        QFETCH(bool, cache);
        QFETCH(QString, notice);
        QFETCH(QString, symbol);
        const FilesScreen::Notice shown = FilesScreen::notice(error, cache);
        QCOMPARE(shown.text, notice);
        QCOMPARE(shown.symbol, symbol);
        QCOMPARE(shown.isAlert, !error.isEmpty());
    }

    // The same rule on both file lists: "No files" only for a list that loaded empty; a failed load with
    // nothing to show says why in its place (and the per-Kov list offers to load again).
    void emptyStateOrError_data()
    {
        QTest::addColumn<bool>("hasFiles");
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("retry");

        QTest::newRow("loading: neither rows nor the empty state") << false << true << false << false << false;
        QTest::newRow("loaded empty") << false << false << false << true << false;
        QTest::newRow("loaded files") << true << false << false << false << false;
        QTest::newRow("failed with nothing loaded") << false << false << true << false << true;
        QTest::newRow("failed over loaded files") << true << false << true << false << false;
        QTest::newRow("loading again after a failure") << false << true << true << false << false;
    }

    void emptyStateOrError()
    {
        QFETCH(bool, hasFiles);
        QFETCH(bool, isLoading);
        QFETCH(bool, hasError);
        QFETCH(bool, empty);
        QFETCH(bool, retry);
        QCOMPARE(FilesScreen::showsEmptyState(hasFiles, isLoading, hasError), empty);
        QCOMPARE(KovFilesScreen::showsEmptyState(hasFiles, isLoading, hasError), empty);
        QCOMPARE(KovFilesScreen::showsRetry(hasFiles, isLoading, hasError), retry);
    }

    void emptyStateAndPaging()
    {
        QCOMPARE(FilesScreen::loadMoreTitle(true), u"Loading"_s);
        QCOMPARE(FilesScreen::loadMoreTitle(false), u"Load more"_s);
    }

    void rowDetail_data()
    {
        QTest::addColumn<File>("file");
        QTest::addColumn<QString>("detail");

        QTest::newRow("ready upload") << file(u"a"_s, u"a.csv"_s, u"text/csv"_s, 48'210, FileStatus::ready)
                                      << u"CSV \u00B7 48 KB"_s;
        QTest::newRow("generated and processing")
            << file(u"b"_s, u"b.pdf"_s, u"application/pdf"_s, 2'315'000, FileStatus::processing, FileOrigin::generated)
            << u"PDF \u00B7 2.3 MB \u00B7 Created by a Kov \u00B7 Processing"_s;
        QTest::newRow("failed") << file(u"c"_s, u"c.pdf"_s, u"application/pdf"_s, 900, FileStatus::failed)
                                << u"PDF \u00B7 900 bytes \u00B7 Failed"_s;
        QTest::newRow("an unknown origin is no Kov's")
            << file(u"d"_s, u"d.txt"_s, u"text/plain"_s, 1000, FileStatus::ready, FileOrigin::unknown)
            << u"Text \u00B7 1 KB"_s;
    }

    void rowDetail()
    {
        QFETCH(File, file);
        QFETCH(QString, detail);
        QCOMPARE(FileTexts::rowDetail(file), detail);
    }

    void rowsFollowTheModelAndCleanNames()
    {
        FileRowListModel rows;
        QAbstractItemModelTester tester(&rows);
        File evil = file(u"a"_s, u"report\u202Egnp.exe"_s, u"text/plain"_s, 10, FileStatus::failed);
        rows.setFiles({evil, file(u"b"_s, u"b.md"_s, u"text/markdown"_s, 10, FileStatus::ready)}, {u"b"_s});
        QCOMPARE(rows.rowCount(), 2);
        // Direction marks never reach the screen.
        QCOMPARE(rows.value(0, FileRowListModel::NameRole).toString(), u"reportgnp.exe"_s);
        QVERIFY(rows.value(0, FileRowListModel::DetailIsAlertRole).toBool());
        QVERIFY(!rows.value(0, FileRowListModel::SelectedRole).toBool());
        QVERIFY(rows.value(1, FileRowListModel::SelectedRole).toBool());
        QCOMPARE(rows.value(1, FileRowListModel::SymbolRole).toString(), u"doc.text"_s);
    }

    void deleteTexts()
    {
        QCOMPARE(FileTexts::deleteTitle(), u"Delete this file?"_s);
        QCOMPARE(FileTexts::deleteMessage(u"a.csv"_s),
                 u"a.csv is removed from your account and from every Kov that can read it. Quotes already in "
                 u"conversations stay in those conversations. This cannot be undone."_s);
        QCOMPARE(FileTexts::deleteButton(u"a.csv"_s), u"Delete a.csv"_s);
    }

    void detailRows_data()
    {
        QTest::addColumn<File>("file");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("extracted");
        QTest::addColumn<QString>("failure");

        File ready = file(u"a"_s, u"a.csv"_s, u"text/csv"_s, 10, FileStatus::ready, FileOrigin::generated);
        ready.extractedChars = 0;
        File unknownOrigin = file(u"b"_s, u"b.csv"_s, u"text/csv"_s, 10, FileStatus::processing, FileOrigin::unknown);
        File failed = file(u"c"_s, u"c.pdf"_s, u"application/pdf"_s, 10, FileStatus::failed);
        File failedWithReason = failed;
        failedWithReason.extractionError = ExtractionError(ExtractionErrorCase::encrypted);

        QTest::newRow("generated, none extracted")
            << ready << u"Created by a Kov"_s << u"Ready"_s << u"0 characters"_s << QString();
        QTest::newRow("unknown origin, processing")
            << unknownOrigin << u"Uploaded by you"_s << u"Processing"_s << QString() << QString();
        QTest::newRow("failed without a reason")
            << failed << u"Uploaded by you"_s << u"Failed"_s << QString() << u"The file could not be read."_s;
        QTest::newRow("failed with a reason") << failedWithReason << u"Uploaded by you"_s << u"Failed"_s << QString()
                                              << userMessage(*failedWithReason.extractionError);
    }

    void detailRows()
    {
        QFETCH(File, file);
        QFETCH(QString, origin);
        QFETCH(QString, status);
        QFETCH(QString, extracted);
        QFETCH(QString, failure);

        QHash<QString, QString> values;
        for (const LabelValueRow &row : FileDetailScreen::rows(file))
            values.insert(row.label, row.value);
        QCOMPARE(values.value(u"Origin"_s), origin);
        QCOMPARE(values.value(u"Status"_s), status);
        QCOMPARE(values.value(u"Version"_s), u"v1"_s);
        QCOMPARE(values.contains(u"Text extracted"_s), !extracted.isEmpty());
        QCOMPARE(values.value(u"Text extracted"_s), extracted);
        QCOMPARE(FileDetailScreen::failureText(file), failure);
    }

    // A file that moves on (processing, then ready) changes the rows it touches in place: the panel keeps the
    // user's selection in the other rows.
    void detailRowsChangeInPlace()
    {
        FileDetailScreen screen;
        QAbstractItemModelTester tester(screen.rowList());
        screen.setFile(file(u"f1"_s, u"a.csv"_s, u"text/csv"_s, 10, FileStatus::processing));
        const int count = screen.rowList()->rowCount();
        QVERIFY(count > 0);
        QSignalSpy resets(screen.rowList(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(screen.rowList(), &QAbstractItemModel::dataChanged);
        screen.setFile(file(u"f1"_s, u"a.csv"_s, u"text/csv"_s, 10, FileStatus::ready));
        QCOMPARE(resets.count(), 0);
        QVERIFY(!changes.isEmpty());
        QList<LabelValueRow> shown;
        for (int row = 0; row < screen.rowList()->rowCount(); ++row)
            shown.append({screen.rowList()->value(row, LabelValueListModel::LabelRole).toString(),
                          screen.rowList()->value(row, LabelValueListModel::ValueRole).toString()});
        QCOMPARE(shown, FileDetailScreen::rows(file(u"f1"_s, u"a.csv"_s, u"text/csv"_s, 10, FileStatus::ready)));
    }

    // Two openings of the preview from one detail panel are two panels; deleting closes the detail at once.
    void detailOpensPreviewsAndClosesOnDelete()
    {
        PanelRouter panels;
        const File shown = file(u"f1"_s, u"a.csv"_s, u"text/csv"_s, 10, FileStatus::ready);
        panels.push(InspectorPanel::make(InspectorPanel::Kind::Files));
        panels.push(InspectorPanel::make(InspectorPanel::Kind::FileDetail, {.file = shown}));
        FileDetailScreen screen;
        screen.setPanels(&panels);
        QVERIFY(screen.canPreview());
        screen.openPreview();
        const QString first = panels.currentId();
        panels.pop();
        screen.openPreview();
        QVERIFY(first.startsWith(u"file-preview-"_s));
        QVERIFY(panels.currentId() != first);
        QCOMPARE(panels.currentTitle(), u"a.csv"_s);
        panels.pop();

        screen.confirmDelete(); // no files model: nothing is deleted, the panel still closes
        QCOMPARE(panels.currentId(), u"files"_s);
    }

    void previewBar_data()
    {
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<bool>("downloading");
        QTest::addColumn<FilePreviewScreen::Bar>("bar");

        QTest::newRow("nothing yet") << false << false << FilePreviewScreen::Bar::DownloadButton;
        QTest::newRow("downloading") << false << true << FilePreviewScreen::Bar::Spinner;
        QTest::newRow("downloaded") << true << false << FilePreviewScreen::Bar::FileActions;
        QTest::newRow("downloaded and downloading again") << true << true << FilePreviewScreen::Bar::FileActions;
    }

    void previewBar()
    {
        QFETCH(bool, downloaded);
        QFETCH(bool, downloading);
        QFETCH(FilePreviewScreen::Bar, bar);
        QCOMPARE(FilePreviewScreen::bar(downloaded, downloading), bar);
    }

    // After a download: Show in Folder shows that file, Save a Copy writes the type's extension, and a file of
    // another type is offered only in its folder.
    void previewActions_data()
    {
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<bool>("unverified");

        QTest::newRow("verified CSV") << u"text/csv"_s << true << true << false;
        QTest::newRow("CSV without a checksum") << u"text/csv"_s << false << true << true;
        QTest::newRow("an image") << u"image/png"_s << true << false << false;
    }

    void previewActions()
    {
        QFETCH(QString, mediaType);
        QFETCH(bool, checksum);
        QFETCH(bool, canSave);
        QFETCH(bool, unverified);

        QTemporaryDir dir;
        const QByteArray bytes = "a,b\n1,2\n";
        auto api = std::make_shared<test::FakeFilesAPI>();
        File record = file(u"f1"_s, u"totals.csv"_s, mediaType, bytes.size(), FileStatus::ready);
        if (checksum)
            record.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        api->answer(u"file"_s, record);
        api->answer(u"downloadLink"_s, DownloadLink{u"https://files.example/s"_s, {}});
        api->answerBytes(u"streamSigned"_s, bytes);
        FilePreviewModel model({}, {api, std::make_shared<TempFileStore>(dir.filePath(u"d"_s))}, u"f1"_s,
                               u"totals.csv"_s, mediaType);
        FilePreviewScreen screen;
        auto reveal = std::make_shared<FakeReveal>();
        screen.setReveal(reveal);
        screen.setModel(&model);
        QCOMPARE(screen.bar(), FilePreviewScreen::Bar::DownloadButton);
        QVERIFY(test::runTask(model.awaitDownload()));
        QCOMPARE(screen.bar(), FilePreviewScreen::Bar::FileActions);
        QCOMPARE(screen.showsUnverified(), unverified);
        QCOMPARE(screen.canSaveCopy(), canSave);

        screen.showInFolder();
        QCOMPARE(reveal->shown, QStringList{model.downloadedPath()});

        QVERIFY(QDir(dir.path()).mkdir(u"out"_s));
        screen.saveCopy(QUrl::fromLocalFile(dir.filePath(u"out/copy.sh"_s)));
        const QString expected = dir.filePath(u"out/copy.sh.csv"_s);
        QCOMPARE(QFileInfo::exists(expected), canSave);
        QVERIFY(screen.saveError().isEmpty());
    }

    void aFailedCopyIsReported()
    {
        QTemporaryDir dir;
        const QByteArray bytes = "x";
        auto api = std::make_shared<test::FakeFilesAPI>();
        api->answer(u"file"_s, file(u"f1"_s, u"a.csv"_s, u"text/csv"_s, 1, FileStatus::ready));
        api->answer(u"downloadLink"_s, DownloadLink{u"https://files.example/s"_s, {}});
        api->answerBytes(u"streamSigned"_s, bytes);
        FilePreviewModel model({}, {api, std::make_shared<TempFileStore>(dir.filePath(u"d"_s))}, u"f1"_s, u"a.csv"_s,
                               u"text/csv"_s);
        FilePreviewScreen screen;
        screen.setReveal(std::make_shared<FakeReveal>());
        screen.setModel(&model);
        QVERIFY(test::runTask(model.awaitDownload()));
        screen.saveCopy(QUrl::fromLocalFile(dir.filePath(u"missing/a.csv"_s)));
        QVERIFY(!screen.saveError().isEmpty());
    }

    void kovFilesTexts()
    {
        QCOMPARE(KovFilesScreen::footerNote(u"Ada"_s),
                 u"Ada can read only the checked files. Unchecking a file stops future reads. Answers already given "
                 u"stay as they are."_s);
        QCOMPARE(KovFilesScreen::rowHint(u"Ada"_s), u"Allows or stops Ada from reading this file"_s);
        QVERIFY(KovFilesScreen::canSave(true, false));
        QVERIFY(!KovFilesScreen::canSave(true, true));
        QVERIFY(!KovFilesScreen::canSave(false, false));
    }

    // With no file manager on the bus (or no bus), the folder opens instead; the file itself never does. A
    // folder that does not open either is told.
    void revealFallsBackToTheFolder_data()
    {
        QTest::addColumn<bool>("folderOpens");
        QTest::newRow("the folder opens") << true;
        QTest::newRow("nothing opens it") << false;
    }
    void revealFallsBackToTheFolder()
    {
        QFETCH(bool, folderOpens);
        QList<QUrl> opened;
        DesktopFileReveal reveal(u"org.example.NoFileManagerHere"_s, [&opened, folderOpens](const QUrl &url) {
            opened.append(url);
            return folderOpens;
        });
        QSignalSpy failed(&reveal, &FileReveal::failed);
        reveal.showInFolder(u"/tmp/downloads/X/a.csv"_s);
        QVERIFY(QTest::qWaitFor([&] { return !opened.isEmpty(); }));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(u"/tmp/downloads/X"_s)});
        QCOMPARE(failed.size(), folderOpens ? 0 : 1);
        if (!folderOpens)
            QCOMPARE(failed.at(0).at(0).toString(), u"/tmp/downloads/X/a.csv"_s);
    }

    // "Show in Folder" that opens nothing says so, with where the file is; the next try starts without it.
    void aFolderThatDoesNotOpenIsSaid()
    {
        QTemporaryDir dir;
        auto api = std::make_shared<test::FakeFilesAPI>();
        api->answer(u"file"_s, file(u"f1"_s, u"a.csv"_s, u"text/csv"_s, 1, FileStatus::ready));
        api->answer(u"downloadLink"_s, DownloadLink{u"https://files.example/s"_s, {}});
        api->answerBytes(u"streamSigned"_s, "x");
        FilePreviewModel model({}, {api, std::make_shared<TempFileStore>(dir.filePath(u"d"_s))}, u"f1"_s, u"a.csv"_s,
                               u"text/csv"_s);
        FilePreviewScreen screen;
        auto reveal = std::make_shared<FakeReveal>();
        reveal->fails = true;
        screen.setReveal(reveal);
        screen.setModel(&model);
        QVERIFY(test::runTask(model.awaitDownload()));
        screen.showInFolder();
        const QString folder = QFileInfo(model.downloadedPath()).absolutePath();
        QCOMPARE(screen.saveError(),
                 u"The folder could not be opened. The file is in %1."_s.arg(QDir::toNativeSeparators(folder)));

        reveal->fails = false;
        screen.showInFolder();
        QCOMPARE(screen.saveError(), QString());
    }
};

} // namespace tst_filespresentation

KOVS_TEST_MAIN(tst_filespresentation::TestFilesPresentation);
#include "tst_filespresentation.moc"

#include "files/fileexport.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace tst_fileexport {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestFileExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveCopy_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("saved");

        QTest::newRow("a new file") << u"new"_s << true;
        QTest::newRow("over an existing file") << u"existing"_s << true;
        QTest::newRow("into a read-only folder, over an existing file") << u"read-only"_s << false;
        QTest::newRow("over a folder") << u"folder"_s << false;
        QTest::newRow("the download is gone") << u"source gone"_s << false;
        QTest::newRow("into a folder that does not exist") << u"no folder"_s << false;
    }

    void saveCopy()
    {
        QFETCH(QString, situation);
        QFETCH(bool, saved);

        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const QString source = sandbox.filePath(u"download.csv"_s);
        const QByteArray bytes(300'000, 'c'); // more than one chunk
        QVERIFY(writeFile(source, bytes));
        QVERIFY(QDir(sandbox.path()).mkdir(u"out"_s));
        const QString folder = sandbox.filePath(u"out"_s);
        QString destination = folder + u"/totals.csv"_s;
        const QByteArray old = "the user's own file";

        if (situation == u"existing" || situation == u"read-only" || situation == u"source gone")
            QVERIFY(writeFile(destination, old));
        if (situation == u"read-only") {
            if (::geteuid() == 0)
                QSKIP("The superuser writes into read-only folders.");
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        }
        if (situation == u"folder")
            QVERIFY(QDir(folder).mkdir(u"totals.csv"_s));
        if (situation == u"source gone")
            QVERIFY(QFile::remove(source));
        if (situation == u"no folder")
            destination = sandbox.filePath(u"missing/totals.csv"_s);

        const std::optional<QString> error = FileExport::saveCopy(source, destination);
        ::chmod(QFile::encodeName(folder).constData(), 0755);

        QCOMPARE(!error.has_value(), saved);
        if (saved) {
            QCOMPARE(readFile(destination), bytes);
        } else {
            QCOMPARE(*error, FileExport::failedText());
            // A failure never takes the user's file away, nor leaves a half-written one in its place.
            if (situation == u"read-only" || situation == u"source gone")
                QCOMPARE(readFile(destination), old);
            if (situation == u"folder")
                QVERIFY(QFileInfo(destination).isDir());
        }
        // Nothing but the destination is left in the folder.
        if (situation != u"no folder")
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QFileInfo::exists(destination) ? QStringList{u"totals.csv"_s} : QStringList{});
    }

    void destinationName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QString>("expected");

        QTest::newRow("as suggested") << u"totals.csv"_s << u"text/csv"_s << u"totals.csv"_s;
        QTest::newRow("another extension") << u"totals.sh"_s << u"text/csv"_s << u"totals.sh.csv"_s;
        QTest::newRow("no extension") << u"notes"_s << u"text/markdown"_s << u"notes.md"_s;
        QTest::newRow("an unknown type keeps its safe name") << u"a.png"_s << u"image/png"_s << u"a.png"_s;
    }

    void destinationName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, mediaType);
        QFETCH(QString, expected);
        QCOMPARE(FileExport::destinationName(chosen, mediaType), expected);
    }
};

} // namespace tst_fileexport

KOVS_TEST_GUILESS_MAIN(tst_fileexport::TestFileExport);
#include "tst_fileexport.moc"

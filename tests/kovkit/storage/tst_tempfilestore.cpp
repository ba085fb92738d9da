#include "storage/tempfilestore.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace tst_tempfilestore {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

// The rights of a path itself (a link's own, not its target's).
mode_t rightsOf(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    return info.st_mode & 07777;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool makeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

std::optional<TempFileError> writeError(const TempFileStore &store, const QString &name)
{
    try {
        store.write("bytes", name);
    } catch (const TempFileError &error) {
        return error;
    }
    return std::nullopt;
}

// Sets the umask for one scope.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_old(::umask(mask))
    {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// Sets or unsets environment variables for one scope.
class Environment
{
public:
    void set(const char *name, const QByteArray &value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~Environment()
    {
        for (const auto &[name, value] : m_saved)
            value ? void(qputenv(name, *value)) : void(qunsetenv(name));
    }

private:
    void remember(const char *name)
    {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

} // namespace

class TestTempFileStore : public QObject
{
    Q_OBJECT

private slots:
    void writesEachFileInItsOwnPrivateFolder()
    {
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const QString root = sandbox.filePath(u"downloads"_s);
        const TempFileStore store(root);
        QVERIFY(!QFileInfo::exists(root)); // made by the first write, not before

        const Umask permissive(0);
        const QString first = store.write("first", u"report.csv"_s);
        const QString second = store.write("second", u"report.csv"_s);

        QVERIFY(first != second);
        QCOMPARE(contentsOf(first), QByteArray("first"));
        QCOMPARE(contentsOf(second), QByteArray("second"));
        static const QRegularExpression upperUuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
        for (const QString &path : {first, second}) {
            const QFileInfo file(path);
            QCOMPARE(file.fileName(), u"report.csv"_s);
            QCOMPARE(QFileInfo(file.absolutePath()).absolutePath(), QFileInfo(root).absoluteFilePath());
            QVERIFY2(upperUuid.match(file.dir().dirName()).hasMatch(), qPrintable(file.dir().dirName()));
            QCOMPARE(rightsOf(path), mode_t(0600));
            QCOMPARE(rightsOf(file.absolutePath()), mode_t(0700));
            // Only the file is left: the partial name it was written under is gone.
            QCOMPARE(file.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{u"report.csv"_s});
        }
        QCOMPARE(rightsOf(root), mode_t(0700));
    }

    void makesMissingParentsPrivate()
    {
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const QString root = sandbox.filePath(u"cache/kovs/downloads"_s);
        const Umask permissive(0);
        QCOMPARE(contentsOf(TempFileStore(root).write("x", u"a.txt"_s)), QByteArray("x"));
        QCOMPARE(rightsOf(sandbox.filePath(u"cache"_s)), mode_t(0700));
        QCOMPARE(rightsOf(sandbox.filePath(u"cache/kovs"_s)), mode_t(0700));
        QCOMPARE(rightsOf(root), mode_t(0700));
    }

    void tightensAnExistingRoot()
    {
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const QString root = sandbox.filePath(u"downloads"_s);
        QVERIFY(QDir().mkdir(root));
        QVERIFY(::chmod(QFile::encodeName(root).constData(), 0755) == 0);
        TempFileStore(root).write("x", u"a.txt"_s);
        QCOMPARE(rightsOf(root), mode_t(0700));
    }

    void refusesNamesThatAreNoPlainComponent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("dot dot") << u".."_s;
        QTest::newRow("climbs out") << u"../../x"_s;
        QTest::newRow("slash inside") << u"a/b"_s;
        QTest::newRow("absolute") << u"/etc/passwd"_s;
        QTest::newRow("hidden") << u".env"_s;
        QTest::newRow("the partial name") << u".partial"_s;
        QTest::newRow("NUL") << u"a\0b"_s;
        QTest::newRow("256 bytes") << QString(256, u'a');
        QTest::newRow("256 bytes in UTF-8") << QString(128, u'é');
    }
    void refusesNamesThatAreNoPlainComponent()
    {
        QFETCH(QString, name);
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const QString root = sandbox.filePath(u"downloads"_s);
        const std::optional<TempFileError> error = writeError(TempFileStore(root), name);
        QVERIFY(error);
        QCOMPARE(error->code(), EINVAL);
        QVERIFY(!QFileInfo::exists(root)); // refused before anything was touched
    }

    void takesTheLongestNameTheSystemAllows()
    {
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const QString name = QString(251, u'a') + u".pdf"_s;
        const QString path = TempFileStore(sandbox.filePath(u"downloads"_s)).write("pdf", name);
        QCOMPARE(QFileInfo(path).fileName(), name);
    }

    void refusesARootThatIsALink()
    {
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const QString target = sandbox.filePath(u"elsewhere"_s);
        QVERIFY(QDir().mkdir(target));
        QVERIFY(makeFile(target + u"/keep.txt"_s, "keep"));
        const QString root = sandbox.filePath(u"downloads"_s);
        QVERIFY(QFile::link(target, root));

        const std::optional<TempFileError> error = writeError(TempFileStore(root), u"a.txt"_s);
        QVERIFY(error); // O_NOFOLLOW with O_DIRECTORY: ENOTDIR or ELOOP, by system
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"keep.txt"_s});

        TempFileStore(root).removeAll();
        QCOMPARE(contentsOf(target + u"/keep.txt"_s), QByteArray("keep"));
        QVERIFY(QFileInfo(root).isSymLink()); // left as it is
    }

    void refusesARootOfAnotherUser()
    {
        if (::geteuid() != 0)
            QSKIP("Giving a folder to another user needs root.");
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const QString root = sandbox.filePath(u"downloads"_s);
        QVERIFY(QDir().mkdir(root));
        QVERIFY(makeFile(root + u"/theirs.txt"_s, "theirs"));
        const uid_t nobody = 65534;
        QVERIFY(::chown(QFile::encodeName(root).constData(), nobody, nobody) == 0);
        QVERIFY(::chmod(QFile::encodeName(root).constData(), 0777) == 0);

        const std::optional<TempFileError> error = writeError(TempFileStore(root), u"a.txt"_s);
        QVERIFY(error);
        QCOMPARE(error->code(), EPERM);
        QCOMPARE(rightsOf(root), mode_t(0777)); // not taken over either

        TempFileStore(root).removeAll();
        QCOMPARE(contentsOf(root + u"/theirs.txt"_s), QByteArray("theirs"));
    }

    void refusesARootThatIsAFile()
    {
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const QString root = sandbox.filePath(u"downloads"_s);
        QVERIFY(makeFile(root, "file"));
        QVERIFY(writeError(TempFileStore(root), u"a.txt"_s));
        TempFileStore(root).removeAll();
        QCOMPARE(contentsOf(root), QByteArray("file"));
    }

    void removeAllDeletesEverythingAndNoLinkTarget()
    {
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const QString outside = sandbox.filePath(u"outside"_s);
        QVERIFY(QDir().mkdir(outside));
        QVERIFY(makeFile(outside + u"/precious.txt"_s, "precious"));

        const QString root = sandbox.filePath(u"downloads"_s);
        const TempFileStore store(root);
        const QString written = store.write("bytes", u"a.txt"_s);
        const QString folder = QFileInfo(written).absolutePath();
        // Links planted inside: to a folder (at the top and deeper down) and to a file.
        QVERIFY(QFile::link(outside, root + u"/folder-link"_s));
        QVERIFY(QFile::link(outside, folder + u"/deeper-link"_s));
        QVERIFY(QFile::link(outside + u"/precious.txt"_s, folder + u"/file-link"_s));
        QVERIFY(QDir().mkpath(folder + u"/nested/more"_s));
        QVERIFY(makeFile(folder + u"/nested/more/.hidden"_s, "h"));

        store.removeAll();

        QVERIFY(!QFileInfo::exists(root));
        QCOMPARE(contentsOf(outside + u"/precious.txt"_s), QByteArray("precious"));
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"precious.txt"_s});
    }

    void removeAllOfAMissingRootIsSwallowed()
    {
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const QString root = sandbox.filePath(u"never/made"_s);
        const TempFileStore store(root);
        store.removeAll();
        QVERIFY(!QFileInfo::exists(sandbox.filePath(u"never"_s)));
        // The next write makes the root again.
        store.write("a", u"a.txt"_s);
        store.removeAll();
        QVERIFY(!QFileInfo::exists(root));
        QCOMPARE(contentsOf(store.write("b", u"b.txt"_s)), QByteArray("b"));
    }

    void defaultDirectoryIsPrivateToTheUser_data()
    {
        QTest::addColumn<bool>("runtimeUsable");
        QTest::addColumn<QString>("runtime"); // relative to the sandbox; "-" unset
        QTest::addColumn<QString>("expected");

        QTest::newRow("runtime folder") << true << u"run"_s << u"run/kovs-downloads"_s;
        QTest::newRow("no runtime folder") << false << u"-"_s << u"cache/kovs/downloads"_s;
        QTest::newRow("runtime folder missing") << false << u"run-missing"_s << u"cache/kovs/downloads"_s;
        QTest::newRow("runtime folder relative") << false << u"relative"_s << u"cache/kovs/downloads"_s;
    }
    void defaultDirectoryIsPrivateToTheUser()
    {
        QFETCH(bool, runtimeUsable);
        QFETCH(QString, runtime);
        QFETCH(QString, expected);
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        QVERIFY(QDir().mkdir(sandbox.filePath(u"run"_s)));

        Environment environment;
        environment.set("XDG_CACHE_HOME", QFile::encodeName(sandbox.filePath(u"cache"_s)));
        if (runtime == u"-")
            environment.unset("XDG_RUNTIME_DIR");
        else if (runtime == u"relative")
            environment.set("XDG_RUNTIME_DIR", "run");
        else
            environment.set("XDG_RUNTIME_DIR", QFile::encodeName(sandbox.filePath(runtime)));

        const QString directory = TempFileStore::defaultDirectory();
        QCOMPARE(directory, sandbox.filePath(expected));
        QCOMPARE(directory.startsWith(sandbox.filePath(u"run"_s)), runtimeUsable);
        QVERIFY(!QFileInfo::exists(directory)); // asking makes nothing
    }

    // A file written bit by bit gets its name only when committed; a draft dropped before leaves nothing.
    void draft_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("committed") << true;
        QTest::newRow("dropped") << false;
    }

    void draft()
    {
        QFETCH(bool, commit);
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const TempFileStore store(sandbox.filePath(u"downloads"_s));
        const Umask permissive(0);

        std::optional<QString> path;
        QString folder;
        {
            const std::unique_ptr<TempFileDraft> draft = store.begin(u"notes.md"_s);
            QVERIFY(draft->file().write("# one\n") == 6);
            QVERIFY(draft->file().write("two\n") == 4);
            const QDir root(store.directory());
            const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            QCOMPARE(folders.size(), 1);
            folder = root.filePath(folders.first());
            // Not under its name while it is being written.
            QVERIFY(!QFileInfo::exists(folder + u"/notes.md"_s));
            if (commit)
                path = draft->commit();
        }
        if (!commit) {
            QVERIFY(!QFileInfo::exists(folder));
            QVERIFY(QDir(store.directory()).isEmpty());
            return;
        }
        QCOMPARE(*path, folder + u"/notes.md"_s);
        QCOMPARE(contentsOf(*path), QByteArray("# one\ntwo\n"));
        QCOMPARE(rightsOf(*path), mode_t(0600));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"notes.md"_s});
    }

    void draftRefusesWhatWriteRefuses()
    {
        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        const TempFileStore store(sandbox.filePath(u"downloads"_s));
        QVERIFY_THROWS_EXCEPTION(TempFileError, store.begin(u"../escape"_s));
        QVERIFY(!QFileInfo::exists(store.directory()));
    }
};

} // namespace tst_tempfilestore

KOVS_TEST_GUILESS_MAIN(tst_tempfilestore::TestTempFileStore);
#include "tst_tempfilestore.moc"

// Opening a page through the desktop's opener: the first opener that exists runs with the address as its
// one argument, how it ended is told, nothing it prints reaches the app's own output, and it outlives the
// launcher.

#include "account/browserlauncher.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace tst_browserlauncher {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

// A sign-in page: its address carries the sign-in's state.
const QUrl page(u"https://accounts.example.com/authorize?state=st4te-s3cret&next=a%20b"_s);

// An opener in `folder` that writes its arguments to "<name>.args", then prints the address on both of its
// outputs, as an opener that finds no browser does, and ends with `code`. `before` runs first.
QString writeOpener(const QString &folder, const QString &name, int code, const QByteArray &before = {})
{
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + before +
               "printf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n"
               "echo \"opening $1\"\n"
               "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
               "exit " +
               QByteArray::number(code) + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process's own standard output and error go to `path` while this lives.
class CaughtOutput
{
public:
    explicit CaughtOutput(const QString &path)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_out = ::dup(STDOUT_FILENO);
        m_err = ::dup(STDERR_FILENO);
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDOUT_FILENO);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~CaughtOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_out, STDOUT_FILENO);
        ::dup2(m_err, STDERR_FILENO);
        ::close(m_out);
        ::close(m_err);
    }
    CaughtOutput(const CaughtOutput &) = delete;
    CaughtOutput &operator=(const CaughtOutput &) = delete;

private:
    int m_out = -1;
    int m_err = -1;
};

} // namespace

class TestBrowserLauncher : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the opener says, the caller learns only whether it opened the page; what it printed, the
    // address and its state among it, goes nowhere.
    void anOpenerEnds_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("opened");
        QTest::newRow("the page opened") << 0 << true;
        QTest::newRow("no browser found") << 3 << false;
        QTest::newRow("the browser failed") << 4 << false;
    }
    void anOpenerEnds()
    {
        QFETCH(int, code);
        QFETCH(bool, opened);
        QTemporaryDir folder;
        const QString opener = writeOpener(folder.path(), u"opener"_s, code);
        BrowserLauncher launcher({u"kovs-no-such-opener"_s, opener});

        std::optional<bool> ended;
        {
            const CaughtOutput caught(folder.filePath(u"output"_s));
            QVERIFY(launcher.open(page, [&ended](bool result) { ended = result; }));
            QVERIFY(!ended); // told later, never from inside the call
            QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 30000);
        }
        QCOMPARE(*ended, opened);
        // One argument: the address exactly.
        QCOMPARE(contents(opener + u".args"_s), "1\n" + page.toEncoded() + "\n");
        QVERIFY2(!contents(folder.filePath(u"output"_s)).contains("st4te-s3cret"),
                 contents(folder.filePath(u"output"_s)).constData());
    }

    void noOpenerExists()
    {
        BrowserLauncher launcher({u"kovs-no-such-opener"_s, u"/nonexistent/kovs-opener"_s});
        bool told = false;
        QVERIFY(!launcher.open(page, [&told](bool) { told = true; }));
        QCoreApplication::processEvents();
        QVERIFY(!told);
    }

    // The app may end while an opener still runs (one that runs the browser itself ends only with it): the
    // opener goes on.
    void anOpenerOutlivesTheLauncher()
    {
        QTemporaryDir folder;
        const QString opener = writeOpener(folder.path(), u"opener"_s, 0,
                                           "touch \"$0.started\"\n"
                                           // Bounded: a test that stops early leaves nothing running for long.
                                           "i=0; while [ ! -e \"$0.go\" ] && [ $i -lt 600 ]; do\n"
                                           "  sleep 0.05; i=$((i + 1))\n"
                                           "done\n"
                                           "[ -e \"$0.go\" ] && touch \"$0.done\"\n");
        auto launcher = std::make_unique<BrowserLauncher>(QStringList{opener});
        bool told = false;
        QVERIFY(launcher->open(page, [&told](bool) { told = true; }));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opener + u".started"_s), 30000);
        launcher.reset();
        QFile go(opener + u".go"_s);
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opener + u".done"_s), 30000);
        QVERIFY(!told);
        // Its last write, before the folder goes.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opener + u".args"_s), 30000);
    }
};

} // namespace tst_browserlauncher

KOVS_TEST_GUILESS_MAIN(tst_browserlauncher::TestBrowserLauncher);
#include "tst_browserlauncher.moc"

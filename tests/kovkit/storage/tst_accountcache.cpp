#include "fixtures.h"
#include "heldworkers.h"
#include "storage/accountcache.h"
#include "storage/cachestore.h"
#include "testmain.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_accountcache {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;

namespace {

// Counts the writes that reach the store underneath.
class CountingStore : public InMemoryCacheStore
{
public:
    int writes = 0;
    QList<Durability> durabilities;
    bool refuse = false; // every write fails, as on a full disk
    bool write(const QString &account, const QString &key, const QByteArray &data, Durability durability) override
    {
        ++writes;
        durabilities.append(durability);
        return !refuse && InMemoryCacheStore::write(account, key, data, durability);
    }
};

// A slow disk: while held, the transcript writes the handle's writer hands over wait before they are tried.
class HeldStore : public InMemoryCacheStore
{
public:
    HeldStore() { m_open.release(1 << 20); }
    void hold() { m_open.acquire(1 << 20); }
    void release() { m_open.release(1 << 20); }
    bool writeUnlessRemoved(const QString &account, const QString &key, const QByteArray &data,
                            quint64 removalsSeen) override
    {
        m_open.acquire();
        m_open.release();
        return InMemoryCacheStore::writeUnlessRemoved(account, key, data, removalsSeen);
    }
    // Lets the writer go on from a draft's write, which a handle makes on the GUI thread as it closes.
    bool write(const QString &account, const QString &key, const QByteArray &data, Durability durability) override
    {
        if (releaseOnDraft && key.startsWith(u"draft."_s))
            release();
        return InMemoryCacheStore::write(account, key, data, durability);
    }
    bool releaseOnDraft = false;

private:
    QSemaphore m_open;
};

Run finishedRun(int number)
{
    Run run;
    run.id = u"run_%1"_s.arg(number);
    run.conversationId = u"c1"_s;
    run.status = RunStatus::completed;
    run.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    return run;
}

Message message(int number)
{
    Message m = Coding::decodeBytes<Message>(fixtureBytes(u"records/message-minimal.json"_s));
    m.id = u"msg_%1"_s.arg(number);
    m.sequence = number;
    return m;
}

QList<Message> messages(int count)
{
    QList<Message> out;
    for (int i = 1; i <= count; ++i)
        out.append(message(i));
    return out;
}

QString hex(const QString &name)
{
    return QString::fromLatin1(name.toUtf8().toHex());
}

QFile::Permissions permissionsOf(const QString &path)
{
    return QFile::permissions(path) &
           (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
            QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

QStringList entriesUnder(const QString &path)
{
    QStringList out;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(path).relativeFilePath(it.next()));
    out.sort();
    return out;
}

// The removals a handle of account u1 meets: its account's, everything's, and another account's, which leaves it
// writing (`kept`).
void removalRows(const char *kept)
{
    QTest::addColumn<QString>("removal"); // "account", "everything", "another account"
    QTest::addColumn<bool>(kept);
    QTest::newRow("the account") << u"account"_s << false;
    QTest::newRow("everything") << u"everything"_s << false;
    QTest::newRow("another account") << u"another account"_s << true;
}

void remove(CacheStore &store, const QString &removal)
{
    if (removal == u"account"_s)
        store.removeAll(u"u1"_s);
    else if (removal == u"everything"_s)
        store.removeEverything();
    else
        store.removeAll(u"u2"_s);
}

} // namespace

class TestAccountCache : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString root() const { return m_dir->path() + u"/cache"_s; }

    std::shared_ptr<CacheStore> makeStore(const QString &kind)
    {
        if (kind == u"file")
            return std::make_shared<FileCacheStore>(root());
        return std::make_shared<InMemoryCacheStore>();
    }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // ---- the store contract, both stores

    void storeContract_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file") << u"file"_s;
        QTest::newRow("memory") << u"memory"_s;
    }
    void storeContract()
    {
        QFETCH(QString, kind);
        const auto store = makeStore(kind);
        QVERIFY(store->isEmpty());
        QCOMPARE(store->read(u"a"_s, u"k"_s), std::nullopt);

        store->write(u"a"_s, u"k"_s, "one");
        store->write(u"a"_s, u"k"_s, "two");
        store->write(u"A"_s, u"k"_s, "other account");
        store->write(u"a"_s, u"K"_s, "other key");
        store->write(u"a"_s, u"empty"_s, {});
        QCOMPARE(store->read(u"a"_s, u"k"_s), QByteArray("two"));
        QCOMPARE(store->read(u"A"_s, u"k"_s), QByteArray("other account"));
        QCOMPARE(store->read(u"a"_s, u"K"_s), QByteArray("other key"));
        QCOMPARE(store->read(u"a"_s, u"empty"_s), QByteArray());
        QVERIFY(!store->isEmpty());

        store->remove(u"a"_s, u"k"_s);
        store->remove(u"a"_s, u"never written"_s);
        QCOMPARE(store->read(u"a"_s, u"k"_s), std::nullopt);

        CacheMeta::setLastAccountId(u"a"_s, *store);
        store->removeAll(u"a"_s);
        QCOMPARE(store->read(u"a"_s, u"K"_s), std::nullopt);
        QCOMPARE(store->read(u"A"_s, u"k"_s), QByteArray("other account"));
        QCOMPARE(CacheMeta::lastAccountId(*store), u"a"_s);

        store->removeEverything();
        QVERIFY(store->isEmpty());
        QCOMPARE(CacheMeta::lastAccountId(*store), std::nullopt);
        store->write(u"a"_s, u"k"_s, "again");
        QCOMPARE(store->read(u"a"_s, u"k"_s), QByteArray("again"));
    }

    // A removed key leaves its account folder behind on disk, which counts; in memory it does not.
    void emptinessAfterRemovingTheOnlyKey_data() { storeContract_data(); }
    void emptinessAfterRemovingTheOnlyKey()
    {
        QFETCH(QString, kind);
        const auto store = makeStore(kind);
        store->write(u"a"_s, u"k"_s, "x");
        store->remove(u"a"_s, u"k"_s);
        QCOMPARE(store->isEmpty(), kind == u"memory");
    }

    // ---- the file store on disk

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("meta") << u"_meta"_s << u"5f6d657461"_s;
        QTest::newRow("key") << u"lastAccount"_s << u"6c6173744163636f756e74"_s;
        QTest::newRow("slash") << u"a/b"_s << u"612f62"_s;
        QTest::newRow("dot-dot") << u".."_s << u"2e2e"_s;
        QTest::newRow("non-ascii") << u"é"_s << u"c3a9"_s;
        // 248 hexadecimal digits: with a temporary file's ".XXXXXX" the name still fits 255 bytes.
        const QString longest = QString(124, u'x');
        QTest::newRow("longest plain") << longest << hex(longest);
        const QString onePast = QString(125, u'x');
        QTest::newRow("one past the longest plain")
            << onePast
            << u"h-"_s +
                   QString::fromLatin1(QCryptographicHash::hash(onePast.toUtf8(), QCryptographicHash::Sha256).toHex());
        QTest::newRow("empty names nothing") << QString() << QString();
        const QString tooLong = u"messages."_s + QString(200, u'c');
        QTest::newRow("too long")
            << tooLong
            << u"h-"_s +
                   QString::fromLatin1(QCryptographicHash::hash(tooLong.toUtf8(), QCryptographicHash::Sha256).toHex());
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(FileCacheStore::fileName(name), expected);
        QVERIFY(FileCacheStore::fileName(name).toUtf8().size() + 7 <= 255);
    }

    // A draft is written through a temporary file beside its target: every conversation id, whatever its
    // length, leaves a draft that a new handle reads back, and no temporary file behind.
    void draftsOfLongConversationIdsAreSaved_data()
    {
        QTest::addColumn<QString>("conversationId");
        for (const int bytes : {117, 118, 119, 120, 121, 122, 200})
            QTest::newRow(qPrintable(u"%1 bytes"_s.arg(bytes))) << QString(bytes, u'c');
        QTest::newRow("120 bytes of two-byte letters") << QString(60, u'\u00E9');
    }
    void draftsOfLongConversationIdsAreSaved()
    {
        QFETCH(QString, conversationId);
        const auto store = std::make_shared<FileCacheStore>(root());
        {
            AccountCache cache(u"usr_1"_s, store);
            cache.setDraft(u"half a thought"_s, conversationId);
            cache.flushDrafts();
        }
        QCOMPARE(AccountCache(u"usr_1"_s, store).draft(conversationId), u"half a thought"_s);
        const QStringList entries = entriesUnder(root());
        QCOMPARE(entries.size(), 2); // the account's folder and the draft
        for (const QString &entry : entries)
            QVERIFY2(QFileInfo(entry).fileName().toUtf8().size() <= 255, qPrintable(entry));
        QVERIFY(store->write(u"usr_1"_s, u"draft."_s + conversationId, "x", CacheStore::Durability::unsynced));
        QVERIFY(store->write(u"usr_1"_s, u"draft."_s + conversationId, "y", CacheStore::Durability::synced));
    }

    // A draft the store refuses stays readable in this run and is said on the terminal; the next change
    // tries again.
    void aRefusedDraftIsKeptForTheRun()
    {
        const auto store = std::make_shared<CountingStore>();
        store->refuse = true;
        AccountCache cache(u"usr_1"_s, store);
        cache.setDraft(u"half a thought"_s, u"c1"_s);
        QTest::ignoreMessage(QtWarningMsg, "A draft could not be saved in the cache; it is kept for this run only.");
        cache.flushDrafts();
        QCOMPARE(store->writes, 1);
        QCOMPARE(store->read(u"usr_1"_s, u"draft.c1"_s), std::nullopt);
        QCOMPARE(cache.draft(u"c1"_s), u"half a thought"_s);

        store->refuse = false;
        cache.setDraft(u"a whole thought"_s, u"c1"_s);
        cache.flushDrafts();
        QCOMPARE(store->read(u"usr_1"_s, u"draft.c1"_s), QByteArray("a whole thought"));
        cache.setDraft(QString(), u"c1"_s);
        cache.flushDrafts();
        QCOMPARE(cache.draft(u"c1"_s), QString());
    }

    // The empty name would be the cache's root: an empty account id would read, fill or wipe every
    // account's values. It names nothing, in both stores.
    void emptyNamesNameNothing_data() { storeContract_data(); }
    void emptyNamesNameNothing()
    {
        QFETCH(QString, kind);
        const auto store = makeStore(kind);
        QVERIFY(store->write(u"usr_1"_s, u"kovs"_s, "kept"));
        QVERIFY(!store->write(QString(), u"kovs"_s, "stray"));
        QVERIFY(!store->write(u"usr_1"_s, QString(), "stray"));
        QCOMPARE(store->read(QString(), u"kovs"_s), std::nullopt);
        QCOMPARE(store->read(u"usr_1"_s, QString()), std::nullopt);
        store->remove(QString(), u"kovs"_s);
        store->removeAll(QString());
        QCOMPARE(store->read(u"usr_1"_s, u"kovs"_s), QByteArray("kept"));
        QCOMPARE(store->removals(u"usr_1"_s), quint64(0));
        if (kind == u"file")
            QCOMPARE(entriesUnder(root()), (QStringList{hex(u"usr_1"_s), hex(u"usr_1"_s) + u'/' + hex(u"kovs"_s)}));

        // An account handle with no id saves and removes nothing.
        AccountCache nobody(QString(), store);
        nobody.saveKovs({});
        nobody.removeConversation(u"c1"_s);
        QCOMPARE(store->read(u"usr_1"_s, u"kovs"_s), QByteArray("kept"));
    }

    // Where the cache goes: the data folder, else the home folder, else a runtime folder that is the
    // user's alone; never a folder others share, such as the temporary folder.
    void defaultDirectory_data()
    {
        QTest::addColumn<QString>("dataHome"); // "-": unset
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("runtime");  // "private", "shared", "missing", or a value
        QTest::addColumn<QString>("expected"); // relative to the sandbox; "-": none

        QTest::newRow("data folder") << u"/data"_s << u"/home/ada"_s << u"private"_s << u"/data/kovs/cache"_s;
        QTest::newRow("home folder") << u"-"_s << u"/home/ada"_s << u"private"_s
                                     << u"/home/ada/.local/share/kovs/cache"_s;
        QTest::newRow("relative data folder")
            << u"data"_s << u"/home/ada/"_s << u"-"_s << u"/home/ada/.local/share/kovs/cache"_s;
        QTest::newRow("no home, private runtime folder") << u"-"_s << u"-"_s << u"private"_s << u"run/kovs/cache"_s;
        QTest::newRow("empty home, private runtime folder") << u""_s << u""_s << u"private"_s << u"run/kovs/cache"_s;
        QTest::newRow("relative home, private runtime folder")
            << u"-"_s << u"ada"_s << u"private"_s << u"run/kovs/cache"_s;
        QTest::newRow("no home, runtime folder open to others") << u"-"_s << u"-"_s << u"shared"_s << u"-"_s;
        QTest::newRow("no home, runtime folder missing") << u"-"_s << u"-"_s << u"missing"_s << u"-"_s;
        QTest::newRow("no home, runtime folder relative") << u"-"_s << u"-"_s << u"run"_s << u"-"_s;
        QTest::newRow("no home, no runtime folder") << u"-"_s << u"-"_s << u"-"_s << u"-"_s;
    }
    void defaultDirectory()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, home);
        QFETCH(QString, runtime);
        QFETCH(QString, expected);

        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        QVERIFY(QDir().mkdir(sandbox.filePath(u"run"_s)));
        QVERIFY(
            QFile::setPermissions(sandbox.filePath(u"run"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkdir(sandbox.filePath(u"shared"_s)));
        QVERIFY(QFile::setPermissions(sandbox.filePath(u"shared"_s), QFile::ReadOwner | QFile::WriteOwner |
                                                                         QFile::ExeOwner | QFile::ReadOther |
                                                                         QFile::WriteOther | QFile::ExeOther));

        QHash<QString, QString> environment;
        if (dataHome != u"-")
            environment.insert(u"XDG_DATA_HOME"_s, dataHome);
        if (home != u"-")
            environment.insert(u"HOME"_s, home);
        if (runtime == u"private")
            environment.insert(u"XDG_RUNTIME_DIR"_s, sandbox.filePath(u"run"_s));
        else if (runtime == u"shared" || runtime == u"missing")
            environment.insert(u"XDG_RUNTIME_DIR"_s, sandbox.filePath(runtime));
        else if (runtime != u"-")
            environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);

        const std::optional<QString> directory = FileCacheStore::defaultDirectory(environment);
        if (expected == u"-") {
            QCOMPARE(directory, std::nullopt);
            return;
        }
        QVERIFY(directory);
        QCOMPARE(*directory, expected.startsWith(u'/') ? expected : sandbox.filePath(expected));
        QVERIFY(!directory->startsWith(QDir::tempPath() + u"/kovs"_s));
        QVERIFY(!QFileInfo::exists(*directory)); // asking makes nothing
    }

    // Long conversation ids are cached too, each under a name of its own.
    void longKeysAreStored()
    {
        FileCacheStore store(root());
        const QString a = u"messages."_s + QString(300, u'a');
        const QString b = u"messages."_s + QString(300, u'b');
        store.write(u"u1"_s, a, "A");
        store.write(u"u1"_s, b, "B");
        QCOMPARE(store.read(u"u1"_s, a), QByteArray("A"));
        QCOMPARE(store.read(u"u1"_s, b), QByteArray("B"));
    }

    void layoutAndPermissions_data()
    {
        QTest::addColumn<bool>("synced");
        QTest::newRow("synced") << true;
        QTest::newRow("unsynced") << false;
    }
    void layoutAndPermissions()
    {
        QFETCH(bool, synced);
        FileCacheStore store(root());
        QVERIFY(!QDir(root()).exists()); // nothing is made before the first write
        const auto durability = synced ? CacheStore::Durability::synced : CacheStore::Durability::unsynced;
        store.write(u"usr/1"_s, u"draft.c"_s, "text", durability);
        store.write(u"usr/1"_s, u"draft.c"_s, "new text", durability);

        // One folder, one file, no temporary file left behind.
        QCOMPARE(entriesUnder(root()), (QStringList{hex(u"usr/1"_s), hex(u"usr/1"_s) + u'/' + hex(u"draft.c"_s)}));
        const QString folder = root() + u'/' + hex(u"usr/1"_s);
        const QString file = folder + u'/' + hex(u"draft.c"_s);
        QCOMPARE(permissionsOf(root()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(permissionsOf(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(permissionsOf(file), QFile::ReadOwner | QFile::WriteOwner);
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll(), QByteArray("new text")); // exactly the bytes, no header
    }

    void survivesANewStoreOverTheSameFolder()
    {
        {
            AccountCache cache(u"u1"_s, std::make_shared<FileCacheStore>(root()));
            cache.saveKovs({});
            cache.setPendingOperation(PendingOperation{u"op"_s, u"hello"_s, {}, {}, {}}, u"c1"_s);
            cache.setDraft(u"half a thought"_s, u"c1"_s);
        } // the last handle going away writes the coalesced draft
        AccountCache again(u"u1"_s, std::make_shared<FileCacheStore>(root()));
        QCOMPARE(again.pendingOperation(u"c1"_s)->content, u"hello"_s);
        QCOMPARE(again.draft(u"c1"_s), u"half a thought"_s);
    }

    void removeAllOfOneAccountLeavesTheOthers()
    {
        const auto store = std::make_shared<FileCacheStore>(root());
        AccountCache one(u"u1"_s, store), two(u"u2"_s, store);
        one.saveFiles({});
        two.saveFiles({});
        CacheMeta::setLastAccountId(u"u2"_s, *store);
        store->removeAll(u"u1"_s);
        QCOMPARE(entriesUnder(root()).filter(u"/"_s).size(), 2); // u2's file and the meta file
        QVERIFY(!QDir(root() + u'/' + hex(u"u1"_s)).exists());
        QCOMPARE(CacheMeta::lastAccountId(*store), u"u2"_s);
    }

    // ---- the account cache

    void messagesKeepTheLastFifty_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("fifty") << 50 << 1;
        QTest::newRow("fifty-one") << 51 << 2;
        QTest::newRow("two hundred") << 200 << 151;
    }
    void messagesKeepTheLastFifty()
    {
        QFETCH(int, count);
        QFETCH(int, first);
        AccountCache cache(u"u1"_s, std::make_shared<InMemoryCacheStore>());
        cache.saveMessages(messages(count), u"c1"_s);
        const QList<Message> stored = cache.messages(u"c1"_s);
        QCOMPARE(stored.size(), std::min(count, 50));
        if (count > 0) {
            QCOMPARE(stored.first().id, u"msg_%1"_s.arg(first));
            QCOMPARE(stored.last().id, u"msg_%1"_s.arg(count));
        }
    }

    // The ids that survive are the most recently marked, whatever their text: an older id that sorts last
    // must not push out a new one (it would come back as unread).
    void readActivityKeepsTheMostRecentlyMarked()
    {
        AccountCache cache(u"u1"_s, std::make_shared<InMemoryCacheStore>());
        QStringList marked{u"zzz-oldest"_s};
        for (int i = 0; i < 500; ++i)
            marked.append(u"act_%1"_s.arg(i, 4, 10, QChar(u'0')));
        cache.saveReadActivityIds(marked);
        const QStringList keptInOrder = cache.readActivityIds();
        const QSet<QString> kept(keptInOrder.cbegin(), keptInOrder.cend());
        QCOMPARE(kept.size(), 500);
        QVERIFY(!kept.contains(u"zzz-oldest"_s));
        QVERIFY(kept.contains(u"act_0000"_s));
        QCOMPARE(keptInOrder.first(), u"act_0000"_s); // read back in marking order, for the next run to go on
        QCOMPARE(keptInOrder.last(), u"act_0499"_s);

        // Marking an old id again makes it recent.
        marked.append(u"act_0000"_s);
        marked.append(u"new"_s);
        cache.saveReadActivityIds(marked);
        const QStringList afterInOrder = cache.readActivityIds();
        const QSet<QString> after(afterInOrder.cbegin(), afterInOrder.cend());
        QCOMPARE(after.size(), 500);
        QVERIFY(after.contains(u"act_0000"_s));
        QVERIFY(after.contains(u"new"_s));
        QVERIFY(!after.contains(u"act_0001"_s));
        QCOMPARE(afterInOrder.mid(afterInOrder.size() - 2), (QStringList{u"act_0000"_s, u"new"_s}));

        cache.saveReadActivityIds({});
        QVERIFY(cache.readActivityIds().isEmpty());
    }

    void unreadableValuesReadAsEmptyAndStay()
    {
        const auto store = std::make_shared<InMemoryCacheStore>();
        AccountCache cache(u"u1"_s, store);
        for (const QString &key :
             {u"kovs"_s, u"files"_s, u"files.usage"_s, u"pending.c1"_s, u"messages.c1"_s, u"activity.read"_s})
            store->write(u"u1"_s, key, "{not json");
        QVERIFY(cache.kovs().isEmpty());
        QVERIFY(cache.files().isEmpty());
        QCOMPARE(cache.storageUsage(), std::nullopt);
        QCOMPARE(cache.pendingOperation(u"c1"_s), std::nullopt);
        QVERIFY(cache.messages(u"c1"_s).isEmpty());
        QVERIFY(cache.readActivityIds().isEmpty());
        QCOMPARE(store->read(u"u1"_s, u"kovs"_s), QByteArray("{not json")); // left for the next save
        cache.saveKovs({});
        QCOMPARE(store->read(u"u1"_s, u"kovs"_s), QByteArray("[]"));
    }

    // A transcript of `decodedAsideBytes` or more is decoded by a worker, the same messages as read at once; a
    // smaller one, one still on its way to the store, an absent one or an unreadable one is there on return.
    void longTranscriptsAreDecodedAside_data()
    {
        QTest::addColumn<QString>("stored"); // "small", "long", "long on its way", "none", "long unreadable"
        QTest::addColumn<bool>("aside");
        QTest::addColumn<int>("count");
        QTest::newRow("small") << u"small"_s << false << 3;
        QTest::newRow("long") << u"long"_s << true << 3;
        QTest::newRow("long, still on its way") << u"long on its way"_s << false << 3;
        QTest::newRow("none") << u"none"_s << false << 0;
        QTest::newRow("long and unreadable") << u"long unreadable"_s << true << 0;
    }
    void longTranscriptsAreDecodedAside()
    {
        QFETCH(QString, stored);
        QFETCH(bool, aside);
        QFETCH(int, count);
        const auto store = std::make_shared<HeldStore>();
        AccountCache cache(u"u1"_s, store);
        QList<Message> written = tst_accountcache::messages(3);
        if (stored.startsWith(u"long"_s))
            written.last().content = QString(AccountCache::decodedAsideBytes, u'x');
        auto released = qScopeGuard([&store] { store->release(); });
        if (stored == u"long unreadable"_s) {
            store->write(u"u1"_s, u"messages.c1"_s, "[" + QByteArray(AccountCache::decodedAsideBytes, ' ') + "{",
                         CacheStore::Durability::synced);
        } else if (stored != u"none"_s) {
            if (stored == u"long on its way"_s)
                store->hold();
            cache.saveMessages(written, u"c1"_s);
            if (stored != u"long on its way"_s)
                cache.waitForWrites();
        }
        kov::test::HeldWorkers held;
        QFuture<QList<Message>> read = cache.messagesAside(u"c1"_s);
        QCOMPARE(!read.isFinished(), aside);
        held.release();
        read.waitForFinished();
        QCOMPARE(read.result(), written.first(count));
    }

    void pendingOperationBytesAndRemoval()
    {
        const auto store = std::make_shared<InMemoryCacheStore>();
        AccountCache cache(u"u1"_s, store);
        cache.setPendingOperation(PendingOperation{u"op_1"_s, u"hi"_s, {}, {}, {}}, u"c1"_s);
        QCOMPARE(store->read(u"u1"_s, u"pending.c1"_s), QByteArray(R"({"content":"hi","operationId":"op_1"})"));

        const PendingOperation full{u"op_2"_s, u"again"_s, u"run_1"_s, QList<QString>{u"file_1"_s},
                                    SkillInvocation{u"sk_1"_s, 3, {{u"topic"_s, u"x"_s}}}};
        cache.setPendingOperation(full, u"c1"_s);
        QCOMPARE(cache.pendingOperation(u"c1"_s), full);

        cache.setPendingOperation(std::nullopt, u"c1"_s);
        QCOMPARE(store->read(u"u1"_s, u"pending.c1"_s), std::nullopt);
        QCOMPARE(cache.pendingOperation(u"c1"_s), std::nullopt);
    }

    void drafts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QByteArray>>("stored");
        QTest::newRow("text") << u"héllo"_s << std::optional<QByteArray>("h\xc3\xa9llo");
        QTest::newRow("one blank") << u" "_s << std::optional<QByteArray>(" ");
        QTest::newRow("empty removes") << QString() << std::optional<QByteArray>();
    }
    void drafts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QByteArray>, stored);
        const auto store = std::make_shared<InMemoryCacheStore>();
        AccountCache cache(u"u1"_s, store);
        store->write(u"u1"_s, u"draft.c1"_s, "earlier");
        cache.setDraft(text, u"c1"_s);
        QCOMPARE(cache.draft(u"c1"_s), text); // at once, before the write
        QCoreApplication::processEvents();
        QCOMPARE(store->read(u"u1"_s, u"draft.c1"_s), stored);
        QCOMPARE(cache.draft(u"c1"_s), text);
    }

    void draftOfInvalidUtf8ReadsWithReplacementCharacters()
    {
        const auto store = std::make_shared<InMemoryCacheStore>();
        store->write(u"u1"_s, u"draft.c1"_s,
                     "a\xff"
                     "b");
        AccountCache cache(u"u1"_s, store);
        QCOMPARE(cache.draft(u"c1"_s), u"a\uFFFDb"_s);
        QCOMPARE(cache.draft(u"never"_s), QString());
    }

    // Typing writes at most once per conversation and turn, and never waits for the disk.
    void draftWritesAreCoalesced()
    {
        const auto store = std::make_shared<CountingStore>();
        AccountCache cache(u"u1"_s, store);
        for (const QString &text : {u"h"_s, u"he"_s, u"hel"_s, u"hell"_s, u"hello"_s})
            cache.setDraft(text, u"c1"_s);
        cache.setDraft(u"other"_s, u"c2"_s);
        QCOMPARE(store->writes, 0);
        QCoreApplication::processEvents();
        QCOMPARE(store->writes, 2);
        QCOMPARE(store->read(u"u1"_s, u"draft.c1"_s), QByteArray("hello"));
        QCOMPARE(store->durabilities,
                 (QList<CacheStore::Durability>{CacheStore::Durability::unsynced, CacheStore::Durability::unsynced}));
        QCoreApplication::processEvents();
        QCOMPARE(store->writes, 2);
    }

    // A draft that must be settled now is on the store when the call returns, and takes the place of the
    // coalesced write still due for that conversation (not of another's).
    void aDraftSetNowIsWrittenAtOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a text") << u"and more"_s;
        QTest::newRow("empty: removed") << QString();
    }
    void aDraftSetNowIsWrittenAtOnce()
    {
        QFETCH(QString, text);
        const auto store = std::make_shared<CountingStore>();
        store->write(u"u1"_s, u"draft.c1"_s, QByteArray("sent text"), CacheStore::Durability::synced);
        AccountCache cache(u"u1"_s, store);
        cache.setDraft(u"typed"_s, u"c1"_s);
        cache.setDraft(u"other"_s, u"c2"_s);
        cache.setDraftNow(text, u"c1"_s);
        QCOMPARE(store->read(u"u1"_s, u"draft.c1"_s).has_value(), !text.isEmpty());
        QCOMPARE(cache.draft(u"c1"_s), text);
        QCoreApplication::processEvents();
        QCOMPARE(cache.draft(u"c1"_s), text);
        QCOMPARE(store->read(u"u1"_s, u"draft.c2"_s), QByteArray("other"));
    }

    // After close no copy of the handle writes: a late task of a signed-out account brings nothing back.
    void closedHandleWritesNothing()
    {
        const auto store = std::make_shared<CountingStore>();
        AccountCache cache(u"u1"_s, store);
        const AccountCache copy = cache;
        cache.setDraft(u"typed before sign-out"_s, u"c1"_s);
        cache.close();
        QCOMPARE(store->read(u"u1"_s, u"draft.c1"_s), QByteArray("typed before sign-out"));
        store->removeAll(u"u1"_s);
        const int writes = store->writes;

        QVERIFY(copy.isClosed());
        copy.saveKovs({});
        copy.saveMessages(messages(1), u"c1"_s);
        copy.setPendingOperation(PendingOperation{u"op"_s, u"x"_s, {}, {}, {}}, u"c1"_s);
        copy.setDraft(u"late"_s, u"c1"_s);
        copy.saveReadActivityIds({u"a"_s});
        QCoreApplication::processEvents();
        QCOMPARE(store->writes, writes);
        QVERIFY(store->isEmpty());
    }

    // A handle made before the account's values were removed writes nothing after the removal, even unclosed
    // and with a draft waiting: sign-out wipes the cache before the account's session learns of it. A handle
    // made afterwards writes again, and a removal of another account changes nothing.
    void aRemovalEndsTheHandlesMadeBeforeIt_data() { removalRows("writes"); }
    void aRemovalEndsTheHandlesMadeBeforeIt()
    {
        QFETCH(QString, removal);
        QFETCH(bool, writes);
        const auto store = std::make_shared<InMemoryCacheStore>();
        const AccountCache before(u"u1"_s, store);
        before.setDraft(u"typed before sign-out"_s, u"c1"_s);
        remove(*store, removal);
        before.close(); // flushes what waits
        before.saveKovs({});
        QCoreApplication::processEvents();
        QCOMPARE(store->accountsWithData().contains(u"u1"_s), writes);

        const AccountCache after(u"u1"_s, store);
        after.saveKovs({});
        QCOMPARE(store->accountsWithData(), QStringList{u"u1"_s});
    }

    void removeConversationRemovesItsKeysOnly()
    {
        const auto store = std::make_shared<InMemoryCacheStore>();
        AccountCache cache(u"u1"_s, store);
        for (const QString &c : {u"c1"_s, u"c2"_s}) {
            cache.saveMessages(messages(2), c);
            cache.setPendingOperation(PendingOperation{u"op"_s, u"x"_s, {}, {}, {}}, c);
            cache.setDraft(u"draft"_s, c);
        }
        cache.removeConversation(u"c1"_s); // before the drafts were written: the coalesced one goes too
        QCoreApplication::processEvents();
        QVERIFY(cache.messages(u"c1"_s).isEmpty());
        QCOMPARE(cache.pendingOperation(u"c1"_s), std::nullopt);
        QCOMPARE(cache.draft(u"c1"_s), QString());
        QCOMPARE(store->read(u"u1"_s, u"draft.c1"_s), std::nullopt);
        QCOMPARE(cache.messages(u"c2"_s).size(), 2);
        QCOMPARE(cache.draft(u"c2"_s), u"draft"_s);
    }

    // A transcript is written by a thread of the handle's own: until it is, the handle reads back what was
    // saved last, and the store ends with the last of the saves and removals, in the order they were made.
    void transcriptsReadBackBeforeTheyAreWritten_data()
    {
        QTest::addColumn<QStringList>("steps"); // "messages <count>", "runs <count>", "remove"
        QTest::addColumn<int>("messages");      // read back and stored at the end, after a message and a run
        QTest::addColumn<int>("runs");
        QTest::newRow("messages") << QStringList{u"messages 2"_s} << 2 << 1;
        QTest::newRow("messages twice") << QStringList{u"messages 2"_s, u"messages 3"_s} << 3 << 1;
        QTest::newRow("runs") << QStringList{u"runs 2"_s} << 1 << 2;
        QTest::newRow("saved, then removed") << QStringList{u"messages 2"_s, u"runs 1"_s, u"remove"_s} << 0 << 0;
        QTest::newRow("removed, then saved") << QStringList{u"remove"_s, u"messages 4"_s, u"runs 1"_s} << 4 << 1;
    }
    void transcriptsReadBackBeforeTheyAreWritten()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, messages);
        QFETCH(int, runs);
        const auto store = std::make_shared<HeldStore>();
        AccountCache cache(u"u1"_s, store);
        cache.saveMessages(tst_accountcache::messages(1), u"c1"_s);
        cache.saveRuns({finishedRun(9)}, u"c1"_s);
        cache.waitForWrites();

        store->hold();
        auto released = qScopeGuard([&store] { store->release(); }); // a failed check must not leave the writer held
        for (const QString &step : steps) {
            const int count = step.section(u' ', 1).toInt();
            if (step.startsWith(u"messages"_s)) {
                cache.saveMessages(tst_accountcache::messages(count), u"c1"_s);
            } else if (step.startsWith(u"runs"_s)) {
                QList<Run> saved;
                for (int i = 1; i <= count; ++i)
                    saved.append(finishedRun(i));
                cache.saveRuns(saved, u"c1"_s);
            } else {
                cache.removeConversation(u"c1"_s);
            }
        }
        const auto check = [&](const AccountCache &reader) {
            QCOMPARE(reader.messages(u"c1"_s).size(), messages);
            QCOMPARE(reader.runs(u"c1"_s).size(), runs);
            if (messages > 0)
                QCOMPARE(reader.messages(u"c1"_s).last().id, u"msg_%1"_s.arg(messages));
        };
        check(cache);
        // Still the first transcript on disk (a removal is not held): what read back was the handle's.
        if (!steps.contains(u"remove"_s)) {
            const std::optional<QByteArray> stored = store->read(u"u1"_s, u"messages.c1"_s);
            QVERIFY(stored.has_value());
            QCOMPARE(Coding::decodeBytes<QList<Message>>(*stored).size(), 1);
        }

        released.dismiss();
        store->release();
        cache.waitForWrites();
        check(cache);
        check(AccountCache(u"u1"_s, store)); // what the store holds
    }

    // A sign-out removes the account's values while a transcript still waits for the disk: it is not written
    // after all. A removal of another account leaves it to be written.
    void aRemovalWhileATranscriptWaitsLeavesNothing_data() { removalRows("written"); }
    void aRemovalWhileATranscriptWaitsLeavesNothing()
    {
        QFETCH(QString, removal);
        QFETCH(bool, written);
        const auto store = std::make_shared<HeldStore>();
        const AccountCache cache(u"u1"_s, store);
        store->hold();
        cache.saveMessages(messages(3), u"c1"_s);
        cache.saveRuns({finishedRun(1)}, u"c1"_s);
        remove(*store, removal);
        store->release();
        cache.close();
        QCOMPARE(store->accountsWithData().contains(u"u1"_s), written);
        QCOMPARE(store->read(u"u1"_s, u"messages.c1"_s).has_value(), written);
        QCOMPARE(store->read(u"u1"_s, u"runs.c1"_s).has_value(), written);
    }

    // Closing (sign-out, quit) waits for what was accepted before it: the transcript is in the store when
    // close() returns, and nothing saved later is.
    void closeWritesWhatWasAccepted()
    {
        const auto store = std::make_shared<HeldStore>();
        const AccountCache cache(u"u1"_s, store);
        store->hold();
        store->releaseOnDraft = true; // the writer goes on once close() has begun
        cache.saveMessages(messages(60), u"c1"_s);
        cache.saveRuns({finishedRun(1)}, u"c1"_s);
        cache.setDraft(u"typed"_s, u"c1"_s);
        cache.close();
        const std::optional<QByteArray> stored = store->read(u"u1"_s, u"messages.c1"_s);
        QVERIFY(stored.has_value());
        QCOMPARE(Coding::decodeBytes<QList<Message>>(*stored).size(), 50);
        QVERIFY(store->read(u"u1"_s, u"runs.c1"_s).has_value());

        cache.saveMessages(messages(1), u"c2"_s);
        cache.waitForWrites();
        QCOMPARE(store->read(u"u1"_s, u"messages.c2"_s), std::nullopt);
    }

    // The last copy of a handle going (the app quitting) writes what was accepted too.
    void theLastCopyGoingWritesWhatWasAccepted()
    {
        const auto store = std::make_shared<FileCacheStore>(root());
        {
            const AccountCache cache(u"u1"_s, store);
            cache.saveMessages(messages(5), u"c1"_s);
        }
        QCOMPARE(AccountCache(u"u1"_s, std::make_shared<FileCacheStore>(root())).messages(u"c1"_s).size(), 5);
    }

    void handlesOfOneAccountShareAndAccountsAreApart()
    {
        const auto store = std::make_shared<InMemoryCacheStore>();
        AccountCache a1(u"u1"_s, store), a2(u"u1"_s, store), b(u"u2"_s, store);
        a1.saveStorageUsage(StorageUsage{10, 100});
        QCOMPARE(a2.storageUsage(), (StorageUsage{10, 100}));
        QCOMPARE(b.storageUsage(), std::nullopt);
    }
};

} // namespace tst_accountcache

KOVS_TEST_GUILESS_MAIN(tst_accountcache::TestAccountCache);
#include "tst_accountcache.moc"

#include "asynctest.h"
#include "fakefilesapi.h"
#include "files/filesmodel.h"
#include "files/filetypes.h"
#include "storage/accountcache.h"
#include "storage/cachestore.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_filesmodel {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

File file(const QString &id, FileStatus status = FileStatus::ready, const QString &name = {})
{
    File f;
    f.id = id;
    f.workspaceId = u"wsp_1"_s;
    f.originalName = name.isEmpty() ? id + u".txt"_s : name;
    f.mediaType = u"text/plain"_s;
    f.byteSize = 10;
    f.sha256 = QString(64, u'a');
    f.status = status;
    f.createdAt = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    return f;
}

// "id" for a listed file, "id:name" where the name is not the one file() gives.
QStringList shown(const QList<File> &files)
{
    QStringList out;
    for (const File &f : files)
        out.append(f.originalName == f.id + u".txt"_s ? f.id : f.id + u':' + f.originalName);
    return out;
}

// A model over one account's cache, started from `cached` as a previous run left it.
struct Fixture
{
    explicit Fixture(const QList<File> &cached)
    {
        cache.saveFiles(cached);
        model = std::make_unique<FilesModel>(AccountContext::over(cache), FilesModel::Services{api});
    }

    std::shared_ptr<InMemoryCacheStore> store = std::make_shared<InMemoryCacheStore>();
    AccountCache cache{u"acc_1"_s, store};
    std::shared_ptr<test::FakeFilesAPI> api = std::make_shared<test::FakeFilesAPI>();
    std::unique_ptr<FilesModel> model;
};

} // namespace

class TestFilesModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apply_data();
    void apply();
    void applyNotifiesOnlyOnChange();
    void withoutCache();
    void startsWithCachedUsage();
    void loadReplacesTheList();
    void loadOffline_data();
    void loadOffline();
    void loadUnauthorizedShowsNothing();
    void loadMoreAppendsNewFilesOnly();
    void loadMoreOnlyWithACursorAndOnceAtATime();
    void loadMoreFailureKeepsTheCursor();
    void remove_data();
    void remove();
    void usageText();
};

void TestFilesModel::apply_data()
{
    QTest::addColumn<QList<File>>("cached");
    QTest::addColumn<File>("incoming");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("inCache");
    QTest::addColumn<bool>("arrived"); // fileArrived() tells of a file the list did not hold

    const QList<File> ab{file(u"a"_s), file(u"b"_s)};
    QTest::newRow("a new file goes first")
        << ab << file(u"c"_s) << QStringList{u"c"_s, u"a"_s, u"b"_s} << QStringList{u"c"_s, u"a"_s, u"b"_s} << true;
    QTest::newRow("a known file is replaced where it stands")
        << QList<File>{file(u"a"_s), file(u"b"_s), file(u"c"_s)}
        << file(u"b"_s, FileStatus::processing, u"renamed.txt"_s) << QStringList{u"a"_s, u"b:renamed.txt"_s, u"c"_s}
        << QStringList{u"a"_s, u"b:renamed.txt"_s, u"c"_s} << false;
    QTest::newRow("of two copies of one id the first is replaced")
        << QList<File>{file(u"a"_s), file(u"b"_s), file(u"a"_s)} << file(u"a"_s, FileStatus::ready, u"new.txt"_s)
        << QStringList{u"a:new.txt"_s, u"b"_s, u"a"_s} << QStringList{u"a:new.txt"_s, u"b"_s, u"a"_s} << false;
    // Written at once: a restart before any other change must not bring the file back.
    QTest::newRow("a deleted file leaves the list and the cache")
        << ab << file(u"b"_s, FileStatus::deleted) << QStringList{u"a"_s} << QStringList{u"a"_s} << false;
    QTest::newRow("a deleted file never listed changes nothing")
        << ab << file(u"z"_s, FileStatus::deleted) << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s}
        << false;
    QTest::newRow("a file cached as deleted is not shown, and the next write drops it")
        << QList<File>{file(u"a"_s), file(u"x"_s, FileStatus::deleted)} << file(u"c"_s) << QStringList{u"c"_s, u"a"_s}
        << QStringList{u"c"_s, u"a"_s} << true;
}

void TestFilesModel::apply()
{
    QFETCH(QList<File>, cached);
    QFETCH(File, incoming);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, inCache);
    QFETCH(bool, arrived);

    Fixture fixture(cached);
    QSignalSpy arrivals(fixture.model.get(), &FilesModel::fileArrived);
    fixture.model->apply(incoming);

    QCOMPARE(shown(fixture.model->files()), listed);
    QCOMPARE(shown(fixture.cache.files()), inCache);
    QCOMPARE(arrivals.count(), arrived ? 1 : 0);
    QVERIFY(fixture.api->calls().isEmpty());
}

void TestFilesModel::applyNotifiesOnlyOnChange()
{
    Fixture fixture({file(u"a"_s)});
    QSignalSpy changed(fixture.model.get(), &FilesModel::filesChanged);

    fixture.model->apply(file(u"a"_s));
    QCOMPARE(changed.count(), 0);
    fixture.model->apply(file(u"a"_s, FileStatus::failed));
    QCOMPARE(changed.count(), 1);
    fixture.model->apply(file(u"z"_s, FileStatus::deleted));
    QCOMPARE(changed.count(), 1);
    fixture.model->apply(file(u"a"_s, FileStatus::deleted));
    QCOMPARE(changed.count(), 2);
}

void TestFilesModel::withoutCache()
{
    FilesModel model({}, {std::make_shared<test::FakeFilesAPI>()});
    QVERIFY(model.files().isEmpty());
    model.apply(file(u"a"_s));
    model.apply(file(u"b"_s));
    QCOMPARE(shown(model.files()), (QStringList{u"b"_s, u"a"_s}));
}

void TestFilesModel::startsWithCachedUsage()
{
    Fixture seed({});
    seed.cache.saveStorageUsage({10, 100});
    FilesModel model(AccountContext::over(seed.cache), {seed.api});
    QCOMPARE(model.usage(), (StorageUsage{10, 100}));
    QVERIFY(!model.isShowingCache());
    QVERIFY(!model.nextCursor());
}

void TestFilesModel::loadReplacesTheList()
{
    Fixture fixture({file(u"old"_s)});
    fixture.cache.saveStorageUsage({1, 2});
    fixture.api->answer(u"listFiles"_s,
                        FileList{{file(u"a"_s), file(u"x"_s, FileStatus::deleted), file(u"b"_s)}, u"c2"_s, {}});
    test::runTask(fixture.model->awaitLoad());

    QCOMPARE(shown(fixture.model->files()), (QStringList{u"a"_s, u"b"_s}));
    QCOMPARE(shown(fixture.cache.files()), (QStringList{u"a"_s, u"b"_s}));
    QCOMPARE(fixture.model->nextCursor(), std::optional<QString>(u"c2"_s));
    // A page without usage keeps the usage shown before.
    QCOMPARE(fixture.cache.storageUsage(), (StorageUsage{1, 2}));
    QVERIFY(!fixture.model->isLoading());
    QCOMPARE(fixture.api->callsOf(u"listFiles"_s).at(0).arguments.value(u"cursor"_s), QJsonValue());
}

void TestFilesModel::loadOffline_data()
{
    QTest::addColumn<QList<File>>("cached");
    QTest::addColumn<bool>("showingCache");
    QTest::newRow("with a cached list") << QList<File>{file(u"a"_s)} << true;
    QTest::newRow("with nothing cached") << QList<File>{} << false;
}

void TestFilesModel::loadOffline()
{
    QFETCH(QList<File>, cached);
    QFETCH(bool, showingCache);

    Fixture fixture(cached);
    const APIError offline = APIError::network(u"down"_s);
    fixture.api->fail(u"listFiles"_s, offline);
    test::runTask(fixture.model->awaitLoad());
    QCOMPARE(fixture.model->files(), cached);
    QCOMPARE(fixture.model->isShowingCache(), showingCache);
    QCOMPARE(fixture.model->errorMessage(), offline.userMessage());
    QVERIFY(!fixture.model->isLoading());

    // The next successful load clears both.
    fixture.api->answer(u"listFiles"_s, FileList{{file(u"b"_s)}, {}, StorageUsage{5, 50}});
    test::runTask(fixture.model->awaitLoad());
    QVERIFY(!fixture.model->isShowingCache());
    QVERIFY(fixture.model->errorMessage().isEmpty());
    QCOMPARE(fixture.model->usageText().isEmpty(), false);
    QCOMPARE(fixture.cache.storageUsage(), (StorageUsage{5, 50}));
}

void TestFilesModel::loadUnauthorizedShowsNothing()
{
    Fixture fixture({file(u"a"_s)});
    fixture.api->fail(u"listFiles"_s, APIError::server(APIErrorCode::unauthorized, u"expired"_s, {}, {}, 401, {}));
    test::runTask(fixture.model->awaitLoad());
    QVERIFY(fixture.model->errorMessage().isEmpty());
    QVERIFY(!fixture.model->isShowingCache());
    QVERIFY(!fixture.model->isLoading());
}

void TestFilesModel::loadMoreAppendsNewFilesOnly()
{
    Fixture fixture({});
    fixture.api->answer(u"listFiles"_s, FileList{{file(u"a"_s), file(u"b"_s)}, u"c2"_s, {}});
    test::runTask(fixture.model->awaitLoad());
    fixture.api->answer(u"listFiles"_s, FileList{{file(u"b"_s, FileStatus::failed, u"changed.txt"_s), file(u"c"_s),
                                                  file(u"d"_s, FileStatus::deleted), file(u"c"_s)},
                                                 {},
                                                 StorageUsage{7, 70}});
    test::runTask(fixture.model->awaitLoadMore());

    // A listed file keeps its place and state; a page's own duplicates are each appended.
    QCOMPARE(shown(fixture.model->files()), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"c"_s}));
    QCOMPARE(shown(fixture.cache.files()), shown(fixture.model->files()));
    QCOMPARE(fixture.model->usage(), (StorageUsage{7, 70}));
    QVERIFY(!fixture.model->nextCursor());
    QCOMPARE(fixture.api->callsOf(u"listFiles"_s).at(1).arguments.value(u"cursor"_s), QJsonValue(u"c2"_s));
}

void TestFilesModel::loadMoreOnlyWithACursorAndOnceAtATime()
{
    Fixture fixture({});
    test::runTask(fixture.model->awaitLoadMore());
    QVERIFY(fixture.api->calls().isEmpty());

    fixture.api->answer(u"listFiles"_s, FileList{{file(u"a"_s)}, u"c2"_s, {}});
    test::runTask(fixture.model->awaitLoad());
    fixture.api->hold(u"listFiles"_s);
    fixture.api->answer(u"listFiles"_s, FileList{{file(u"b"_s)}, {}, {}});
    QCoro::Task<> first = fixture.model->awaitLoadMore();
    QVERIFY(fixture.model->isLoadingMore());
    test::runTask(fixture.model->awaitLoadMore());
    QCOMPARE(fixture.api->callCount(u"listFiles"_s), 2);
    fixture.api->release(u"listFiles"_s);
    test::runTask(std::move(first));
    QVERIFY(!fixture.model->isLoadingMore());
    QCOMPARE(shown(fixture.model->files()), (QStringList{u"a"_s, u"b"_s}));
}

void TestFilesModel::loadMoreFailureKeepsTheCursor()
{
    Fixture fixture({file(u"a"_s)});
    fixture.api->answer(u"listFiles"_s, FileList{{file(u"a"_s)}, u"c2"_s, {}});
    test::runTask(fixture.model->awaitLoad());
    fixture.api->fail(u"listFiles"_s, APIError::network(u"down"_s));
    test::runTask(fixture.model->awaitLoadMore());
    QCOMPARE(fixture.model->nextCursor(), std::optional<QString>(u"c2"_s));
    QVERIFY(!fixture.model->errorMessage().isEmpty());
    QVERIFY(!fixture.model->isShowingCache());
    QVERIFY(!fixture.model->isLoadingMore());
}

void TestFilesModel::remove_data()
{
    QTest::addColumn<int>("answer"); // 0: success, else an HTTP status of a server error
    QTest::addColumn<bool>("gone");
    QTest::newRow("deleted") << 0 << true;
    QTest::newRow("the service no longer has it") << 404 << true;
    QTest::newRow("refused") << 409 << false;
}

void TestFilesModel::remove()
{
    QFETCH(int, answer);
    QFETCH(bool, gone);

    Fixture fixture({file(u"a"_s), file(u"b"_s)});
    fixture.cache.saveStorageUsage({3000, 10000});
    FilesModel model(AccountContext::over(fixture.cache), {fixture.api});
    if (answer == 404)
        fixture.api->fail(u"deleteFile"_s, APIError::server(APIErrorCode::notFound, u"gone"_s, {}, {}, 404, {}));
    else if (answer != 0)
        fixture.api->fail(u"deleteFile"_s, APIError::server(APIErrorCode::conflict, u"busy"_s, {}, {}, 409, {}));
    File big = file(u"a"_s);
    big.byteSize = 5000;
    QCOMPARE(test::runTask(model.awaitRemove(big)), gone);

    QCOMPARE(shown(model.files()), (gone ? QStringList{u"b"_s} : QStringList{u"a"_s, u"b"_s}));
    QCOMPARE(shown(fixture.cache.files()), shown(model.files()));
    // Never below zero.
    QCOMPARE(model.usage(), (StorageUsage{gone ? 0 : 3000, 10000}));
    QCOMPARE(model.errorMessage().isEmpty(), gone);
}

void TestFilesModel::usageText()
{
    Fixture fixture({});
    QVERIFY(fixture.model->usageText().isEmpty());
    fixture.api->answer(u"listFiles"_s, FileList{{}, {}, StorageUsage{1500000, 100000000}});
    QSignalSpy changed(fixture.model.get(), &FilesModel::usageChanged);
    test::runTask(fixture.model->awaitLoad());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(fixture.model->usageText(),
             ByteFormat::text(1500000) + u" of "_s + ByteFormat::text(100000000) + u" used"_s);
}

} // namespace tst_filesmodel

KOVS_TEST_GUILESS_MAIN(tst_filesmodel::TestFilesModel);
#include "tst_filesmodel.moc"

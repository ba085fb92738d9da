#include "fakefilesapi.h"
#include "files/filesmodel.h"
#include "storage/accountcache.h"
#include "storage/cachestore.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kov;

Q_DECLARE_METATYPE(kov::File)
Q_DECLARE_METATYPE(QList<kov::File>)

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
        model = std::make_unique<FilesModel>(FilesModel::Services{api, cache, nullptr});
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
};

void TestFilesModel::apply_data()
{
    QTest::addColumn<QList<File>>("cached");
    QTest::addColumn<File>("incoming");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("inCache");

    const QList<File> ab{file(u"a"_s), file(u"b"_s)};
    QTest::newRow("a new file goes first")
        << ab << file(u"c"_s) << QStringList{u"c"_s, u"a"_s, u"b"_s} << QStringList{u"c"_s, u"a"_s, u"b"_s};
    QTest::newRow("a known file is replaced where it stands")
        << QList<File>{file(u"a"_s), file(u"b"_s), file(u"c"_s)}
        << file(u"b"_s, FileStatus::processing, u"renamed.txt"_s) << QStringList{u"a"_s, u"b:renamed.txt"_s, u"c"_s}
        << QStringList{u"a"_s, u"b:renamed.txt"_s, u"c"_s};
    QTest::newRow("of two copies of one id the first is replaced")
        << QList<File>{file(u"a"_s), file(u"b"_s), file(u"a"_s)} << file(u"a"_s, FileStatus::ready, u"new.txt"_s)
        << QStringList{u"a:new.txt"_s, u"b"_s, u"a"_s} << QStringList{u"a:new.txt"_s, u"b"_s, u"a"_s};
    // The removal alone is not written: the next write of the list carries it.
    QTest::newRow("a deleted file leaves the list, not yet the cache")
        << ab << file(u"b"_s, FileStatus::deleted) << QStringList{u"a"_s} << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("a deleted file never listed changes nothing")
        << ab << file(u"z"_s, FileStatus::deleted) << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("a file cached as deleted is not shown, and the next write drops it")
        << QList<File>{file(u"a"_s), file(u"x"_s, FileStatus::deleted)} << file(u"c"_s) << QStringList{u"c"_s, u"a"_s}
        << QStringList{u"c"_s, u"a"_s};
}

void TestFilesModel::apply()
{
    QFETCH(QList<File>, cached);
    QFETCH(File, incoming);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, inCache);

    Fixture fixture(cached);
    fixture.model->apply(incoming);

    QCOMPARE(shown(fixture.model->files()), listed);
    QCOMPARE(shown(fixture.cache.files()), inCache);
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
    FilesModel model({std::make_shared<test::FakeFilesAPI>(), std::nullopt, nullptr});
    QVERIFY(model.files().isEmpty());
    model.apply(file(u"a"_s));
    model.apply(file(u"b"_s));
    QCOMPARE(shown(model.files()), (QStringList{u"b"_s, u"a"_s}));
}

QTEST_GUILESS_MAIN(TestFilesModel)
#include "tst_filesmodel.moc"

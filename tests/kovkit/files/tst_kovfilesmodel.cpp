#include "asynctest.h"
#include "fakefilesapi.h"
#include "files/kovfilesmodel.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_kovfilesmodel {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

File file(const QString &id, FileStatus status = FileStatus::ready,
          ExtractionStatus extraction = ExtractionStatus::ready)
{
    File f;
    f.id = id;
    f.workspaceId = u"wsp_1"_s;
    f.createdAt = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    f.originalName = id + u".txt"_s;
    f.mediaType = u"text/plain"_s;
    f.status = status;
    f.extractionStatus = extraction;
    return f;
}

QStringList ids(const QList<File> &files)
{
    QStringList out;
    for (const File &f : files)
        out.append(f.id);
    return out;
}

QStringList sorted(const QSet<QString> &set)
{
    QStringList out(set.cbegin(), set.cend());
    out.sort();
    return out;
}

// The operations and file ids sent, in order.
QStringList sent(const test::FakeFilesAPI &api)
{
    QStringList out;
    for (const auto &call : api.calls())
        if (call.operation == u"grantFile"_s || call.operation == u"revokeFile"_s)
            out.append(call.operation + u' ' + call.arguments.value(u"fileId"_s).toString());
    return out;
}

APIError serverError(APIErrorCode code, int status)
{
    return APIError::server(code, u"message"_s, {}, {}, status, {});
}

struct Fixture
{
    std::shared_ptr<test::FakeFilesAPI> api = std::make_shared<test::FakeFilesAPI>();
    KovFilesModel model{{}, {api}, u"kov_1"_s};

    void load(const QList<File> &files, const QList<File> &grants)
    {
        api->answer(u"listFiles"_s, FileList{files, {}, {}});
        api->answer(u"kovFiles"_s, grants);
        test::runTask(model.awaitLoad());
    }
};

} // namespace

class TestKovFilesModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsEmpty();
    void loadOffersReadyAndGrantedFiles();
    void loadGathersPagesUpToTheLimit();
    void loadFailureKeepsTheSets_data();
    void loadFailureKeepsTheSets();
    void toggleAndReload();
    void saveWithoutChangesSendsNothing();
    void saveGoesOnPastFailures();
    void revokeOfAMissingGrantCountsAsDone();
    void grantsGoInCodePointOrder();
};

void TestKovFilesModel::startsEmpty()
{
    Fixture fixture;
    QVERIFY(fixture.model.available().isEmpty());
    QVERIFY(!fixture.model.hasChanges());
    QVERIFY(fixture.api->calls().isEmpty());
}

void TestKovFilesModel::loadOffersReadyAndGrantedFiles()
{
    Fixture fixture;
    const File processingGranted = file(u"p"_s, FileStatus::processing, ExtractionStatus::pending);
    const File deletedGranted = file(u"d"_s, FileStatus::deleted);
    fixture.load({file(u"r"_s), processingGranted, file(u"f"_s, FileStatus::failed), deletedGranted,
                  file(u"u"_s, FileStatus::ready, ExtractionStatus::unsupported)},
                 {processingGranted, deletedGranted, file(u"beyond"_s, FileStatus::failed)});

    // A granted file the list did not carry comes last; a deleted one is never offered nor revoked.
    QCOMPARE(ids(fixture.model.available()), (QStringList{u"r"_s, u"p"_s, u"beyond"_s}));
    QCOMPARE(sorted(fixture.model.granted()), (QStringList{u"beyond"_s, u"p"_s}));
    QCOMPARE(fixture.model.selected(), fixture.model.granted());
    QVERIFY(!fixture.model.hasChanges());
    QVERIFY(!fixture.model.isLoading());
}

void TestKovFilesModel::loadGathersPagesUpToTheLimit()
{
    Fixture fixture;
    QList<File> big;
    for (int i = 0; i < 600; ++i)
        big.append(file(u"f"_s + QString::number(i)));
    fixture.api->answer(u"listFiles"_s, FileList{big, u"c2"_s, {}});
    fixture.api->answer(u"listFiles"_s, FileList{big.first(500), u"c3"_s, {}});
    fixture.api->answer(u"kovFiles"_s, QList<File>{});
    test::runTask(fixture.model.awaitLoad());

    // The page that reaches 1000 stays whole; nothing is asked after it, duplicates are kept.
    QCOMPARE(fixture.api->callCount(u"listFiles"_s), 2);
    QCOMPARE(fixture.api->callsOf(u"listFiles"_s).at(1).arguments.value(u"cursor"_s).toString(), u"c2"_s);
    QCOMPARE(fixture.model.available().size(), 1100);
}

void TestKovFilesModel::loadFailureKeepsTheSets_data()
{
    QTest::addColumn<bool>("failGrants");
    QTest::addColumn<int>("status");
    QTest::newRow("listing fails") << false << 500;
    QTest::newRow("grants fail") << true << 500;
    QTest::newRow("sign-in expired") << false << 401;
}

void TestKovFilesModel::loadFailureKeepsTheSets()
{
    QFETCH(bool, failGrants);
    QFETCH(int, status);

    Fixture fixture;
    fixture.load({file(u"a"_s)}, {file(u"a"_s)});
    const APIError error = serverError(status == 401 ? APIErrorCode::unauthorized : APIErrorCode::internal, status);
    if (failGrants) {
        fixture.api->answer(u"listFiles"_s, FileList{{file(u"b"_s)}, {}, {}});
        fixture.api->fail(u"kovFiles"_s, error);
    } else {
        fixture.api->fail(u"listFiles"_s, error);
    }
    test::runTask(fixture.model.awaitLoad());

    QCOMPARE(ids(fixture.model.available()), QStringList{u"a"_s});
    QCOMPARE(sorted(fixture.model.granted()), QStringList{u"a"_s});
    QCOMPARE(fixture.model.errorMessage(), status == 401 ? QString() : error.userMessage());
    QVERIFY(!fixture.model.isLoading());
}

void TestKovFilesModel::toggleAndReload()
{
    Fixture fixture;
    fixture.load({file(u"a"_s), file(u"b"_s)}, {file(u"a"_s)});
    QSignalSpy selected(&fixture.model, &KovFilesModel::selectedChanged);
    fixture.model.toggle(file(u"b"_s));
    QVERIFY(fixture.model.hasChanges());
    fixture.model.toggle(file(u"b"_s));
    QVERIFY(!fixture.model.hasChanges());
    QCOMPARE(selected.count(), 2);

    fixture.model.toggle(file(u"a"_s));
    QCOMPARE(fixture.model.toRevoke(), QSet<QString>{u"a"_s});
    fixture.load({file(u"a"_s), file(u"b"_s)}, {file(u"a"_s)});
    QVERIFY(!fixture.model.hasChanges());
}

void TestKovFilesModel::saveWithoutChangesSendsNothing()
{
    Fixture fixture;
    fixture.load({file(u"a"_s)}, {file(u"a"_s)});
    fixture.api->clearCalls();
    QVERIFY(test::runTask(fixture.model.awaitSave()));
    QVERIFY(fixture.api->calls().isEmpty());
    QVERIFY(!fixture.model.isSaving());
}

void TestKovFilesModel::saveGoesOnPastFailures()
{
    Fixture fixture;
    fixture.load({file(u"a"_s), file(u"b"_s), file(u"c"_s), file(u"z"_s)}, {file(u"z"_s)});
    for (const QString &id : {u"c"_s, u"a"_s, u"b"_s, u"z"_s})
        fixture.model.toggle(file(id));
    const APIError refused = serverError(APIErrorCode::forbidden, 403);
    fixture.api->succeed(u"grantFile"_s);
    fixture.api->fail(u"grantFile"_s, refused);
    fixture.api->succeed(u"grantFile"_s);
    fixture.api->succeed(u"revokeFile"_s);

    QVERIFY(!test::runTask(fixture.model.awaitSave()));
    QCOMPARE(sent(*fixture.api),
             (QStringList{u"grantFile a"_s, u"grantFile b"_s, u"grantFile c"_s, u"revokeFile z"_s}));
    QCOMPARE(sorted(fixture.model.granted()), (QStringList{u"a"_s, u"c"_s}));
    QCOMPARE(fixture.model.errorMessage(), refused.userMessage());
    QCOMPARE(fixture.model.toGrant(), QSet<QString>{u"b"_s});
    QVERIFY(fixture.model.hasChanges());
    QVERIFY(!fixture.model.isSaving());

    // The next save tries only what failed.
    fixture.api->clearCalls();
    fixture.api->succeed(u"grantFile"_s);
    QVERIFY(test::runTask(fixture.model.awaitSave()));
    QCOMPARE(sent(*fixture.api), QStringList{u"grantFile b"_s});
    QVERIFY(fixture.model.errorMessage().isEmpty());
}

void TestKovFilesModel::revokeOfAMissingGrantCountsAsDone()
{
    Fixture fixture;
    fixture.load({file(u"a"_s)}, {file(u"a"_s)});
    fixture.model.toggle(file(u"a"_s));
    fixture.api->fail(u"revokeFile"_s, serverError(APIErrorCode::notFound, 404));
    QVERIFY(test::runTask(fixture.model.awaitSave()));
    QVERIFY(fixture.model.granted().isEmpty());
    QVERIFY(fixture.model.errorMessage().isEmpty());
}

void TestKovFilesModel::grantsGoInCodePointOrder()
{
    // In UTF-16 a character beyond U+FFFF sorts before U+FFFD; by code points it comes after.
    const QString high = QString::fromUcs4(U"\U0001F600", 1);
    Fixture fixture;
    fixture.load({file(high), file(u"\uFFFD"_s)}, {});
    fixture.model.toggle(file(high));
    fixture.model.toggle(file(u"\uFFFD"_s));
    QVERIFY(test::runTask(fixture.model.awaitSave()));
    QCOMPARE(sent(*fixture.api), (QStringList{u"grantFile \uFFFD"_s, u"grantFile "_s + high}));
}

} // namespace tst_kovfilesmodel

KOVS_TEST_GUILESS_MAIN(tst_kovfilesmodel::TestKovFilesModel);
#include "tst_kovfilesmodel.moc"

// The skill library, one skill's detail and history, and one Kov's assignments, over a scripted service.

#include "asynctest.h"
#include "fakeskillsmemoryapi.h"
#include "skills/kovskillsmodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skillsmodel.h"
#include "testmain.h"

#include <QTest>

#include <memory>

namespace kov::tst_skillmodels {

using namespace Qt::StringLiterals;
using kov::test::FakeSkillsMemoryAPI;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Skill skill(const QString &id, const QString &name, qint64 revision = 1, bool archived = false)
{
    Skill made;
    made.id = id;
    made.workspaceId = u"wsp_1"_s;
    made.currentRevision = revision;
    made.definition.name = name;
    made.createdAt = start;
    made.updatedAt = start;
    if (archived)
        made.archivedAt = start;
    return made;
}

SkillRevision revision(const QString &skillId, qint64 number)
{
    return SkillRevision{skillId, number, {}, start, std::nullopt};
}

QStringList names(const QList<Skill> &skills)
{
    QStringList list;
    for (const Skill &each : skills)
        list.append(each.definition.name);
    return list;
}

QList<qint64> numbers(const QList<SkillRevision> &revisions)
{
    QList<qint64> list;
    for (const SkillRevision &each : revisions)
        list.append(each.revision);
    return list;
}

APIError failure(const QString &kind)
{
    if (kind == u"notFound")
        return APIError::server(APIErrorCode::notFound, u"gone"_s, {}, {}, 404, {});
    if (kind == u"unauthorized")
        return APIError::server(APIErrorCode::unauthorized, {}, {}, {}, 401, {});
    return APIError::network(u"down"_s);
}

struct Watched
{
    int unauthorized = 0;
    AccountContext context()
    {
        return AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++unauthorized; }));
    }
};

} // namespace

class TestSkillModels : public QObject
{
    Q_OBJECT

private slots:
    void libraryShowsUnarchivedThenArchivedByName_data()
    {
        QTest::addColumn<QList<Skill>>("library");
        QTest::addColumn<bool>("includeArchived");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("case is ignored, equal names keep their order")
            << QList<Skill>{skill(u"1"_s, u"beta"_s), skill(u"2"_s, u"Alpha"_s), skill(u"3"_s, u"alpha"_s)} << false
            << QStringList{u"Alpha"_s, u"alpha"_s, u"beta"_s};
        QTest::newRow("archived hidden while switched off")
            << QList<Skill>{skill(u"1"_s, u"Apple"_s, 1, true), skill(u"2"_s, u"Zebra"_s)} << false
            << QStringList{u"Zebra"_s};
        QTest::newRow("archived after the others while switched on")
            << QList<Skill>{skill(u"1"_s, u"Apple"_s, 1, true), skill(u"2"_s, u"Zebra"_s)} << true
            << QStringList{u"Zebra"_s, u"Apple"_s};
    }
    void libraryShowsUnarchivedThenArchivedByName()
    {
        QFETCH(QList<Skill>, library);
        QFETCH(bool, includeArchived);
        QFETCH(QStringList, visible);
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->answer(u"skills"_s, library);
        api->answer(u"skills"_s, library);
        SkillsModel model({}, {api});
        model.setIncludeArchived(includeArchived);
        runTask(model.awaitLoad());
        QCOMPARE(names(model.visibleSkills()), visible);
        QCOMPARE(api->callsOf(u"skills"_s).last().arguments.value(u"includeArchived"_s).toBool(), includeArchived);
        kov::test::drainEventLoop();
    }

    // A failed load words its error as every model does: nothing for an answer that ends the session (the
    // session's watch hears it, once), the error's own sentence otherwise. No skill call is a sign-in step, so
    // every unauthorized answer ends the session, whatever reason it names.
    void libraryLoadErrorsAsEverywhere_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("heard"); // by the session's watch
        QTest::newRow("offline") << failure(u"network"_s) << true << 0;
        QTest::newRow("the session ended") << failure(u"unauthorized"_s) << false << 1;
        QTest::newRow("the session ended, with a sign-in reason")
            << APIError::server(APIErrorCode::unauthorized, u"bad code"_s, {}, {}, 401, u"wrong_code"_s) << false << 1;
    }
    void libraryLoadErrorsAsEverywhere()
    {
        QFETCH(APIError, error);
        QFETCH(bool, shown);
        QFETCH(int, heard);
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->fail(u"skills"_s, error);
        Watched watched;
        SkillsModel model(watched.context(), {api});
        runTask(model.awaitLoad());
        kov::test::drainEventLoop(); // the watch reports on a later turn
        QCOMPARE(model.errorMessage(), shown ? std::optional(error.userMessage()) : std::nullopt);
        QCOMPARE(watched.unauthorized, heard);
    }

    void libraryLoadFailureKeepsTheList()
    {
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->answer(u"skills"_s, QList<Skill>{skill(u"1"_s, u"One"_s)});
        api->fail(u"skills"_s, failure(u"network"_s));
        api->answer(u"skills"_s, QList<Skill>{});
        SkillsModel model({}, {api});
        runTask(model.awaitLoad());
        runTask(model.awaitLoad());
        QCOMPARE(names(model.skills()), QStringList{u"One"_s});
        QCOMPARE(model.errorMessage(), std::optional(APIError::network({}).userMessage()));
        QVERIFY(!model.isLoading());
        // Switching to the value it has starts nothing.
        model.setIncludeArchived(false);
        QCOMPARE(api->callCount(u"skills"_s), 2);
        runTask(model.awaitLoad());
        QCOMPARE(model.errorMessage(), std::nullopt);
        QVERIFY(model.skills().isEmpty());
        // An archived copy applied while archived skills are hidden leaves the visible list at once.
        model.apply(skill(u"1"_s, u"One"_s));
        QCOMPARE(names(model.visibleSkills()), QStringList{u"One"_s});
        model.apply(skill(u"1"_s, u"One"_s, 1, true));
        QVERIFY(model.visibleSkills().isEmpty());
    }

    void detailLoadsRevisionsNewestFirst_data()
    {
        QTest::addColumn<QStringList>("answers"); // per revision 3, 2, 1: ok or a failure kind
        QTest::addColumn<QList<qint64>>("revisions");
        QTest::addColumn<QList<qint64>>("missing");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("hook");
        QTest::newRow("all fetched") << QStringList{u"ok"_s, u"ok"_s, u"ok"_s} << QList<qint64>{3, 2, 1}
                                     << QList<qint64>{} << 3 << 0;
        QTest::newRow("one not found") << QStringList{u"ok"_s, u"notFound"_s, u"ok"_s} << QList<qint64>{3, 1}
                                       << QList<qint64>{2} << 3 << 0;
        QTest::newRow("two offline") << QStringList{u"network"_s, u"ok"_s, u"network"_s} << QList<qint64>{2}
                                     << QList<qint64>{3, 1} << 3 << 0;
        // The history shown before stays (empty here), and revision 1 is never asked for.
        QTest::newRow("unauthorized ends the load")
            << QStringList{u"ok"_s, u"unauthorized"_s, u"ok"_s} << QList<qint64>{} << QList<qint64>{} << 2 << 1;
        QTest::newRow("a cancelled fetch ends the load as well")
            << QStringList{u"ok"_s, u"cancelled"_s, u"ok"_s} << QList<qint64>{} << QList<qint64>{} << 2 << 0;
    }
    void detailLoadsRevisionsNewestFirst()
    {
        QFETCH(QStringList, answers);
        QFETCH(QList<qint64>, revisions);
        QFETCH(QList<qint64>, missing);
        QFETCH(int, requests);
        QFETCH(int, hook);
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        Watched watched;
        api->answer(u"skill"_s, skill(u"skl_1"_s, u"Fresh"_s, 3));
        for (qsizetype i = 0; i < answers.size(); ++i) {
            const QString &answer = answers.at(i);
            if (answer == u"ok")
                api->answer(u"skillRevision"_s, revision(u"skl_1"_s, 3 - i));
            else if (answer == u"cancelled")
                api->fail(u"skillRevision"_s, CancelledError());
            else
                api->fail(u"skillRevision"_s, failure(answer));
        }
        SkillDetailModel model(watched.context(), {api}, skill(u"skl_1"_s, u"Old"_s, 1));
        QList<Skill> changed;
        model.onChanged = [&changed](const Skill &each) { changed.append(each); };
        runTask(model.awaitLoad());
        kov::test::drainEventLoop();
        QCOMPARE(numbers(model.revisions()), revisions);
        QCOMPARE(model.missingRevisions(), missing);
        QCOMPARE(api->callCount(u"skillRevision"_s), requests);
        QCOMPARE(model.errorMessage(), std::nullopt);
        QVERIFY(!model.isLoading());
        QCOMPARE(watched.unauthorized, hook);
        // The fresh skill was taken and told before any revision.
        QCOMPARE(model.skill().definition.name, u"Fresh"_s);
        QCOMPARE(changed.size(), 1);
    }

    void detailClosedMidLoadRequestsNothingMore()
    {
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->answer(u"skill"_s, skill(u"skl_1"_s, u"Fresh"_s, 3));
        api->answer(u"skillRevision"_s, revision(u"skl_1"_s, 3));
        api->answer(u"skillRevision"_s, revision(u"skl_1"_s, 2));
        api->answer(u"skillRevision"_s, revision(u"skl_1"_s, 1));
        SkillDetailModel model({}, {api}, skill(u"skl_1"_s, u"Old"_s, 1));
        api->hold(u"skillRevision"_s);
        model.reload();
        QCOMPARE(api->callCount(u"skillRevision"_s), 1);
        QVERIFY(model.isLoading());
        model.stop();
        api->release(u"skillRevision"_s);
        kov::test::drainEventLoop();
        QCOMPARE(api->callCount(u"skillRevision"_s), 1);
        QVERIFY(model.revisions().isEmpty());
        QVERIFY(model.missingRevisions().isEmpty());
        QVERIFY(!model.isLoading());
    }

    void detailArchives()
    {
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->fail(u"archiveSkill"_s, failure(u"network"_s));
        api->answer(u"archiveSkill"_s, skill(u"skl_1"_s, u"One"_s, 1, true));
        SkillDetailModel model({}, {api}, skill(u"skl_1"_s, u"One"_s));
        int changed = 0;
        model.onChanged = [&changed](const Skill &) { ++changed; };
        QVERIFY(!runTask(model.awaitArchive()));
        QVERIFY(!model.skill().isArchived());
        QVERIFY(model.errorMessage().has_value());
        QVERIFY(runTask(model.awaitArchive()));
        QVERIFY(model.skill().isArchived());
        QCOMPARE(model.errorMessage(), std::nullopt);
        QCOMPARE(changed, 1);
        QCOMPARE(api->callCount(u"skillRevision"_s), 0);
    }

    void kovSkillsListsAndChanges()
    {
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->answer(u"skills"_s,
                    QList<Skill>{skill(u"b"_s, u"beta"_s), skill(u"A"_s, u"Alpha"_s), skill(u"a"_s, u"alpha"_s),
                                 skill(u"old"_s, u"Old"_s, 1, true), skill(u"gone"_s, u"Gone"_s, 1, true)});
        api->answer(u"kovSkills"_s,
                    QList<KovSkillAssignment>{{u"kov_1"_s, u"old"_s, start}, {u"kov_1"_s, u"ghost"_s, start}});
        KovSkillsModel model({}, {api}, u"kov_1"_s);
        int changed = 0;
        model.onChanged = [&changed] { ++changed; };
        runTask(model.awaitLoad());
        QCOMPARE(names(model.assigned()), QStringList{u"Old"_s});
        QCOMPARE(names(model.available()), (QStringList{u"Alpha"_s, u"alpha"_s, u"beta"_s}));

        // Archived: refused without a request.
        QVERIFY(!runTask(model.awaitAssign(skill(u"gone"_s, u"Gone"_s, 1, true))));
        QCOMPARE(api->callCount(u"assignSkill"_s), 0);
        // A second request for a skill in flight is refused.
        api->hold(u"assignSkill"_s);
        api->answer(u"assignSkill"_s, KovSkillAssignment{u"kov_1"_s, u"b"_s, start});
        QCoro::Task<bool> first = model.awaitAssign(skill(u"b"_s, u"beta"_s));
        QVERIFY(model.busy().contains(u"b"_s));
        QVERIFY(!runTask(model.awaitAssign(skill(u"b"_s, u"beta"_s))));
        QCOMPARE(api->callCount(u"assignSkill"_s), 1);
        api->release(u"assignSkill"_s);
        QVERIFY(runTask(std::move(first)));
        QVERIFY(model.busy().isEmpty());
        QCOMPARE(names(model.assigned()), (QStringList{u"beta"_s, u"Old"_s}));
        // Unassigning what is gone already is a success.
        api->fail(u"unassignSkill"_s, failure(u"notFound"_s));
        QVERIFY(runTask(model.awaitUnassign(skill(u"old"_s, u"Old"_s, 1, true))));
        QCOMPARE(names(model.assigned()), QStringList{u"beta"_s});
        QCOMPARE(changed, 2);
        // Assigning answered not found is a failure.
        api->fail(u"assignSkill"_s, failure(u"notFound"_s));
        QVERIFY(!runTask(model.awaitAssign(skill(u"a"_s, u"alpha"_s))));
        QCOMPARE(model.errorMessage(), std::optional(failure(u"notFound"_s).userMessage()));
        QCOMPARE(changed, 2);
        QVERIFY(model.busy().isEmpty());
    }

    void kovSkillsLoadFailureKeepsTheLists()
    {
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->answer(u"skills"_s, QList<Skill>{skill(u"a"_s, u"A"_s)});
        api->answer(u"kovSkills"_s, QList<KovSkillAssignment>{});
        api->answer(u"skills"_s, QList<Skill>{skill(u"b"_s, u"B"_s)});
        api->fail(u"kovSkills"_s, failure(u"network"_s));
        KovSkillsModel model({}, {api}, u"kov_1"_s);
        runTask(model.awaitLoad());
        runTask(model.awaitLoad());
        QCOMPARE(names(model.available()), QStringList{u"A"_s});
        QCOMPARE(model.errorMessage(), std::optional(failure(u"network"_s).userMessage()));
    }
};

} // namespace kov::tst_skillmodels

KOVS_TEST_GUILESS_MAIN(kov::tst_skillmodels::TestSkillModels);
#include "tst_skillmodels.moc"

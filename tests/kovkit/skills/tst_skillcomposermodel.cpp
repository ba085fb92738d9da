#include "asynctest.h"
#include "fakeconnectionsapi.h"
#include "fakefilesapi.h"
#include "fakeskillsmemoryapi.h"
#include "skills/skillcomposermodel.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace kov::tst_skillcomposermodel {

using namespace Qt::StringLiterals;
using kov::test::FakeConnectionsAPI;
using kov::test::FakeFilesAPI;
using kov::test::FakeSkillsMemoryAPI;
using kov::test::runTask;
using Values = QMap<QString, QString>;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

SkillInput input(const QString &name, const QString &label, bool required, const QString &kind)
{
    return {name, label, required, SkillInputKind::fromRawValue(kind)};
}

Skill skill(const QString &id, const QString &name, QList<SkillInput> inputs = {},
            QList<SkillCapability> capabilities = {}, qint64 revision = 1)
{
    Skill made;
    made.id = id;
    made.workspaceId = u"wsp_1"_s;
    made.currentRevision = revision;
    made.definition.name = name;
    made.definition.inputs = std::move(inputs);
    made.definition.requiredCapabilities = std::move(capabilities);
    made.createdAt = start;
    made.updatedAt = start;
    return made;
}

// One input of every kind; only "topic" is required.
Skill report()
{
    return skill(u"skl_report"_s, u"Weekly report"_s,
                 {input(u"topic"_s, u"Topic"_s, true, u"text"_s), input(u"notes"_s, u"Notes"_s, false, u"text"_s),
                  input(u"doc"_s, u"Document"_s, false, u"file"_s),
                  input(u"repo"_s, u"Repository"_s, false, u"repository"_s),
                  input(u"colour"_s, u"Colour"_s, false, u"colour"_s)},
                 {}, 4);
}

KovSkillAssignment assigned(const QString &skillId)
{
    return {u"kov_1"_s, skillId, start};
}

KovConnectionGrant grant(QList<QString> repositories, QList<QString> operations)
{
    return {u"kov_1"_s, u"con_1"_s, std::move(repositories), std::move(operations), start, std::nullopt};
}

struct Composer
{
    std::shared_ptr<FakeSkillsMemoryAPI> skills = std::make_shared<FakeSkillsMemoryAPI>();
    std::shared_ptr<FakeConnectionsAPI> connections = std::make_shared<FakeConnectionsAPI>();
    std::shared_ptr<FakeFilesAPI> files = std::make_shared<FakeFilesAPI>();
    int unauthorized = 0;
    std::unique_ptr<SkillComposerModel> model;

    Composer()
    {
        model = std::make_unique<SkillComposerModel>(
            AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++unauthorized; })),
            SkillComposerModel::Services{skills, connections, files}, u"kov_1"_s);
    }

    void script(const QList<Skill> &library, const QList<KovSkillAssignment> &assignments,
                const QList<KovConnectionGrant> &grants)
    {
        skills->answer(u"skills"_s, library);
        skills->answer(u"kovSkills"_s, assignments);
        connections->answer(u"kovGrants"_s, grants);
    }

    // `offered` assigned, with `grants`, loaded.
    void load(const QList<Skill> &offered, const QList<KovConnectionGrant> &grants)
    {
        QList<KovSkillAssignment> assignments;
        for (const Skill &each : offered)
            assignments.append(assigned(each.id));
        script(offered, assignments, grants);
        runTask(model->awaitLoad());
    }
};

QStringList names(const QList<Skill> &skills)
{
    QStringList list;
    for (const Skill &each : skills)
        list.append(each.definition.name);
    return list;
}

} // namespace

class TestSkillComposerModel : public QObject
{
    Q_OBJECT

private slots:
    void issuesOfTheEntries_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<Values>("expected");
        const QString notReady = u"Choose a file that is ready."_s;
        const QString notGranted = u"Choose a repository this Kov can use."_s;
        QTest::newRow("nothing entered") << Values{} << Values{{u"topic"_s, u"Topic is required."_s}};
        QTest::newRow("blanks and new lines count as nothing")
            << Values{{u"topic"_s, u" \n\t\u00a0\r\n"_s}} << Values{{u"topic"_s, u"Topic is required."_s}};
        QTest::newRow("filled") << Values{{u"topic"_s, u"Q3"_s}} << Values{};
        QTest::newRow("longest text") << Values{{u"topic"_s, QString(20000, u'a')}} << Values{};
        QTest::newRow("one character too long")
            << Values{{u"topic"_s, QString(20001, u'a')}} << Values{{u"topic"_s, u"Topic is too long."_s}};
        QTest::newRow("surrounding blanks are not counted")
            << Values{{u"topic"_s, u"  \n"_s + QString(20000, u'a') + u"\n  "_s}} << Values{};
        // A letter with a combining mark is one character to the user, two code units.
        QTest::newRow("characters as the user sees them")
            << Values{{u"topic"_s, QString(20000, u'e').replace(u"e"_s, u"e\u0301"_s)}} << Values{};
        QTest::newRow("optional text too long") << Values{{u"topic"_s, u"Q3"_s}, {u"notes"_s, QString(20001, u'n')}}
                                                << Values{{u"notes"_s, u"Notes is too long."_s}};
        QTest::newRow("a file that is not ready")
            << Values{{u"topic"_s, u"Q3"_s}, {u"doc"_s, u"fil_1"_s}} << Values{{u"doc"_s, notReady}};
        QTest::newRow("a repository not granted")
            << Values{{u"topic"_s, u"Q3"_s}, {u"repo"_s, u"octo/gamma"_s}} << Values{{u"repo"_s, notGranted}};
        QTest::newRow("a granted repository, trimmed")
            << Values{{u"topic"_s, u"Q3"_s}, {u"repo"_s, u" octo/alpha\n"_s}} << Values{};
        QTest::newRow("repository names are case-sensitive")
            << Values{{u"topic"_s, u"Q3"_s}, {u"repo"_s, u"Octo/Alpha"_s}} << Values{{u"repo"_s, notGranted}};
        QTest::newRow("a kind this client does not know passes")
            << Values{{u"topic"_s, u"Q3"_s}, {u"colour"_s, QString(30000, u'c')}} << Values{};
        QTest::newRow("entries of no input are ignored")
            << Values{{u"topic"_s, u"Q3"_s}, {u"stray"_s, QString(30000, u's')}} << Values{};
        QTest::newRow("every problem at once")
            << Values{{u"doc"_s, u"x"_s}, {u"repo"_s, u"x"_s}}
            << Values{{u"topic"_s, u"Topic is required."_s}, {u"doc"_s, notReady}, {u"repo"_s, notGranted}};
    }
    void issuesOfTheEntries()
    {
        QFETCH(Values, values);
        QFETCH(Values, expected);
        Composer composer;
        composer.load({report()}, {grant({u"octo/alpha"_s}, {u"list_issues"_s})});
        composer.model->setSelected(report());
        composer.model->setValues(values);
        QCOMPARE(composer.model->issues(), expected);
        QCOMPARE(composer.model->canSubmit(), expected.isEmpty());
    }

    void laterInputOfTheSameNameDecides()
    {
        Composer composer;
        const QList<SkillInput> passingLast{input(u"x"_s, u"First"_s, true, u"text"_s),
                                            input(u"x"_s, u"Second"_s, false, u"text"_s)};
        composer.model->setSelected(skill(u"skl_1"_s, u"Twice"_s, passingLast));
        QCOMPARE(composer.model->issues(), Values{});
        const QList<SkillInput> failingLast{input(u"x"_s, u"First"_s, false, u"text"_s),
                                            input(u"x"_s, u"Second"_s, true, u"text"_s)};
        composer.model->setSelected(skill(u"skl_2"_s, u"Twice"_s, failingLast));
        QCOMPARE(composer.model->issues(), (Values{{u"x"_s, u"Second is required."_s}}));
    }

    void invocationSendsTrimmedEntries_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<Values>("inputs");
        QTest::newRow("required only") << Values{{u"topic"_s, u"Q3"_s}} << true << Values{{u"topic"_s, u"Q3"_s}};
        QTest::newRow("trimmed at both ends, inner blanks kept")
            << Values{{u"topic"_s, u"\n  Q3  plans \t\r\n"_s}} << true << Values{{u"topic"_s, u"Q3  plans"_s}};
        QTest::newRow("empty optional entries left out")
            << Values{{u"topic"_s, u"Q3"_s}, {u"notes"_s, u"   "_s}, {u"repo"_s, QString()}} << true
            << Values{{u"topic"_s, u"Q3"_s}};
        QTest::newRow("unknown kind sent trimmed") << Values{{u"topic"_s, u"Q3"_s}, {u"colour"_s, u" teal "_s}} << true
                                                   << Values{{u"topic"_s, u"Q3"_s}, {u"colour"_s, u"teal"_s}};
        QTest::newRow("entries of no input never sent")
            << Values{{u"topic"_s, u"Q3"_s}, {u"stray"_s, u"x"_s}} << true << Values{{u"topic"_s, u"Q3"_s}};
        QTest::newRow("granted repository") << Values{{u"topic"_s, u"Q3"_s}, {u"repo"_s, u" octo/alpha"_s}} << true
                                            << Values{{u"topic"_s, u"Q3"_s}, {u"repo"_s, u"octo/alpha"_s}};
        QTest::newRow("incomplete: nothing") << Values{{u"notes"_s, u"n"_s}} << false << Values{};
        QTest::newRow("a problem anywhere: nothing")
            << Values{{u"topic"_s, u"Q3"_s}, {u"repo"_s, u"octo/gamma"_s}} << false << Values{};
    }
    void invocationSendsTrimmedEntries()
    {
        QFETCH(Values, values);
        QFETCH(bool, sent);
        QFETCH(Values, inputs);
        Composer composer;
        composer.load({report()}, {grant({u"octo/alpha"_s}, {u"list_issues"_s})});
        composer.model->setSelected(report());
        composer.model->setValues(values);
        const std::optional<SkillInvocation> invocation = composer.model->invocation();
        QCOMPARE(invocation.has_value(), sent);
        if (invocation)
            QCOMPARE(*invocation, (SkillInvocation{u"skl_report"_s, 4, inputs}));
        // The entries themselves stay as typed.
        QCOMPARE(composer.model->values(), values);
    }

    void canSubmitNeedsTheKovsCapabilities_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QStringList>("needs");
        QTest::addColumn<bool>("grantsLoad");
        QTest::addColumn<bool>("canSubmit");
        QTest::addColumn<QStringList>("problems");
        const QString read = u"This skill needs to read GitHub. In the Kov's settings, connect GitHub and choose "
                             u"repositories and read operations. The skill cannot grant this itself."_s;
        // The grants: a write grant on a repository; a read grant without repositories adds nothing.
        QTest::newRow("no skill chosen") << false << QStringList{} << true << false << QStringList{};
        QTest::newRow("needs nothing") << true << QStringList{} << true << true << QStringList{};
        QTest::newRow("files are always there") << true << QStringList{u"files"_s} << true << true << QStringList{};
        QTest::newRow("write granted") << true << QStringList{u"github.write"_s} << true << true << QStringList{};
        QTest::newRow("read granted without repositories")
            << true << QStringList{u"github.read"_s} << true << false << QStringList{read};
        QTest::newRow("in the skill's order, repeats included")
            << true << QStringList{u"github.read"_s, u"files"_s, u"web.search"_s, u"github.write"_s, u"github.read"_s}
            << true << false
            << QStringList{read, u"This skill needs \"web.search\", which this Kov does not have."_s, read};
        QTest::newRow("grants unknown: nothing reported missing")
            << true << QStringList{u"github.read"_s, u"web.search"_s} << false << true << QStringList{};
    }
    void canSubmitNeedsTheKovsCapabilities()
    {
        QFETCH(bool, chosen);
        QFETCH(QStringList, needs);
        QFETCH(bool, grantsLoad);
        QFETCH(bool, canSubmit);
        QFETCH(QStringList, problems);
        QList<SkillCapability> capabilities;
        for (const QString &need : needs)
            capabilities.append(SkillCapability::fromRawValue(need));
        const Skill needing = skill(u"skl_1"_s, u"Triage"_s, {}, capabilities);
        Composer composer;
        if (grantsLoad) {
            composer.load({needing}, {grant({u"octo/alpha"_s}, {u"create_issue"_s}), grant({}, {u"get_issue"_s})});
        } else {
            composer.skills->answer(u"skills"_s, QList<Skill>{needing});
            composer.skills->answer(u"kovSkills"_s, QList<KovSkillAssignment>{assigned(u"skl_1"_s)});
            composer.connections->fail(u"kovGrants"_s, APIError::network(u"down"_s));
            runTask(composer.model->awaitLoad());
        }
        if (chosen)
            composer.model->setSelected(needing);
        QCOMPARE(composer.model->capabilityProblems(), problems);
        QCOMPARE(composer.model->canSubmit(), canSubmit);
        QCOMPARE(composer.model->invocation().has_value(), canSubmit);
    }

    void grantsGiveCapabilities_data()
    {
        QTest::addColumn<QList<QString>>("repositories");
        QTest::addColumn<QList<QString>>("operations");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<bool>("writes");
        QTest::newRow("list repositories")
            << QList<QString>{u"o/a"_s} << QList<QString>{u"list_repositories"_s} << true << false;
        QTest::newRow("get issue") << QList<QString>{u"o/a"_s} << QList<QString>{u"get_issue"_s} << true << false;
        QTest::newRow("create issue") << QList<QString>{u"o/a"_s} << QList<QString>{u"create_issue"_s} << false << true;
        QTest::newRow("no repositories") << QList<QString>{} << QList<QString>{u"list_issues"_s, u"create_issue"_s}
                                         << false << false;
        QTest::newRow("unknown operation")
            << QList<QString>{u"o/a"_s} << QList<QString>{u"merge_pr"_s} << false << false;
    }
    void grantsGiveCapabilities()
    {
        QFETCH(QList<QString>, repositories);
        QFETCH(QList<QString>, operations);
        QFETCH(bool, reads);
        QFETCH(bool, writes);
        const Skill reading = skill(u"skl_r"_s, u"Read"_s, {}, {SkillCapabilityCase::githubRead});
        const Skill writing = skill(u"skl_w"_s, u"Write"_s, {}, {SkillCapabilityCase::githubWrite});
        Composer composer;
        composer.load({reading, writing}, {grant(repositories, operations)});
        composer.model->setSelected(reading);
        QCOMPARE(composer.model->canSubmit(), reads);
        composer.model->setSelected(writing);
        QCOMPARE(composer.model->canSubmit(), writes);
        const QString write = u"This skill needs to create GitHub issues. In the Kov's settings, allow the create "
                              u"issue operation. Each issue still needs your approval."_s;
        QCOMPARE(composer.model->capabilityProblems(), writes ? QStringList{} : QStringList{write});
    }

    void repositoriesOfEveryGrant()
    {
        const Skill picking = skill(u"skl_1"_s, u"Pick"_s, {input(u"repo"_s, u"Repository"_s, true, u"repository"_s)});
        Composer composer;
        composer.load({picking}, {grant({u"octo/b"_s, u"octo/a"_s}, {}), grant({u"octo/a"_s, u"zeta/c"_s}, {})});
        composer.model->setSelected(picking);
        for (const QString &name : {u"octo/a"_s, u"octo/b"_s, u"zeta/c"_s}) {
            composer.model->setValues({{u"repo"_s, name}});
            QVERIFY2(composer.model->canSubmit(), qPrintable(name));
        }

        // Grants that cannot be read leave no repository to choose.
        composer.skills->answer(u"skills"_s, QList<Skill>{picking});
        composer.skills->answer(u"kovSkills"_s, QList<KovSkillAssignment>{assigned(u"skl_1"_s)});
        composer.connections->fail(u"kovGrants"_s, APIError::server(APIErrorCode::internal, {}, {}, {}, 500, {}));
        runTask(composer.model->awaitLoad());
        QCOMPARE(composer.model->issues(), (Values{{u"repo"_s, u"Choose a repository this Kov can use."_s}}));
        QCOMPARE(composer.model->loadError(), QString());
    }

    void defaultContentNamesTheSkill_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none chosen") << false << u"Weekly report"_s << QString();
        QTest::newRow("plain") << true << u"Weekly report"_s << u"Use the skill \"Weekly report\"."_s;
        QTest::newRow("taken as it is") << true << u"%1 \"50%\" plan "_s << u"Use the skill \"%1 \"50%\" plan \"."_s;
        QTest::newRow("empty name") << true << QString() << u"Use the skill \"\"."_s;
    }
    void defaultContentNamesTheSkill()
    {
        QFETCH(bool, chosen);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Composer composer;
        if (chosen)
            composer.model->setSelected(skill(u"skl_1"_s, name));
        QCOMPARE(composer.model->defaultContent().has_value(), chosen);
        QCOMPARE(composer.model->defaultContent().value_or(QString()), expected);
    }

    void choosingAnotherSkillStartsOver()
    {
        Composer composer;
        SkillComposerModel &model = *composer.model;
        model.setSelected(report());
        model.setValues({{u"topic"_s, u"Q3"_s}});
        model.setShowsIssues(true);

        // Another revision of the same skill keeps what was entered.
        model.setSelected(skill(u"skl_report"_s, u"Weekly report v5"_s, report().definition.inputs, {}, 5));
        QCOMPARE(model.values(), (Values{{u"topic"_s, u"Q3"_s}}));
        QVERIFY(model.showsIssues());
        QCOMPARE(model.invocation()->revision, std::optional<qint64>(5));

        QSignalSpy selected(&model, &SkillComposerModel::selectedChanged);
        QSignalSpy values(&model, &SkillComposerModel::valuesChanged);
        QSignalSpy shows(&model, &SkillComposerModel::showsIssuesChanged);
        model.setSelected(std::nullopt);
        QCOMPARE(model.values(), Values{});
        QVERIFY(!model.showsIssues());
        QCOMPARE(selected.size(), 1);
        QCOMPARE(values.size(), 1);
        QCOMPARE(shows.size(), 1);
        QVERIFY(!model.canSubmit());
        QVERIFY(!model.invocation());

        model.setSelected(std::nullopt);
        model.setValues({});
        model.setShowsIssues(false);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(values.size(), 1);
        QCOMPARE(shows.size(), 1);
    }

    void loadOffersTheKovsSkillsByName()
    {
        Skill archived = skill(u"skl_old"_s, u"Archived"_s);
        archived.archivedAt = start;
        const QList<Skill> library{skill(u"skl_b"_s, u"beta"_s),          skill(u"skl_A"_s, u"Alpha"_s),
                                   skill(u"skl_free"_s, u"Unassigned"_s), archived,
                                   skill(u"skl_a"_s, u"alpha"_s),         skill(u"skl_c"_s, u"Charlie"_s)};
        const QList<KovSkillAssignment> assignments{assigned(u"skl_c"_s), assigned(u"skl_old"_s),
                                                    assigned(u"skl_a"_s), assigned(u"skl_gone"_s),
                                                    assigned(u"skl_b"_s), assigned(u"skl_A"_s)};
        Composer composer;
        composer.script(library, assignments, {});
        QSignalSpy loading(composer.model.get(), &SkillComposerModel::isLoadingChanged);
        runTask(composer.model->awaitLoad());
        // Equal names keep the library's order.
        QCOMPARE(names(composer.model->skills()), (QStringList{u"Alpha"_s, u"alpha"_s, u"beta"_s, u"Charlie"_s}));
        QVERIFY(!composer.model->isLoading());
        QCOMPARE(loading.size(), 2);
        QCOMPARE(composer.skills->callsOf(u"skills"_s).value(0).arguments.value(u"includeArchived"_s).toBool(true),
                 false);
        QCOMPARE(composer.skills->callsOf(u"kovSkills"_s).value(0).arguments.value(u"kovId"_s).toString(), u"kov_1"_s);
        QCOMPARE(composer.connections->callsOf(u"kovGrants"_s).value(0).arguments.value(u"kovId"_s).toString(),
                 u"kov_1"_s);
    }

    void loadRefreshesTheChosenSkill()
    {
        Composer composer;
        const Skill first = skill(u"skl_1"_s, u"First"_s, {input(u"topic"_s, u"Topic"_s, true, u"text"_s)}, {}, 1);
        composer.load({first, skill(u"skl_2"_s, u"Second"_s)}, {});
        composer.model->setSelected(first);
        composer.model->setValues({{u"topic"_s, u"Q3"_s}});
        composer.model->setShowsIssues(true);

        Skill newer = first;
        newer.currentRevision = 2;
        newer.definition.name = u"First, revised"_s;
        composer.load({newer, skill(u"skl_2"_s, u"Second"_s)}, {});
        QCOMPARE(composer.model->selected(), std::optional(newer));
        QCOMPARE(composer.model->values(), (Values{{u"topic"_s, u"Q3"_s}}));
        QVERIFY(composer.model->showsIssues());

        // No longer offered: dropped with what was entered.
        composer.load({skill(u"skl_2"_s, u"Second"_s)}, {});
        QCOMPARE(composer.model->selected(), std::nullopt);
        QCOMPARE(composer.model->values(), Values{});
        QVERIFY(!composer.model->showsIssues());
    }

    void loadFailureStaysInTheComposer_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("unauthorized");
        QTest::newRow("library") << u"skills"_s << false;
        QTest::newRow("assignments") << u"kovSkills"_s << false;
        QTest::newRow("library, session over") << u"skills"_s << true;
        QTest::newRow("assignments, session over") << u"kovSkills"_s << true;
    }
    void loadFailureStaysInTheComposer()
    {
        QFETCH(QString, failing);
        QFETCH(bool, unauthorized);
        Composer composer;
        const Skill chosen = skill(u"skl_1"_s, u"Chosen"_s, {}, {SkillCapabilityCase::githubRead});
        composer.load({chosen}, {});
        composer.model->setSelected(chosen);
        QCOMPARE(composer.model->capabilityProblems().size(), 1);

        const APIError error = unauthorized ? APIError::server(APIErrorCode::unauthorized, {}, {}, {}, 401, {})
                                            : APIError::server(APIErrorCode::forbidden, {}, {}, {}, 403, {});
        if (failing == u"skills") {
            composer.skills->fail(u"skills"_s, error);
        } else {
            composer.skills->answer(u"skills"_s, QList<Skill>{});
            composer.skills->fail(u"kovSkills"_s, error);
        }
        composer.connections->answer(u"kovGrants"_s, QList<KovConnectionGrant>{grant({u"o/a"_s}, {u"get_issue"_s})});
        runTask(composer.model->awaitLoad());
        kov::test::drainEventLoop();

        QCOMPARE(composer.model->loadError(), unauthorized ? QString() : error.userMessage());
        QCOMPARE(composer.unauthorized, unauthorized ? 1 : 0);
        QCOMPARE(names(composer.model->skills()), QStringList{u"Chosen"_s});
        QCOMPARE(composer.model->selected(), std::optional(chosen));
        // The grants load all the same.
        QCOMPARE(composer.model->capabilityProblems(), QStringList{});
        QVERIFY(!composer.model->isLoading());

        // A later load that succeeds clears the sentence.
        composer.load({chosen}, {});
        QCOMPARE(composer.model->loadError(), QString());
    }

    void failedLibraryCutsOffTheAssignments()
    {
        Composer composer;
        composer.skills->hold(u"kovSkills"_s);
        composer.skills->fail(u"skills"_s, APIError::network(u"down"_s));
        composer.skills->answer(u"kovSkills"_s, QList<KovSkillAssignment>{});
        // Ends although the assignments are never released.
        runTask(composer.model->awaitLoad());
        QCOMPARE(composer.model->loadError(), APIError::network({}).userMessage());
        QCOMPARE(composer.skills->callCount(u"kovSkills"_s), 1);
        QCOMPARE(composer.connections->callCount(u"kovGrants"_s), 1);
    }

    void stoppedLoadWritesNothing()
    {
        Composer composer;
        composer.skills->hold(u"skills"_s);
        composer.script({skill(u"skl_1"_s, u"One"_s)}, {assigned(u"skl_1"_s)}, {});
        bool ended = false;
        auto loading = [](SkillComposerModel *model, bool *ended) -> QCoro::Task<> {
            co_await model->awaitLoad();
            *ended = true;
        }(composer.model.get(), &ended);
        QVERIFY(composer.model->isLoading());
        composer.model->stop();
        runTask(std::move(loading));
        QVERIFY(ended);
        QCOMPARE(composer.model->skills(), QList<Skill>{});
        QCOMPARE(composer.connections->callCount(u"kovGrants"_s), 0);
    }

    void destroyedDuringLoad()
    {
        Composer composer;
        composer.skills->hold(u"skills"_s);
        composer.script({skill(u"skl_1"_s, u"One"_s)}, {assigned(u"skl_1"_s)}, {});
        QCoro::Task<> loading = composer.model->awaitLoad();
        composer.model.reset();
        runTask(std::move(loading));
        QCOMPARE(composer.connections->callCount(u"kovGrants"_s), 0);
    }

    // Choosing a skill with a file input lists the account's ready files, up to four pages.
    void selectListsReadyFiles_data()
    {
        QTest::addColumn<int>("pages");       // scripted pages, each but the last with a cursor
        QTest::addColumn<int>("failingPage"); // 0: none fails
        QTest::addColumn<int>("expectedCalls");
        QTest::addColumn<QStringList>("expectedIds");

        QTest::newRow("one page") << 1 << 0 << 1 << QStringList{u"fil_1a"_s};
        QTest::newRow("three pages") << 3 << 0 << 3 << QStringList{u"fil_1a"_s, u"fil_2a"_s, u"fil_3a"_s};
        QTest::newRow("a fifth page is not asked for")
            << 5 << 0 << 4 << QStringList{u"fil_1a"_s, u"fil_2a"_s, u"fil_3a"_s, u"fil_4a"_s};
        QTest::newRow("a failed page keeps the old list") << 3 << 2 << 2 << QStringList{u"fil_old"_s};
    }
    void selectListsReadyFiles()
    {
        QFETCH(int, pages);
        QFETCH(int, failingPage);
        QFETCH(int, expectedCalls);
        QFETCH(QStringList, expectedIds);

        const auto file = [](const QString &id, FileStatus status) {
            File made;
            made.id = id;
            made.originalName = id + u".txt"_s;
            made.mediaType = u"text/plain"_s;
            made.status = status;
            made.createdAt = start;
            return made;
        };
        Composer composer;
        const Skill withFile = skill(u"skl_file"_s, u"Summary"_s, {input(u"doc"_s, u"Document"_s, true, u"file"_s)});
        const Skill other = skill(u"skl_other"_s, u"Other"_s, {input(u"doc"_s, u"Document"_s, true, u"file"_s)});
        composer.load({withFile, other}, {});
        // A list from an earlier choice.
        FileList earlier;
        earlier.files = {file(u"fil_old"_s, FileStatus::ready)};
        composer.files->answer(u"listFiles"_s, earlier);
        runTask(composer.model->awaitSelect(other));
        composer.files->clearCalls();

        for (int page = 1; page <= pages; ++page) {
            if (page == failingPage) {
                composer.files->fail(u"listFiles"_s, APIError::network(u"offline"_s));
                continue;
            }
            FileList list;
            list.files = {file(u"fil_%1a"_s.arg(page), FileStatus::ready),
                          file(u"fil_%1b"_s.arg(page), FileStatus::processing)};
            if (page < pages)
                list.nextCursor = u"cursor_%1"_s.arg(page);
            composer.files->answer(u"listFiles"_s, list);
        }
        QSignalSpy changes(composer.model.get(), &SkillComposerModel::readyFilesChanged);
        runTask(composer.model->awaitSelect(withFile));

        QCOMPARE(composer.files->callCount(u"listFiles"_s), expectedCalls);
        if (expectedCalls > 1)
            QCOMPARE(composer.files->callsOf(u"listFiles"_s).at(1).arguments.value(u"cursor"_s).toString(),
                     u"cursor_1"_s);
        QStringList ids;
        for (const File &each : composer.model->readyFiles())
            ids.append(each.id);
        QCOMPARE(ids, expectedIds);
        QCOMPARE(changes.size(), failingPage ? 0 : 1);
    }

    void selectWithoutAFileInputOrOfTheSameSkillListsNothing()
    {
        Composer composer;
        const Skill plain = skill(u"skl_plain"_s, u"Plain"_s, {input(u"topic"_s, u"Topic"_s, true, u"text"_s)});
        composer.load({plain, report()}, {});
        runTask(composer.model->awaitSelect(plain));
        QCOMPARE(composer.files->callCount(u"listFiles"_s), 0);

        composer.files->answer(u"listFiles"_s, FileList{});
        runTask(composer.model->awaitSelect(report()));
        QCOMPARE(composer.files->callCount(u"listFiles"_s), 1);
        composer.model->setValues({{u"topic"_s, u"Q3"_s}});
        // The same skill again: the entries stay and nothing is asked.
        runTask(composer.model->awaitSelect(report()));
        QCOMPARE(composer.files->callCount(u"listFiles"_s), 1);
        QCOMPARE(composer.model->values(), (Values{{u"topic"_s, u"Q3"_s}}));
    }
};

} // namespace kov::tst_skillcomposermodel

KOVS_TEST_GUILESS_MAIN(kov::tst_skillcomposermodel::TestSkillComposerModel);
#include "tst_skillcomposermodel.moc"

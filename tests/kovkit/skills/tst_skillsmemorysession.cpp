// The skill and memory models the account's features make, over a scripted service that no longer takes the
// session: an unauthorized answer, whatever reason it names, goes to the account's session once and shows
// nothing, in every operation of every screen.

#include "asynctest.h"
#include "fakeconnectionsapi.h"
#include "fakefilesapi.h"
#include "fakeskillsmemoryapi.h"
#include "memory/kovmemorymodel.h"
#include "memory/memoryfeature.h"
#include "records/account.h"
#include "skills/kovskillsmodel.h"
#include "skills/runcontextmodel.h"
#include "skills/skillcomposermodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skilleditormodel.h"
#include "skills/skillsfeature.h"
#include "skills/skillsmodel.h"
#include "testmain.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace kov::tst_skillsmemorysession {

using namespace Qt::StringLiterals;
using kov::test::FakeConnectionsAPI;
using kov::test::FakeFilesAPI;
using kov::test::FakeSkillsMemoryAPI;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Kov scout()
{
    Kov kov;
    kov.id = u"kov_1"_s;
    kov.name = u"Scout"_s;
    kov.conversationId = u"cnv_1"_s;
    return kov;
}

SkillDefinition definition()
{
    SkillDefinition made;
    made.name = u"Weekly report"_s;
    made.description = u"Sums up the week"_s;
    made.whenToUse = u"Fridays"_s;
    made.instructions = u"Read the log."_s;
    made.expectedOutput = u"A page"_s;
    return made;
}

Skill skill()
{
    Skill made;
    made.id = u"skl_1"_s;
    made.workspaceId = u"wsp_1"_s;
    made.currentRevision = 2;
    made.definition = definition();
    made.createdAt = start;
    made.updatedAt = start;
    return made;
}

MemoryRecord record()
{
    MemoryRecord made;
    made.id = u"mem_1"_s;
    made.workspaceId = u"wsp_1"_s;
    made.kovId = u"kov_1"_s;
    made.scope = MemoryScope::kov;
    made.content = u"Likes tea"_s;
    made.version = 1;
    made.createdAt = start;
    made.updatedAt = start;
    return made;
}

// The account as its session builds it: one watch, whose report ends the session, under both features.
struct Account
{
    int ended = 0;
    std::shared_ptr<FakeSkillsMemoryAPI> api = std::make_shared<FakeSkillsMemoryAPI>();
    AccountContext context = AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++ended; }));
    SkillsFeature skills{context, {api}};
    MemoryFeature memory{context, {api}};

    // A Kov's memory panel, loaded with one record.
    std::unique_ptr<KovMemoryModel> loadedMemory()
    {
        std::unique_ptr<KovMemoryModel> model(memory.makeKovMemory(scout()));
        api->answer(u"kovMemory"_s, KovMemory{true, {record()}, MemoryBudget::standard});
        api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        runTask(model->awaitLoad());
        return model;
    }

    // A Kov's skills panel, loaded with one skill assigned.
    std::unique_ptr<KovSkillsModel> loadedKovSkills()
    {
        std::unique_ptr<KovSkillsModel> model(skills.makeKovSkills(scout()));
        api->answer(u"skills"_s, QList<Skill>{skill()});
        api->answer(u"kovSkills"_s, QList<KovSkillAssignment>{{u"kov_1"_s, u"skl_1"_s, start}});
        runTask(model->awaitLoad());
        return model;
    }
};

// One operation of a screen, run to its end against the refusing service; what the screen shows then.
using Operation = std::function<std::optional<QString>(Account &, const APIError &)>;

} // namespace

class TestSkillsMemorySession : public QObject
{
    Q_OBJECT

private slots:
    void unauthorizedEndsTheSessionAndShowsNothing_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<APIError>("refusal");

        const auto rows = [](const char *name, const Operation &operation) {
            // A sign-in failure reason in an answer to a call that is no sign-in step says only that the
            // session's token is refused.
            QTest::addRow("%s, a token that could not be verified", name)
                << operation
                << APIError::server(APIErrorCode::unauthorized, u"Invalid token."_s, {}, {}, 401, u"invalid_token"_s);
            QTest::addRow("%s, no reason", name)
                << operation << APIError::server(APIErrorCode::unauthorized, u"Unauthorized."_s, {}, {}, 401, {});
        };

        rows("skill library", [](Account &a, const APIError &refusal) {
            a.api->fail(u"skills"_s, refusal);
            runTask(a.skills.library()->awaitLoad());
            return a.skills.library()->errorMessage();
        });
        rows("Kov skills", [](Account &a, const APIError &refusal) {
            std::unique_ptr<KovSkillsModel> model(a.skills.makeKovSkills(scout()));
            a.api->answer(u"skills"_s, QList<Skill>{skill()});
            a.api->fail(u"kovSkills"_s, refusal);
            runTask(model->awaitLoad());
            return model->errorMessage();
        });
        rows("assign a skill", [](Account &a, const APIError &refusal) {
            std::unique_ptr<KovSkillsModel> model = a.loadedKovSkills();
            a.api->fail(u"assignSkill"_s, refusal);
            runTask(model->awaitAssign(skill()));
            return model->errorMessage();
        });
        rows("unassign a skill", [](Account &a, const APIError &refusal) {
            std::unique_ptr<KovSkillsModel> model = a.loadedKovSkills();
            a.api->fail(u"unassignSkill"_s, refusal);
            runTask(model->awaitUnassign(skill()));
            return model->errorMessage();
        });
        rows("skill detail", [](Account &a, const APIError &refusal) {
            std::unique_ptr<SkillDetailModel> model(a.skills.makeDetail(skill()));
            a.api->fail(u"skill"_s, refusal);
            runTask(model->awaitLoad());
            return model->errorMessage();
        });
        rows("skill history", [](Account &a, const APIError &refusal) {
            std::unique_ptr<SkillDetailModel> model(a.skills.makeDetail(skill()));
            a.api->answer(u"skill"_s, skill());
            a.api->fail(u"skillRevision"_s, refusal);
            runTask(model->awaitLoad());
            return model->errorMessage();
        });
        rows("archive a skill", [](Account &a, const APIError &refusal) {
            std::unique_ptr<SkillDetailModel> model(a.skills.makeDetail(skill()));
            a.api->fail(u"archiveSkill"_s, refusal);
            runTask(model->awaitArchive());
            return model->errorMessage();
        });
        rows("save a new skill", [](Account &a, const APIError &refusal) {
            std::unique_ptr<SkillEditorModel> model(
                a.skills.makeEditor(SkillEditorModel::Mode::create(), definition()));
            model->setReviewed(true);
            a.api->fail(u"createSkill"_s, refusal);
            runTask(model->awaitSave());
            return model->errorMessage();
        });
        rows("save a skill's next revision", [](Account &a, const APIError &refusal) {
            std::unique_ptr<SkillEditorModel> model(a.skills.makeEditor(SkillEditorModel::Mode::edit(skill()), {}));
            model->setInstructions(u"Read the whole log."_s);
            a.api->fail(u"reviseSkill"_s, refusal);
            runTask(model->awaitSave());
            return model->errorMessage();
        });
        rows("a run's context", [](Account &a, const APIError &refusal) {
            std::unique_ptr<RunContextModel> model(
                a.skills.makeRunContext(u"run_1"_s, u"kov_1"_s, [](const QString &id) { return id; }));
            a.api->fail(u"runContext"_s, refusal);
            runTask(model->awaitLoad());
            return model->errorMessage();
        });
        rows("the composer's skills", [](Account &a, const APIError &refusal) {
            // Made as a conversation makes it, over the account's watch.
            SkillComposerModel model(AccountContext::watchedBy(a.context.session),
                                     {a.api, std::make_shared<FakeConnectionsAPI>(), std::make_shared<FakeFilesAPI>()},
                                     u"kov_1"_s);
            a.api->fail(u"skills"_s, refusal);
            a.api->answer(u"kovSkills"_s, QList<KovSkillAssignment>{});
            runTask(model.awaitLoad());
            return model.loadError().isEmpty() ? std::nullopt : std::optional(model.loadError());
        });
        rows("Kov memory", [](Account &a, const APIError &refusal) {
            std::unique_ptr<KovMemoryModel> model(a.memory.makeKovMemory(scout()));
            a.api->fail(u"kovMemory"_s, refusal);
            a.api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
            runTask(model->awaitLoad());
            return model->errorMessage();
        });
        rows("memory's flagged records", [](Account &a, const APIError &refusal) {
            std::unique_ptr<KovMemoryModel> model(a.memory.makeKovMemory(scout()));
            a.api->answer(u"kovMemory"_s, KovMemory{true, {record()}, MemoryBudget::standard});
            a.api->fail(u"memoryConflicts"_s, refusal);
            runTask(model->awaitLoad());
            return model->errorMessage();
        });
        rows("memory switch", [](Account &a, const APIError &refusal) {
            std::unique_ptr<KovMemoryModel> model = a.loadedMemory();
            a.api->fail(u"setMemoryEnabled"_s, refusal);
            runTask(model->awaitSetEnabled(false));
            return model->errorMessage();
        });
        rows("delete a memory record", [](Account &a, const APIError &refusal) {
            std::unique_ptr<KovMemoryModel> model = a.loadedMemory();
            a.api->fail(u"deleteMemory"_s, refusal);
            runTask(model->awaitRemove(record()));
            return model->errorMessage();
        });
        rows("save a memory record", [](Account &a, const APIError &refusal) {
            std::unique_ptr<KovMemoryModel> model = a.loadedMemory();
            a.api->fail(u"updateMemory"_s, refusal);
            runTask(model->awaitUpdate(record(), u"Likes green tea"_s));
            return model->errorMessage();
        });
    }

    void unauthorizedEndsTheSessionAndShowsNothing()
    {
        QFETCH(Operation, operation);
        QFETCH(APIError, refusal);
        Account account;
        const std::optional<QString> shown = operation(account, refusal);
        kov::test::drainEventLoop(); // the watch reports on a later turn
        QCOMPARE(shown, std::nullopt);
        QCOMPARE(account.ended, 1);
    }
};

} // namespace kov::tst_skillsmemorysession

KOVS_TEST_GUILESS_MAIN(kov::tst_skillsmemorysession::TestSkillsMemorySession);
#include "tst_skillsmemorysession.moc"

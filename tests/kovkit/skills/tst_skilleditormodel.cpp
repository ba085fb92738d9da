// The skill editor: what it sends, what it says is wrong, when it may save, and how it saves.

#include "asynctest.h"
#include "fakeskillsmemoryapi.h"
#include "skills/skilleditormodel.h"
#include "skills/textrules.h"
#include "testmain.h"

#include <QTest>

#include <memory>

namespace kov::tst_skilleditormodel {

using namespace Qt::StringLiterals;
using kov::test::FakeSkillsMemoryAPI;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

SkillDefinition valid()
{
    SkillDefinition made;
    made.name = u"Weekly report"_s;
    made.description = u"Sums up the week"_s;
    made.whenToUse = u"Fridays"_s;
    made.instructions = u"Read the log."_s;
    made.expectedOutput = u"A page"_s;
    return made;
}

// With inputs, steps and capabilities as the service stores them.
SkillDefinition full()
{
    SkillDefinition made = valid();
    made.inputs = {{u"repo"_s, u"Repository"_s, true, SkillInputKindCase::repository}};
    made.validationSteps = {u"Every issue is linked"_s, u"One page"_s};
    made.requiredCapabilities = {SkillCapabilityCase::files, SkillCapabilityCase::githubRead};
    return made;
}

Skill saved(qint64 revision, SkillDefinition definition = valid())
{
    Skill made;
    made.id = u"skl_1"_s;
    made.workspaceId = u"wsp_1"_s;
    made.currentRevision = revision;
    made.definition = std::move(definition);
    made.createdAt = start;
    made.updatedAt = start;
    return made;
}

AccountContext counting(int &ids)
{
    AccountContext context;
    context.makeOperationId = [&ids] { return u"op_%1"_s.arg(++ids); };
    return context;
}

} // namespace

class TestSkillEditorModel : public QObject
{
    Q_OBJECT

private slots:
    void trimsAndSplitsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("line feeds") << u"first\n\n  second  \n   \nthird"_s
                                    << QStringList{u"first"_s, u"second"_s, u"third"_s}
                                    << u"first\n\n  second  \n   \nthird"_s;
        QTest::newRow("CR LF pairs") << u"first\r\n\r\n  second  \r\n   \r\nthird"_s
                                     << QStringList{u"first"_s, u"second"_s, u"third"_s}
                                     << u"first\r\n\r\n  second  \r\n   \r\nthird"_s;
        QTest::newRow("other breaks") << u"a\u2028b\u0085c\u000Bd\u2029"_s
                                      << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << u"a\u2028b\u0085c\u000Bd"_s;
        QTest::newRow("wide spaces around") << u"\u3000\u00A0\t name \u2003"_s << QStringList{u"name"_s} << u"name"_s;
        QTest::newRow("only spaces") << u"   "_s << QStringList{} << QString();
    }
    void trimsAndSplitsLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(QString, trimmed);
        QCOMPARE(TextRules::lines(text), lines);
        QCOMPARE(TextRules::trimmed(text), trimmed);
    }

    void validationMessages_data()
    {
        QTest::addColumn<SkillDefinition>("definition");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("empty") << SkillDefinition{}
                               << QStringList{u"Give the skill a name."_s, u"Describe what the skill does."_s,
                                              u"Say when to use the skill."_s, u"Write the instructions."_s,
                                              u"Describe the expected output."_s};
        SkillDefinition spaces = valid();
        spaces.name = u"   "_s;
        QTest::newRow("a name of spaces") << spaces << QStringList{u"Give the skill a name."_s};
        SkillDefinition rows = valid();
        rows.inputs = {{u"topic"_s, u"Topic"_s, true, SkillInputKindCase::text},
                       {u"repo"_s, QString(), true, SkillInputKindCase::text},
                       {u"my topic"_s, u"T"_s, true, SkillInputKindCase::text},
                       {u"topic"_s, u"Again"_s, true, SkillInputKindCase::text},
                       {u"a-b"_s, u"X"_s, true, SkillInputKindCase::text},
                       {u"a-b"_s, u"Y"_s, true, SkillInputKindCase::text},
                       {u"caf\u00e9_\u05e9\u05dd"_s, u"Z"_s, true, SkillInputKindCase::text},
                       {u"cafe\u0301_\u05e9\u05dd"_s, u"Z"_s, true, SkillInputKindCase::text}};
        QTest::newRow("input rows") << rows
                                    << QStringList{
                                           u"Input 2 needs a name and a label."_s,
                                           u"Input name \"my topic\" can use letters, digits and underscores only."_s,
                                           u"Input name \"topic\" is used twice."_s,
                                           u"Input name \"a-b\" can use letters, digits and underscores only."_s,
                                           u"Input name \"a-b\" can use letters, digits and underscores only."_s,
                                           u"Input name \"a-b\" is used twice."_s,
                                           u"Input name \"cafe\u0301_\u05e9\u05dd\" is used twice."_s,
                                       };
    }
    void validationMessages()
    {
        QFETCH(SkillDefinition, definition);
        QFETCH(QStringList, messages);
        SkillEditorModel model({}, {std::make_shared<FakeSkillsMemoryAPI>()}, SkillEditorModel::Mode::create(),
                               definition);
        QCOMPARE(model.validationMessages(), messages);
    }

    void definitionSendsNormalisedFields()
    {
        SkillDefinition typed = valid();
        typed.name = u"  Weekly report \n"_s;
        SkillEditorModel model({}, {std::make_shared<FakeSkillsMemoryAPI>()}, SkillEditorModel::Mode::create(), typed);
        model.setValidationStepsText(u"first\r\n\r\n second \r\n  \r\nthird"_s);
        model.setCapability(SkillCapability::fromRawValue(u"zeta"_s), true);
        model.setCapability(SkillCapability::fromRawValue(u"alpha"_s), true);
        model.setCapability(SkillCapabilityCase::githubWrite, true);
        model.setCapability(SkillCapabilityCase::files, true);
        const SkillDefinition sent = model.definition();
        QCOMPARE(sent.name, u"Weekly report"_s);
        QCOMPARE(model.name(), u"  Weekly report \n"_s);
        QCOMPARE(sent.validationSteps, (QList<QString>{u"first"_s, u"second"_s, u"third"_s}));
        QStringList order;
        for (const SkillCapability &capability : sent.requiredCapabilities)
            order.append(capability.rawValue());
        QCOMPARE(order, (QStringList{u"files"_s, u"github.write"_s, u"alpha"_s, u"zeta"_s}));
    }

    void canSave_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("withLists");       // inputs, steps and capabilities
        QTest::addColumn<QString>("instructions"); // typed over the definition
        QTest::addColumn<bool>("reviewed");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("new, not reviewed") << false << false << u"Read the log."_s << false << false;
        QTest::newRow("new, reviewed") << false << false << u"Read the log."_s << true << true;
        QTest::newRow("new, invalid") << false << false << u"  "_s << true << false;
        QTest::newRow("edit without change") << true << false << u"Read the log."_s << false << false;
        QTest::newRow("edit of white space only") << true << false << u" Read the log.\n"_s << false << false;
        QTest::newRow("edit with a change") << true << false << u"Read the whole log."_s << false << true;
        QTest::newRow("edit with lists, without change") << true << true << u"Read the log."_s << false << false;
        QTest::newRow("edit with lists, with a change") << true << true << u"Read it all."_s << false << true;
    }
    void canSave()
    {
        QFETCH(bool, editing);
        QFETCH(bool, withLists);
        QFETCH(QString, instructions);
        QFETCH(bool, reviewed);
        QFETCH(bool, canSave);
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        const SkillDefinition stored = withLists ? full() : valid();
        SkillEditorModel model(
            {}, {api}, editing ? SkillEditorModel::Mode::edit(saved(3, stored)) : SkillEditorModel::Mode::create(),
            stored);
        model.setInstructions(instructions);
        model.setReviewed(reviewed);
        QCOMPARE(model.canSave(), canSave);
        // Nothing is scripted, so a save that goes ahead fails; one that may not makes no request.
        QCOMPARE(runTask(model.awaitSave()), std::nullopt);
        QCOMPARE(api->calls().size(), canSave ? 1 : 0);
    }

    void operationIdIsKeptPerDefinition_data()
    {
        QTest::addColumn<QStringList>("instructionsPerSave");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("same definition again") << QStringList{u"a"_s, u"a"_s} << QStringList{u"op_1"_s, u"op_1"_s};
        QTest::newRow("one character changed") << QStringList{u"a"_s, u"b"_s} << QStringList{u"op_1"_s, u"op_2"_s};
        QTest::newRow("changed and changed back, with a save between")
            << QStringList{u"a"_s, u"b"_s, u"a"_s} << QStringList{u"op_1"_s, u"op_2"_s, u"op_3"_s};
        QTest::newRow("a composed letter equals its decomposed form")
            << QStringList{u"caf\u00e9"_s, u"cafe\u0301"_s} << QStringList{u"op_1"_s, u"op_1"_s};
    }
    void operationIdIsKeptPerDefinition()
    {
        QFETCH(QStringList, instructionsPerSave);
        QFETCH(QStringList, ids);
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        int made = 0;
        SkillEditorModel model(counting(made), {api}, SkillEditorModel::Mode::create(u"run_1"_s), valid());
        model.setReviewed(true);
        QStringList sent;
        for (const QString &instructions : instructionsPerSave) {
            api->fail(u"createSkill"_s, APIError::network(u"down"_s));
            model.setInstructions(u"x"_s); // changed and back between saves keeps the id
            model.setInstructions(instructions);
            QCOMPARE(runTask(model.awaitSave()), std::nullopt);
            QCOMPARE(model.errorMessage(), std::optional(APIError::network({}).userMessage()));
            QVERIFY(!model.isSaving());
        }
        for (const auto &call : api->callsOf(u"createSkill"_s)) {
            sent.append(call.arguments.value(u"operationId"_s).toString());
            QCOMPARE(call.arguments.value(u"sourceRunId"_s).toString(), u"run_1"_s);
        }
        QCOMPARE(sent, ids);
    }

    void savesAndHandsOnTheProposal()
    {
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->answer(u"createSkill"_s, saved(1));
        SkillEditorModel model({}, {api}, SkillEditorModel::Mode::create(u"run_1"_s, u"prp_1"_s), valid());
        std::optional<QString> proposal;
        model.onSaved = [&proposal](const Skill &, const std::optional<QString> &id) { proposal = id; };
        model.setReviewed(true);
        QCOMPARE(runTask(model.awaitSave()), std::optional(saved(1)));
        QCOMPARE(proposal, std::optional(u"prp_1"_s));
        QCOMPARE(model.baseRevision(), std::nullopt);
    }

    void newerRevisionKeepsTheEdit_data()
    {
        QTest::addColumn<bool>("keepMine");
        QTest::newRow("keep my edit") << true;
        QTest::newRow("use the service's version") << false;
    }
    void newerRevisionKeepsTheEdit()
    {
        QFETCH(bool, keepMine);
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        SkillDefinition theirs = valid();
        theirs.instructions = u"Theirs"_s;
        theirs.inputs = {{u"one"_s, u"One"_s, true, SkillInputKindCase::text},
                         {u"two"_s, u"Two"_s, true, SkillInputKindCase::text}};
        api->fail(u"reviseSkill"_s, APIError::server(APIErrorCode::conflict, u"newer"_s, {}, {}, 409, {}));
        api->answer(u"skill"_s, saved(7, theirs));
        api->answer(u"reviseSkill"_s, saved(8));
        SkillEditorModel model({}, {api}, SkillEditorModel::Mode::edit(saved(3)), std::nullopt);
        model.addInput();
        model.addInput();
        model.addInput();
        model.removeInput(1);
        model.removeInput(1);
        model.removeInput(2);
        model.removeInput(0);
        model.setInstructions(u"Mine"_s);
        QCOMPARE(runTask(model.awaitSave()), std::nullopt);
        QVERIFY(model.hasConflict());
        QCOMPARE(
            model.errorMessage(),
            std::optional(u"Someone saved a newer revision (revision 7). Your edit is kept. Choose what to do."_s));
        QCOMPARE(model.instructions(), u"Mine"_s);
        QVERIFY(!model.canSave());
        if (keepMine) {
            model.keepMyEdit();
            QCOMPARE(model.instructions(), u"Mine"_s);
            QCOMPARE(model.baseRevision(), std::optional<qint64>(7));
            QCOMPARE(model.errorMessage(), std::nullopt);
            QVERIFY(runTask(model.awaitSave()).has_value());
            QCOMPARE(api->callsOf(u"reviseSkill"_s).last().arguments.value(u"expectedRevision"_s).toInt(), 7);
            QCOMPARE(model.baseRevision(), std::optional<qint64>(8));
        } else {
            model.useServerVersion();
            QCOMPARE(model.instructions(), u"Theirs"_s);
            // Rows rebuilt with ids never given before.
            QCOMPARE(model.inputs().first().id, 3);
            QCOMPARE(model.inputs().last().id, 4);
            model.addInput();
            QCOMPARE(model.inputs().last().id, 5);
            QCOMPARE(model.baseRevision(), std::optional<qint64>(7));
        }
        QVERIFY(!model.hasConflict());
    }
};

} // namespace kov::tst_skilleditormodel

KOVS_TEST_GUILESS_MAIN(kov::tst_skilleditormodel::TestSkillEditorModel);
#include "tst_skilleditormodel.moc"

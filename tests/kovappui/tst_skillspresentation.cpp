// The skill and memory panels' rules: the editor closes its own panel after a save, the memory sheet keeps
// what was typed unless the text is saved or kept in a conflict, and the panels' texts.

#include "asynctest.h"
#include "fakeskillsmemoryapi.h"
#include "memory/kovmemorymodel.h"
#include "shell/panelrouter.h"
#include "skills/kovmemoryscreen.h"
#include "skills/kovskillsscreen.h"
#include "skills/memoryrowlistmodel.h"
#include "skills/skilldetailscreen.h"
#include "skills/skilleditormodel.h"
#include "skills/skilleditorscreen.h"
#include "skills/skillrowlistmodel.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_skillspresentation {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::FakeSkillsMemoryAPI;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);

Skill skill(const QString &id, const QString &name)
{
    Skill made;
    made.id = id;
    made.workspaceId = u"wsp_1"_s;
    made.currentRevision = 1;
    made.definition.name = name;
    made.definition.description = u"Sums up"_s;
    made.definition.whenToUse = u"Fridays"_s;
    made.definition.instructions = u"Read"_s;
    made.definition.expectedOutput = u"A page"_s;
    made.createdAt = start;
    made.updatedAt = start;
    return made;
}

MemoryRecord record(const QString &id, const QString &content, qint64 version = 1)
{
    MemoryRecord made;
    made.id = id;
    made.workspaceId = u"wsp_1"_s;
    made.scope = MemoryScope::kov;
    made.content = content;
    made.version = version;
    made.createdAt = start;
    made.updatedAt = start;
    return made;
}

// A Kov's memory panel over a fake service that holds one record, m1 "Likes tea", and no conflict.
struct MemoryPanel
{
    static std::shared_ptr<FakeSkillsMemoryAPI> answering()
    {
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->answer(u"kovMemory"_s, KovMemory{true, {record(u"m1"_s, u"Likes tea"_s)}, MemoryBudget::standard});
        api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        return api;
    }

    MemoryPanel() { screen.setModel(&model); }

    const std::shared_ptr<FakeSkillsMemoryAPI> api = answering();
    KovMemoryModel model{{}, {api}, u"kov_1"_s};
    KovMemoryScreen screen;
};

QStringList ids(const PanelRouter &router)
{
    QStringList list;
    for (const InspectorPanel &panel : router.stack())
        list.append(panel.id());
    return list;
}

} // namespace

class TestSkillsPresentation : public QObject
{
    Q_OBJECT

private slots:
    void editorSaveClosesOnlyItsOwnPanel_data()
    {
        QTest::addColumn<QString>("meanwhile"); // what the user does while the save runs
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("saved, the editor on top") << QString() << true << QStringList{u"skills"_s};
        QTest::newRow("saved, another panel opened on top")
            << u"open settings"_s << true << QStringList{u"skills"_s, u"settings"_s};
        QTest::newRow("not saved: the editor stays")
            << QString() << false << QStringList{u"skills"_s, u"skill-editor-u1"_s};
    }
    void editorSaveClosesOnlyItsOwnPanel()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, saved);
        QFETCH(QStringList, after);
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        if (saved)
            api->answer(u"createSkill"_s, skill(u"skl_1"_s, u"Weekly"_s));
        else
            api->fail(u"createSkill"_s, APIError::network(u"down"_s));
        api->hold(u"createSkill"_s);
        auto editor =
            std::make_shared<SkillEditorModel>(AccountContext{}, SkillEditorModel::Services{api},
                                               SkillEditorModel::Mode::create(), skill(u"x"_s, u"Weekly"_s).definition);
        editor->setReviewed(true);
        PanelRouter router;
        router.push(InspectorPanel::make(InspectorPanel::Kind::Skills));
        router.push(InspectorPanel::make(InspectorPanel::Kind::SkillEditor, {.key = u"u1"_s, .model = editor}));
        SkillEditorScreen screen;
        screen.setEditor(editor.get());
        screen.setProperty("panels", QVariant::fromValue(&router));
        screen.setProperty("panelId", u"skill-editor-u1"_s);

        screen.save();
        QVERIFY(editor->isSaving());
        if (meanwhile == u"open settings")
            router.push(InspectorPanel::make(InspectorPanel::Kind::Settings));
        api->release(u"createSkill"_s);
        QTRY_VERIFY(!editor->isSaving());
        kov::test::drainEventLoop();
        QCOMPARE(ids(router), after);
    }

    void editorTexts_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("runId");
        QTest::addColumn<QString>("proposalId");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("save");
        QTest::newRow("from scratch") << false << QString() << QString() << QString() << u"Save skill"_s;
        QTest::newRow("from a reply")
            << false << u"run_1"_s << QString()
            << u"Start from this conversation. Write what the Kov should do next time. Nothing is saved until you save."_s
            << u"Save skill"_s;
        QTest::newRow("from a proposal")
            << false << u"run_1"_s << u"prp_1"_s
            << u"The Kov suggested this skill. Nothing is saved until you review it and save."_s << u"Save skill"_s;
        QTest::newRow("an edit") << true << QString() << QString() << QString() << u"Save revision"_s;
    }
    void editorTexts()
    {
        QFETCH(bool, editing);
        QFETCH(QString, runId);
        QFETCH(QString, proposalId);
        QFETCH(QString, note);
        QFETCH(QString, save);
        const auto optional = [](const QString &text) {
            return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        };
        SkillEditorModel editor({}, {std::make_shared<FakeSkillsMemoryAPI>()},
                                editing ? SkillEditorModel::Mode::edit(skill(u"s"_s, u"S"_s))
                                        : SkillEditorModel::Mode::create(optional(runId), optional(proposalId)),
                                std::nullopt);
        SkillEditorScreen screen;
        screen.setEditor(&editor);
        QCOMPARE(screen.sourceNote(), note);
        QCOMPARE(screen.saveText(), save);
    }

    // Beside Save: the first problem, else the review a new skill still needs, else the last save's failure (in
    // the alert colour); nothing while Save can go ahead, while it runs, or for an edit that changed nothing.
    void editorSaveNote_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reviewed");
        QTest::addColumn<bool>("failedSave");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("alert");
        const QString review = u"Review is required before a new skill is saved."_s;
        QTest::newRow("a new skill without a name")
            << false << QString() << true << false << u"Give the skill a name."_s << false;
        QTest::newRow("a new skill, not reviewed") << false << u"Weekly"_s << false << false << review << false;
        QTest::newRow("a new skill ready to save") << false << u"Weekly"_s << true << false << QString() << false;
        QTest::newRow("a save that failed")
            << false << u"Weekly"_s << true << true << APIError::network({}).userMessage() << true;
        QTest::newRow("an edit that changed nothing") << true << u"S"_s << false << false << QString() << false;
        QTest::newRow("an edit that emptied the name")
            << true << QString() << false << false << u"Give the skill a name."_s << false;
    }
    void editorSaveNote()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(bool, reviewed);
        QFETCH(bool, failedSave);
        QFETCH(QString, note);
        QFETCH(bool, alert);
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->fail(u"createSkill"_s, APIError::network(u"down"_s));
        SkillEditorModel editor(
            {}, {api}, editing ? SkillEditorModel::Mode::edit(skill(u"s"_s, u"S"_s)) : SkillEditorModel::Mode::create(),
            editing ? std::nullopt : std::optional(skill(u"x"_s, u"S"_s).definition));
        SkillEditorScreen screen;
        screen.setEditor(&editor);
        QSignalSpy changed(&screen, &SkillEditorScreen::saveNoteChanged);
        editor.setName(name);
        editor.setReviewed(reviewed);
        if (failedSave) {
            api->hold(u"createSkill"_s);
            screen.save();
            QVERIFY(editor.isSaving());
            QCOMPARE(screen.saveNote(), QString());
            api->release(u"createSkill"_s);
            QTRY_VERIFY(!editor.isSaving());
        }
        QCOMPARE(screen.saveNote(), note);
        QCOMPARE(screen.saveNoteIsAlert(), alert);
        // The note follows the form: it says so each time it may have changed.
        if (screen.saveNote() != QString())
            QVERIFY(!changed.isEmpty());
        kov::test::drainEventLoop();
    }

    // A newer revision on the service names it in all three texts of the conflict section.
    void editorConflictNamesTheNewerRevision()
    {
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->fail(u"reviseSkill"_s, APIError::server(APIErrorCode::conflict, u"newer"_s, {}, {}, 409, {}));
        Skill newer = skill(u"s"_s, u"S"_s);
        newer.currentRevision = 4;
        api->answer(u"skill"_s, newer);
        SkillEditorModel editor({}, {api}, SkillEditorModel::Mode::edit(skill(u"s"_s, u"S"_s)), std::nullopt);
        SkillEditorScreen screen;
        screen.setEditor(&editor);
        QCOMPARE(screen.seeServerText(), QString());
        QCOMPARE(screen.conflictDefinition()->count(), 0);
        editor.setInstructions(u"Read twice"_s);
        screen.save();
        QTRY_VERIFY(editor.conflict().has_value());
        QCOMPARE(screen.conflictText(),
                 u"Revision 4 was saved by someone else while you edited. Your edit is still in this form."_s);
        QCOMPARE(screen.seeServerText(), u"See revision 4"_s);
        QCOMPARE(screen.useServerText(), u"Use revision 4 (drops my edit)"_s);
        // The fold shows the revision saved elsewhere.
        QCOMPARE(screen.conflictDefinition()->rows(), SkillDetailScreen::definitionParts(newer.definition));
        kov::test::drainEventLoop();
    }

    // The kind picker lists the kinds in the order of a row's kind index, each with the value it stores.
    void editorOffersTheInputKinds()
    {
        SkillEditorScreen screen;
        QCOMPARE(
            screen.inputKinds()->rows(),
            (QList<LabelValueRow>{{u"Text"_s, u"text"_s}, {u"File"_s, u"file"_s}, {u"Repository"_s, u"repository"_s}}));
        QCOMPARE(screen.capabilities()->count(), int(knownSkillCapabilities().size()));
    }

    void memorySheetKeepsTheText_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("sheetOpen");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << u"ok"_s << false << QString();
        QTest::newRow("changed elsewhere: the text moves to the conflict")
            << u"conflict"_s << false << u"Another device changed this record. Compare both versions and choose."_s;
        QTest::newRow("offline") << u"network"_s << true << APIError::network({}).userMessage();
        QTest::newRow("refused: another kind of failure")
            << u"forbidden"_s << true
            << APIError::server(APIErrorCode::forbidden, u"no"_s, {}, {}, 403, {}).userMessage();
        QTest::newRow("refused while the record is being deleted")
            << u"deleting"_s << true << u"This record is being deleted, so your edit was not saved."_s;
    }
    void memorySheetKeepsTheText()
    {
        QFETCH(QString, answer);
        QFETCH(bool, sheetOpen);
        QFETCH(QString, message);
        MemoryPanel panel;
        QTRY_COMPARE(panel.model.records().size(), 1);
        QCOMPARE(panel.screen.recordsHeader(), u"Records (1 of 50 records)"_s);

        if (answer == u"ok")
            panel.api->answer(u"updateMemory"_s, record(u"m1"_s, u"Likes green tea"_s, 2));
        else if (answer == u"conflict")
            panel.api->fail(u"updateMemory"_s, MemoryConflictError{record(u"m1"_s, u"Likes coffee"_s, 2)});
        else if (answer == u"network")
            panel.api->fail(u"updateMemory"_s, APIError::network(u"down"_s));
        else if (answer == u"forbidden")
            panel.api->fail(u"updateMemory"_s, APIError::server(APIErrorCode::forbidden, u"no"_s, {}, {}, 403, {}));
        panel.api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        if (answer == u"deleting") {
            panel.api->hold(u"deleteMemory"_s);
            panel.screen.remove(u"m1"_s);
        }

        panel.screen.edit(u"m1"_s);
        panel.screen.setDraft(u"Likes green tea"_s);
        QCOMPARE(panel.screen.counterText(), u"15 of 2000 characters"_s);
        panel.screen.saveDraft();
        kov::test::drainEventLoop();
        QTRY_COMPARE(panel.screen.isEditing(), sheetOpen);
        if (sheetOpen)
            QCOMPARE(panel.screen.draft(), u"Likes green tea"_s);
        QCOMPARE(panel.model.errorMessage().value_or(QString()), message);
        // A sheet that stays open says why itself: the panel's error is behind it.
        QCOMPARE(panel.screen.sheetError(), sheetOpen ? message : QString());
        if (sheetOpen) {
            panel.screen.cancelEdit();
            panel.screen.edit(u"m1"_s);
            QCOMPARE(panel.screen.sheetError(), QString()); // a new edit starts without the old reason
        }
        if (answer == u"conflict") {
            QVERIFY(panel.screen.showsConflict());
            QCOMPARE(panel.screen.mineContent(), u"Likes green tea"_s);
            QCOMPARE(panel.screen.conflictText(),
                     u"Another device changed this record (now version 2). Compare both versions."_s);
            // The merged text starts as the user's text; an empty one cannot be saved.
            QCOMPARE(panel.screen.merged(), u"Likes green tea"_s);
            QVERIFY(panel.screen.canSaveMerged());
            panel.screen.setMerged(u"  "_s);
            QVERIFY(!panel.screen.canSaveMerged());
        }
        if (answer == u"deleting")
            panel.api->release(u"deleteMemory"_s);
        kov::test::drainEventLoop();
    }

    // Settling a conflict shows as under way until the model's work ends, whatever its outcome: a refused
    // save keeps the conflict to try again.
    void memoryConflictSettles_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("kept mine") << false;
        QTest::newRow("refused") << true;
    }
    void memoryConflictSettles()
    {
        QFETCH(bool, refused);
        MemoryPanel panel;
        kov::test::drainEventLoop();
        panel.api->fail(u"updateMemory"_s, MemoryConflictError{record(u"m1"_s, u"Likes coffee"_s, 2)});
        panel.screen.edit(u"m1"_s);
        panel.screen.setDraft(u"Likes green tea"_s);
        panel.screen.saveDraft();
        kov::test::drainEventLoop();
        QVERIFY(panel.screen.showsConflict());

        panel.api->hold(u"updateMemory"_s);
        if (refused)
            panel.api->fail(u"updateMemory"_s, APIError::network(u"down"_s));
        else
            panel.api->answer(u"updateMemory"_s, record(u"m1"_s, u"Likes green tea"_s, 3));
        panel.api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        panel.screen.keepMine();
        QVERIFY(panel.screen.isResolving());
        QVERIFY(!panel.screen.canSaveMerged());
        panel.api->release(u"updateMemory"_s);
        kov::test::drainEventLoop();
        QVERIFY(!panel.screen.isResolving());
        QCOMPARE(panel.screen.showsConflict(), refused);
        QCOMPARE(panel.screen.canSaveMerged(), refused);
        QCOMPARE(panel.model.records().first().content, refused ? u"Likes coffee"_s : u"Likes green tea"_s);
    }

    // A sheet's save runs in the model: it is stored even when the panel closed while it ran.
    void memorySaveOutlivesItsPanel()
    {
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->answer(u"kovMemory"_s, KovMemory{true, {record(u"m1"_s, u"Likes tea"_s)}, MemoryBudget::standard});
        api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        KovMemoryModel model({}, {api}, u"kov_1"_s);
        auto *screen = new KovMemoryScreen;
        screen->setModel(&model);
        kov::test::drainEventLoop();
        api->hold(u"updateMemory"_s);
        api->answer(u"updateMemory"_s, record(u"m1"_s, u"Likes green tea"_s, 2));
        api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        screen->edit(u"m1"_s);
        screen->setDraft(u"Likes green tea"_s);
        screen->saveDraft();
        delete screen;
        api->release(u"updateMemory"_s);
        kov::test::drainEventLoop();
        QCOMPARE(model.records().first().content, u"Likes green tea"_s);
        QVERIFY(model.savingIds().isEmpty());
    }

    void definitionBlocks_data()
    {
        QTest::addColumn<SkillDefinition>("definition");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("nothing to show") << SkillDefinition{} << QStringList{} << QStringList{};
        SkillDefinition spaces;
        spaces.description = u"  "_s;
        QTest::newRow("a purpose of spaces is shown") << spaces << QStringList{u"Purpose"_s} << QStringList{u"  "_s};
        SkillDefinition inputs;
        inputs.inputs = {SkillInput{u"report"_s, u"Report"_s, true, SkillInputKindCase::file},
                         SkillInput{u"notes"_s, u"Notes"_s, false, SkillInputKindCase::file}};
        QTest::newRow("a required input says so")
            << inputs << QStringList{u"Inputs"_s}
            << QStringList{u"Report (report) · File · required\nNotes (notes) · File"_s};
        SkillDefinition steps;
        steps.validationSteps = {u"Check the totals"_s, u"Read it once more"_s};
        QTest::newRow("steps are numbered in their order")
            << steps << QStringList{u"Validation steps"_s}
            << QStringList{u"1. Check the totals\n2. Read it once more"_s};
        SkillDefinition needs;
        needs.requiredCapabilities = {SkillCapabilityCase::githubWrite, SkillCapabilityCase::files,
                                      SkillCapability::fromRawValue(u"calendar"_s)};
        QTest::newRow("needs on one line, in their order")
            << needs << QStringList{u"Needs"_s} << QStringList{u"GitHub (write, with approval), Files, calendar"_s};
    }
    void definitionBlocks()
    {
        QFETCH(SkillDefinition, definition);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, texts);
        QStringList shownTitles;
        QStringList shownTexts;
        for (const LabelValueRow &row : SkillDetailScreen::definitionParts(definition)) {
            shownTitles.append(row.label);
            shownTexts.append(row.value);
        }
        QCOMPARE(shownTitles, titles);
        QCOMPARE(shownTexts, texts);
    }

    void memorySheetCounterAndSave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("canSave");
        const QString limit = u"A record can hold 2000 characters at most."_s;
        const QString empty = u"Write what the Kov should remember, or delete the record."_s;
        QTest::newRow("unchanged") << u"Likes tea"_s << u"9 of 2000 characters"_s << QString() << false;
        QTest::newRow("only spaces added") << u" Likes tea\n"_s << u"11 of 2000 characters"_s << QString() << true;
        QTest::newRow("blank") << u"  \n"_s << u"3 of 2000 characters"_s << empty << false;
        QTest::newRow("the limit and a line break")
            << QString(2000, u'a') + u"\n"_s << u"2001 of 2000 characters"_s << QString() << true;
        QTest::newRow("over the limit") << QString(2001, u'a') << u"2001 of 2000 characters"_s << limit << false;
        QTest::newRow("a family emoji is one character")
            << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s << u"1 of 2000 characters"_s << QString() << true;
    }
    void memorySheetCounterAndSave()
    {
        QFETCH(QString, typed);
        QFETCH(QString, counter);
        QFETCH(QString, problem);
        QFETCH(bool, canSave);
        MemoryPanel panel;
        QTRY_COMPARE(panel.model.records().size(), 1);
        panel.screen.edit(u"m1"_s);
        panel.screen.setDraft(typed);
        QCOMPARE(panel.screen.counterText(), counter);
        QCOMPARE(panel.screen.problemText(), problem);
        QCOMPARE(panel.screen.canSaveDraft(), canSave);
        kov::test::drainEventLoop();
    }

    // A reload that brings a newer copy while the sheet is open: the save still expects the version the
    // sheet was opened on, so the service answers with a conflict rather than the edit overwriting it.
    void memorySheetSavesAgainstTheVersionItOpenedOn()
    {
        MemoryPanel panel;
        QTRY_COMPARE(panel.model.records().size(), 1);
        panel.screen.edit(u"m1"_s);
        panel.api->answer(u"kovMemory"_s,
                          KovMemory{true, {record(u"m1"_s, u"Likes coffee"_s, 2)}, MemoryBudget::standard});
        panel.screen.load();
        QTRY_COMPARE(panel.model.records().value(0).version, 2);
        panel.screen.setDraft(u"Likes green tea"_s);
        panel.api->fail(u"updateMemory"_s, MemoryConflictError{record(u"m1"_s, u"Likes coffee"_s, 2)});
        panel.screen.saveDraft();
        QTRY_COMPARE(panel.api->callCount(u"updateMemory"_s), 1);
        QCOMPARE(panel.api->callsOf(u"updateMemory"_s).value(0).arguments.value(u"expectedVersion"_s).toInteger(), 1);
        QTRY_VERIFY(panel.screen.showsConflict());
        kov::test::drainEventLoop();
    }

    void memoryRowsAndFlaggedGroups_data()
    {
        QTest::addColumn<QString>("kovName");
        QTest::addColumn<QString>("footer");
        QTest::newRow("a named Kov")
            << u"Scout"_s
            << u"Memory holds facts and preferences you saved. Scout never saves anything without your "
               "confirmation. Turning memory off keeps the records but stops using them."_s;
        QTest::newRow("an empty name leaves two spaces")
            << QString()
            << u"Memory holds facts and preferences you saved.  never saves anything without your confirmation. "
               "Turning memory off keeps the records but stops using them."_s;
    }
    void memoryRowsAndFlaggedGroups()
    {
        QFETCH(QString, kovName);
        QFETCH(QString, footer);
        MemoryRecord shared = record(u"m2"_s, u"Ships on Thursdays"_s, 4);
        shared.scope = MemoryScope::workspace;
        shared.expiresAt = start.addDays(30);
        MemoryRecord odd = record(u"m3"_s, u"Odd"_s);
        odd.scope = MemoryScope::unknown;
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->answer(u"kovMemory"_s,
                    KovMemory{true, {record(u"m1"_s, u"Likes tea"_s), shared, odd}, MemoryBudget::standard});
        api->answer(u"memoryConflicts"_s,
                    QList<MemoryConflict>{{{u"m1"_s, u"m2"_s}, u""_s}, {{u"gone"_s}, u"Both name a day."_s}});
        KovMemoryModel model({}, {api}, u"kov_1"_s);
        model.kovName = kovName;
        KovMemoryScreen screen;
        screen.setModel(&model);
        QCOMPARE(screen.memoryFooter(), footer);
        QTRY_COMPARE(screen.flaggedGroups()->count(), 2);

        const QLocale locale;
        const QString changed = locale.toString(start.toLocalTime(), QLocale::ShortFormat);
        QHash<QString, std::pair<QString, QString>> rows; // id: detail, note
        for (int i = 0; i < screen.rows()->count(); ++i)
            rows.insert(screen.rows()->value(i, MemoryRowListModel::RecordIdRole).toString(),
                        {screen.rows()->value(i, MemoryRowListModel::DetailRole).toString(),
                         screen.rows()->value(i, MemoryRowListModel::NoteRole).toString()});
        QCOMPARE(rows.value(u"m1"_s), std::pair(u"This Kov only · Version 1 · "_s + changed, QString()));
        QCOMPARE(rows.value(u"m2"_s),
                 std::pair(u"All Kovs · Version 4 · "_s + changed + u" · Expires "_s +
                               locale.toString(start.addDays(30).toLocalTime().date(), QLocale::ShortFormat),
                           u"This record is used by every Kov in your workspace."_s));
        QCOMPARE(rows.value(u"m3"_s), std::pair(u"Unknown scope · Version 1 · "_s + changed, QString()));

        // A group without a reason has the fixed one; ids of no loaded record give no row.
        QStringList reasons;
        QList<QStringList> members;
        const FlaggedGroupListModel *groups = screen.flaggedGroups();
        for (int i = 0; i < groups->count(); ++i) {
            reasons.append(groups->value(i, FlaggedGroupListModel::ReasonRole).toString());
            const MemoryRowListModel *records = groups->recordsAt(i);
            QCOMPARE(groups->value(i, FlaggedGroupListModel::RecordsRole).value<MemoryRowListModel *>(), records);
            QStringList ids;
            for (int row = 0; row < records->count(); ++row)
                ids.append(records->value(row, MemoryRowListModel::RecordIdRole).toString());
            members.append(ids);
        }
        QCOMPARE(reasons, (QStringList{u"These records may disagree."_s, u"Both name a day."_s}));
        QCOMPARE(members, (QList<QStringList>{{u"m1"_s, u"m2"_s}, {}}));
        kov::test::drainEventLoop();
    }

    void libraryRowTexts_data()
    {
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("accessible");
        QTest::newRow("in use") << false << QString() << u"Weekly, Sums up, Revision 1"_s;
        QTest::newRow("archived keeps its description and revision")
            << true << u"Archived"_s << u"Weekly, Archived, Sums up, Revision 1"_s;
    }
    void libraryRowTexts()
    {
        QFETCH(bool, archived);
        QFETCH(QString, badge);
        QFETCH(QString, accessible);
        Skill listed = skill(u"a"_s, u"Weekly"_s);
        if (archived)
            listed.archivedAt = start;
        SkillRowListModel rows;
        rows.setRecords({listed});
        QCOMPARE(rows.value(0, SkillRowListModel::BadgeRole).toString(), badge);
        QCOMPARE(rows.value(0, SkillRowListModel::DescriptionRole).toString(), u"Sums up"_s);
        QCOMPARE(rows.value(0, SkillRowListModel::RevisionRole).toString(), u"Revision 1"_s);
        QCOMPARE(rows.value(0, SkillRowListModel::AccessibleRole).toString(), accessible);
    }

    // The history lists the loaded revisions, newest first, each with its date and whether a conversation
    // saved it, then the revisions that could not be loaded.
    void detailHistory()
    {
        Skill shown = skill(u"s1"_s, u"Weekly"_s);
        shown.currentRevision = 3;
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->answer(u"skill"_s, shown);
        SkillDefinition third = shown.definition;
        third.validationSteps = {u"Check"_s};
        api->answer(u"skillRevision"_s, SkillRevision{u"s1"_s, 3, third, start, u"run_1"_s});
        api->fail(u"skillRevision"_s, APIError::network(u"down"_s));
        api->answer(u"skillRevision"_s, SkillRevision{u"s1"_s, 1, shown.definition, start, std::nullopt});
        SkillDetailModel model({}, {api}, shown);
        SkillDetailScreen screen;
        screen.setModel(&model);
        QCOMPARE(screen.currentRevisionHeader(), u"Current revision 3"_s);
        QTRY_COMPARE(screen.historyRows()->count(), 3);
        const QString date = QLocale().toString(start.toLocalTime(), QLocale::ShortFormat);
        QStringList titles;
        QStringList captions;
        QList<bool> missing;
        const SkillHistoryListModel *history = screen.historyRows();
        for (int i = 0; i < history->count(); ++i) {
            titles.append(history->value(i, SkillHistoryListModel::TitleRole).toString());
            captions.append(history->value(i, SkillHistoryListModel::CaptionRole).toString());
            missing.append(history->value(i, SkillHistoryListModel::MissingRole).toBool());
        }
        QCOMPARE(titles, (QStringList{u"Revision 3"_s, u"Revision 1"_s, u"Revision 2 could not be loaded."_s}));
        QCOMPARE(captions, (QStringList{date + u" · saved from a conversation"_s, date, QString()}));
        QCOMPARE(missing, (QList<bool>{false, false, true}));
        // An opened revision shows its own definition.
        const LabelValueListModel *thirdParts = history->definitionAt(0);
        QCOMPARE(history->value(0, SkillHistoryListModel::DefinitionRole).value<LabelValueListModel *>(), thirdParts);
        QCOMPARE(thirdParts->rows(), SkillDetailScreen::definitionParts(third));
        QCOMPARE(history->definitionAt(2)->count(), 0);
        kov::test::drainEventLoop();
    }

    void rowsAreAListModel()
    {
        SkillRowListModel rows;
        QAbstractItemModelTester tester(&rows);
        rows.setRecords({skill(u"a"_s, u"A"_s), skill(u"b"_s, u"B"_s)}, {u"b"_s});
        QCOMPARE(rows.value(1, SkillRowListModel::BusyRole).toBool(), true);
        QCOMPARE(rows.value(1, SkillRowListModel::StatusRole).toString(), u"Revision 1"_s);
        Skill archived = skill(u"a"_s, u"A"_s);
        archived.archivedAt = start;
        rows.setRecords({archived});
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.value(0, SkillRowListModel::DetailRole).toString(), u"Archived"_s);
        QCOMPARE(rows.value(0, SkillRowListModel::StatusRole).toString(), u"Archived. It cannot be used."_s);
    }

    void kovSkillsHeaderNamesTheKov()
    {
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();
        api->answer(u"skills"_s, QList<Skill>{skill(u"a"_s, u"A"_s)});
        api->answer(u"kovSkills"_s, QList<KovSkillAssignment>{{u"kov_1"_s, u"a"_s, start}});
        KovSkillsModel model({}, {api}, u"kov_1"_s);
        model.kovName = u"Scout"_s;
        KovSkillsScreen screen;
        screen.setModel(&model);
        QCOMPARE(screen.assignedHeader(), u"Assigned to Scout"_s);
        QTRY_COMPARE(screen.assigned()->count(), 1);
        QCOMPARE(screen.available()->count(), 0);
        kov::test::drainEventLoop();
    }
};

} // namespace tst_skillspresentation

KOVS_TEST_MAIN(tst_skillspresentation::TestSkillsPresentation);
#include "tst_skillspresentation.moc"

// Every side panel the window has, opened through the window's own panel router in the root view, over the
// app model and the models its factories make, as the running app does: each panel shows its content, and a
// second panel of the same kind with another payload shows that payload, not the first one's.

#include "app/accountsession.h"
#include "app/appmodel.h"
#include "app/instancechannel.h"
#include "connections/kovconnectionsscreen.h"
#include "conversation/conversationmodel.h"
#include "conversation/conversationscreen.h"
#include "delegation/delegationfeature.h"
#include "delegation/delegationsmodel.h"
#include "delegation/kovdelegationscreen.h"
#include "delegation/taskdetailmodel.h"
#include "delegation/tasktreemodel.h"
#include "files/filesmodel.h"
#include "files/filesscreen.h"
#include "files/kovfilesscreen.h"
#include "files/uploadmanager.h"
#include "groups/groupsmodel.h"
#include "main/accountactions.h"
#include "main/accountpanelentries.h"
#include "main/koveditorflow.h"
#include "main/mainwindowmodel.h"
#include "memory/memoryfeature.h"
#include "quicktest.h"
#include "schedule/activitydetailscreen.h"
#include "schedule/budgetmodel.h"
#include "schedule/routinedetailscreen.h"
#include "schedule/routinesmodel.h"
#include "shell/mainwindowpresentation.h"
#include "shell/panelrouter.h"
#include "skills/kovmemoryscreen.h"
#include "skills/kovskillsmodel.h"
#include "skills/runcontextmodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skilleditormodel.h"
#include "skills/skillsfeature.h"
#include "skills/skillsmodel.h"
#include "theme/theme.h"
#include "windowfixture.h"

#include "../kovkit/app/appfixture.h"
#include "asynctest.h"
#include "testmain.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace kov::tst_windowpanels {

using namespace Qt::StringLiterals;
using kov::test::AppFixture;
using kov::test::named;
using kov::test::showing;
using K = InspectorPanel::Kind;

namespace {

Connection githubAccount(const QString &id, const QString &label)
{
    Connection connection;
    connection.id = id;
    connection.provider = u"github"_s;
    connection.accountLabel = label;
    connection.status = ConnectionStatus::connected;
    connection.createdAt = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    connection.updatedAt = connection.createdAt;
    return connection;
}

File fileRecord(const QString &id, const QString &name, qint64 byteSize)
{
    File file = Coding::decodeBytes<File>(kov::test::fixtureBytes(u"records/file-minimal.json"_s));
    file.id = id;
    file.originalName = name;
    file.byteSize = byteSize;
    file.status = FileStatus::ready;
    file.extractionStatus = ExtractionStatus::ready;
    file.mediaType = u"text/plain"_s;
    return file;
}

Skill skillRecord(const QString &id, const QString &name, const QString &purpose)
{
    Skill skill;
    skill.id = id;
    skill.workspaceId = u"wsp_1"_s;
    skill.currentRevision = 1;
    skill.definition.name = name;
    skill.definition.description = purpose;
    skill.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    skill.updatedAt = skill.createdAt;
    return skill;
}

// What the Usage panel shows in every panel's tests: a summary with every part.
UsageSummary fullUsage()
{
    return Coding::decodeBytes<UsageSummary>(kov::test::fixtureBytes(u"records/usage-summary-full.json"_s));
}

MemoryRecord memoryRecord(const QString &id, const QString &content)
{
    MemoryRecord record;
    record.id = id;
    record.workspaceId = u"wsp_1"_s;
    record.scope = MemoryScope::kov;
    record.content = content;
    record.version = 1;
    record.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    record.updatedAt = record.createdAt;
    return record;
}

ActivityItem activityItem(const QString &id, const QString &title, ActivityKind kind = ActivityKind::routineCompleted)
{
    ActivityItem item;
    item.id = id;
    item.kind = kind;
    item.kovId = u"kov_1"_s;
    item.title = title;
    item.createdAt = QDateTime(QDate(2024, 12, 31), QTime(12, 0), Qt::UTC);
    return item;
}

ActivityPage activityPage(QList<ActivityItem> items)
{
    ActivityPage page;
    page.items = std::move(items);
    return page;
}

// A task handed by the first Kov to `recipient` in run `runId`.
Delegation delegatedTask(const QString &id, const QString &runId, const Kov &recipient, const QString &objective)
{
    Delegation task;
    task.id = id;
    task.rootRunId = runId;
    task.parentRunId = runId;
    task.senderKovId = u"kov_1"_s;
    task.recipientKovId = recipient.id;
    task.status = DelegationStatus(DelegationStatusCase::running);
    task.brief.objective = objective;
    task.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    task.updatedAt = task.createdAt;
    return task;
}

// The nearest item above `item` that scrolls.
QQuickItem *scrollingAbove(QQuickItem *item)
{
    QQuickItem *above = item ? item->parentItem() : nullptr;
    while (above && !above->inherits("QQuickFlickable"))
        above = above->parentItem();
    return above;
}

// The first multi-line field the panel shows, nearest its top.
QQuickItem *firstTextArea(QQuickItem *panel)
{
    QList<QQuickItem *> items{panel};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->isVisible() && item->inherits("QQuickTextArea"))
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

qreal contentY(const QQuickItem *flickable)
{
    return flickable->property("contentY").toReal();
}

bool hasMoreThanItShows(const QQuickItem *flickable)
{
    return flickable->property("contentHeight").toReal() > flickable->height() + 1;
}

// The theme's focus ring shown in `item`, if any.
QQuickItem *shownRing(QQuickItem *item)
{
    QList<QQuickItem *> items{item};
    while (!items.isEmpty()) {
        QQuickItem *next = items.takeFirst();
        if (!next->isVisible())
            continue;
        if (QString::fromLatin1(next->metaObject()->className()).startsWith(u"FocusRing"_s) && next->opacity() > 0)
            return next;
        items.append(next->childItems());
    }
    return nullptr;
}

// The nearest item above `item` that clips part of it away.
const QQuickItem *cutting(const QQuickItem *item)
{
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *above = item->parentItem(); above; above = above->parentItem())
        if (above->clip() && !above->mapRectToScene(QRectF(0, 0, above->width(), above->height())).contains(box))
            return above;
    return nullptr;
}

// One notch of a mouse wheel, turned down, over the middle of `item`.
void turnWheelDown(QQuickWindow *window, QQuickItem *item)
{
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &wheel);
}

// What takes a press of the left button at `at` in the window: the item that holds the mouse after it. The
// button goes up at the window's corner, away from it, so that nothing is clicked.
QQuickItem *pressTaker(QQuickWindow *window, QPoint at)
{
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QQuickItem *taker = window->mouseGrabberItem();
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(1, 1));
    return taker;
}

} // namespace

class TestWindowPanels : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }
    // A window's cancelled waits (the approvals' reload among them) free their frames on a later turn.
    void cleanup() { kov::test::drainEventLoop(); }

    void eachPanelShowsItsContent_data();
    void eachPanelShowsItsContent();
    void eachPanelFitsItsNarrowestWidth_data() { eachPanelShowsItsContent_data(); }
    void eachPanelFitsItsNarrowestWidth();
    void aSecondPanelOfTheKindShowsItsOwnPayload_data();
    void aSecondPanelOfTheKindShowsItsOwnPayload();
    void aFailedLoadShowsItsErrorInsteadOfEmptyText_data();
    void aFailedLoadShowsItsErrorInsteadOfEmptyText();
    void aPressAtAScrollingAreasFootReachesWhatIsDrawnThere_data() { eachPanelShowsItsContent_data(); }
    void aPressAtAScrollingAreasFootReachesWhatIsDrawnThere();
    void theWheelOverAFieldScrollsThePanelUnlessTheFieldHasMoreToShow_data();
    void theWheelOverAFieldScrollsThePanelUnlessTheFieldHasMoreToShow();
    void aClickAtAFieldsFootGivesItTheKeys_data()
    {
        theWheelOverAFieldScrollsThePanelUnlessTheFieldHasMoreToShow_data();
    }
    void aClickAtAFieldsFootGivesItTheKeys();
    void theFilesPanelFollowsAnUploadWhileItIsOpen();
    void kovFilesRetryAFailedLoad();
    void kovFilesSpinnerTurnsWhileSaving();
    void theEditorLoadsTheCatalogueAndRetriesAFailure();
    void filesBringANewErrorIntoView();
    void usageRowsNameTheirModels();
    void theSkillEditorClosesItsOwnPanel();
    void aSkillSaveRunsOnWhenItsEditorCloses_data();
    void aSkillSaveRunsOnWhenItsEditorCloses();
    void theSkillEditorSaysWhySaveIsOffInView_data();
    void theSkillEditorSaysWhySaveIsOffInView();
    void textTypedWhileANewKovLoadsReachesItsComposer();
    void theMemorySheetIsModalAndEscapeClosesIt();
    void aFailedMemorySaveSaysWhyInTheSheet();
    void skillActionsSitInTheActionBarMenu_data();
    void skillActionsSitInTheActionBarMenu();
    void activityOpensFromTheAccountMenuWithItsCount();
    void theAccountMenuCountsUnreadActivityBeforeTheFeedOpens();
    void anActivityDetailShowsWhereTheItemLeads_data();
    void anActivityDetailShowsWhereTheItemLeads();
    void aRoutinesItemOpensTheRoutineAndItsConversation();
    void anActivityLinkOpensItsItem_data();
    void anActivityLinkOpensItsItem();
    void theSettingsSaveTheDailyCeiling();
    void aTestRunShowsInTheHistoryAndItsRunOpensTheConversation();
    void aRoutinePanelOpenedByItsIdsAloneLoadsTheRoutine();
    void aRoutinePanelOpenedByItsIdsAloneCanStopItsRun();
    void refreshFetchesTheRoutineAndItsRunsAgain();
    void refreshFetchesTheTaskOrItsTreeAgain_data();
    void refreshFetchesTheTaskOrItsTreeAgain();
    void closingATaskPanelEndsItsLoad_data();
    void closingATaskPanelEndsItsLoad();
    void whileARoutineWorksEditAndItsConversationStayOpen_data();
    void whileARoutineWorksEditAndItsConversationStayOpen();

private:
    // The app signed in with two Kovs and two files, in its window.
    struct Window : kov::test::SignedInWindow
    {
        Kov scout = kov::test::kovRecord(u"kov_1"_s, u"Scout"_s);
        Kov atlas = kov::test::kovRecord(u"kov_2"_s, u"Atlas"_s);
        File notes = fileRecord(u"file_1"_s, u"notes.txt"_s, 3000);
        File plan = fileRecord(u"file_2"_s, u"plan.txt"_s, 7000);
    };
    static void open(Window &w);
    // Opens a panel of `kind`, through the router or the window's own entry, carrying the first payload,
    // or with `second` the other one.
    static void show(Window &w, K kind, bool second);
    // The routine of the first payload (Scout's), or of the second (Atlas's).
    static Routine routineOf(const Window &w, bool second);
};

void TestWindowPanels::open(Window &w)
{
    w.open({w.scout, w.atlas});
}

void TestWindowPanels::show(Window &w, K kind, bool second)
{
    const Kov &kov = second ? w.atlas : w.scout;
    const File &file = second ? w.plan : w.notes;
    FileList list;
    list.files = {w.notes, w.plan};
    switch (kind) {
    case K::Settings: w.panels->showSettings(); break;
    case K::EditKov: w.window->editorFlow()->editKov(kov.id); break;
    case K::Files:
        w.app.api->answer(u"listFiles"_s, list);
        w.panels->showAccountPanel(K::Files);
        break;
    case K::FileDetail: w.panels->push(InspectorPanel::make(InspectorPanel::Kind::FileDetail, {.file = file})); break;
    case K::FilePreview: {
        FilePreview preview;
        preview.mediaType = file.mediaType;
        preview.text = u"The text of "_s + file.originalName;
        w.app.api->answer(u"preview"_s, preview);
        w.panels->push(InspectorPanel::make(
            InspectorPanel::Kind::FilePreview,
            {.previewRequest = FilePreviewRequest::make(file.id, file.originalName, file.mediaType)}));
        break;
    }
    case K::KovFiles:
        w.app.api->answer(u"listFiles"_s, list);
        w.app.api->answer(u"kovFiles"_s, QList<File>{file});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovFiles, {.kov = kov}));
        break;
    case K::Usage: w.panels->showAccountPanel(K::Usage); break;
    case K::Connections:
        w.app.api->answer(u"connections"_s, QList{githubAccount(u"conn_1"_s, u"octo-ada"_s)});
        w.panels->showAccountPanel(K::Connections);
        break;
    case K::McpConnections: {
        McpConnection notes;
        notes.id = u"mcp_1"_s;
        notes.displayName = u"Team notes"_s;
        notes.url = u"https://notes.example/mcp"_s;
        notes.authType = McpAuthType::apiKey;
        notes.status = McpConnectionStatus::needsAuth;
        w.app.api->answer(u"connections"_s, QList{githubAccount(u"conn_1"_s, u"octo-ada"_s)});
        w.app.api->answer(u"mcpDirectory"_s, McpDirectory{});
        w.app.api->answer(u"mcpConnections"_s, QList{notes});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::McpConnections));
        break;
    }
    case K::KovConnections:
        w.app.api->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::selected});
        w.app.api->answer(u"delegationSettings"_s, DelegationSettings{});
        w.app.api->answer(u"connections"_s, QList{githubAccount(u"conn_1"_s, u"octo-ada"_s)});
        w.app.api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovConnections, {.kov = kov}));
        break;
    case K::Context: {
        const QString runId = second ? u"run_2"_s : u"run_1"_s;
        std::shared_ptr<QObject> model(w.app.app->session()->kovs()->makeRunContext(runId, kov));
        w.panels->show(InspectorPanel::make(InspectorPanel::Kind::Context,
                                            {.key = runId, .kovId = kov.id, .model = std::move(model)}));
        break;
    }
    case K::GroupSettings: {
        KovGroup group = kov::test::groupRecord(second ? u"grp_2"_s : u"grp_1"_s);
        group.memberKovIds = {w.scout.id, w.atlas.id};
        group.leadKovId = w.scout.id;
        w.app.app->session()->groups()->groups()->apply(group);
        std::shared_ptr<QObject> editor(
            w.app.app->session()->groups()->makeEditor(GroupEditorModel::Mode::edit(group)));
        w.panels->show(
            InspectorPanel::make(InspectorPanel::Kind::GroupSettings,
                                 {.key = second ? u"u2"_s : u"u1"_s, .kovId = group.id, .model = std::move(editor)}));
        break;
    }
    case K::Skills:
        w.app.api->answer(u"skills"_s, QList<Skill>{skillRecord(u"skl_1"_s, u"Weekly report"_s, u"Sums up"_s)});
        w.panels->showAccountPanel(K::Skills);
        break;
    case K::SkillDetail: {
        const Skill skill = second ? skillRecord(u"skl_2"_s, u"Triage"_s, u"Sorts issues"_s)
                                   : skillRecord(u"skl_1"_s, u"Weekly report"_s, u"Sums up the week"_s);
        w.app.api->answer(u"skill"_s, skill);
        w.app.api->answer(u"skillRevision"_s,
                          SkillRevision{skill.id, 1, skill.definition, skill.createdAt, std::nullopt});
        std::shared_ptr<QObject> model(w.app.app->session()->skills()->makeDetail(skill));
        w.panels->push(
            InspectorPanel::make(InspectorPanel::Kind::SkillDetail,
                                 {.key = skill.id, .name = skill.definition.name, .model = std::move(model)}));
        break;
    }
    case K::SkillEditor: {
        const Skill skill = second ? skillRecord(u"skl_2"_s, u"Triage"_s, u"Sorts issues"_s)
                                   : skillRecord(u"skl_1"_s, u"Weekly report"_s, u"Sums up the week"_s);
        std::shared_ptr<QObject> editor(
            w.app.app->session()->skills()->makeEditor(SkillEditorModel::Mode::edit(skill), std::nullopt));
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::SkillEditor,
                                            {.key = skill.id, .model = std::move(editor), .isEdit = true}));
        break;
    }
    case K::KovSkills:
        w.app.api->answer(u"skills"_s,
                          QList<Skill>{second ? skillRecord(u"skl_2"_s, u"Triage"_s, u"Sorts issues"_s)
                                              : skillRecord(u"skl_1"_s, u"Weekly report"_s, u"Sums up"_s)});
        w.app.api->answer(u"kovSkills"_s,
                          QList<KovSkillAssignment>{{kov.id, second ? u"skl_2"_s : u"skl_1"_s,
                                                     QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)}});
        w.panels->push(InspectorPanel::make(
            InspectorPanel::Kind::KovSkills,
            {.model = std::shared_ptr<QObject>(w.app.app->session()->skills()->makeKovSkills(kov)), .kov = kov}));
        break;
    case K::KovMemory:
        w.app.api->answer(u"kovMemory"_s,
                          KovMemory{true,
                                    {memoryRecord(u"mem_1"_s, second ? u"Likes coffee"_s : u"Likes tea"_s)},
                                    MemoryBudget::standard});
        w.app.api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        w.panels->push(InspectorPanel::make(
            InspectorPanel::Kind::KovMemory,
            {.model = std::shared_ptr<QObject>(w.app.app->session()->memory()->makeKovMemory(kov)), .kov = kov}));
        break;
    case K::RoutineDetail: {
        const Routine routine = routineOf(w, second);
        w.app.api->answer(u"routine"_s, routine);
        w.app.api->answer(u"occurrences"_s, OccurrencePage{});
        RoutineDetailScreen::open(w.app.app->session()->schedule(), w.panels, routine);
        break;
    }
    case K::Task: {
        const Delegation task = second ? delegatedTask(u"task_2"_s, u"run_2"_s, kov, u"Sort the issues"_s)
                                       : delegatedTask(u"task_1"_s, u"run_1"_s, kov, u"Sum up the week"_s);
        w.app.api->answer(u"task"_s, task);
        w.app.api->answer(u"taskMessages"_s, MessagesPage{});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::Task, {.key = task.id, .kovId = w.scout.id}));
        break;
    }
    case K::TaskTree: {
        const Delegation task = second ? delegatedTask(u"task_2"_s, u"run_2"_s, kov, u"Sort the issues"_s)
                                       : delegatedTask(u"task_1"_s, u"run_1"_s, kov, u"Sum up the week"_s);
        w.app.api->answer(u"taskTree"_s, TaskTree{task.rootRunId, {}, {task}});
        w.panels->push(
            InspectorPanel::make(InspectorPanel::Kind::TaskTree, {.key = task.rootRunId, .kovId = w.scout.id}));
        break;
    }
    case K::KovDelegation:
        w.app.api->answer(u"delegationSettings"_s, DelegationSettings{true, RecipientMode::all, {}});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovDelegation, {.kov = kov}));
        break;
    case K::Routines: {
        Routine routine;
        routine.id = second ? u"rtn_2"_s : u"rtn_1"_s;
        routine.kovId = kov.id;
        routine.definition.name = second ? u"Triage digest"_s : u"Weekly review"_s;
        routine.definition.schedule = Schedule::daily(u"07:00"_s, u"Europe/Berlin"_s);
        w.app.api->answer(u"routines"_s, QList<Routine>{routine});
        RoutinesModel *list = w.app.app->session()->schedule()->routines(kov.id);
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::Routines,
                                            {.model = std::shared_ptr<QObject>(list, [](QObject *) {}), .kov = kov}));
        break;
    }
    case K::RoutineForm: {
        std::shared_ptr<QObject> form(w.app.app->session()->schedule()->makeRoutineForm(
            kov, second ? u"Triage the inbox"_s : u"Sum up the week"_s));
        w.panels->push(
            InspectorPanel::make(InspectorPanel::Kind::RoutineForm,
                                 {.key = second ? u"u2"_s : u"u1"_s, .kovId = kov.id, .model = std::move(form)}));
        break;
    }
    case K::Activity:
        w.app.api->answer(u"activity"_s, activityPage({activityItem(u"act_1"_s, u"Weekly digest finished"_s)}));
        w.panels->showAccountPanel(K::Activity);
        break;
    case K::ActivityDetail: {
        const ActivityItem item = second ? activityItem(u"act_2"_s, u"Inbox sorted"_s)
                                         : activityItem(u"act_1"_s, u"Weekly digest finished"_s);
        w.panels->push(
            InspectorPanel::make(InspectorPanel::Kind::ActivityDetail,
                                 {.key = second ? u"u2"_s : u"u1"_s,
                                  .model = std::make_shared<ActivityDetailScreen>(ActivityTarget::item(item))}));
        break;
    }
    default: QFAIL("a kind the window has no screen for");
    }
}

Routine TestWindowPanels::routineOf(const Window &w, bool second)
{
    Routine routine = kov::test::routineRecord(second ? u"rtn_2"_s : u"rtn_1"_s, second ? w.atlas.id : w.scout.id,
                                               second ? u"Weekly review"_s : u"Daily digest"_s);
    routine.definition.instructions = second ? u"Review the week"_s : u"Sum up the news"_s;
    routine.definition.schedule.timezone = u"UTC"_s;
    return routine;
}

// Each kind the window has a screen for, with a text its content shows once loaded. A kind that gains a
// screen without a row here fails.
void TestWindowPanels::eachPanelShowsItsContent_data()
{
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("shows");

    const QHash<K, std::pair<QString, QString>> checks{
        {K::Settings, {u"settingsPanel"_s, MainWindowPresentation::showModelOnReplies()}},
        {K::EditKov, {u"editorPanel"_s, u"Scout"_s}},
        {K::Files, {u"filesPanel"_s, u"plan.txt"_s}},
        {K::FileDetail, {u"fileDetailPanel"_s, u"3 KB"_s}},
        {K::FilePreview, {u"filePreviewPanel"_s, u"The text of notes.txt"_s}},
        {K::KovFiles, {u"kovFilesPanel"_s, u"notes.txt"_s}},
        {K::Usage, {u"usagePanel"_s, u"$12.50"_s}},
        {K::Context, {u"contextPanel"_s, u"Why this reply?"_s}},
        {K::GroupSettings, {u"groupSettingsPanel"_s, u"Team grp_1"_s}},
        {K::Skills, {u"skillsPanel"_s, u"Weekly report"_s}},
        {K::SkillDetail, {u"skillDetailPanel"_s, u"Sums up the week"_s}},
        {K::SkillEditor, {u"skillEditorPanel"_s, u"Weekly report"_s}},
        {K::KovSkills, {u"kovSkillsPanel"_s, u"Weekly report"_s}},
        {K::KovMemory, {u"kovMemoryPanel"_s, u"Records (1 of 50 records)"_s}},
        {K::Connections, {u"connectionsPanel"_s, u"octo-ada"_s}},
        {K::McpConnections, {u"connectionsPanel"_s, u"Enter key"_s}},
        {K::KovConnections, {u"kovConnectionsPanel"_s, KovConnectionsScreen::sectionFooter(u"Scout"_s)}},
        {K::Activity, {u"activityPanel"_s, u"Weekly digest finished"_s}},
        {K::ActivityDetail, {u"activityDetailPanel"_s, u"Weekly digest finished"_s}},
        {K::RoutineDetail, {u"routineDetailPanel"_s, u"Sum up the news"_s}},
        {K::Task, {u"taskPanel"_s, u"Sum up the week"_s}},
        {K::TaskTree, {u"taskTreePanel"_s, u"Sum up the week"_s}},
        {K::KovDelegation, {u"kovDelegationPanel"_s, KovDelegationScreen::allDetailFor(u"Scout"_s)}},
        {K::Routines, {u"routinesPanel"_s, u"Weekly review"_s}},
        {K::RoutineForm, {u"routineFormPanel"_s, u"Sum up the week"_s}},
    };
    const QMetaEnum kinds = QMetaEnum::fromType<K>();
    for (int i = 0; i < kinds.keyCount(); ++i) {
        const K kind = K(kinds.value(i));
        if (kind != K::None)
            QTest::newRow(kinds.key(i)) << kind << checks.value(kind).first << checks.value(kind).second;
    }
}

void TestWindowPanels::eachPanelShowsItsContent()
{
    QFETCH(K, kind);
    QFETCH(QString, panel);
    QFETCH(QString, shows);
    QVERIFY2(!panel.isEmpty(), "a panel kind without a check here");

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->answer(u"usage"_s, fullUsage());
    show(w, kind, false);
    QCOMPARE(w.panels->currentKind(), kind);
    QTRY_VERIFY(named(w.content(), panel) && named(w.content(), panel)->isVisible());
    // The panel as drawn: its view and the host's header around it.
    QTRY_VERIFY2(showing(named(w.content(), u"panelHost"_s), shows), qPrintable(shows));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A panel at the least width it is given (beside a conversation at its own least width) draws every control
// within its edge: none is cut off or runs out of its frame.
void TestWindowPanels::eachPanelFitsItsNarrowestWidth()
{
    QFETCH(K, kind);
    QFETCH(QString, panel);
    QFETCH(QString, shows);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->answer(u"usage"_s, fullUsage());
    const QSize narrow(int(Theme::conversationMinWidth() + Theme::panelMinWidth()), 700);
    w.view->resize(narrow);
    show(w, kind, false);
    QTRY_VERIFY(named(w.content(), panel) && named(w.content(), panel)->isVisible());
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    QTRY_VERIFY2(showing(host, shows), qPrintable(shows));
    QVERIFY(QTest::qWaitForWindowExposed(&w.view->window));
    w.view->window.grabWindow();
    QCOMPARE(host->width(), Theme::panelMinWidth());
    const QStringList past = kov::test::drawnPastRightEdge(host);
    QVERIFY2(past.isEmpty(), qPrintable(past.join(u'\n')));
}

// The kinds whose panels carry a payload: a second one replaces the first on top of it.
void TestWindowPanels::aSecondPanelOfTheKindShowsItsOwnPayload_data()
{
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("editor") << K::EditKov << u"editorPanel"_s << u"Scout"_s << u"Atlas"_s;
    QTest::newRow("file details") << K::FileDetail << u"fileDetailPanel"_s << u"3 KB"_s << u"7 KB"_s;
    QTest::newRow("file preview") << K::FilePreview << u"filePreviewPanel"_s << u"The text of notes.txt"_s
                                  << u"The text of plan.txt"_s;
    QTest::newRow("files of a Kov") << K::KovFiles << u"kovFilesPanel"_s << KovFilesScreen::footerNote(u"Scout"_s)
                                    << KovFilesScreen::footerNote(u"Atlas"_s);
    QTest::newRow("group settings") << K::GroupSettings << u"groupSettingsPanel"_s << u"Team grp_1"_s
                                    << u"Team grp_2"_s;
    QTest::newRow("a skill") << K::SkillDetail << u"skillDetailPanel"_s << u"Sums up the week"_s << u"Sorts issues"_s;
    QTest::newRow("a skill's editor") << K::SkillEditor << u"skillEditorPanel"_s << u"Weekly report"_s << u"Triage"_s;
    QTest::newRow("skills of a Kov") << K::KovSkills << u"kovSkillsPanel"_s << u"Weekly report"_s << u"Triage"_s;
    QTest::newRow("memory of a Kov") << K::KovMemory << u"kovMemoryPanel"_s << u"Likes tea"_s << u"Likes coffee"_s;
    QTest::newRow("routines of a Kov") << K::Routines << u"routinesPanel"_s << u"Weekly review"_s << u"Triage digest"_s;
    QTest::newRow("a routine's form") << K::RoutineForm << u"routineFormPanel"_s << u"Sum up the week"_s
                                      << u"Triage the inbox"_s;
    QTest::newRow("connected apps of a Kov")
        << K::KovConnections << u"kovConnectionsPanel"_s << KovConnectionsScreen::sectionFooter(u"Scout"_s)
        << KovConnectionsScreen::sectionFooter(u"Atlas"_s);
    QTest::newRow("an activity item") << K::ActivityDetail << u"activityDetailPanel"_s << u"Weekly digest finished"_s
                                      << u"Inbox sorted"_s;
    QTest::newRow("a routine") << K::RoutineDetail << u"routineDetailPanel"_s << u"Sum up the news"_s
                               << u"Review the week"_s;
    QTest::newRow("a task") << K::Task << u"taskPanel"_s << u"Sum up the week"_s << u"Sort the issues"_s;
    QTest::newRow("a task tree") << K::TaskTree << u"taskTreePanel"_s << u"Sum up the week"_s << u"Sort the issues"_s;
    QTest::newRow("delegation of a Kov") << K::KovDelegation << u"kovDelegationPanel"_s
                                         << KovDelegationScreen::allDetailFor(u"Scout"_s)
                                         << KovDelegationScreen::allDetailFor(u"Atlas"_s);
}

void TestWindowPanels::aSecondPanelOfTheKindShowsItsOwnPayload()
{
    QFETCH(K, kind);
    QFETCH(QString, panel);
    QFETCH(QString, first);
    QFETCH(QString, second);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, kind, false);
    QTRY_VERIFY2(named(w.content(), panel) && showing(named(w.content(), panel), first), qPrintable(first));
    show(w, kind, true);
    QCOMPARE(w.panels->currentKind(), kind);
    QTRY_VERIFY2(showing(named(w.content(), panel), second), qPrintable(second));
    QVERIFY(!showing(named(w.content(), panel), first));
}

// The load fails: the panel says why, and nothing beside it says there is nothing.
void TestWindowPanels::aFailedLoadShowsItsErrorInsteadOfEmptyText_data()
{
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("hidden");

    QTest::newRow("files") << K::Files << u"filesPanel"_s << u"listFiles"_s
                           << QStringList{FilesScreen::emptyTitle(), FilesScreen::emptyDescription()};
    QTest::newRow("files of a Kov") << K::KovFiles << u"kovFilesPanel"_s << u"listFiles"_s
                                    << QStringList{KovFilesScreen::emptyTitle(), KovFilesScreen::emptyDescription()};
    QTest::newRow("usage") << K::Usage << u"usagePanel"_s << u"usage"_s << QStringList{u"$0.00"_s, u"0 steps"_s};
}

void TestWindowPanels::aFailedLoadShowsItsErrorInsteadOfEmptyText()
{
    QFETCH(K, kind);
    QFETCH(QString, panel);
    QFETCH(QString, operation);
    QFETCH(QStringList, hidden);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->fail(operation, kov::test::networkError());
    switch (kind) {
    case K::Files: w.panels->showAccountPanel(K::Files); break;
    case K::KovFiles: w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovFiles, {.kov = w.scout})); break;
    default: w.panels->showAccountPanel(kind); break;
    }
    const QString sentence = kov::test::networkError().userMessage();
    QTRY_VERIFY(named(w.content(), panel));
    QTRY_VERIFY2(showing(named(w.content(), panel), sentence), qPrintable(sentence));
    for (const QString &text : std::as_const(hidden))
        QVERIFY2(!showing(named(w.content(), panel), text), qPrintable(text));
}

// Every scrolling area a panel shows takes a press at its foot, and at its right edge, as what is drawn there:
// a scroll bar takes one only while it has something to scroll, or while it is shown always. The style's bars lie
// unseen over the foot and the edge of every scroll view; a control half shown at a panel's foot did nothing when
// clicked there.
void TestWindowPanels::aPressAtAScrollingAreasFootReachesWhatIsDrawnThere()
{
    QFETCH(K, kind);
    QFETCH(QString, panel);
    QFETCH(QString, shows);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->answer(u"usage"_s, fullUsage());
    show(w, kind, false);
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    QTRY_VERIFY2(showing(host, shows), qPrintable(shows));
    QQuickWindow *window = &w.view->window;
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->grabWindow();

    QList<QPointer<QQuickItem>> areas;
    QList<QQuickItem *> items{host};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (!item->isVisible())
            continue;
        items.append(item->childItems());
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (item->inherits("QQuickFlickable") && box.height() > 40 && box.bottom() <= window->height())
            areas.append(item);
    }
    QVERIFY(!areas.isEmpty());
    for (const QPointer<QQuickItem> &area : std::as_const(areas)) {
        if (!area)
            continue;
        const QRectF box = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
        const QList<QPoint> points{QPoint(int(box.center().x()), int(box.bottom()) - 4),
                                   QPoint(int(box.right()) - 4, int(box.center().y()))};
        for (const QPoint &at : points) {
            QQuickItem *taker = pressTaker(window, at);
            // A bar shown always (a file's preview has one) is drawn there.
            const bool shownAlways = taker && taker->property("policy").toInt() == Qt::ScrollBarAlwaysOn;
            if (taker && taker->inherits("QQuickScrollBar") && !shownAlways)
                QVERIFY2(
                    taker->property("size").toReal() < 1,
                    qPrintable(u"a scroll bar with nothing to scroll takes the press at %1,%2 over %3"_s.arg(at.x())
                                   .arg(at.y())
                                   .arg(QString::fromLatin1(area->metaObject()->className()))));
        }
    }
}

// The panels with multi-line fields.
void TestWindowPanels::theWheelOverAFieldScrollsThePanelUnlessTheFieldHasMoreToShow_data()
{
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("panel");
    QTest::newRow("skill editor") << K::SkillEditor << u"skillEditorPanel"_s;
    QTest::newRow("Kov editor") << K::EditKov << u"editorPanel"_s;
    QTest::newRow("routine form") << K::RoutineForm << u"routineFormPanel"_s;
}

// The mouse wheel over a multi-line field that has nothing more to show scrolls the panel; over one with more
// text than it shows, the field's text, and the panel stays. The wheel stopped at every field, and the user
// went on to type into the field that still had the keys.
void TestWindowPanels::theWheelOverAFieldScrollsThePanelUnlessTheFieldHasMoreToShow()
{
    QFETCH(K, kind);
    QFETCH(QString, panel);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.view->resize(QSize(int(Theme::windowWidth()), 520));
    show(w, kind, false);
    QTRY_VERIFY(named(w.content(), panel) && named(w.content(), panel)->isVisible());
    QQuickWindow *window = &w.view->window;
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(firstTextArea(named(w.content(), panel)));
    window->grabWindow();
    QQuickItem *text = firstTextArea(named(w.content(), panel));
    QQuickItem *field = scrollingAbove(text);
    QQuickItem *form = scrollingAbove(field);
    QVERIFY(field && form);
    QVERIFY2(hasMoreThanItShows(form), "the panel has nothing to scroll at this height");
    QVERIFY(!hasMoreThanItShows(field));

    turnWheelDown(window, field);
    QTRY_VERIFY(contentY(form) > 0);

    QMetaObject::invokeMethod(form, "cancelFlick");
    form->setProperty("contentY", 0);
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines.append(u"Line %1"_s.arg(i));
    text->setProperty("text", lines.join(u'\n'));
    window->grabWindow();
    QVERIFY(hasMoreThanItShows(field));
    turnWheelDown(window, field);
    QTRY_VERIFY(contentY(field) > 0);
    QCOMPARE(contentY(form), 0.0);
}

// A click in the bottom few pixels of a multi-line field gives it the keys, with its ring: nothing unseen lies
// over its foot.
void TestWindowPanels::aClickAtAFieldsFootGivesItTheKeys()
{
    QFETCH(K, kind);
    QFETCH(QString, panel);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, kind, false);
    QTRY_VERIFY(named(w.content(), panel) && named(w.content(), panel)->isVisible());
    QQuickWindow *window = &w.view->window;
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(firstTextArea(named(w.content(), panel)));
    window->grabWindow();
    QQuickItem *text = firstTextArea(named(w.content(), panel));
    QQuickItem *field = scrollingAbove(text);
    QVERIFY(field);
    QVERIFY(!text->hasActiveFocus());
    const QPointF foot = field->mapToScene(QPointF(field->width() / 2, field->height() - 4));
    QTest::mouseClick(window, Qt::LeftButton, {}, foot.toPoint());
    QTRY_VERIFY(text->hasActiveFocus());

    // Its focus ring shows whole around its rounded edge: drawn inside the scrolling text's clip, only its four
    // corners showed.
    window->grabWindow();
    QQuickItem *ring = shownRing(field->parentItem());
    QVERIFY(ring);
    const QQuickItem *cut = cutting(ring);
    QVERIFY2(!cut, cut ? cut->metaObject()->className() : "");
}

// An attachment uploaded while the Files panel is open shows in it, with the storage in use: the list took
// no file and the usage stayed at nothing until the panel was opened again.
void TestWindowPanels::theFilesPanelFollowsAnUploadWhileItIsOpen()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    const qint64 limit = 1'073'741'824;
    FileList none;
    none.usage = StorageUsage{0, limit};
    w.app.api->answer(u"listFiles"_s, none);
    w.panels->showAccountPanel(K::Files);
    QTRY_VERIFY(named(w.content(), u"filesPanel"_s));
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    QTRY_VERIFY(showing(host, u"0 bytes of 1.07 GB used"_s));
    QTRY_VERIFY(showing(host, FilesScreen::emptyTitle()));

    const File uploaded = fileRecord(u"file_9"_s, u"notes.txt"_s, 3000);
    w.app.api->answer(u"createUpload"_s, UploadIntent{u"up_1"_s, uploaded.originalName, uploaded.mediaType, 3000,
                                                      QDateTime::currentDateTimeUtc().addSecs(3600)});
    w.app.api->succeed(u"uploadContent"_s);
    w.app.api->answer(u"finalizeUpload"_s, uploaded);
    FileList one;
    one.files = {uploaded};
    one.usage = StorageUsage{3000, limit};
    w.app.api->answer(u"listFiles"_s, one);
    ConversationModel *conversation = w.app.app->session()->kovs()->conversation(w.scout);
    QVERIFY(conversation->uploads()->add(QByteArray(3000, 'x'), uploaded.originalName));

    QTRY_VERIFY(showing(host, u"notes.txt"_s));
    QTRY_VERIFY(showing(host, u"3 KB of 1.07 GB used"_s));
    QVERIFY(!showing(host, FilesScreen::emptyTitle()));
}

void TestWindowPanels::kovFilesRetryAFailedLoad()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->fail(u"listFiles"_s, kov::test::networkError());
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovFiles, {.kov = w.scout}));
    QTRY_VERIFY(named(w.content(), u"retryButton"_s) && named(w.content(), u"retryButton"_s)->isVisible());

    FileList list;
    list.files = {w.notes};
    w.app.api->answer(u"listFiles"_s, list);
    w.app.api->answer(u"kovFiles"_s, QList<File>{});
    QQuickItem *retry = named(w.content(), u"retryButton"_s);
    retry->forceActiveFocus();
    QVERIFY(retry->hasActiveFocus()); // reachable from the keyboard
    QTest::keyClick(w.view->content()->window(), Qt::Key_Space);
    QTRY_VERIFY(showing(named(w.content(), u"kovFilesPanel"_s), u"notes.txt"_s));
    QVERIFY(!named(w.content(), u"errorLine"_s)->isVisible());
}

void TestWindowPanels::kovFilesSpinnerTurnsWhileSaving()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    FileList list;
    list.files = {w.notes};
    w.app.api->answer(u"listFiles"_s, list);
    w.app.api->answer(u"kovFiles"_s, QList<File>{});
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovFiles, {.kov = w.scout}));
    QTRY_VERIFY(showing(named(w.content(), u"kovFilesPanel"_s), u"notes.txt"_s));

    QQuickItem *row = showing(named(w.content(), u"kovFilesPanel"_s), u"notes.txt"_s);
    while (row && row->metaObject()->indexOfSignal("clicked()") < 0)
        row = row->parentItem();
    QVERIFY(row);
    QMetaObject::invokeMethod(row, "clicked"); // ticks the file
    QQuickItem *save = named(w.content(), u"saveButton"_s);
    QVERIFY(save);
    QTRY_VERIFY(save->isEnabled());
    QQuickItem *spinner = named(w.content(), u"savingSpinner"_s);
    QVERIFY(spinner);
    QVERIFY(!spinner->isVisible());
    w.app.api->hold(u"grantFile"_s);
    QMetaObject::invokeMethod(save, "clicked");
    QTRY_VERIFY(spinner->isVisible());
    w.app.api->release(u"grantFile"_s);
    QTRY_COMPARE(w.panels->currentKind(), K::None); // saved: the panel closed
}

// "Choose a model" lists the catalogue, which the editor asks for when it opens; a failed load says why,
// stops spinning and loads again from the keyboard.
void TestWindowPanels::theEditorLoadsTheCatalogueAndRetriesAFailure()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->fail(u"models"_s, kov::test::networkError());
    w.window->editorFlow()->editKov(w.scout.id);
    QTRY_VERIFY(named(w.content(), u"pinnedChoice"_s));
    QTRY_COMPARE(w.app.api->callCount(u"models"_s), 1);
    QMetaObject::invokeMethod(named(w.content(), u"pinnedChoice"_s), "clicked");

    QQuickItem *line = named(w.content(), u"catalogLoadingLine"_s);
    QVERIFY(line);
    const QString sentence = kov::test::networkError().userMessage();
    QTRY_VERIFY2(showing(line, sentence), qPrintable(sentence));
    QQuickItem *retry = named(line, u"catalogRetry"_s);
    QVERIFY(retry && retry->isVisible());
    QVERIFY(!named(line, u"catalogSpinner"_s)->isVisible()); // no spinner beside the error

    w.app.api->answer(u"models"_s,
                      Coding::decodeBytes<ModelCatalog>(kov::test::fixtureBytes(u"records/model-catalog-full.json"_s)));
    retry->forceActiveFocus();
    QVERIFY(retry->hasActiveFocus());
    QTest::keyClick(w.view->content()->window(), Qt::Key_Space);
    QTRY_VERIFY(showing(named(w.content(), u"editorPanel"_s), u"Model Large"_s));
    QVERIFY(!line->isVisible());
    QCOMPARE(w.app.api->callCount(u"models"_s), 2);
}

void TestWindowPanels::usageRowsNameTheirModels()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->answer(u"models"_s,
                      Coding::decodeBytes<ModelCatalog>(kov::test::fixtureBytes(u"records/model-catalog-full.json"_s)));
    w.app.api->answer(u"usage"_s, fullUsage());
    w.panels->showAccountPanel(K::Usage);
    QTRY_VERIFY(named(w.content(), u"usagePanel"_s));
    QTRY_VERIFY(showing(named(w.content(), u"usagePanel"_s), u"Model Large"_s));
    QVERIFY(!showing(named(w.content(), u"usagePanel"_s), u"model-large"_s));
}

// In the window, the skill editor knows the panel it stands in: Cancel closes that panel and leaves the
// library under it.
void TestWindowPanels::theSkillEditorClosesItsOwnPanel()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, K::Skills, false);
    QTRY_VERIFY(named(w.content(), u"skillsPanel"_s));
    show(w, K::SkillEditor, false);
    QTRY_VERIFY(named(w.content(), u"cancelSkillButton"_s));
    QCOMPARE(w.panels->currentKind(), K::SkillEditor);
    QVERIFY(!named(w.content(), u"skillEditorPanel"_s)->property("panelId").toString().isEmpty());
    QMetaObject::invokeMethod(named(w.content(), u"cancelSkillButton"_s), "clicked");
    QTRY_COMPARE(w.panels->currentKind(), K::Skills);
}

// Why Save is off, or why the last save failed, shows where the user is: whole and in view with the form at
// its top, though the problems, the review toggle and the error sit at the foot of a form taller than the
// panel.
void TestWindowPanels::theSkillEditorSaysWhySaveIsOffInView_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("reviewed");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("saveEnabled");
    QTest::newRow("an empty new skill") << false << false << u"Give the skill a name."_s << false;
    QTest::newRow("filled in, not reviewed")
        << true << false << u"Review is required before a new skill is saved."_s << false;
    QTest::newRow("a save that failed") << true << true << APIError::network({}).userMessage() << true;
}

void TestWindowPanels::theSkillEditorSaysWhySaveIsOffInView()
{
    QFETCH(bool, filled);
    QFETCH(bool, reviewed);
    QFETCH(QString, reason);
    QFETCH(bool, saveEnabled);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    Skill skill = skillRecord(u"skl_9"_s, u"Trip plan"_s, u"Plans a trip"_s);
    skill.definition.whenToUse = u"Before a trip"_s;
    skill.definition.instructions = u"List the days and what each costs."_s;
    skill.definition.expectedOutput = u"A plan by day"_s;
    w.app.api->fail(u"createSkill"_s, APIError::network(u"down"_s));
    std::shared_ptr<QObject> editor(w.app.app->session()->skills()->makeEditor(
        SkillEditorModel::Mode::create(), filled ? std::optional(skill.definition) : std::nullopt));
    qobject_cast<SkillEditorModel *>(editor.get())->setReviewed(reviewed);
    w.panels->push(
        InspectorPanel::make(InspectorPanel::Kind::SkillEditor, {.key = u"u1"_s, .model = std::move(editor)}));
    QTRY_VERIFY(named(w.content(), u"saveSkillButton"_s));
    QQuickItem *save = named(w.content(), u"saveSkillButton"_s);
    if (reviewed) {
        kov::test::click(&w.view->window, save);
        QTRY_COMPARE(w.app.api->callCount(u"createSkill"_s), 1);
    }

    QTRY_COMPARE(save->isEnabled(), saveEnabled);
    QQuickItem *panel = named(w.content(), u"skillEditorPanel"_s);
    w.view->window.grabWindow(); // lays the panel out as it is drawn
    QStringList shownWhere;
    bool inView = false;
    QList<QQuickItem *> items{panel};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        items.append(item->childItems());
        if (!item->isVisible() || item->property("text").toString() != reason)
            continue;
        // Whole inside the window and inside every part above it that scrolls or cuts.
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QRectF seen(QPointF(0, 0), QSizeF(w.view->window.size()));
        for (QQuickItem *above = item->parentItem(); above; above = above->parentItem()) {
            if (above->clip() || above->inherits("QQuickFlickable"))
                seen &= above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
        }
        shownWhere.append(u"%1,%2 %3x%4 in %5,%6 %7x%8"_s.arg(box.x())
                              .arg(box.y())
                              .arg(box.width())
                              .arg(box.height())
                              .arg(seen.x())
                              .arg(seen.y())
                              .arg(seen.width())
                              .arg(seen.height()));
        inView = inView || (!box.isEmpty() && seen.contains(box));
    }
    QVERIFY2(inView, qPrintable(u"\"%1\" shows out of view: %2"_s.arg(reason, shownWhere.join(u"; "_s))));
}

// Closing the editor while its save runs lets the save end: the library and the proposal the skill came from
// learn of the saved skill (the service stored it; saving again would make a second one), and the editor,
// gone already, closes no other panel when the save ends.
void TestWindowPanels::aSkillSaveRunsOnWhenItsEditorCloses_data()
{
    QTest::addColumn<bool>("openSettings"); // the user opens another panel before the save ends
    QTest::addColumn<QList<K>>("after");
    QTest::newRow("the library shows again") << false << QList<K>{K::Skills};
    QTest::newRow("another panel opened meanwhile stays") << true << QList<K>{K::Skills, K::Settings};
}

void TestWindowPanels::aSkillSaveRunsOnWhenItsEditorCloses()
{
    QFETCH(bool, openSettings);
    QFETCH(QList<K>, after);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, K::Skills, false);
    QTRY_VERIFY(named(w.content(), u"skillsPanel"_s));
    Skill stored = skillRecord(u"skl_9"_s, u"Trip plan"_s, u"Plans a trip"_s);
    stored.definition.whenToUse = u"Before a trip"_s;
    stored.definition.instructions = u"List the days and what each costs."_s;
    stored.definition.expectedOutput = u"A plan by day"_s;
    w.app.api->answer(u"createSkill"_s, stored);
    w.app.api->hold(u"createSkill"_s);
    std::shared_ptr<QObject> editor(w.app.app->session()->skills()->makeEditor(
        SkillEditorModel::Mode::create(u"run_1"_s, u"prop_1"_s), stored.definition));
    qobject_cast<SkillEditorModel *>(editor.get())->setReviewed(true);
    w.panels->push(
        InspectorPanel::make(InspectorPanel::Kind::SkillEditor, {.key = u"u1"_s, .model = std::move(editor)}));
    QTRY_VERIFY(named(w.content(), u"saveSkillButton"_s) && named(w.content(), u"saveSkillButton"_s)->isEnabled());
    QSignalSpy saved(w.app.app->session()->skills(), &SkillsFeature::skillSaved);

    QMetaObject::invokeMethod(named(w.content(), u"saveSkillButton"_s), "clicked");
    QTRY_COMPARE(w.app.api->callCount(u"createSkill"_s), 1);
    QMetaObject::invokeMethod(named(w.content(), u"cancelSkillButton"_s), "clicked");
    QTRY_COMPARE(w.panels->currentKind(), K::Skills);
    if (openSettings)
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::Settings));
    w.app.api->release(u"createSkill"_s);

    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0).at(0).value<Skill>().id, stored.id);
    QCOMPARE(saved.at(0).at(1).value<std::optional<QString>>(), std::optional(u"prop_1"_s));
    const QList<Skill> library = w.app.app->session()->skills()->library()->skills();
    QVERIFY(std::any_of(library.cbegin(), library.cend(), [&](const Skill &skill) { return skill.id == stored.id; }));
    kov::test::drainEventLoop();
    QList<K> kinds;
    for (const InspectorPanel &panel : w.panels->stack())
        kinds.append(panel.kind());
    QCOMPARE(kinds, after);
    QCOMPARE(w.app.api->callCount(u"createSkill"_s), 1);
}

// A new Kov's screen shows before its empty conversation has loaded; once loaded, the welcome state takes
// the place of the transcript, and the keyboard follows to its composer: nothing typed is lost.
void TestWindowPanels::textTypedWhileANewKovLoadsReachesItsComposer()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    QQuickWindow *window = &w.view->window;
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    w.app.api->answer(u"createKov"_s, kov::test::kovRecord(u"kov_3"_s, u"Nova"_s));
    w.app.api->hold(u"snapshot"_s);
    w.app.api->answer(u"snapshot"_s, Snapshot{});
    w.window->editorFlow()->startNewKov();
    QTRY_VERIFY(w.window->editorFlow()->currentEditor());
    w.window->editorFlow()->currentEditor()->setName(u"Nova"_s);
    w.window->editorFlow()->currentEditor()->setInstructions(u"Plan trips."_s);
    w.window->editorFlow()->saveEditor();
    QTRY_VERIFY(named(w.content(), u"composerTextBox"_s));
    QTRY_VERIFY(w.app.api->callCount(u"snapshot"_s) > 0);
    for (const char key : {'H', 'e', 'l'})
        QTest::keyClick(window, key);
    w.app.api->release(u"snapshot"_s);
    QTRY_VERIFY(named(w.content(), u"welcomeView"_s));
    for (const char key : {'l', 'o'})
        QTest::keyClick(window, key);
    QTRY_COMPARE(named(w.content(), u"composerTextBox"_s)->property("text").toString(), u"Hello"_s);
}

// Scrolled down a long list, a failed delete's sentence comes into view at the head of the list.
void TestWindowPanels::filesBringANewErrorIntoView()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    FileList list;
    for (int i = 0; i < 40; ++i)
        list.files.append(fileRecord(u"file_%1"_s.arg(i), u"file %1.txt"_s.arg(i), 1000));
    w.app.api->answer(u"listFiles"_s, list);
    w.panels->showAccountPanel(K::Files);
    QTRY_VERIFY(named(w.content(), u"filesList"_s));
    QQuickItem *files = named(w.content(), u"filesList"_s);
    QTRY_COMPARE(files->property("count").toInt(), 40);
    QMetaObject::invokeMethod(files, "positionViewAtEnd");
    QTRY_VERIFY(!files->property("atYBeginning").toBool());

    w.app.api->fail(u"deleteFile"_s,
                    APIError::server(APIErrorCode::internal, u"Busy"_s, std::nullopt, std::nullopt, 500, std::nullopt));
    const bool removed = kov::test::runTask(w.app.app->session()->files()->library()->awaitRemove(list.files.at(39)));
    QVERIFY(!removed);
    const QString sentence = w.app.app->session()->files()->library()->errorMessage();
    QVERIFY(!sentence.isEmpty());
    QTRY_VERIFY(files->property("atYBeginning").toBool());
    QVERIFY(showing(files, sentence));
}

// A save that fails keeps the sheet open with the text, and the sheet itself says why: the panel's own
// error line is behind the modal sheet.
void TestWindowPanels::aFailedMemorySaveSaysWhyInTheSheet()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, K::KovMemory, false);
    QTRY_VERIFY(named(w.content(), u"editMemoryButton"_s) && named(w.content(), u"editMemoryButton"_s)->isVisible());
    auto *screen = named(w.content(), u"kovMemoryPanel"_s)->findChild<KovMemoryScreen *>();
    auto *sheet = named(w.content(), u"kovMemoryPanel"_s)->findChild<QObject *>(u"memoryEditSheet"_s);
    QVERIFY(screen && sheet);
    screen->edit(u"mem_1"_s);
    QTRY_VERIFY(sheet->property("opened").toBool());
    screen->setDraft(u"Likes green tea"_s);
    w.app.api->fail(u"updateMemory"_s, APIError::network(u"down"_s));
    auto *sheetItem = sheet->property("contentItem").value<QQuickItem *>();
    QVERIFY(sheetItem && named(sheetItem, u"saveMemoryButton"_s));
    QMetaObject::invokeMethod(named(sheetItem, u"saveMemoryButton"_s), "clicked");
    const QString sentence = APIError::network({}).userMessage();
    QTRY_COMPARE(screen->sheetError(), sentence);
    QTRY_VERIFY2(showing(sheetItem, sentence), qPrintable(sentence));
    QVERIFY(sheet->property("visible").toBool());
    QCOMPARE(screen->draft(), u"Likes green tea"_s);
    kov::test::drainEventLoop();
}

// A record's Edit opens the sheet over the window with the record's text; Escape closes the sheet, and
// only the sheet: the memory panel stays.
void TestWindowPanels::theMemorySheetIsModalAndEscapeClosesIt()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, K::KovMemory, false);
    QTRY_VERIFY(named(w.content(), u"editMemoryButton"_s) && named(w.content(), u"editMemoryButton"_s)->isVisible());
    auto *screen = named(w.content(), u"kovMemoryPanel"_s)->findChild<KovMemoryScreen *>();
    QVERIFY(screen);
    auto *sheet = named(w.content(), u"kovMemoryPanel"_s)->findChild<QObject *>(u"memoryEditSheet"_s);
    QVERIFY(sheet);
    QVERIFY(!sheet->property("visible").toBool());

    QQuickItem *edit = named(w.content(), u"editMemoryButton"_s);
    edit->forceActiveFocus();
    QTest::keyClick(w.view->content()->window(), Qt::Key_Space);
    QTRY_VERIFY(sheet->property("opened").toBool());
    QVERIFY(sheet->property("modal").toBool());
    QCOMPARE(screen->draft(), u"Likes tea"_s);
    QTRY_VERIFY(showing(w.view->content()->window()->contentItem(), u"9 of 2000 characters"_s));
    // The text has the keyboard, and Tab stays within the sheet.
    auto *sheetItem = sheet->property("contentItem").value<QQuickItem *>();
    QVERIFY(sheetItem);
    const auto insideSheet = [&] {
        for (QQuickItem *item = w.view->content()->window()->activeFocusItem(); item; item = item->parentItem())
            if (item == sheetItem)
                return true;
        return false;
    };
    QTRY_VERIFY(insideSheet());
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(w.view->content()->window(), Qt::Key_Tab);
        QVERIFY(insideSheet());
    }

    QTest::keyClick(w.view->content()->window(), Qt::Key_Escape);
    QTRY_VERIFY(!sheet->property("visible").toBool());
    QVERIFY(!screen->isEditing());
    QCOMPARE(w.panels->currentKind(), K::KovMemory);
    kov::test::drainEventLoop();
}

// The skill detail's actions are in the menu of its action bar; an archived skill offers neither, and
// Edit opens the editor over the detail.
void TestWindowPanels::skillActionsSitInTheActionBarMenu_data()
{
    QTest::addColumn<bool>("archived");
    QTest::newRow("a skill in use") << false;
    QTest::newRow("an archived skill") << true;
}

void TestWindowPanels::skillActionsSitInTheActionBarMenu()
{
    QFETCH(bool, archived);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    Skill skill = skillRecord(u"skl_1"_s, u"Weekly report"_s, u"Sums up the week"_s);
    if (archived)
        skill.archivedAt = skill.createdAt;
    w.app.api->answer(u"skill"_s, skill);
    w.app.api->answer(u"skillRevision"_s, SkillRevision{skill.id, 1, skill.definition, skill.createdAt, std::nullopt});
    w.panels->push(
        InspectorPanel::make(InspectorPanel::Kind::SkillDetail,
                             {.key = skill.id,
                              .name = skill.definition.name,
                              .model = std::shared_ptr<QObject>(w.app.app->session()->skills()->makeDetail(skill))}));
    QTRY_VERIFY(named(w.content(), u"skillActionsButton"_s) &&
                named(w.content(), u"skillActionsButton"_s)->isVisible());
    QCOMPARE(named(w.content(), u"archivedNotice"_s)->isVisible(), archived);

    QQuickItem *actions = named(w.content(), u"skillActionsButton"_s);
    actions->forceActiveFocus();
    QTest::keyClick(w.view->content()->window(), Qt::Key_Space);
    auto *menu = named(w.content(), u"skillDetailPanel"_s)->findChild<QObject *>(u"skillActionsMenu"_s);
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    auto *edit = named(w.content(), u"skillDetailPanel"_s)->findChild<QQuickItem *>(u"editSkillEntry"_s);
    auto *archive = named(w.content(), u"skillDetailPanel"_s)->findChild<QQuickItem *>(u"archiveSkillEntry"_s);
    QVERIFY(edit && archive);
    QCOMPARE(edit->isEnabled(), !archived);
    QCOMPARE(archive->isEnabled(), !archived);
    if (!archived) {
        QMetaObject::invokeMethod(edit, "triggered");
        QTRY_COMPARE(w.panels->currentKind(), K::SkillEditor);
        QCOMPARE(w.panels->stack().size(), 2);
    }
    kov::test::drainEventLoop();
}

// The account menu's Activity entry carries the unread count and opens the feed; a click on an item opens
// its detail above the feed, and Back returns to the feed, which loads again.
void TestWindowPanels::activityOpensFromTheAccountMenuWithItsCount()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *main = named(w.content(), u"mainView"_s);
    QMetaObject::invokeMethod(main, "openAccountMenu");
    QTRY_VERIFY(named(w.content(), u"activityEntry"_s) && named(w.content(), u"activityEntry"_s)->isVisible());
    QQuickItem *entry = named(w.content(), u"activityEntry"_s);
    QCOMPARE(entry->property("symbol").toString(), AccountPanelEntries::activitySymbol());
    QCOMPARE(entry->property("badge").toInt(), 0);

    w.app.api->answer(u"activity"_s, activityPage({activityItem(u"act_2"_s, u"Inbox sorted"_s),
                                                   activityItem(u"act_1"_s, u"Weekly digest finished"_s)}));
    QMetaObject::invokeMethod(entry, "triggered");
    QCOMPARE(w.panels->currentKind(), K::Activity);
    QTRY_VERIFY(showing(named(w.content(), u"activityPanel"_s), u"Inbox sorted"_s));
    QTRY_COMPARE(entry->property("badge").toInt(), 2);
    QCOMPARE(w.window->accountActions()->badgeCount(), 2);

    // A click on the first row: its detail on top; the feed counts one unread less.
    w.app.api->answer(u"activity"_s, activityPage({activityItem(u"act_2"_s, u"Inbox sorted"_s),
                                                   activityItem(u"act_1"_s, u"Weekly digest finished"_s)}));
    QQuickItem *row = showing(named(w.content(), u"activityPanel"_s), u"Inbox sorted"_s);
    while (row && !row->inherits("QQuickAbstractButton"))
        row = row->parentItem();
    QVERIFY(row);
    QMetaObject::invokeMethod(row, "clicked");
    QTRY_COMPARE(w.panels->currentKind(), K::ActivityDetail);
    QTRY_VERIFY(showing(named(w.content(), u"activityDetailPanel"_s), u"Inbox sorted"_s));
    QCOMPARE(entry->property("badge").toInt(), 1);
    QVERIFY(w.panels->canGoBack());
    const qsizetype loads = w.app.api->callCount(u"activity"_s);
    w.panels->pop();
    QTRY_VERIFY(named(w.content(), u"activityPanel"_s));
    QTRY_COMPARE(w.app.api->callCount(u"activity"_s), loads + 1);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// The window loads the feed with the account: the menu's count is right before the feed is first opened.
void TestWindowPanels::theAccountMenuCountsUnreadActivityBeforeTheFeedOpens()
{
    Window w;
    ActivityItem read = activityItem(u"act_1"_s, u"Weekly digest finished"_s);
    read.readAt = read.createdAt;
    w.app.api->answer(u"activity"_s, activityPage({activityItem(u"act_3"_s, u"Inbox sorted"_s),
                                                   activityItem(u"act_2"_s, u"Report ready"_s), read}));
    open(w);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(w.window->accountActions()->badgeCount(), 2);
    QQuickItem *main = named(w.content(), u"mainView"_s);
    QMetaObject::invokeMethod(main, "openAccountMenu");
    QTRY_VERIFY(named(w.content(), u"activityEntry"_s) && named(w.content(), u"activityEntry"_s)->isVisible());
    QTRY_COMPARE(named(w.content(), u"activityEntry"_s)->property("badge").toInt(), 2);
    QCOMPARE(w.panels->depth(), 0);
    QCOMPARE(w.app.api->callCount(u"activity"_s), 1);
}

// The detail of each kind of target, as drawn in the window: an approval with its card, a routine's item with
// its kind and a way to its routine, or why nothing shows.
void TestWindowPanels::anActivityDetailShowsWhereTheItemLeads_data()
{
    QTest::addColumn<ActivityTarget>("target");
    QTest::addColumn<QStringList>("shows");
    QTest::addColumn<bool>("hasCard");
    QTest::addColumn<bool>("opensRoutine");

    Approval approval;
    approval.id = u"apr_1"_s;
    approval.kovId = u"kov_1"_s;
    approval.status = ApprovalStatus::pending;
    approval.expiresAt = QDateTime(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("an approval") << ActivityTarget::approval(activityItem(u"act_1"_s, u"Close stale tickets"_s,
                                                                          ActivityKind::approvalRequired),
                                                             approval)
                                 << QStringList{u"Close stale tickets"_s, ActivityDetailScreen::approvalNote()} << true
                                 << false;
    QTest::newRow("a skipped run") << ActivityTarget::routine(
                                          activityItem(u"act_1"_s, u"Weekly report"_s, ActivityKind::routineSkipped),
                                          kov::test::routineRecord(u"rtn_1"_s, u"kov_1"_s))
                                   << QStringList{u"Weekly report"_s, u"Skipped"_s} << false << true;
    QTest::newRow("not available") << ActivityTarget::unavailable(u"This routine no longer exists."_s)
                                   << QStringList{u"Not available"_s, u"This routine no longer exists."_s} << false
                                   << false;
}

void TestWindowPanels::anActivityDetailShowsWhereTheItemLeads()
{
    QFETCH(ActivityTarget, target);
    QFETCH(QStringList, shows);
    QFETCH(bool, hasCard);
    QFETCH(bool, opensRoutine);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::ActivityDetail,
                                        {.key = u"u1"_s, .model = std::make_shared<ActivityDetailScreen>(target)}));
    QTRY_VERIFY(named(w.content(), u"activityDetailPanel"_s));
    QQuickItem *panel = named(w.content(), u"activityDetailPanel"_s);
    for (const QString &text : shows)
        QTRY_VERIFY2(showing(panel, text), qPrintable(text));
    QQuickItem *card = named(panel, u"activityApprovalCard"_s);
    QCOMPARE(card != nullptr, hasCard);
    if (card)
        QCOMPARE(card->property("approvalId").toString(), u"apr_1"_s);
    QQuickItem *openRoutine = named(panel, u"openRoutineRow"_s);
    QCOMPARE(openRoutine && openRoutine->isVisible(), opensRoutine);
    QQuickItem *openConversation = named(panel, u"openRoutineConversationButton"_s);
    QCOMPARE(openConversation && openConversation->isVisible(), opensRoutine);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A routine's item: "Open routine" pushes the routine's detail over the item, on the account's own model of
// the routine; "Open routine conversation" opens that conversation read-only in a sheet, and closing the
// sheet leaves the item's panel as it was.
void TestWindowPanels::aRoutinesItemOpensTheRoutineAndItsConversation()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    const Routine routine = routineOf(w, false);
    w.app.api->answer(u"routine"_s, routine);
    w.app.api->answer(u"occurrences"_s, OccurrencePage{});
    w.panels->push(InspectorPanel::make(
        InspectorPanel::Kind::ActivityDetail,
        {.key = u"u1"_s,
         .model = std::make_shared<ActivityDetailScreen>(ActivityTarget::routine(
             activityItem(u"act_1"_s, u"Weekly report"_s, ActivityKind::routineSkipped), routine))}));
    QTRY_VERIFY(named(w.content(), u"activityDetailPanel"_s));
    QQuickItem *panel = named(w.content(), u"activityDetailPanel"_s);
    auto *detail = qobject_cast<ActivityDetailScreen *>(w.panels->currentModel());
    QVERIFY(detail);

    QQuickItem *openConversation = named(panel, u"openRoutineConversationButton"_s);
    QTRY_VERIFY(openConversation && openConversation->isVisible() && openConversation->isEnabled());
    QCOMPARE(openConversation->property("text").toString(), u"Open routine conversation"_s);
    openConversation->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w.view->content()->window(), Qt::Key_Space);
    QTRY_VERIFY(detail->conversationRequest());
    QQuickItem *windowContent = w.view->content()->window()->contentItem();
    QTRY_VERIFY(named(windowContent, u"routineConversation"_s));
    QQuickItem *conversation = named(windowContent, u"routineConversation"_s);
    QTRY_VERIFY(named(conversation, u"readOnlyNote"_s) && named(conversation, u"readOnlyNote"_s)->isVisible());
    QVERIFY(!named(conversation, u"composerTextBox"_s));
    QCOMPARE(conversation->property("title").toString(), u"Scout: Daily digest"_s);
    QTest::keyClick(w.view->content()->window(), Qt::Key_Escape);
    QTRY_VERIFY(!detail->conversationRequest());
    QCOMPARE(w.panels->currentKind(), K::ActivityDetail);
    QCOMPARE(w.panels->depth(), 1);
    kov::test::drainEventLoop();

    QQuickItem *openRoutine = named(panel, u"openRoutineRow"_s);
    QVERIFY(openRoutine && openRoutine->isVisible());
    QMetaObject::invokeMethod(openRoutine, "clicked");
    QTRY_COMPARE(w.panels->currentKind(), K::RoutineDetail);
    QCOMPARE(w.panels->currentTitle(), u"Daily digest"_s);
    QTRY_VERIFY(named(w.content(), u"routineDetailPanel"_s));
    auto *screen = named(w.content(), u"routineDetailPanel"_s)->property("screen").value<RoutineDetailScreen *>();
    QVERIFY(screen);
    QCOMPARE(screen->model(), w.app.app->session()->schedule()->routineDetail(routine));
    w.panels->pop();
    QTRY_COMPARE(w.panels->currentKind(), K::ActivityDetail);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A link on the app's scheme given to a second launch (`kovs URL`, as the desktop's scheme handler starts it)
// is handed to the running instance: the window opens the feed with the item's detail on top. A link with
// any user information opens nothing.
void TestWindowPanels::anActivityLinkOpensItsItem_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    // What the panel shows when the link comes: nothing, the feed, or an item's detail over the feed.
    QTest::addColumn<int>("before");

    QTest::newRow("a link") << u"kovapp://activity/act_7"_s << true << 0;
    QTest::newRow("a link in capitals") << u"KOVAPP://ACTIVITY/act_7"_s << true << 0;
    QTest::newRow("a link while the feed shows") << u"kovapp://activity/act_7"_s << true << 1;
    QTest::newRow("a link while an item shows") << u"kovapp://activity/act_7"_s << true << 2;
    QTest::newRow("a user name") << u"kovapp://ada@activity/act_7"_s << false << 0;
    QTest::newRow("a password alone") << u"kovapp://:x@activity/act_7"_s << false << 0;
    QTest::newRow("an empty user part") << u"kovapp://@activity/act_7"_s << false << 0;
}

void TestWindowPanels::anActivityLinkOpensItsItem()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    QFETCH(int, before);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    if (before > 0) {
        w.app.api->answer(u"activity"_s, activityPage({activityItem(u"act_1"_s, u"Weekly digest finished"_s)}));
        w.panels->showAccountPanel(K::Activity);
        QTRY_VERIFY(showing(named(w.content(), u"activityPanel"_s), u"Weekly digest finished"_s));
    }
    if (before > 1) {
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::ActivityDetail,
                                            {.key = u"u1"_s,
                                             .model = std::make_shared<ActivityDetailScreen>(ActivityTarget::item(
                                                 activityItem(u"act_1"_s, u"Weekly digest finished"_s)))}));
        QTRY_VERIFY(named(w.content(), u"activityDetailPanel"_s));
    }
    const int depth = w.panels->depth();
    w.app.api->answer(u"activityItem"_s, activityItem(u"act_7"_s, u"Report ready"_s, ActivityKind::modelRetired));
    w.app.api->answer(u"activity"_s, activityPage({}));

    QTemporaryDir folder;
    const QString server = folder.filePath(u"kovs.socket"_s);
    InstanceChannel running(server);
    QVERIFY(running.listen());
    w.app.app->receiveURLsFrom(&running);
    QSignalSpy received(&running, &InstanceChannel::urlReceived);
    const QList<QUrl> urls = InstanceChannel::urlsFromArguments({u"kovs"_s, link}, u"kovapp"_s);
    QCOMPARE(urls.size(), 1);
    QVERIFY(InstanceChannel(server).forwardToRunning(urls));
    QTRY_COMPARE(received.count(), 1);

    if (!opens) {
        QVERIFY(!w.app.app->pendingDeepLink());
        QCOMPARE(w.app.api->callCount(u"activityItem"_s), 0);
        QCOMPARE(w.panels->depth(), depth);
        return;
    }
    QTRY_COMPARE(w.panels->currentKind(), K::ActivityDetail);
    // The item's detail over the feed, whatever the panel showed before.
    QCOMPARE(w.panels->depth(), 2);
    QCOMPARE(w.panels->stack().first().kind(), K::Activity);
    QTRY_VERIFY(showing(named(w.content(), u"activityDetailPanel"_s), u"Report ready"_s));
    QVERIFY(!w.app.app->deepLinkTarget());
    QVERIFY(!w.app.app->showActivity());
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// The settings show today's use and save a new ceiling; what is not a ceiling cannot be saved.
void TestWindowPanels::theSettingsSaveTheDailyCeiling()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    Budget budget;
    budget.dailySpendCeilingTokens = 50000;
    budget.usedToday = 1234;
    w.app.api->answer(u"budget"_s, budget);
    w.panels->showSettings();
    QTRY_VERIFY(named(w.content(), u"budgetSection"_s) && named(w.content(), u"budgetSection"_s)->isVisible());
    // In the user's locale, as the model writes it.
    const QString usage = u"Used today: "_s + QLocale().toString(qint64(1234)) + u" tokens of "_s +
                          QLocale().toString(qint64(50000)) + u"."_s;
    QTRY_VERIFY2(showing(named(w.content(), u"budgetSection"_s), usage), qPrintable(usage));
    QQuickItem *field = named(w.content(), u"ceilingField"_s);
    QQuickItem *save = named(w.content(), u"saveCeilingButton"_s);
    QCOMPARE(field->property("text").toString(), u"50000"_s);
    QVERIFY(!save->isEnabled());

    w.app.app->session()->schedule()->budget()->setCeilingText(u"lots"_s);
    QTRY_VERIFY(showing(named(w.content(), u"budgetSection"_s), u"Enter a positive whole number of tokens."_s));
    QVERIFY(!save->isEnabled());
    w.app.app->session()->schedule()->budget()->setCeilingText(u"80000"_s);
    QTRY_VERIFY(save->isEnabled());
    budget.dailySpendCeilingTokens = 80000;
    w.app.api->answer(u"setBudget"_s, budget);
    QMetaObject::invokeMethod(save, "clicked");
    QTRY_VERIFY(
        showing(named(w.content(), u"budgetSection"_s), u"Saved. The limit covers manual and scheduled work."_s));
    QCOMPARE(w.app.api->callsOf(u"setBudget"_s).first().arguments.value(u"dailySpendCeilingTokens"_s).toInteger(),
             80000);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A routine's panel opened through the router with the account's own detail model: "Test now" shows the
// run in the history at once, its end arrives live, and the run's "Open run" opens the routine's own
// conversation read-only in a sheet, over the same model each time.
void TestWindowPanels::aTestRunShowsInTheHistoryAndItsRunOpensTheConversation()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, K::RoutineDetail, false);
    QCOMPARE(w.panels->currentKind(), K::RoutineDetail);
    QCOMPARE(w.panels->currentTitle(), u"Daily digest"_s);
    QTRY_VERIFY(named(w.content(), u"routineDetailPanel"_s));
    QQuickItem *panel = named(w.content(), u"routineDetailPanel"_s);
    QTRY_VERIFY(showing(panel, u"No runs yet."_s));

    Occurrence test;
    test.id = u"occ_1"_s;
    test.routineId = u"rtn_1"_s;
    test.key = u"test-1"_s;
    test.scheduledAt = QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
    test.status = OccurrenceStatus::dispatched;
    test.isTest = true;
    w.app.api->answer(u"testRoutine"_s, test);
    QQuickItem *testNow = named(panel, u"testNowButton"_s);
    QVERIFY(testNow && testNow->isEnabled());
    testNow->forceActiveFocus();
    QTest::keyClick(w.view->content()->window(), Qt::Key_Space);
    QTRY_VERIFY(showing(panel, u"Test: Starting"_s));
    QVERIFY(!showing(panel, u"No runs yet."_s));
    QCOMPARE(w.app.api->callCount(u"testRoutine"_s), 1);

    // Its end comes live, from the account's events.
    test.status = OccurrenceStatus::completed;
    test.runId = u"run_9"_s;
    test.revision = 1;
    Q_EMIT w.app.app->session()->workspaceEvents()->occurrenceUpdated(test);
    QTRY_VERIFY(showing(panel, u"Test: Completed"_s));
    QTRY_VERIFY(named(panel, u"openRunButton"_s) && named(panel, u"openRunButton"_s)->isVisible());

    auto *screen = panel->property("screen").value<RoutineDetailScreen *>();
    QVERIFY(screen);
    QList<ConversationModel *> shown;
    for (const char *opener : {"openRunButton", "openConversationButton"}) {
        named(panel, QString::fromLatin1(opener))->forceActiveFocus();
        QTest::keyClick(w.view->content()->window(), Qt::Key_Space);
        QTRY_VERIFY(screen->conversationRequest());
        QQuickItem *windowContent = w.view->content()->window()->contentItem();
        QTRY_VERIFY(named(windowContent, u"routineConversation"_s));
        QQuickItem *conversation = named(windowContent, u"routineConversation"_s);
        // Read-only, named for the routine, never with a composer.
        QTRY_VERIFY(named(conversation, u"readOnlyNote"_s) && named(conversation, u"readOnlyNote"_s)->isVisible());
        QVERIFY(!named(conversation, u"composerTextBox"_s));
        QCOMPARE(conversation->property("title").toString(), u"Scout: Daily digest"_s);
        auto *conversationScreen = conversation->property("screen").value<ConversationScreen *>();
        QVERIFY(conversationScreen && conversationScreen->conversation());
        QVERIFY(conversationScreen->conversation()->isReadOnly());
        shown.append(conversationScreen->conversation());
        QTest::keyClick(w.view->content()->window(), Qt::Key_Escape);
        QTRY_VERIFY(!screen->conversationRequest());
        QCOMPARE(w.panels->currentKind(), K::RoutineDetail);
        kov::test::drainEventLoop();
    }
    QCOMPARE(shown.at(0), shown.at(1));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// Another panel (an activity item's) may open a routine by its ids and name alone: the panel takes the
// account's model for the routine, which loads the rest.
void TestWindowPanels::aRoutinePanelOpenedByItsIdsAloneLoadsTheRoutine()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    const Routine routine = routineOf(w, false);
    w.app.api->answer(u"routine"_s, routine);
    w.app.api->answer(u"occurrences"_s, OccurrencePage{});
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::RoutineDetail,
                                        {.key = routine.id, .kovId = routine.kovId, .name = routine.definition.name}));
    QCOMPARE(w.panels->currentKind(), K::RoutineDetail);
    QTRY_VERIFY(named(w.content(), u"routineDetailPanel"_s));
    QQuickItem *panel = named(w.content(), u"routineDetailPanel"_s);
    QTRY_VERIFY(showing(panel, u"Sum up the news"_s));
    QTRY_VERIFY(showing(panel, u"No runs yet."_s));
    auto *screen = panel->property("screen").value<RoutineDetailScreen *>();
    QVERIFY(screen && screen->model());
    QCOMPARE(screen->model(), w.app.app->session()->schedule()->routineDetail(routine));
    QCOMPARE(w.app.api->callCount(u"routine"_s), 1);
}

// The controls of such a panel follow the routine the panel loaded: a running run can be stopped.
void TestWindowPanels::aRoutinePanelOpenedByItsIdsAloneCanStopItsRun()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    const Routine routine = routineOf(w, false);
    Occurrence running;
    running.id = u"occ_1"_s;
    running.routineId = routine.id;
    running.runId = u"run_9"_s;
    running.scheduledAt = QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
    running.status = OccurrenceStatus::running;
    OccurrencePage page;
    page.occurrences = {running};
    w.app.api->answer(u"routine"_s, routine);
    w.app.api->answer(u"occurrences"_s, page);
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::RoutineDetail,
                                        {.key = routine.id, .kovId = routine.kovId, .name = routine.definition.name}));
    QTRY_VERIFY(named(w.content(), u"routineDetailPanel"_s));
    QQuickItem *panel = named(w.content(), u"routineDetailPanel"_s);
    QTRY_VERIFY(named(panel, u"stopRunButton"_s) && named(panel, u"stopRunButton"_s)->isVisible());
    QTRY_VERIFY(named(panel, u"stopRunButton"_s)->isEnabled());
}

// The refresh key on a routine's panel fetches the routine and its runs again, and shows what came.
void TestWindowPanels::refreshFetchesTheRoutineAndItsRunsAgain()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, K::RoutineDetail, false);
    QTRY_VERIFY(named(w.content(), u"routineDetailPanel"_s));
    QQuickItem *panel = named(w.content(), u"routineDetailPanel"_s);
    QTRY_VERIFY(showing(panel, u"No runs yet."_s));
    const int routines = w.app.api->callCount(u"routine"_s);
    const int pages = w.app.api->callCount(u"occurrences"_s);

    Occurrence done;
    done.id = u"occ_1"_s;
    done.routineId = u"rtn_1"_s;
    done.scheduledAt = QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
    done.status = OccurrenceStatus::completed;
    OccurrencePage page;
    page.occurrences = {done};
    w.app.api->answer(u"routine"_s, routineOf(w, false));
    w.app.api->answer(u"occurrences"_s, page);
    QQuickWindow *window = &w.view->window;
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keySequence(window, QKeySequence::Refresh);
    QTRY_COMPARE(w.app.api->callCount(u"routine"_s), routines + 1);
    QTRY_COMPARE(w.app.api->callCount(u"occurrences"_s), pages + 1);
    QTRY_VERIFY(showing(panel, u"Completed"_s));
    QVERIFY(!showing(panel, u"No runs yet."_s));
    kov::test::drainEventLoop();
}

// The refresh key on a task's panel, or on a task tree's, fetches what it shows again.
void TestWindowPanels::refreshFetchesTheTaskOrItsTreeAgain_data()
{
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("operation");
    QTest::newRow("a task") << K::Task << u"taskPanel"_s << u"task"_s;
    QTest::newRow("a task tree") << K::TaskTree << u"taskTreePanel"_s << u"taskTree"_s;
}

void TestWindowPanels::refreshFetchesTheTaskOrItsTreeAgain()
{
    QFETCH(K, kind);
    QFETCH(QString, panel);
    QFETCH(QString, operation);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, kind, false);
    QTRY_VERIFY(named(w.content(), panel));
    QTRY_VERIFY(showing(named(w.content(), panel), u"Sum up the week"_s));
    kov::test::drainEventLoop();
    const int fetches = w.app.api->callCount(operation);
    QVERIFY(fetches > 0);

    // The task changed on the service since: what comes back shows.
    Delegation changed = delegatedTask(u"task_1"_s, u"run_1"_s, w.scout, u"Sum up the day"_s);
    changed.updatedAt = changed.updatedAt.addSecs(60);
    if (kind == K::Task) {
        w.app.api->answer(u"task"_s, changed);
        w.app.api->answer(u"taskMessages"_s, MessagesPage{});
    } else {
        w.app.api->answer(u"taskTree"_s, TaskTree{changed.rootRunId, {}, {changed}});
    }
    QQuickWindow *window = &w.view->window;
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keySequence(window, QKeySequence::Refresh);
    QTRY_COMPARE(w.app.api->callCount(operation), fetches + 1);
    QTRY_VERIFY(showing(named(w.content(), panel), u"Sum up the day"_s));
    kov::test::drainEventLoop();
}

// The load a task's panel, or a task tree's, starts as it opens is the panel's: closing the panel ends it,
// and the model, which the account keeps, is left idle for the next panel and takes nothing from the answer.
void TestWindowPanels::closingATaskPanelEndsItsLoad_data()
{
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("operation");
    QTest::newRow("a task") << K::Task << u"taskPanel"_s << u"task"_s;
    QTest::newRow("a task tree") << K::TaskTree << u"taskTreePanel"_s << u"taskTree"_s;
}

void TestWindowPanels::closingATaskPanelEndsItsLoad()
{
    QFETCH(K, kind);
    QFETCH(QString, panel);
    QFETCH(QString, operation);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->hold(operation);
    show(w, kind, false);
    QTRY_VERIFY(named(w.content(), panel));
    QTRY_COMPARE(w.app.api->callCount(operation), 1);
    DelegationsModel *tasks = w.app.app->session()->delegation()->delegations();
    TaskDetailModel *task = kind == K::Task ? tasks->detail(u"task_1"_s) : nullptr;
    TaskTreeModel *tree = kind == K::TaskTree ? tasks->tree(u"run_1"_s) : nullptr;
    QVERIFY(task ? task->isLoading() : tree && tree->isLoading());

    w.panels->closeAll();
    QTRY_VERIFY(!named(w.content(), panel));
    w.app.api->release(operation);
    kov::test::drainEventLoop();
    if (task) {
        QVERIFY(!task->hasTask());
        QCOMPARE(w.app.api->callCount(u"taskMessages"_s), 0);
        QVERIFY(!task->isLoading());
        QVERIFY(!task->isLoadingMessages());
    } else {
        QVERIFY(tree->tasks().isEmpty());
        QVERIFY(!tree->hasLoaded());
        QVERIFY(!tree->isLoading());
        // Nor does the account's list of delegated tasks take the tree's.
        QVERIFY(tasks->tasks().isEmpty());
    }
}

// While a test run starts, the controls that change the routine wait for it; editing and reading the
// routine's conversation do not.
void TestWindowPanels::whileARoutineWorksEditAndItsConversationStayOpen_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("Test now") << u"testNowButton"_s << false;
    QTest::newRow("Pause") << u"pauseButton"_s << false;
    QTest::newRow("Delete") << u"deleteRoutineButton"_s << false;
    QTest::newRow("Edit") << u"editRoutineButton"_s << true;
    QTest::newRow("Open routine conversation") << u"openConversationButton"_s << true;
}

void TestWindowPanels::whileARoutineWorksEditAndItsConversationStayOpen()
{
    QFETCH(QString, control);
    QFETCH(bool, enabled);

    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, K::RoutineDetail, false);
    QTRY_VERIFY(named(w.content(), u"routineDetailPanel"_s));
    QQuickItem *panel = named(w.content(), u"routineDetailPanel"_s);
    QTRY_VERIFY(showing(panel, u"No runs yet."_s));
    auto *screen = panel->property("screen").value<RoutineDetailScreen *>();
    QVERIFY(screen && screen->model());
    // The account keeps the routine's model; the panel's own objects go when the form covers it.
    RoutineDetailModel *model = screen->model();

    Occurrence test;
    test.id = u"occ_1"_s;
    test.routineId = u"rtn_1"_s;
    test.scheduledAt = QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
    test.status = OccurrenceStatus::dispatched;
    test.isTest = true;
    w.app.api->answer(u"testRoutine"_s, test);
    w.app.api->hold(u"testRoutine"_s);
    QQuickItem *button = named(panel, control);
    QVERIFY(button && button->isVisible());
    QVERIFY(button->isEnabled());
    screen->testNow();
    QTRY_VERIFY(model->isWorking());
    QCOMPARE(button->isEnabled(), enabled);
    if (control == u"editRoutineButton"_s) {
        // And it works: the form opens over the routine while the run starts.
        button->forceActiveFocus();
        QTest::keyClick(w.view->content()->window(), Qt::Key_Space);
        QTRY_COMPARE(w.panels->currentKind(), K::RoutineForm);
        QCOMPARE(w.panels->currentTitle(), u"Edit routine"_s);
        w.app.api->release(u"testRoutine"_s);
        QTRY_VERIFY(!model->isWorking());
        kov::test::drainEventLoop();
        return;
    }

    w.app.api->release(u"testRoutine"_s);
    QTRY_VERIFY(!model->isWorking());
    QVERIFY(button->isEnabled());
    kov::test::drainEventLoop();
}

} // namespace kov::tst_windowpanels

KOVS_TEST_MAIN(kov::tst_windowpanels::TestWindowPanels);

#include "tst_windowpanels.moc"

// The keyboard as a user meets it, through the whole window: every panel kind opened through the window's
// panel router over the app model, and the main view around them. For every button and row that Tab
// reaches, Return does what Space does; and where a key closes the panel, the keys go on in the composer
// of the open conversation.

#include "account/webauthenticator.h"
#include "app/accountsession.h"
#include "app/appmodel.h"
#include "connections/approvalsmodel.h"
#include "conversation/composerpresentation.h"
#include "conversation/conversationmodel.h"
#include "core/asyncqueue.h"
#include "delegation/kovdelegationscreen.h"
#include "groups/groupsmodel.h"
#include "main/koveditorflow.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "memory/kovmemorymodel.h"
#include "memory/memoryfeature.h"
#include "quicktest.h"
#include "schedule/activitydetailscreen.h"
#include "schedule/activitymodel.h"
#include "schedule/routinedetailscreen.h"
#include "schedule/routineformmodel.h"
#include "shell/panelrouter.h"
#include "skills/kovskillsmodel.h"
#include "skills/runcontextmodel.h"
#include "skills/skillcomposermodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skilleditormodel.h"
#include "skills/skillsfeature.h"
#include "windowfixture.h"

#include "../kovkit/app/appfixture.h"
#include "asynctest.h"
#include "fakeapprovalsapi.h"
#include "fakeclock.h"
#include "fakewebauthenticator.h"
#include "testmain.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QJsonArray>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <optional>
#include <utility>

namespace kov::tst_keyboardwalk {

using namespace Qt::StringLiterals;
using kov::test::isComposer;
using kov::test::named;
using kov::test::showing;
using kov::test::shownPopupObjects;
using K = InspectorPanel::Kind;

namespace {

Connection githubAccount()
{
    Connection connection;
    connection.id = u"conn_1"_s;
    connection.provider = u"github"_s;
    connection.accountLabel = u"octo-ada"_s;
    connection.status = ConnectionStatus::connected;
    connection.createdAt = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    connection.updatedAt = connection.createdAt;
    return connection;
}

File fileRecord(const QString &id, const QString &name)
{
    File file = Coding::decodeBytes<File>(kov::test::fixtureBytes(u"records/file-minimal.json"_s));
    file.id = id;
    file.originalName = name;
    file.byteSize = 3000;
    file.status = FileStatus::ready;
    file.extractionStatus = ExtractionStatus::ready;
    file.mediaType = u"text/plain"_s;
    return file;
}

Skill skillRecord()
{
    Skill skill;
    skill.id = u"skl_1"_s;
    skill.workspaceId = u"wsp_1"_s;
    skill.currentRevision = 1;
    skill.definition.name = u"Weekly report"_s;
    skill.definition.description = u"Sums up the week"_s;
    skill.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    skill.updatedAt = skill.createdAt;
    return skill;
}

ActivityItem activityItem()
{
    ActivityItem item;
    item.id = u"act_1"_s;
    item.kind = ActivityKind::routineCompleted;
    item.kovId = u"kov_1"_s;
    item.title = u"Weekly digest finished"_s;
    item.createdAt = QDateTime(QDate(2024, 12, 31), QTime(12, 0), Qt::UTC);
    return item;
}

Delegation delegatedTask(const Kov &recipient)
{
    Delegation task;
    task.id = u"task_1"_s;
    task.rootRunId = u"run_1"_s;
    task.parentRunId = u"run_1"_s;
    task.senderKovId = u"kov_1"_s;
    task.recipientKovId = recipient.id;
    task.status = DelegationStatus(DelegationStatusCase::running);
    task.brief.objective = u"Sum up the week"_s;
    task.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    task.updatedAt = task.createdAt;
    return task;
}

// Lets what a key started finish: replies of the fakes, deferred deletes, later turns. No real time.
void settle()
{
    for (int i = 0; i < 4; ++i)
        kov::test::drainEventLoop();
}

// A tool that deletes: the one no key may choose by itself.
McpTool deletePage()
{
    McpTool remove;
    remove.name = u"delete_page"_s;
    remove.title = u"Delete page"_s;
    remove.annotations.destructiveHint = true;
    return remove;
}

// A connected MCP server offering `tools`.
McpConnection notesServer(const QList<McpTool> &tools)
{
    McpConnection notes;
    notes.id = u"mcp_notes"_s;
    notes.displayName = u"Team notes"_s;
    notes.url = u"https://notes.example/mcp"_s;
    notes.authType = McpAuthType::oauth;
    notes.status = McpConnectionStatus::connected;
    notes.tools = tools;
    return notes;
}

bool isInside(const QQuickItem *item, const QQuickItem *root)
{
    while (item && item != root)
        item = item->parentItem();
    return item && item == root;
}

// What names a control across a panel opened again: its type, name and text.
QString signature(const QQuickItem *item)
{
    if (!item)
        return u"(nothing)"_s;
    QString type = QString::fromLatin1(item->metaObject()->className());
    type = type.section(u"_QML"_s, 0, 0);
    QString name = item->property("text").toString();
    // A control that shows a symbol only (Close) has its name for assistive technologies.
    for (const QObject *child : item->children()) {
        if (name.isEmpty() && child->inherits("QQuickAccessibleAttached"))
            name = child->property("name").toString();
    }
    return u"%1 \"%2\" %3"_s.arg(type, name, item->objectName());
}

// A control that a key presses: a button, a row or a check box.
bool isPressable(const QQuickItem *item)
{
    return item && item->inherits("QQuickAbstractButton");
}

// The popups shown over the window (menus, dialogs, confirmations), by what they are.
QStringList shownPopups(QQuickWindow *window)
{
    QStringList shown;
    for (const QObject *popup : kov::test::shownPopupObjects(window))
        shown.append(popup->objectName().isEmpty() ? QString::fromLatin1(popup->metaObject()->className())
                                                   : popup->objectName());
    return shown;
}

// The window after a key: what the stop emitted, the router's panels, the popups and where the keys are.
struct Outcome
{
    int clicks = 0;
    QList<K> panels;
    QStringList popups;
    QString focus;

    friend bool operator==(const Outcome &, const Outcome &) = default;

    QString toString() const
    {
        QStringList kinds;
        for (const K kind : panels)
            kinds.append(QString::fromLatin1(QMetaEnum::fromType<K>().valueToKey(int(kind))));
        return u"clicks %1, panels [%2], popups [%3], keys on %4"_s.arg(clicks).arg(kinds.join(u", "_s),
                                                                                    popups.join(u", "_s), focus);
    }
};

} // namespace

class TestKeyboardWalk : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

public Q_SLOTS:
    // Links and folders the walk opens go nowhere outside the test.
    void openUrl(const QUrl &url) { m_opened.append(url); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init() { kov::test::QmlProblems::list().clear(); }
    void cleanup() { kov::test::drainEventLoop(); }

    void eachPanelTakesReturnAsSpace_data();
    void eachPanelTakesReturnAsSpace();
    void theMainViewTakesReturnAsSpace();
    void aMenuEntryThatGoesTakesNoKey();
    void aListThatRevealsItsOwnItemsIsLeftToIt_data();
    void aListThatRevealsItsOwnItemsIsLeftToIt();
    void escapeOnANewKovLeavesItsRowToOpenAgain();
    void aDoubleClickOnTheAccountButtonQuitsNothing();
    void itWasCreatedTakesTheKeysToTheLinkField();
    void aRoutinesWorkIsChosenAsTheEditorsChoices();
    void useSkillListsTheSkillsInTheMenusColumn();
    void aCardHandsTheKeysOn_data();
    void aCardHandsTheKeysOn();
    void aControlThatGoesLeavesTheKeysInItsPanel_data();
    void aKovActionLeavesTheKeysWhereTheUserWorks_data();
    void aPanelOpensWithTheKeysAtItsStart_data();
    void aSaveLeavesTheKeysWhereSpaceChangesNothing_data();
    void aSaveLeavesTheKeysWhereSpaceChangesNothing();
    void aScreenReaderNamesWhatHasTheKeys_data();
    void aScreenReaderNamesWhatHasTheKeys();
    void aPanelOpensWithTheKeysAtItsStart();
    void aKovActionLeavesTheKeysWhereTheUserWorks();
    void aControlThatGoesLeavesTheKeysInItsPanel();
    void aNewGroupsComposerTakesTheKeys();
    void whatTakesTheKeysComesIntoView_data();
    void whatTakesTheKeysComesIntoView();
    void returnInTheLinkFieldConfirms();
    void checkBoxesTakeReturn_data();
    void checkBoxesTakeReturn();
    void ctrlSSaves_data();
    void ctrlSSaves();
    void escapeClosesEveryPanel_data();
    void escapeClosesEveryPanel();
    void aClosedQuestionGivesTheKeysBack_data();
    void aClosedQuestionGivesTheKeysBack();
    void escapeClosesAnOpenQuestionFirst_data();
    void escapeClosesAnOpenQuestionFirst();
    void theKeysShowTheirRing_data();
    void theKeysShowTheirRing();
    void aLoadingPanelKeepsTheKeysOffItsHeader_data();
    void aLoadingPanelKeepsTheKeysOffItsHeader();
    void theComposerLeavesTheTranscriptItsKeys_data();
    void theComposerLeavesTheTranscriptItsKeys();

private:
    // The app signed in with two Kovs, the first one's empty conversation open.
    struct Window : kov::test::TwoKovsWindow
    {
        using TwoKovsWindow::TwoKovsWindow;

        File notes = fileRecord(u"file_1"_s, u"notes.txt"_s);
    };
    // The fake service's answers to `loads` held back until release(), which the end of the test does too.
    struct HeldLoads
    {
        HeldLoads(Window &w, const QStringList &loads)
            : w(w)
            , loads(loads)
        {
            for (const QString &load : loads)
                w.app.api->hold(load);
        }
        ~HeldLoads()
        {
            release();
            settle();
        }
        Q_DISABLE_COPY_MOVE(HeldLoads)
        void release()
        {
            for (const QString &load : std::exchange(loads, {}))
                w.app.api->release(load);
        }

        Window &w;
        QStringList loads;
    };
    static void open(Window &w);
    // Opens a panel of `kind` through the router, or the window's own entry, over what its load answers.
    static void show(Window &w, K kind);
    // The same, over answers with nothing in them: no file, no skill, no task, nothing in the feed.
    static void showEmpty(Window &w, K kind);
    // No popup, no panel, no pending question: the window as open() left it.
    static void reset(Window &w);
    // The panel shown afresh, its content loaded and the keys on `stop` (a signature); false when the panel no
    // longer has it (an earlier key took it away: "Mark all read" once all is read).
    static bool showAt(Window &w, K kind, const QString &stop);
    // The controls Tab and Shift+Tab reach inside the panel host, from its first control.
    static QStringList panelStops(Window &w);
    // The keys at the panel's first control; in a panel with nothing to press in it, which leaves them where
    // the user works, at its header's Close.
    static void enterPanel(Window &w);
    static Outcome press(Window &w, Qt::Key key);

    QList<QUrl> m_opened;
};

void TestKeyboardWalk::initTestCase()
{
    kov::test::startWindowTests();
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
}

void TestKeyboardWalk::cleanupTestCase()
{
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    kov::test::QmlProblems::uninstall();
}

void TestKeyboardWalk::open(Window &w)
{
    w.openScout();
}

void TestKeyboardWalk::show(Window &w, K kind)
{
    const Kov &kov = w.scout;
    FileList list;
    list.files = {w.notes};
    const Skill skill = skillRecord();
    switch (kind) {
    case K::Settings: w.panels->showSettings(); break;
    case K::EditKov: w.window->editorFlow()->editKov(kov.id); break;
    case K::Files:
        w.app.api->answer(u"listFiles"_s, list);
        w.panels->showAccountPanel(K::Files);
        break;
    case K::FileDetail:
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::FileDetail, {.file = w.notes}));
        break;
    case K::FilePreview: {
        FilePreview preview;
        preview.mediaType = w.notes.mediaType;
        preview.text = u"The text of notes.txt"_s;
        w.app.api->answer(u"preview"_s, preview);
        w.panels->push(InspectorPanel::make(
            InspectorPanel::Kind::FilePreview,
            {.previewRequest = FilePreviewRequest::make(w.notes.id, w.notes.originalName, w.notes.mediaType)}));
        break;
    }
    case K::KovFiles:
        w.app.api->answer(u"listFiles"_s, list);
        w.app.api->answer(u"kovFiles"_s, QList<File>{w.notes});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovFiles, {.kov = kov}));
        break;
    case K::Usage: w.panels->showAccountPanel(K::Usage); break;
    case K::Connections:
        w.app.api->answer(u"connections"_s, QList{githubAccount()});
        w.panels->showAccountPanel(K::Connections);
        break;
    case K::McpConnections: {
        McpConnection notes;
        notes.id = u"mcp_1"_s;
        notes.displayName = u"Team notes"_s;
        notes.url = u"https://notes.example/mcp"_s;
        notes.authType = McpAuthType::apiKey;
        notes.status = McpConnectionStatus::needsAuth;
        w.app.api->answer(u"connections"_s, QList{githubAccount()});
        w.app.api->answer(u"mcpDirectory"_s, McpDirectory{});
        w.app.api->answer(u"mcpConnections"_s, QList{notes});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::McpConnections));
        break;
    }
    case K::KovConnections:
        w.app.api->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::selected});
        w.app.api->answer(u"delegationSettings"_s, DelegationSettings{});
        w.app.api->answer(u"connections"_s, QList{githubAccount()});
        w.app.api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovConnections, {.kov = kov}));
        break;
    case K::Context:
        w.panels->show(InspectorPanel::make(
            InspectorPanel::Kind::Context,
            {.key = u"run_1"_s,
             .kovId = kov.id,
             .model = std::shared_ptr<QObject>(w.app.app->session()->kovs()->makeRunContext(u"run_1"_s, kov))}));
        break;
    case K::GroupSettings: {
        KovGroup group = kov::test::groupRecord(u"grp_1"_s);
        group.memberKovIds = {w.scout.id, w.atlas.id};
        group.leadKovId = w.scout.id;
        w.app.app->session()->groups()->groups()->apply(group);
        std::shared_ptr<QObject> editor(
            w.app.app->session()->groups()->makeEditor(GroupEditorModel::Mode::edit(group)));
        w.panels->show(InspectorPanel::make(InspectorPanel::Kind::GroupSettings,
                                            {.key = u"u1"_s, .kovId = group.id, .model = std::move(editor)}));
        break;
    }
    case K::Skills:
        w.app.api->answer(u"skills"_s, QList<Skill>{skill});
        w.panels->showAccountPanel(K::Skills);
        break;
    case K::SkillDetail:
        w.app.api->answer(u"skill"_s, skill);
        w.app.api->answer(u"skillRevision"_s,
                          SkillRevision{skill.id, 1, skill.definition, skill.createdAt, std::nullopt});
        w.panels->push(InspectorPanel::make(
            InspectorPanel::Kind::SkillDetail,
            {.key = skill.id,
             .name = skill.definition.name,
             .model = std::shared_ptr<QObject>(w.app.app->session()->skills()->makeDetail(skill))}));
        break;
    case K::SkillEditor:
        w.panels->push(
            InspectorPanel::make(InspectorPanel::Kind::SkillEditor,
                                 {.key = skill.id,
                                  .model = std::shared_ptr<QObject>(w.app.app->session()->skills()->makeEditor(
                                      SkillEditorModel::Mode::edit(skill), std::nullopt)),
                                  .isEdit = true}));
        break;
    case K::KovSkills:
        w.app.api->answer(u"skills"_s, QList<Skill>{skill});
        w.app.api->answer(u"kovSkills"_s, QList<KovSkillAssignment>{{kov.id, skill.id, skill.createdAt}});
        w.panels->push(InspectorPanel::make(
            InspectorPanel::Kind::KovSkills,
            {.model = std::shared_ptr<QObject>(w.app.app->session()->skills()->makeKovSkills(kov)), .kov = kov}));
        break;
    case K::KovMemory:
        w.app.api->answer(u"kovMemory"_s, KovMemory{true, {}, MemoryBudget::standard});
        w.app.api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        w.panels->push(InspectorPanel::make(
            InspectorPanel::Kind::KovMemory,
            {.model = std::shared_ptr<QObject>(w.app.app->session()->memory()->makeKovMemory(kov)), .kov = kov}));
        break;
    case K::RoutineDetail: {
        Routine routine = kov::test::routineRecord(u"rtn_1"_s, kov.id);
        routine.definition.schedule.timezone = u"UTC"_s;
        w.app.api->answer(u"routine"_s, routine);
        w.app.api->answer(u"occurrences"_s, OccurrencePage{});
        RoutineDetailScreen::open(w.app.app->session()->schedule(), w.panels, routine);
        break;
    }
    case K::Task: {
        const Delegation task = delegatedTask(w.atlas);
        w.app.api->answer(u"task"_s, task);
        w.app.api->answer(u"taskMessages"_s, MessagesPage{});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::Task, {.key = task.id, .kovId = kov.id}));
        break;
    }
    case K::TaskTree: {
        const Delegation task = delegatedTask(w.atlas);
        w.app.api->answer(u"taskTree"_s, TaskTree{task.rootRunId, {}, {task}});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::TaskTree, {.key = task.rootRunId, .kovId = kov.id}));
        break;
    }
    case K::KovDelegation:
        w.app.api->answer(u"delegationSettings"_s, DelegationSettings{true, RecipientMode::all, {}});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovDelegation, {.kov = kov}));
        break;
    case K::Routines: {
        Routine routine = kov::test::routineRecord(u"rtn_1"_s, kov.id, u"Weekly review"_s);
        w.app.api->answer(u"routines"_s, QList<Routine>{routine});
        w.window->editorFlow()->openKovPanel(K::Routines);
        break;
    }
    case K::RoutineForm:
        w.panels->push(
            InspectorPanel::make(InspectorPanel::Kind::RoutineForm,
                                 {.key = u"u1"_s,
                                  .kovId = kov.id,
                                  .model = std::shared_ptr<QObject>(
                                      w.app.app->session()->schedule()->makeRoutineForm(kov, u"Sum up the week"_s))}));
        break;
    case K::Activity:
        w.app.api->answer(u"activity"_s, ActivityPage{{activityItem()}, false});
        w.panels->showAccountPanel(K::Activity);
        break;
    case K::ActivityDetail:
        w.panels->push(InspectorPanel::make(
            InspectorPanel::Kind::ActivityDetail,
            {.key = u"u1"_s, .model = std::make_shared<ActivityDetailScreen>(ActivityTarget::item(activityItem()))}));
        break;
    default: QFAIL("a kind the window has no screen for");
    }
}

void TestKeyboardWalk::showEmpty(Window &w, K kind)
{
    const Kov &kov = w.scout;
    switch (kind) {
    case K::Files:
        w.app.api->answer(u"listFiles"_s, FileList{});
        w.panels->showAccountPanel(K::Files);
        break;
    case K::KovFiles:
        w.app.api->answer(u"listFiles"_s, FileList{});
        w.app.api->answer(u"kovFiles"_s, QList<File>{});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovFiles, {.kov = kov}));
        break;
    case K::KovSkills:
        w.app.api->answer(u"skills"_s, QList<Skill>{});
        w.app.api->answer(u"kovSkills"_s, QList<KovSkillAssignment>{});
        w.panels->push(InspectorPanel::make(
            InspectorPanel::Kind::KovSkills,
            {.model = std::shared_ptr<QObject>(w.app.app->session()->skills()->makeKovSkills(kov)), .kov = kov}));
        break;
    case K::TaskTree:
        w.app.api->answer(u"taskTree"_s, TaskTree{u"run_1"_s, {}, {}});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::TaskTree, {.key = u"run_1"_s, .kovId = kov.id}));
        break;
    case K::Activity:
        w.app.api->answer(u"activity"_s, ActivityPage{});
        w.panels->showAccountPanel(K::Activity);
        break;
    default: show(w, kind);
    }
}

void TestKeyboardWalk::reset(Window &w)
{
    for (int round = 0; round < 3 && !shownPopups(w.quick()).isEmpty(); ++round) {
        QTest::keyClick(w.quick(), Qt::Key_Escape);
        settle();
    }
    w.window->editorFlow()->keepEditing();
    w.window->editorFlow()->dismissAction();
    w.panels->closeAll();
    settle();
}

bool TestKeyboardWalk::showAt(Window &w, K kind, const QString &stop)
{
    reset(w);
    show(w, kind);
    if (QTest::currentTestFailed())
        return false;
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    [&] {
        QTRY_COMPARE(w.panels->currentKind(), kind);
        // A panel with nothing to press in it leaves them in the composer.
        QTRY_VERIFY(isInside(w.focused(), host) || isComposer(w.focused()));
    }();
    if (QTest::currentTestFailed())
        return false;
    settle();
    // A panel whose content came after its first look hands the keys to its first control again.
    enterPanel(w);
    if (stop.isEmpty())
        return true;
    // Forward through the content, then back into the header.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        enterPanel(w);
        for (int step = 0; step < 60 && isInside(w.focused(), host); ++step) {
            if (signature(w.focused()) == stop)
                return true;
            QTest::keyClick(w.quick(), key);
        }
    }
    return false;
}

void TestKeyboardWalk::enterPanel(Window &w)
{
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    QMetaObject::invokeMethod(host, "focusContent");
    if (!isInside(w.focused(), host))
        named(host, u"panelClose"_s)->forceActiveFocus(Qt::TabFocusReason);
}

QStringList TestKeyboardWalk::panelStops(Window &w)
{
    QStringList stops;
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        enterPanel(w);
        for (int step = 0; step < 60 && isInside(w.focused(), host); ++step) {
            const QString name = signature(w.focused());
            if (isPressable(w.focused()) && !stops.contains(name))
                stops.append(name);
            QTest::keyClick(w.quick(), key);
        }
    }
    return stops;
}

Outcome TestKeyboardWalk::press(Window &w, Qt::Key key)
{
    QQuickItem *stop = w.focused();
    QSignalSpy clicked(stop, SIGNAL(clicked()));
    QTest::keyClick(w.quick(), key);
    settle();
    Outcome outcome;
    outcome.clicks = int(clicked.size());
    for (const InspectorPanel &panel : w.panels->stack())
        outcome.panels.append(panel.kind());
    outcome.popups = shownPopups(w.quick());
    outcome.focus = isComposer(w.focused()) ? u"the composer"_s : signature(w.focused());
    return outcome;
}

void TestKeyboardWalk::eachPanelTakesReturnAsSpace_data()
{
    QTest::addColumn<K>("kind");
    const QMetaEnum kinds = QMetaEnum::fromType<K>();
    for (int i = 0; i < kinds.keyCount(); ++i) {
        const K kind = K(kinds.value(i));
        if (kind != K::None)
            QTest::newRow(kinds.key(i)) << kind;
    }
}

// Each control in the panel is pressed with Space, then with Return from the same place: both do the same.
// A key that closes the panel leaves the keys in the open conversation's composer.
void TestKeyboardWalk::eachPanelTakesReturnAsSpace()
{
    QFETCH(K, kind);
    auto w = std::make_unique<Window>();
    open(*w);
    if (QTest::currentTestFailed() || !showAt(*w, kind, {}))
        return;
    const QStringList stops = panelStops(*w);
    QVERIFY2(!stops.isEmpty(), "no control that Tab reaches");

    QStringList faults;
    for (const QString &stop : stops) {
        Outcome outcomes[2];
        int pressed = 0;
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            // Where Space left the panel as it was, Return goes next; else from a panel shown afresh, or,
            // when what Space did took the control away, in a window of its own.
            const bool inPlace = pressed == 1 && outcomes[0].panels == QList<K>{kind} && outcomes[0].popups.isEmpty() &&
                                 signature(w->focused()) == stop;
            if (!inPlace && !showAt(*w, kind, stop)) {
                w = std::make_unique<Window>();
                open(*w);
                if (QTest::currentTestFailed())
                    return;
                QVERIFY2(showAt(*w, kind, stop), qPrintable(stop));
            }
            outcomes[pressed++] = press(*w, key);
        }
        const Outcome &space = outcomes[0];
        const Outcome &enter = outcomes[1];
        if (space.clicks != enter.clicks || space.panels != enter.panels || space.popups != enter.popups)
            faults.append(u"%1: Space gives %2; Return gives %3"_s.arg(stop, space.toString(), enter.toString()));
        else if (space.panels.isEmpty() && space.popups.isEmpty() && space.focus != u"the composer"_s)
            faults.append(u"%1: the panel closed and the keys went to %2"_s.arg(stop, space.focus));
    }

    // Escape closes the panel: the keys go back to the conversation.
    showAt(*w, kind, {});
    QTest::keyClick(w->quick(), Qt::Key_Escape);
    settle();
    if (w->panels->isOpen())
        faults.append(u"Escape left the panel open"_s);
    else if (!isComposer(w->focused()))
        faults.append(u"Escape closed the panel and the keys went to %1"_s.arg(signature(w->focused())));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// The controls of the sidebar, the title bar and the conversation, as Tab reaches them from the sidebar: Return
// does what Space does, and a menu that one of them opens passes over its hidden entries with the arrow keys.
void TestKeyboardWalk::theMainViewTakesReturnAsSpace()
{
    auto w = std::make_unique<Window>();
    open(*w);
    if (QTest::currentTestFailed())
        return;
    // The window as open() left it, the keys on `stop` as Tab reaches it from the sidebar's list; false when
    // an earlier key took it away (a dismissed error).
    const auto reach = [](Window &w, const QString &stop) {
        reset(w);
        w.window->sidebar()->select(w.scout.id);
        w.app.app->session()->kovs()->conversation(w.scout)->setDraft(QString());
        settle();
        QQuickItem *list = named(w.content(), u"sidebarList"_s);
        list->forceActiveFocus(Qt::TabFocusReason);
        for (int step = 0; step < 60 && signature(w.focused()) != stop; ++step) {
            QTest::keyClick(w.quick(), Qt::Key_Tab);
            if (isInside(w.focused(), list))
                return false;
        }
        return signature(w.focused()) == stop;
    };
    QStringList stops;
    {
        QQuickItem *list = named(w->content(), u"sidebarList"_s);
        QQuickItem *host = named(w->content(), u"panelHost"_s);
        list->forceActiveFocus(Qt::TabFocusReason);
        for (int step = 0; step < 60; ++step) {
            QQuickItem *item = w->focused();
            if (step > 0 && isInside(item, list))
                break;
            if (isPressable(item) && !isInside(item, host))
                stops.append(signature(item));
            QTest::keyClick(w->quick(), Qt::Key_Tab);
        }
    }
    QVERIFY(stops.size() >= 5);

    QStringList faults;
    for (const QString &stop : std::as_const(stops)) {
        Outcome outcomes[2];
        QString drafts[2];
        for (int pressed = 0; pressed < 2; ++pressed) {
            if (!reach(*w, stop)) {
                w = std::make_unique<Window>();
                open(*w);
                if (QTest::currentTestFailed())
                    return;
                QVERIFY2(reach(*w, stop), qPrintable(stop));
            }
            outcomes[pressed] = press(*w, pressed == 0 ? Qt::Key_Space : Qt::Key_Return);
            drafts[pressed] = w->app.app->session()->kovs()->conversation(w->scout)->draft();
            // A menu it opened: the arrow keys go through its entries that can be chosen, and only those.
            for (QObject *menu : shownPopupObjects(w->quick())) {
                if (!menu->inherits("QQuickMenu"))
                    continue;
                const int count = menu->property("count").toInt();
                for (int step = 0; step <= count; ++step) {
                    QTest::keyClick(w->quick(), Qt::Key_Down);
                    QQuickItem *entry = nullptr;
                    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry),
                                              Q_ARG(int, menu->property("currentIndex").toInt()));
                    if (!entry || !entry->isVisible() || !entry->isEnabled())
                        faults.append(u"%1: Down %2 times in %3 highlights %4"_s.arg(stop).arg(step + 1).arg(
                            menu->objectName(), signature(entry)));
                }
            }
        }
        const Outcome &space = outcomes[0];
        const Outcome &enter = outcomes[1];
        if (!(space == enter) || drafts[0] != drafts[1])
            faults.append(u"%1: Space gives %2, draft \"%3\"; Return gives %4, draft \"%5\""_s.arg(
                stop, space.toString(), drafts[0], enter.toString(), drafts[1]));
        // A starter fills the composer, and the keys follow it there.
        else if (!drafts[0].isEmpty() && space.focus != u"the composer"_s)
            faults.append(u"%1 filled the composer and the keys went to %2"_s.arg(stop, space.focus));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// An open menu whose highlighted entry goes (the reply it would steer ended): Return takes nothing, neither
// the entry that went nor a neighbour.
void TestKeyboardWalk::aMenuEntryThatGoesTakesNoKey()
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "import QtQuick.Controls.Basic\n"
                      "import Kovs.Theme\n"
                      "Item {\n"
                      "    id: host\n"
                      "    property bool steers: true\n"
                      "    width: 400; height: 400\n"
                      "    KeyboardMenu {\n"
                      "        objectName: \"menu\"\n"
                      "        MenuItem { objectName: \"schedule\"; text: \"Schedule\" }\n"
                      "        MenuItem { objectName: \"steer\"; text: \"Steer\"; visible: host.steers }\n"
                      "        MenuItem { objectName: \"stop\"; text: \"Stop\" }\n"
                      "    }\n"
                      "}\n",
                      QUrl(u"qrc:/keyboardwalk/menu.qml"_s));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    QQuickWindow window;
    auto *item = qobject_cast<QQuickItem *>(root.get());
    item->setParentItem(window.contentItem());
    window.resize(400, 400);
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *menu = root->findChild<QObject *>(u"menu"_s);
    QVERIFY(menu);
    QList<QQuickItem *> entries;
    for (int index = 0; index < 3; ++index) {
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
        entries.append(entry);
    }
    QSignalSpy schedule(entries.at(0), SIGNAL(triggered()));
    QSignalSpy stop(entries.at(2), SIGNAL(triggered()));
    menu->setProperty("openedFromKeyboard", true);
    QMetaObject::invokeMethod(menu, "open");
    QTRY_VERIFY(menu->property("opened").toBool());
    QCOMPARE(menu->property("currentIndex").toInt(), 0);
    QTest::keyClick(&window, Qt::Key_Down);
    QTRY_COMPARE(menu->property("currentIndex").toInt(), 1);

    root->setProperty("steers", false);
    settle();
    QTest::keyClick(&window, Qt::Key_Return);
    settle();
    QCOMPARE(schedule.size(), 0);
    QCOMPARE(stop.size(), 0);
    // With nothing highlighted, Down starts again at the first entry.
    QTest::keyClick(&window, Qt::Key_Down);
    settle();
    QVERIFY(menu->property("opened").toBool());
    QCOMPARE(menu->property("currentIndex").toInt(), 0);
    QMetaObject::invokeMethod(menu, "close");
    QTRY_VERIFY(!menu->property("visible").toBool());
}

// A list whose place has an owner that brings its items into view itself (the transcript, whose anchor holds
// its place) says so, and the keepers leave it alone as Tab reaches a control below its foot: they never
// write its place behind its owner's back. A list that says nothing is scrolled to the control.
void TestKeyboardWalk::aListThatRevealsItsOwnItemsIsLeftToIt_data()
{
    QTest::addColumn<bool>("revealsOwnItems");
    QTest::newRow("a list of its own") << true;
    QTest::newRow("a list that says nothing") << false;
}

void TestKeyboardWalk::aListThatRevealsItsOwnItemsIsLeftToIt()
{
    QFETCH(bool, revealsOwnItems);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine);
    component.setData(
        QByteArray("import QtQuick\n"
                   "import QtQuick.Controls.Basic\n"
                   "import Kovs.Theme\n"
                   "Item {\n"
                   "    width: 400; height: 200\n"
                   "    FocusKeeper { area: list }\n"
                   "    ListView {\n"
                   "        id: list\n"
                   "        objectName: \"list\"\n"
                   "        anchors.fill: parent\n"
                   "        clip: true\n"
                   "        model: 20\n"
                   "        FocusKeeper.revealsOwnItems: ") +
            (revealsOwnItems ? "true" : "false") +
            "\n"
            "        delegate: Button { objectName: \"row\" + index; text: \"Row \" + index; height: 40 }\n"
            "    }\n"
            "}\n",
        QUrl(u"qrc:/keyboardwalk/list.qml"_s));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *item = qobject_cast<QQuickItem *>(root.get());
    QQuickItem *list = named(item, u"list"_s);
    QQuickWindow window;
    item->setParentItem(window.contentItem());
    window.resize(400, 200);
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    named(item, u"row0"_s)->forceActiveFocus(Qt::TabFocusReason);
    for (int row = 1; row <= 6; ++row)
        QTest::keyClick(&window, Qt::Key_Tab);
    settle();
    QCOMPARE(window.activeFocusItem(), named(item, u"row6"_s));
    QCOMPARE(list->property("contentY").toReal() > 0, !revealsOwnItems);
}

// Escape on a new Kov with a name typed: its row stays, the main area shows what it shows with nothing
// selected, and Return on the row opens the form again with the name.
void TestKeyboardWalk::escapeOnANewKovLeavesItsRowToOpenAgain()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(w.quick(), Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(w.window->editorFlow()->currentEditor());
    QQuickItem *name = named(w.content(), u"nameField"_s);
    QTRY_VERIFY(name && name->hasActiveFocus());
    for (const char key : {'N', 'o', 'v', 'a'})
        QTest::keyClick(w.quick(), key);
    QTest::keyClick(w.quick(), Qt::Key_Escape);
    settle();
    QVERIFY(!w.panels->isOpen());
    QVERIFY(w.window->sidebar()->hasDraft());
    QQuickItem *empty = named(w.content(), u"emptyState"_s);
    QVERIFY(empty && empty->isVisible());
    QQuickItem *list = named(w.content(), u"sidebarList"_s);
    QTRY_VERIFY(isInside(w.focused(), list));
    QTest::keyClick(w.quick(), Qt::Key_Return);
    QTRY_VERIFY(w.window->editorFlow()->currentEditor());
    QCOMPARE(w.window->editorFlow()->currentEditor()->name(), u"Nova"_s);
}

// The account menu opens above its button, never over it: the second click of a double-click on the button
// lands on the button, not on the menu's nearest entry, Quit.
void TestKeyboardWalk::aDoubleClickOnTheAccountButtonQuitsNothing()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *button = named(w.content(), u"accountButton"_s);
    QVERIFY(button);
    w.quick()->grabWindow();
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(w.quick(), Qt::LeftButton, {}, centre);
    QObject *menu = nullptr;
    for (QQuickItem *item = button; item && !menu; item = item->parentItem())
        menu = item->findChild<QObject *>(u"accountMenu"_s);
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    w.quick()->grabWindow();
    auto *panel = menu->property("contentItem").value<QQuickItem *>()->parentItem();
    const QRectF shown(panel->mapToScene(QPointF(0, 0)), QSizeF(panel->width(), panel->height()));
    QVERIFY2(!shown.contains(centre), qPrintable(u"the menu at %1,%2 %3×%4 covers the button"_s.arg(shown.x())
                                                     .arg(shown.y())
                                                     .arg(shown.width())
                                                     .arg(shown.height())));
    QVERIFY(shown.bottom() <= button->mapToScene(QPointF(0, 0)).y());
}

// An issue whose creation the app could not confirm: "It was created" opens the form that asks for its link,
// and the keys go to the link field, so that the user types or pastes the link at once.
void TestKeyboardWalk::itWasCreatedTakesTheKeysToTheLinkField()
{
    const QDateTime start(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    kov::test::FakeClock clock{start};
    AccountContext context;
    context.now = clock.nowFunction();
    context.sleep = clock.sleepFunction();
    ApprovalsModel approvals(std::move(context),
                             ApprovalsModel::Services{std::make_shared<kov::test::FakeApprovalsAPI>(), false});
    Approval issue;
    issue.id = u"apr_1"_s;
    issue.actionId = u"act_1"_s;
    issue.kovId = u"kov_1"_s;
    issue.conversationId = u"cnv_1"_s;
    issue.tool = u"create_issue"_s;
    issue.inputs = {{u"repository"_s, JSONValue::string(u"acme/site"_s)},
                    {u"title"_s, JSONValue::string(u"Crash"_s)},
                    {u"body"_s, JSONValue::string(u"Steps"_s)}};
    issue.version = 1;
    issue.status = ApprovalStatus::approved;
    issue.expiresAt = start.addSecs(600);
    Action uncertain;
    uncertain.id = u"act_1"_s;
    uncertain.status = ActionStatus::uncertain;
    uncertain.updatedAt = start;
    approvals.apply(issue, false);
    approvals.apply(uncertain);

    kov::test::ApprovalCardOnScreen shown(&approvals, u"apr_1"_s, 560);
    QVERIFY2(shown.card, qPrintable(shown.error));
    QQuickWindow &window = shown.window;
    QQuickItem *card = shown.card;
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QQuickItem *createdButton = named(card, u"approvalCreatedButton"_s);
    QTRY_VERIFY(createdButton && createdButton->isVisible());
    createdButton->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Space);
    QQuickItem *field = named(card, u"approvalLinkField"_s);
    QTRY_VERIFY(field && field->isVisible());
    QTRY_VERIFY(field->hasActiveFocus());
    shown.created.reset();
    kov::test::drainEventLoop();
}

// A new routine's "Instructions" and "Skill" are radio rows as the Kov editor's choices are: Return on one
// chooses it, as on the editor's.
void TestKeyboardWalk::aRoutinesWorkIsChosenAsTheEditorsChoices()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, K::RoutineForm);
    QQuickItem *skill = nullptr;
    QTRY_VERIFY((skill = named(w.content(), u"skillChoice"_s)) && skill->isVisible());
    QQuickItem *picker = named(w.content(), u"skillPicker"_s);
    QVERIFY(picker && !picker->isVisible());
    skill->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w.quick(), Qt::Key_Return);
    QTRY_VERIFY(picker->isVisible());
}

namespace {

QStringList &sceneWarnings()
{
    static QStringList warnings;
    return warnings;
}

QtMessageHandler previousHandler = nullptr;

void keepSceneWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(u"graphics scene"_s))
        sceneWarnings().append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Where an entry of a menu starts its text, in the window.
std::optional<qreal> textStart(QQuickItem *entry)
{
    auto *content = entry ? entry->property("contentItem").value<QQuickItem *>() : nullptr;
    QList<QQuickItem *> items = content ? QList<QQuickItem *>{content} : QList<QQuickItem *>{};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item != content && item->property("text").toString() == entry->property("text").toString())
            return item->mapToScene(QPointF(0, 0)).x();
        items.append(item->childItems());
    }
    return std::nullopt;
}

} // namespace

// "Use skill…" in the composer's add menu starts its text where the other entries start theirs, and the skills
// it lists are made inside the menu, without QML's complaint about an item placed nowhere.
void TestKeyboardWalk::useSkillListsTheSkillsInTheMenusColumn()
{
    Window w;
    const Skill skill = skillRecord();
    w.app.api->answer(u"skills"_s, QList<Skill>{skill});
    w.app.api->answer(u"kovSkills"_s, QList<KovSkillAssignment>{{w.scout.id, skill.id, skill.createdAt}});
    open(w);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(w.app.app->session()->kovs()->conversation(w.scout)->skillComposer()->skills().size(), 1);
    sceneWarnings().clear();
    previousHandler = qInstallMessageHandler(&keepSceneWarnings);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler); });

    QQuickItem *plus = named(w.content(), u"addButton"_s);
    plus->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w.quick(), Qt::Key_Space);
    QObject *addMenu = nullptr;
    for (QQuickItem *item = plus; item && !addMenu; item = item->parentItem())
        addMenu = item->findChild<QObject *>(u"addMenu"_s);
    QVERIFY(addMenu);
    QTRY_VERIFY(addMenu->property("opened").toBool());
    QQuickItem *attach = nullptr;
    QQuickItem *useSkill = nullptr;
    for (int index = 0; index < addMenu->property("count").toInt(); ++index) {
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(addMenu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
        if (entry && entry->objectName() == u"attachEntry"_s)
            attach = entry;
        if (entry && entry->property("text").toString() == ComposerPresentation::useSkillTitle())
            useSkill = entry;
    }
    QVERIFY(attach && useSkill);
    w.quick()->grabWindow();
    QVERIFY(textStart(attach) && textStart(useSkill));
    QCOMPARE(*textStart(useSkill), *textStart(attach));

    QTest::keyClick(w.quick(), Qt::Key_Down);
    QTest::keyClick(w.quick(), Qt::Key_Return);
    settle();
    QTRY_VERIFY(showing(w.content(), skill.definition.name));
    QVERIFY2(sceneWarnings().isEmpty(), qPrintable(sceneWarnings().join(u'\n')));
}

namespace {

void typeText(QWindow *window, const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

// The control whose look shows that `focused` has the keys: a spin box's own text has them for the box.
QQuickItem *markedControl(QQuickItem *focused)
{
    QQuickItem *parent = focused ? focused->parentItem() : nullptr;
    if (parent && parent->inherits("QQuickControl") && parent->property("contentItem").value<QQuickItem *>() == focused)
        return parent;
    return focused;
}

// Whether the theme's focus ring shows for the keys on `focused`: on the control, or, for a list that marks
// its selected row, anywhere in `scope`.
bool ringShows(QQuickItem *focused, QQuickItem *scope = nullptr)
{
    QList<QQuickItem *> items{scope ? scope : markedControl(focused)};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (!item || !item->isVisible())
            continue;
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"FocusRing"_s) && item->opacity() > 0)
            return true;
        items.append(item->childItems());
    }
    return false;
}

// What is wrong with the theme's focus ring for the keys on `focused` (or, for a list that marks its selected
// row, the ring shown in `scope`): its edge running through the control's text, or cut off by a list or page
// that clips it. Empty when the ring stands whole around the text.
QString ringFault(QQuickItem *focused, QQuickItem *scope = nullptr)
{
    QQuickItem *ring = nullptr;
    QList<QQuickItem *> items{scope ? scope : markedControl(focused)};
    while (!items.isEmpty() && !ring) {
        QQuickItem *item = items.takeFirst();
        if (!item || !item->isVisible())
            continue;
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"FocusRing"_s) && item->opacity() > 0)
            ring = item;
        items.append(item->childItems());
    }
    if (!ring)
        return u"no ring"_s;
    const auto sceneRect = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    const auto text = [](const QRectF &rect) {
        return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    };
    const QRectF edge = sceneRect(ring);
    const qreal border = ring->property("border").value<QObject *>()->property("width").toReal();
    const QRectF inner = edge.adjusted(border, border, -border, -border).adjusted(-0.5, -0.5, 0.5, 0.5);
    // The control whose ring it is: the ring stands in its background.
    QQuickItem *control = ring->parentItem();
    while (control && !control->activeFocusOnTab() && !control->inherits("QQuickControl"))
        control = control->parentItem();
    // Where a text's letters stand in it: its content, placed by its padding and alignment.
    const auto letters = [&](QQuickItem *item) {
        const qreal left = item->property("leftPadding").toReal();
        const qreal top = item->property("topPadding").toReal();
        const qreal room = item->width() - left - item->property("rightPadding").toReal();
        const qreal height = item->height() - top - item->property("bottomPadding").toReal();
        const qreal width = std::min(item->property("contentWidth").toReal(), room);
        const qreal tall = std::min(item->property("contentHeight").toReal(), height);
        const int across = item->property("horizontalAlignment").toInt();
        const int down = item->property("verticalAlignment").toInt();
        const qreal x = left + (across & Qt::AlignRight     ? room - width
                                : across & Qt::AlignHCenter ? (room - width) / 2
                                                            : 0);
        const qreal y = top + (down & Qt::AlignBottom    ? height - tall
                               : down & Qt::AlignVCenter ? (height - tall) / 2
                                                         : 0);
        return item->mapRectToScene(QRectF(x, y, width, tall));
    };
    QList<QQuickItem *> texts{control};
    while (!texts.isEmpty()) {
        QQuickItem *item = texts.takeFirst();
        if (!item->isVisible())
            continue;
        if ((item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput")) &&
            !item->property("text").toString().isEmpty()) {
            // Its letters stand inside the ring or clear of it, never under its edge.
            const QRectF shown = letters(item);
            if (!inner.contains(shown) && edge.intersects(shown))
                return u"the ring %1 runs through \"%2\" at %3"_s.arg(
                    text(edge), item->property("text").toString().left(30), text(shown));
        }
        texts.append(item->childItems());
    }
    for (QQuickItem *up = ring->parentItem(); up; up = up->parentItem()) {
        if (up->clip() && !sceneRect(up).adjusted(-0.5, -0.5, 0.5, 0.5).contains(edge))
            return u"the ring %1 is cut off by %2 at %3"_s.arg(
                text(edge), QString::fromLatin1(up->metaObject()->className()), text(sceneRect(up)));
    }
    return {};
}

// Where the style's own frame of the keys (a border in the palette's highlight, the desktop's blue) shows on
// `focused`'s control; empty where none does.
QString styleFrame(QQuickItem *focused)
{
    QQuickItem *control = markedControl(focused);
    auto *palette = control ? control->property("palette").value<QObject *>() : nullptr;
    if (!palette)
        return {};
    const QColor highlight = palette->property("highlight").value<QColor>();
    QList<QQuickItem *> items{control};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (!item->isVisible())
            continue;
        auto *border = item->inherits("QQuickRectangle") ? item->property("border").value<QObject *>() : nullptr;
        if (border && border->property("width").toReal() > 0 && border->property("color").value<QColor>() == highlight)
            return u"%1 in %2"_s.arg(QString::fromLatin1(item->metaObject()->className()), signature(control));
        items.append(item->childItems());
    }
    return {};
}

// The control `item` stands in: itself, or the nearest item around it that Tab stops at (a row around its
// text).
QQuickItem *tabStopAround(QQuickItem *item)
{
    while (item && !item->activeFocusOnTab())
        item = item->parentItem();
    return item;
}

// Opens the menu the focused button opens with Return, then takes its entry `entry` with the arrow keys
// and Return, as the keyboard does. A failure is the running test's.
void chooseFromMenu(QQuickWindow *window, const QString &entry)
{
    QTest::keyClick(window, Qt::Key_Return);
    QObject *menu = nullptr;
    QTRY_VERIFY((menu = [&]() -> QObject * {
        for (QObject *shown : shownPopupObjects(window))
            if (shown->inherits("QQuickMenu") && shown->property("opened").toBool())
                return shown;
        return nullptr;
    }()));
    for (int step = 0; step <= menu->property("count").toInt(); ++step) {
        QQuickItem *current = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, current),
                                  Q_ARG(int, menu->property("currentIndex").toInt()));
        if (current && current->objectName() == entry) {
            QTest::keyClick(window, Qt::Key_Return);
            return;
        }
        QTest::keyClick(window, Qt::Key_Down);
    }
    QFAIL(qPrintable(u"no entry %1 in the menu"_s.arg(entry)));
}

// A browser that waits for its page to come back until the user gives up.
class WaitingBrowser : public WebAuthenticator
{
public:
    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CallbackFilter belongs,
                                   CancelToken cancel) override
    {
        Q_UNUSED(url);
        Q_UNUSED(callbackScheme);
        Q_UNUSED(belongs);
        co_await m_never.wait(cancel);
        co_return QUrl();
    }

private:
    Gate m_never;
};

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

Approval issueApproval(const Kov &kov, ApprovalStatus status)
{
    Approval approval;
    approval.id = u"apr_1"_s;
    approval.actionId = u"act_1"_s;
    approval.runId = u"run_1"_s;
    approval.kovId = kov.id;
    approval.conversationId = kov.conversationId;
    approval.connectionId = u"conn_1"_s;
    approval.tool = u"create_issue"_s;
    approval.inputs = {{u"repository"_s, JSONValue::string(u"acme/site"_s)},
                       {u"title"_s, JSONValue::string(u"Crash"_s)},
                       {u"body"_s, JSONValue::string(u"Steps"_s)}};
    approval.version = 1;
    approval.status = status;
    approval.expiresAt = QDateTime(QDate(2025, 1, 2), QTime(12, 0), Qt::UTC);
    return approval;
}

Action issueAction(ActionStatus status)
{
    Action action;
    action.id = u"act_1"_s;
    action.tool = u"create_issue"_s;
    action.connectionId = u"conn_1"_s;
    action.approvalId = u"apr_1"_s;
    action.runId = u"run_1"_s;
    action.status = status;
    action.createdAt = QDateTime(QDate(2025, 1, 1), QTime(11, 30), Qt::UTC);
    action.updatedAt = action.createdAt;
    if (status == ActionStatus::succeeded)
        action.result = ActionResult{u"https://github.com/acme/site/issues/7"_s, 7, std::nullopt};
    return action;
}

Message transcriptMessage(const Kov &kov, qint64 sequence, MessageRole role, const QString &text)
{
    Message message;
    message.id = u"msg_%1"_s.arg(sequence);
    message.conversationId = kov.conversationId;
    message.role = role;
    message.content = text;
    message.sequence = sequence;
    message.status = MessageStatus::complete;
    message.createdAt = QDateTime(QDate(2025, 1, 1), QTime(11, 0), Qt::UTC).addSecs(sequence);
    return message;
}

// Scout's conversation with a reply whose call asks for `approval`, then `later` messages; each snapshot
// asked for answers it.
void scriptCardConversation(kov::test::TwoKovsWindow &w, const Approval &approval, ToolCallStatus call,
                            const QList<Message> &later = {})
{
    Message reply = transcriptMessage(w.scout, 1, MessageRole::assistant, u"I will file the crash."_s);
    ToolCallSummary summary;
    summary.id = u"tc_1"_s;
    summary.tool = approval.tool;
    summary.status = call;
    summary.approvalId = approval.id;
    summary.actionId = approval.actionId;
    reply.toolCalls = {summary};
    Snapshot snapshot;
    snapshot.conversation.id = w.scout.conversationId;
    snapshot.conversation.kovId = w.scout.id;
    snapshot.recentMessages = QList<Message>{reply} + later;
    snapshot.lastSequence = snapshot.recentMessages.size();
    for (int i = 0; i < 4; ++i)
        w.app.api->answer(u"snapshot"_s, snapshot);
    w.app.api->answer(u"pendingApprovals"_s, QList<Approval>{});
    w.app.api->answer(u"approval"_s, approval);
}

// The approval card of `id` shown below `root`.
QQuickItem *cardOf(QQuickItem *root, const QString &id)
{
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->isVisible() && item->property("approvalId").toString() == id &&
            item->property("presentation").isValid())
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

// Whether `item` shows whole in every list or page that scrolls it; one taller than its view shows its top.
bool shownWhole(QQuickItem *item, QString *where = nullptr)
{
    for (QQuickItem *view = item ? item->parentItem() : nullptr; view; view = view->parentItem()) {
        auto *content =
            view->inherits("QQuickFlickable") ? view->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!content || !isInside(item, content))
            continue;
        const QRectF place = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const qreal top = view->property("contentY").toReal();
        const qreal bottom = top + view->height();
        const bool fits = place.height() <= view->height();
        if (place.top() < top - 1 || (fits ? place.bottom() > bottom + 1 : place.top() > bottom - 1)) {
            if (where)
                *where = u"%1 to %2 in a view of %3 to %4"_s.arg(place.top()).arg(place.bottom()).arg(top).arg(bottom);
            return false;
        }
    }
    return true;
}

// A skill the editor can save once something in it changes.
Skill completeSkill()
{
    Skill skill = skillRecord();
    skill.definition.whenToUse = u"Each Friday"_s;
    skill.definition.instructions = u"Sum up what shipped."_s;
    skill.definition.expectedOutput = u"A short report"_s;
    return skill;
}

void showNewSkill(kov::test::TwoKovsWindow &w)
{
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::SkillEditor,
                                        {.key = u"new"_s,
                                         .model = std::shared_ptr<QObject>(w.app.app->session()->skills()->makeEditor(
                                             SkillEditorModel::Mode::create(), std::nullopt))}));
}

} // namespace

// The keys after a card's control that goes: after Save new version the card's decision shows again and its
// Approve has them; after Approve the card works with nothing to press, and they go to the composer; after
// "Confirm: the issue exists" the card is done, and they go to the composer too, not to the created issue's
// link: what is typed goes into the draft, and Space opens nothing.
void TestKeyboardWalk::aCardHandsTheKeysOn_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("keys");
    QTest::newRow("Save new version") << u"approvalSaveButton"_s << u"approvalApproveButton"_s;
    QTest::newRow("Approve") << u"approvalApproveButton"_s << u"the composer"_s;
    QTest::newRow("Confirm") << u"approvalConfirmButton"_s << u"the composer"_s;
}

void TestKeyboardWalk::aCardHandsTheKeysOn()
{
    QFETCH(QString, control);
    QFETCH(QString, keys);
    Window w;
    const bool review = control == u"approvalConfirmButton"_s;
    const Approval approval = issueApproval(w.scout, review ? ApprovalStatus::approved : ApprovalStatus::pending);
    scriptCardConversation(w, approval, review ? ToolCallStatus::succeeded : ToolCallStatus::awaitingApproval);
    for (int i = 0; review && i < 4; ++i)
        w.app.api->answer(u"action"_s, issueAction(ActionStatus::uncertain));
    w.open({w.scout, w.atlas});
    if (QTest::currentTestFailed())
        return;
    w.window->sidebar()->select(w.scout.id);
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = cardOf(w.content(), approval.id)));

    if (control == u"approvalSaveButton"_s) {
        QQuickItem *edit = named(card, u"approvalEditButton"_s);
        QTRY_VERIFY(edit->isVisible() && edit->isEnabled());
        edit->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
        QTRY_VERIFY(named(card, u"approvalTitleField"_s)->hasActiveFocus());
        QTest::keyClick(w.quick(), Qt::Key_End);
        typeText(w.quick(), u" on start"_s);
        Approval saved = approval;
        saved.version = 2;
        saved.inputs.insert(u"title"_s, JSONValue::string(u"Crash on start"_s));
        w.app.api->answer(u"updateDraft"_s, saved);
    } else if (control == u"approvalApproveButton"_s) {
        Approval approved = approval;
        approved.status = ApprovalStatus::approved;
        w.app.api->answer(u"decide"_s, approved);
        for (int i = 0; i < 4; ++i)
            w.app.api->answer(u"action"_s, issueAction(ActionStatus::executing));
    } else {
        QQuickItem *created = named(card, u"approvalCreatedButton"_s);
        QTRY_VERIFY(created->isVisible());
        created->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
        QTRY_VERIFY(named(card, u"approvalLinkField"_s)->hasActiveFocus());
        typeText(w.quick(), u"https://github.com/acme/site/issues/7"_s);
        w.app.api->answer(u"reconcile"_s, issueAction(ActionStatus::succeeded));
    }
    QQuickItem *pressed = named(card, control);
    QTRY_VERIFY(pressed->isVisible() && pressed->isEnabled());
    pressed->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w.quick(), Qt::Key_Return);
    settle();
    const auto keysAt = [&] {
        QQuickItem *focused = w.focused();
        if (isComposer(focused))
            return u"the composer"_s;
        return isInside(focused, card) && focused->activeFocusOnTab() ? focused->objectName() : signature(focused);
    };
    QTRY_COMPARE(keysAt(), keys);
    if (keys != u"the composer"_s)
        return;
    // Once the card has settled (the created issue's link shows), the keys are still the composer's.
    settle();
    QCOMPARE(keysAt(), keys);
    m_opened.clear();
    typeText(w.quick(), u"ok"_s);
    QTest::keyClick(w.quick(), Qt::Key_Space);
    QCOMPARE(w.app.app->session()->kovs()->conversation(w.scout)->draft(), u"ok "_s);
    QVERIFY(m_opened.isEmpty());
}

// A control of a panel that goes while it has the keys (its row taken away, hidden or disabled while it
// works) leaves them with a control of the panel's content that Tab reaches, never with the panel's header,
// where Return would close the panel. A control hidden or disabled while it works, with nothing else to
// press in the panel (Download, Assign), leaves them waiting in the panel until it comes back (the work
// fails here). After Delete File the keys go to the row that takes the deleted one's place; with the list
// empty, to the composer, where typing goes on.
void TestKeyboardWalk::aControlThatGoesLeavesTheKeysInItsPanel_data()
{
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("works");
    QTest::addColumn<bool>("waits");
    QTest::addColumn<QString>("then");
    QTest::newRow("Assign") << K::KovSkills << u"Assign"_s << u"assignSkill"_s << true << u"Assign"_s;
    QTest::newRow("Delete File") << K::Files << u"confirmDelete"_s << u"deleteFile"_s << false << u"the composer"_s;
    QTest::newRow("Delete File, the second of three")
        << K::Files << u"confirmDelete"_s << u"deleteFile"_s << false << u"c.txt"_s;
    QTest::newRow("Download") << K::FilePreview << u"downloadButton"_s << u"file"_s << true << u"downloadButton"_s;
    QTest::newRow("the routine form's Review")
        << K::RoutineForm << u"reviewButton"_s << u"previewSchedule"_s << false << QString();
}

void TestKeyboardWalk::aControlThatGoesLeavesTheKeysInItsPanel()
{
    QFETCH(K, kind);
    QFETCH(QString, control);
    QFETCH(QString, works);
    QFETCH(bool, waits);
    QFETCH(QString, then);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    // What the control starts waits, so that it stays gone; it ends before the window does (a download
    // outlives its panel and holds the service).
    HeldLoads held(w, {works});
    if (kind == K::KovSkills) {
        const Skill skill = skillRecord();
        w.app.api->answer(u"skills"_s, QList<Skill>{skill});
        w.app.api->answer(u"kovSkills"_s, QList<KovSkillAssignment>{});
        w.panels->push(InspectorPanel::make(
            InspectorPanel::Kind::KovSkills,
            {.model = std::shared_ptr<QObject>(w.app.app->session()->skills()->makeKovSkills(w.scout)),
             .kov = w.scout}));
    } else if (then == u"c.txt"_s) {
        // Three files: the second one is deleted, and the third takes its place.
        FileList list;
        list.files = {fileRecord(u"file_1"_s, u"a.txt"_s), fileRecord(u"file_2"_s, u"b.txt"_s),
                      fileRecord(u"file_3"_s, u"c.txt"_s)};
        w.app.api->answer(u"listFiles"_s, list);
        w.panels->showAccountPanel(K::Files);
    } else {
        show(w, kind);
    }
    QTRY_COMPARE(w.panels->currentKind(), kind);
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    if (kind == K::RoutineForm)
        qobject_cast<RoutineFormModel *>(w.panels->currentModel())->setName(u"Weekly review"_s);

    const QString deleted = then == u"c.txt"_s ? u"b.txt"_s : w.notes.originalName;
    if (kind == K::Files) {
        // Delete on the file's row asks first.
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = showing(host, deleted)));
        while (row && !row->activeFocusOnTab())
            row = row->parentItem();
        QVERIFY(row);
        row->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Delete);
    }
    QPointer<QQuickItem> pressed;
    QTRY_VERIFY((pressed = named(host, control) ? named(host, control) : showing(host, control)) &&
                pressed->isVisible() && pressed->isEnabled());
    pressed->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w.quick(), Qt::Key_Return);
    settle();
    QTRY_COMPARE(w.app.api->callCount(works), 1);
    QVERIFY(!pressed || !pressed->isVisible() || !pressed->isEnabled());
    QQuickItem *body = named(host, u"panelBody"_s);
    QVERIFY(body);
    const auto inContent = [&] {
        QQuickItem *focused = w.focused();
        if (waits && focused == body)
            return true;
        return isInside(focused, body) && focused->activeFocusOnTab() && focused->isVisible() && focused->isEnabled();
    };
    QTRY_VERIFY2(inContent(), qPrintable(signature(w.focused())));
    settle();
    QVERIFY2(inContent(), qPrintable(signature(w.focused())));
    if (then.isEmpty())
        return;

    // The work ends.
    held.release();
    if (then == u"the composer"_s) {
        QTRY_VERIFY(!showing(host, w.notes.originalName));
        QTRY_VERIFY2(isComposer(w.focused()), qPrintable(signature(w.focused())));
        typeText(w.quick(), u"ok"_s);
        QCOMPARE(w.app.app->session()->kovs()->conversation(w.scout)->draft(), u"ok"_s);
    } else {
        // The control named so, or the row that shows the name.
        const auto keysOnThen = [&] {
            QQuickItem *focused = w.focused();
            return focused && (focused->objectName() == then || focused->property("text") == then ||
                               (isInside(focused, body) && focused == tabStopAround(showing(host, then))));
        };
        if (kind == K::Files)
            QTRY_VERIFY(!showing(host, deleted));
        QTRY_VERIFY2(keysOnThen(), qPrintable(signature(w.focused())));
        settle();
        QVERIFY2(keysOnThen(), qPrintable(signature(w.focused())));
        QVERIFY2(ringShows(w.focused()), qPrintable(signature(w.focused())));
    }
}

// Archive or Delete Permanently confirmed from the title bar's Kov actions takes the Kov, and its title bar,
// away: the keys go where the user works (the sidebar's list, with no conversation left), never stay on the
// hidden Kov actions, where typing is lost and Return opens a Kov menu for no Kov.
void TestKeyboardWalk::aKovActionLeavesTheKeysWhereTheUserWorks_data()
{
    QTest::addColumn<QString>("entry");
    // The service answers after the question has closed and given the keys back to Kov actions.
    QTest::addColumn<bool>("late");
    for (const auto &[name, entry] :
         {std::pair{"Archive", u"archiveKovEntry"_s}, std::pair{"Delete Permanently", u"deleteKovEntry"_s}}) {
        QTest::newRow(name) << entry << false;
        QTest::addRow("%s, answered late", name) << entry << true;
    }
}

void TestKeyboardWalk::aKovActionLeavesTheKeysWhereTheUserWorks()
{
    QFETCH(QString, entry);
    QFETCH(bool, late);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    // The archived Kov as the service reads it back.
    Kov archived = w.scout;
    archived.archivedAt = QDateTime(QDate(2025, 1, 2), QTime(12, 0), Qt::UTC);
    w.app.api->answer(u"kov"_s, archived);
    HeldLoads held(w, late ? QStringList{u"deleteKov"_s} : QStringList());
    QQuickItem *actions = named(w.content(), u"kovMenuButton"_s);
    QTRY_VERIFY(actions->isVisible());
    actions->forceActiveFocus(Qt::TabFocusReason);
    chooseFromMenu(w.quick(), entry);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *confirm = nullptr;
    QTRY_VERIFY((confirm = named(w.quick()->contentItem(), u"dialogConfirm"_s)) && confirm->isVisible());
    QTRY_COMPARE(w.focused(), named(w.quick()->contentItem(), u"dialogCancel"_s));
    QTest::keyClick(w.quick(), Qt::Key_Tab);
    QCOMPARE(w.focused(), confirm);
    QTest::keyClick(w.quick(), Qt::Key_Return);
    if (late) {
        settle();
        QCOMPARE(w.focused(), actions);
        held.release();
    }
    QTRY_VERIFY(w.window->sidebar()->selectedKovId().isEmpty());
    settle();
    QVERIFY(!actions->isVisible());
    QQuickItem *list = named(w.content(), u"sidebarList"_s);
    QTRY_VERIFY2(isInside(w.focused(), list) && w.focused()->isVisible(), qPrintable(signature(w.focused())));
    QTest::keyClick(w.quick(), Qt::Key_Return);
    settle();
    QVERIFY2(shownPopups(w.quick()).isEmpty(), qPrintable(shownPopups(w.quick()).join(u", "_s)));
}

// A panel opens with the keys at its start, whatever loads after it shows: Settings on its first control once
// its sign-in methods have loaded above the display choice (not mid-panel on "Show model on replies"), a
// Kov's Connected apps on the access the Kov has (not on the other one). One that has loaded with nothing to
// press leaves them in the composer, where typing goes on (not in the panel, where it was lost), whether it
// loads after it shows or at once: Files with no file, Activity with nothing in it, a Kov's files and skills
// with none, a run's tasks with none, a task, a run's context, an activity's detail. Gone back to
// once the control that opened the panel above it has gone (Connected apps' "Add MCP server", once a server
// is connected), the panel gives them to its start too, never to the unchosen choice that stands where that
// control stood.
void TestKeyboardWalk::aPanelOpensWithTheKeysAtItsStart_data()
{
    QTest::addColumn<K>("kind");
    // What the panel loads, answered once it shows.
    QTest::addColumn<QStringList>("loads");
    // Where the keys go: a control by name, "the first control" or "the composer".
    QTest::addColumn<QString>("keys");
    // The panel is gone back to from one opened above it.
    QTest::addColumn<bool>("back");
    QTest::newRow("Settings") << K::Settings << QStringList{u"me"_s} << u"the first control"_s << false;
    QTest::newRow("Connected apps") << K::KovConnections << QStringList{u"connectionAccess"_s} << u"selectedChoice"_s
                                    << false;
    QTest::newRow("Files with no file") << K::Files << QStringList{u"listFiles"_s} << u"the composer"_s << false;
    QTest::newRow("Files with no file, listed at once") << K::Files << QStringList() << u"the composer"_s << false;
    QTest::newRow("Activity with nothing in it")
        << K::Activity << QStringList{u"activity"_s} << u"the composer"_s << false;
    QTest::newRow("a Kov's files with no file")
        << K::KovFiles << QStringList{u"listFiles"_s, u"kovFiles"_s} << u"the composer"_s << false;
    QTest::newRow("a Kov's skills with no skill")
        << K::KovSkills << QStringList{u"skills"_s, u"kovSkills"_s} << u"the composer"_s << false;
    QTest::newRow("a run's tasks with none") << K::TaskTree << QStringList{u"taskTree"_s} << u"the composer"_s << false;
    QTest::newRow("a task") << K::Task << QStringList{u"task"_s, u"taskMessages"_s} << u"the composer"_s << false;
    QTest::newRow("a run's context") << K::Context << QStringList() << u"the composer"_s << false;
    QTest::newRow("an activity's detail") << K::ActivityDetail << QStringList() << u"the composer"_s << false;
    QTest::newRow("Connected apps, gone back to once a server is added")
        << K::KovConnections << QStringList{u"connectionAccess"_s} << u"selectedChoice"_s << true;
}

void TestKeyboardWalk::aPanelOpensWithTheKeysAtItsStart()
{
    QFETCH(K, kind);
    QFETCH(QStringList, loads);
    QFETCH(QString, keys);
    QFETCH(bool, back);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    std::optional<HeldLoads> held;
    if (back) {
        // Connected apps with no MCP server: "Add MCP server" opens the account's servers above it.
        w.app.api->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::selected});
        w.app.api->answer(u"delegationSettings"_s, DelegationSettings{});
        w.app.api->answer(u"connections"_s, QList<Connection>());
        w.app.api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        w.app.api->answer(u"mcpConnections"_s, QList<McpConnection>());
        w.app.api->answer(u"kovMcpGrants"_s, QList<KovMcpGrant>());
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::KovConnections, {.kov = w.scout}));
        QQuickItem *add = nullptr;
        QTRY_VERIFY((add = named(w.content(), u"addMcpServerButton"_s)) && add->isVisible());
        settle();
        add->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
        QTRY_COMPARE(w.panels->currentKind(), K::McpConnections);
        settle();
        // A server connected there: back, Connected apps lists it where "Add MCP server" stood.
        w.app.api->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::selected});
        w.app.api->answer(u"delegationSettings"_s, DelegationSettings{});
        w.app.api->answer(u"connections"_s, QList<Connection>());
        w.app.api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        w.app.api->answer(u"mcpConnections"_s, QList{notesServer({deletePage()})});
        w.app.api->answer(u"kovMcpGrants"_s, QList<KovMcpGrant>());
        held.emplace(w, loads);
        named(w.content(), u"panelBack"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
    } else if (kind == K::Settings) {
        held.emplace(w, loads);
        w.app.api->answer(u"me"_s, Coding::decodeBytes<MeResponse>(kov::test::fixtureBytes(u"records/me.json"_s)));
        w.app.api->answer(u"authConfig"_s,
                          Coding::decodeBytes<AuthConfig>(kov::test::fixtureBytes(u"records/auth-config-full.json"_s)));
        w.panels->showSettings();
    } else if (keys == u"the composer"_s) {
        held.emplace(w, loads);
        showEmpty(w, kind);
    } else {
        held.emplace(w, loads);
        show(w, kind);
    }
    QTRY_COMPARE(w.panels->currentKind(), kind);
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    QQuickItem *body = named(host, u"panelBody"_s);
    if (!loads.isEmpty()) {
        QTRY_VERIFY(isInside(w.focused(), body));
        settle();
    }
    held->release();
    settle();

    if (keys == u"the composer"_s) {
        QTRY_VERIFY2(isComposer(w.focused()), qPrintable(signature(w.focused())));
        settle();
        typeText(w.quick(), u"ok"_s);
        QCOMPARE(w.app.app->session()->kovs()->conversation(w.scout)->draft(), u"ok"_s);
        QVERIFY(w.panels->isOpen());
        return;
    }
    // The control named, or one before which Shift+Tab finds nothing in the content.
    const auto onAControl = [&] {
        QQuickItem *focused = w.focused();
        if (!isInside(focused, body) || !focused->activeFocusOnTab() || !focused->isVisible())
            return false;
        return keys == u"the first control"_s ? !isInside(focused->nextItemInFocusChain(false), body)
                                              : focused->objectName() == keys;
    };
    QTRY_VERIFY2(onAControl(), qPrintable(signature(w.focused())));
    settle();
    QVERIFY2(onAControl(), qPrintable(signature(w.focused())));
    QVERIFY2(ringShows(w.focused()), qPrintable(signature(w.focused())));
    if (keys == u"the first control"_s) {
        // Nothing in the content stands before it: Shift+Tab goes to the panel's header.
        const QString first = signature(w.focused());
        QTest::keyClick(w.quick(), Qt::Key_Backtab);
        QVERIFY2(!isInside(w.focused(), body), qPrintable(first + u" then "_s + signature(w.focused())));
    }
}

// Save pressed from the keyboard is disabled while it saves and stays so once saved, with nothing left to save:
// the keys go where the user goes on, to the panel's start as it opens (the access Connected apps has), or,
// where that start is a box a stray Space would untick (a Kov's delegation switch), to Back and what opened the
// panel. Never to a choice around Save, where Space would change what was just saved: the unchosen
// destructive tool above a Kov's MCP tools' Save, a GitHub grant's operation, a recipient of a delegation.
void TestKeyboardWalk::aSaveLeavesTheKeysWhereSpaceChangesNothing_data()
{
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("save");
    // The service's operation Save calls.
    QTest::addColumn<QString>("write");
    // The control the keys go to.
    QTest::addColumn<QString>("keys");
    QTest::newRow("a Kov's MCP tools") << K::KovConnections << u"mcpSaveGrantButton"_s << u"setKovMcpGrant"_s
                                       << u"selectedChoice"_s;
    QTest::newRow("a Kov's GitHub grant")
        << K::KovConnections << u"saveGrantButton"_s << u"setGrant"_s << u"selectedChoice"_s;
    QTest::newRow("a Kov's delegation") << K::KovDelegation << u"delegationSave"_s << u"setDelegationSettings"_s
                                        << u"panelBack"_s;
}

void TestKeyboardWalk::aSaveLeavesTheKeysWhereSpaceChangesNothing()
{
    QFETCH(K, kind);
    QFETCH(QString, save);
    QFETCH(QString, write);
    QFETCH(QString, keys);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    // The panel as the user opens it: from its row in the Kov editor, above the editor.
    w.window->editorFlow()->editKov(w.scout.id);
    QTRY_COMPARE(w.panels->currentKind(), K::EditKov);
    settle();
    McpTool search;
    search.name = u"search"_s;
    search.title = u"Search notes"_s;
    search.annotations.readOnlyHint = true;
    const McpConnection notes = notesServer({search, deletePage()});
    KovConnectionGrant grant;
    grant.kovId = w.scout.id;
    grant.connectionId = githubAccount().id;
    grant.repositories = {u"octo-ada/site"_s};
    grant.operations = {u"list_issues"_s};
    grant.updatedAt = githubAccount().createdAt;
    const bool github = save == u"saveGrantButton"_s;
    if (kind == K::KovConnections) {
        w.app.api->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::selected});
        w.app.api->answer(u"delegationSettings"_s, DelegationSettings{});
        w.app.api->answer(u"connections"_s, github ? QList{githubAccount()} : QList<Connection>());
        w.app.api->answer(u"kovGrants"_s, github ? QList{grant} : QList<KovConnectionGrant>());
        w.app.api->answer(u"mcpConnections"_s, github ? QList<McpConnection>() : QList{notes});
        w.app.api->answer(u"kovMcpGrants"_s, QList<KovMcpGrant>());
        w.app.api->answer(u"mcpConnection"_s, notes);
    } else {
        w.app.api->answer(u"delegationSettings"_s, DelegationSettings{true, RecipientMode::selected, {}});
    }
    w.window->editorFlow()->openKovPanel(kind);
    QTRY_COMPARE(w.panels->currentKind(), kind);
    QQuickItem *host = named(w.content(), u"panelHost"_s);

    // The change, made from the keyboard.
    if (save == u"mcpSaveGrantButton"_s) {
        // The server on, then "Search notes" chosen.
        QQuickItem *section = nullptr;
        QTRY_VERIFY((section = named(host, u"mcpGrantSection"_s)) && section->isVisible());
        settle();
        named(section, u"mcpServerToggle"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Space);
        QTRY_COMPARE(kov::test::visibleNamed(section, u"mcpToolRow"_s).size(), 2);
        for (int step = 0; step < 12 && signature(w.focused()) != u"TapRow \"Search notes\" mcpToolToggle"_s; ++step)
            QTest::keyClick(w.quick(), Qt::Key_Tab);
        QTest::keyClick(w.quick(), Qt::Key_Space);
    } else if (github) {
        // One more operation ticked.
        QList<QQuickItem *> operations;
        QTRY_VERIFY((operations = kov::test::visibleNamed(host, u"operationToggle"_s)).size() > 1);
        settle();
        const auto unticked = std::find_if(operations.cbegin(), operations.cend(),
                                           [](const QQuickItem *box) { return !box->property("checked").toBool(); });
        QVERIFY(unticked != operations.cend());
        (*unticked)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Space);
    } else {
        // Atlas chosen as a recipient.
        QQuickItem *atlas = nullptr;
        QTRY_VERIFY((atlas = named(host, u"delegationCandidate"_s)) && atlas->isVisible());
        settle();
        atlas->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Space);
    }
    settle();
    // Save, reached with Tab.
    QPointer<QQuickItem> saveButton = named(host, save);
    QVERIFY(saveButton);
    QTRY_VERIFY(saveButton->isEnabled());
    for (int step = 0; step < 12 && w.focused() != saveButton; ++step) {
        QTest::keyClick(w.quick(), Qt::Key_Tab);
        settle();
    }
    QCOMPARE(w.focused(), saveButton.data());
    if (save == u"mcpSaveGrantButton"_s) {
        KovMcpGrant saved;
        saved.kovId = w.scout.id;
        saved.connectionId = notes.id;
        // A tool that only reads runs without asking unless the user says otherwise.
        saved.tools = {KovMcpGrantTool{u"search"_s, McpToolMode::runWithoutAsking, false}};
        w.app.api->answer(write, saved);
    } else if (github) {
        KovConnectionGrant saved = grant;
        saved.operations.append(u"get_issue"_s);
        w.app.api->answer(write, saved);
    } else {
        w.app.api->answer(write, DelegationSettings{true, RecipientMode::selected, {w.atlas.id}});
    }
    HeldLoads held(w, {write});
    QTest::keyClick(w.quick(), Qt::Key_Return);
    QTRY_COMPARE(w.app.api->callCount(write), 1);
    if (save == u"mcpSaveGrantButton"_s) {
        const QJsonArray sent = w.app.api->callsOf(write).constFirst().arguments.value(u"tools"_s).toArray();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toObject().value(u"mode"_s).toString(), u"run_without_asking"_s);
    }
    settle();
    const QString whileSaving = signature(w.focused());
    held.release();
    settle();
    QVERIFY(!saveButton->isEnabled());
    const QString saved = signature(w.focused());
    QTRY_VERIFY2(w.focused() && w.focused()->objectName() == keys,
                 qPrintable(u"while saving on %1, then on %2"_s.arg(whileSaving, signature(w.focused()))));
    settle();
    QCOMPARE(w.focused()->objectName(), keys);
    QVERIFY2(w.focused()->isVisible() && w.focused()->isEnabled(), qPrintable(saved));
    QVERIFY2(ringShows(w.focused()), qPrintable(saved));

    // A stray Space there changes nothing: nothing is written, and Save has nothing to save.
    const auto writes = [&] {
        qsizetype count = 0;
        for (const kov::test::FakeAPIBase::Call &call : w.app.api->calls())
            for (const char *verb : {"set", "update", "create", "delete", "remove", "revoke", "assign", "unassign"})
                count += call.operation.startsWith(QLatin1String(verb)) ? 1 : 0;
        return count;
    };
    const qsizetype written = writes();
    QTest::keyClick(w.quick(), Qt::Key_Space);
    settle();
    QCOMPARE(writes(), written);
    QVERIFY2(!saveButton || !saveButton->isEnabled(),
             qPrintable(u"while saving on %1, then on %2"_s.arg(whileSaving, saved)));
    if (save == u"mcpSaveGrantButton"_s)
        QCOMPARE(named(host, u"mcpToolCounter"_s)->property("text").toString(), u"1 of 40 tools chosen"_s);
}

// A screen reader that starts while the app runs names whatever has the keys: a new Kov's suggestion (by its
// title), the field "It was created" opens (by its prompt), and a question's buttons, with the question around them
// named by its title and saying its message: Archive this Kov?, a file's Delete File and a sign-in method's Remove.
void TestKeyboardWalk::aScreenReaderNamesWhatHasTheKeys_data()
{
    QTest::addColumn<QString>("where");
    // The control with the keys, its name, and whether a question stands around it.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asks");
    QTest::newRow("the issue link field")
        << u"It was created"_s << u"approvalLinkField"_s << u"Issue link (https://…)"_s << false;
    QTest::newRow("Archive this Kov?'s Cancel") << u"Archive"_s << u"dialogCancel"_s << u"Cancel"_s << true;
    QTest::newRow("Archive this Kov?'s Archive") << u"Archive"_s << u"dialogConfirm"_s << u"Archive"_s << true;
    QTest::newRow("Delete File's Cancel") << u"Delete File"_s << u"cancelDelete"_s << u"Cancel"_s << true;
    QTest::newRow("Remove's Cancel") << u"Remove"_s << u"cancelRemoveMethod"_s << u"Cancel"_s << true;
    // Named by its title, whichever the welcome offers first.
    QTest::newRow("a new Kov's suggestion") << u"the welcome"_s << u"suggestionRow"_s << QString() << false;
}

void TestKeyboardWalk::aScreenReaderNamesWhatHasTheKeys()
{
    QFETCH(QString, where);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(bool, asks);
    Window w;
    if (where == u"It was created"_s) {
        const Approval approval = issueApproval(w.scout, ApprovalStatus::approved);
        scriptCardConversation(w, approval, ToolCallStatus::succeeded);
        for (int i = 0; i < 4; ++i)
            w.app.api->answer(u"action"_s, issueAction(ActionStatus::uncertain));
        w.open({w.scout, w.atlas});
    } else {
        open(w);
    }
    if (QTest::currentTestFailed())
        return;
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    if (where == u"It was created"_s) {
        w.window->sidebar()->select(w.scout.id);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = cardOf(w.content(), u"apr_1"_s)));
        QQuickItem *created = named(card, u"approvalCreatedButton"_s);
        QTRY_VERIFY(created->isVisible());
        created->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
    } else if (where == u"the welcome"_s) {
        QQuickItem *suggestion = nullptr;
        QTRY_VERIFY((suggestion = named(w.content(), control)) && suggestion->isVisible());
        suggestion->forceActiveFocus(Qt::TabFocusReason);
        name = suggestion->property("title").toString();
        QVERIFY(!name.isEmpty());
    } else if (where == u"Archive"_s) {
        named(w.content(), u"kovMenuButton"_s)->forceActiveFocus(Qt::TabFocusReason);
        chooseFromMenu(w.quick(), u"archiveKovEntry"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(w.focused(), named(w.quick()->contentItem(), u"dialogCancel"_s));
        if (control == u"dialogConfirm"_s)
            QTest::keyClick(w.quick(), Qt::Key_Tab);
    } else if (where == u"Delete File"_s) {
        show(w, K::Files);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = showing(host, w.notes.originalName)));
        tabStopAround(row)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Delete);
    } else {
        w.app.api->answer(u"me"_s, Coding::decodeBytes<MeResponse>(kov::test::fixtureBytes(u"records/me.json"_s)));
        w.app.api->answer(u"authConfig"_s,
                          Coding::decodeBytes<AuthConfig>(kov::test::fixtureBytes(u"records/auth-config-full.json"_s)));
        w.panels->showSettings();
        QQuickItem *remove = nullptr;
        QTRY_VERIFY((remove = showing(host, u"Remove"_s)) && tabStopAround(remove));
        tabStopAround(remove)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
    }
    QTRY_COMPARE(w.focused() ? w.focused()->objectName() : QString(), control);

    // The screen reader starts: Qt tells the controls already made.
    QAccessible::setActive(true);
    const auto off = qScopeGuard([] { QAccessible::setActive(false); });
    QAccessibleInterface *keys = QAccessible::queryAccessibleInterface(w.focused());
    QVERIFY2(keys, "nothing a screen reader can read");
    QCOMPARE(keys->text(QAccessible::Name), name);
    if (!asks)
        return;
    QAccessibleInterface *question = keys->parent();
    while (question && question->role() != QAccessible::AlertMessage)
        question = question->parent();
    QVERIFY2(question, "no question around the button");
    // Its title and its message, as they show.
    auto *box = qobject_cast<QQuickItem *>(question->object());
    const QString title = question->text(QAccessible::Name);
    const QString message = question->text(QAccessible::Description);
    QVERIFY2(!title.isEmpty() && showing(box, title), qPrintable(title));
    QVERIFY2(!message.isEmpty() && showing(box, message), qPrintable(message));
    // Closed, as a window that goes with a sheet open moves the sheet as it goes.
    QTest::keyClick(w.quick(), Qt::Key_Escape);
    settle();
}

// Create group from the keyboard: the new group's conversation opens and its composer has the keys, so the
// first message typed goes in.
void TestKeyboardWalk::aNewGroupsComposerTakesTheKeys()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.window->sidebar()->startNewGroup();
    GroupEditorModel *draft = w.window->sidebar()->groupDraft();
    QVERIFY(draft);
    QTRY_VERIFY(named(w.content(), u"groupNameField"_s) && named(w.content(), u"groupNameField"_s)->hasActiveFocus());
    typeText(w.quick(), u"Writers"_s);
    QVERIFY(draft->toggleMember(w.scout.id));
    QVERIFY(draft->toggleMember(w.atlas.id));
    KovGroup created = kov::test::groupRecord(u"grp_new"_s);
    created.name = u"Writers"_s;
    created.memberKovIds = {w.scout.id, w.atlas.id};
    created.leadKovId = w.scout.id;
    w.app.api->answer(u"createGroup"_s, created);
    for (int i = 0; i < 4; ++i)
        w.app.api->answer(u"snapshot"_s, Snapshot{});
    QQuickItem *create = named(w.content(), u"groupSaveButton"_s);
    QTRY_VERIFY(create->isEnabled());
    create->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w.quick(), Qt::Key_Return);
    QTRY_VERIFY(w.window->sidebar()->selectedIsGroup());
    QTRY_VERIFY2(isComposer(w.focused()), qPrintable(signature(w.focused())));
    typeText(w.quick(), u"Hi"_s);
    const std::optional<KovGroup> group = w.app.app->session()->groups()->groups()->group(created.id);
    QVERIFY(group);
    QCOMPARE(w.app.app->session()->kovs()->conversation(*group)->draft(), u"Hi"_s);
}

// In a window too short for the panel, every control Tab reaches in it comes into view as it takes the keys,
// its focus ring whole around its text.
void TestKeyboardWalk::whatTakesTheKeysComesIntoView_data()
{
    QTest::addColumn<K>("kind");
    QTest::newRow("New skill") << K::SkillEditor;
    QTest::newRow("the Kov editor") << K::EditKov;
    QTest::newRow("Connections") << K::Connections;
    QTest::newRow("the routine form") << K::RoutineForm;
}

void TestKeyboardWalk::whatTakesTheKeysComesIntoView()
{
    QFETCH(K, kind);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    const QSize shortWindow(1240, 420);
    w.view->resize(shortWindow);
    if (kind == K::Connections) {
        // MCP servers below the GitHub account, each with its own controls.
        QList<McpConnection> servers;
        for (const QString &name : {u"Team notes"_s, u"Wiki"_s, u"Tracker"_s}) {
            McpConnection server;
            server.id = u"mcp_"_s + name.left(4);
            server.displayName = name;
            server.url = u"https://mcp.example/"_s + name.left(4);
            server.authType = McpAuthType::apiKey;
            server.status = McpConnectionStatus::needsAuth;
            servers.append(server);
        }
        w.app.api->answer(u"mcpDirectory"_s, McpDirectory{});
        w.app.api->answer(u"mcpConnections"_s, servers);
    }
    if (kind == K::SkillEditor)
        showNewSkill(w);
    else
        show(w, kind);
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    QTRY_COMPARE(w.panels->currentKind(), kind);
    QTRY_VERIFY(isInside(w.focused(), host));
    settle();
    QMetaObject::invokeMethod(host, "focusContent");
    QStringList faults;
    QList<QQuickItem *> seen;
    for (int step = 0; step < 40 && isInside(w.focused(), host); ++step) {
        QQuickItem *focused = w.focused();
        const QString name = signature(focused);
        if (seen.contains(focused))
            break;
        seen.append(focused);
        QString where;
        if (!QTest::qWaitFor([&] { return shownWhole(focused, &where); }, 1000))
            faults.append(u"%1 at %2"_s.arg(name, where));
        w.quick()->grabWindow();
        if (const QString fault = ringShows(focused) ? ringFault(focused) : QString(); !fault.isEmpty())
            faults.append(u"%1: %2"_s.arg(name, fault));
        QTest::keyClick(w.quick(), Qt::Key_Tab);
        settle();
    }
    QVERIFY(seen.size() > 3);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Return in the field that asks for the created issue's link confirms as Confirm does: a text that is no link
// says what is wrong, and the link is sent.
void TestKeyboardWalk::returnInTheLinkFieldConfirms()
{
    Window w;
    const Approval approval = issueApproval(w.scout, ApprovalStatus::approved);
    scriptCardConversation(w, approval, ToolCallStatus::succeeded);
    for (int i = 0; i < 4; ++i)
        w.app.api->answer(u"action"_s, issueAction(ActionStatus::uncertain));
    w.open({w.scout, w.atlas});
    if (QTest::currentTestFailed())
        return;
    w.window->sidebar()->select(w.scout.id);
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = cardOf(w.content(), approval.id)));
    QQuickItem *created = named(card, u"approvalCreatedButton"_s);
    QTRY_VERIFY(created->isVisible());
    created->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w.quick(), Qt::Key_Return);
    QQuickItem *field = named(card, u"approvalLinkField"_s);
    QTRY_VERIFY(field->hasActiveFocus());

    typeText(w.quick(), u"issue 7"_s);
    QTest::keyClick(w.quick(), Qt::Key_Return);
    QTRY_VERIFY(showing(card, u"Enter the full issue link, starting with https://."_s));
    QCOMPARE(w.app.api->callCount(u"reconcile"_s), 0);

    QTest::keyClick(w.quick(), Qt::Key_A, Qt::ControlModifier);
    typeText(w.quick(), u"https://github.com/acme/site/issues/7"_s);
    w.app.api->answer(u"reconcile"_s, issueAction(ActionStatus::succeeded));
    QTest::keyClick(w.quick(), Qt::Key_Enter);
    QTRY_COMPARE(w.app.api->callCount(u"reconcile"_s), 1);
    QCOMPARE(w.app.api->callsOf(u"reconcile"_s).at(0).arguments.value(u"url"_s).toString(),
             u"https://github.com/acme/site/issues/7"_s);
}

// Every check box takes Return and Enter as it takes Space.
void TestKeyboardWalk::checkBoxesTakeReturn_data()
{
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::newRow("Show archived skills") << K::Skills << u"Show archived skills"_s << int(Qt::Key_Return);
    QTest::newRow("Use memory in replies") << K::KovMemory << u"Use memory in replies"_s << int(Qt::Key_Return);
    QTest::newRow("I reviewed every field above")
        << K::SkillEditor << u"I reviewed every field above"_s << int(Qt::Key_Return);
    QTest::newRow("showing the model on replies, Enter")
        << K::Settings << u"showModelOnReplies"_s << int(Qt::Key_Enter);
}

void TestKeyboardWalk::checkBoxesTakeReturn()
{
    QFETCH(K, kind);
    QFETCH(QString, box);
    QFETCH(int, key);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    if (kind == K::SkillEditor)
        showNewSkill(w);
    else
        show(w, kind);
    QTRY_COMPARE(w.panels->currentKind(), kind);
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    QQuickItem *found = nullptr;
    QTRY_VERIFY((found = named(host, box) ? named(host, box) : showing(host, box)) && found->isVisible() &&
                found->isEnabled());
    QVERIFY(found->inherits("QQuickCheckBox"));
    const bool before = found->property("checked").toBool();
    // Ticked as Space ticks it: the box says so, and its screen hears of it.
    QSignalSpy toggled(found, SIGNAL(toggled()));
    found->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w.quick(), Qt::Key(key));
    QCOMPARE(toggled.size(), 1);
    QTest::keyClick(w.quick(), Qt::Key(key));
    QCOMPARE(toggled.size(), 2);
    QCOMPARE(found->property("checked").toBool(), before);
}

// Ctrl+S saves the Kov editor and the skill editor wherever the keys are in them. Where a field stands in the
// way (a new Kov with no name, typed into its instructions), nothing is sent and the keys go to that field, so
// that what is typed next goes where the error is.
void TestKeyboardWalk::ctrlSSaves_data()
{
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("save");
    // The field the keys go to when there is nothing to send; empty where Ctrl+S saves.
    QTest::addColumn<QString>("wrong");
    QTest::newRow("the Kov editor") << K::EditKov << u"nameField"_s << u"updateKov"_s << QString();
    QTest::newRow("the skill editor") << K::SkillEditor << u"skillNameField"_s << u"reviseSkill"_s << QString();
    QTest::newRow("a new Kov with no name") << K::EditKov << u"instructionsField"_s << u"createKov"_s << u"nameField"_s;
}

void TestKeyboardWalk::ctrlSSaves()
{
    QFETCH(K, kind);
    QFETCH(QString, field);
    QFETCH(QString, save);
    QFETCH(QString, wrong);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    if (save == u"createKov"_s) {
        w.window->editorFlow()->startNewKov();
    } else if (kind == K::SkillEditor) {
        const Skill skill = completeSkill();
        w.panels->push(
            InspectorPanel::make(InspectorPanel::Kind::SkillEditor,
                                 {.key = skill.id,
                                  .model = std::shared_ptr<QObject>(w.app.app->session()->skills()->makeEditor(
                                      SkillEditorModel::Mode::edit(skill), std::nullopt)),
                                  .isEdit = true}));
    } else {
        show(w, kind);
    }
    QTRY_COMPARE(w.panels->currentKind(), kind);
    QQuickItem *typed = nullptr;
    QTRY_VERIFY((typed = named(w.content(), field)) && typed->isVisible());
    typed->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w.quick(), Qt::Key_End);
    typeText(w.quick(), u" two"_s);
    settle();
    QTest::keyClick(w.quick(), Qt::Key_S, Qt::ControlModifier);
    if (wrong.isEmpty()) {
        QTRY_COMPARE(w.app.api->callCount(save), 1);
        return;
    }
    settle();
    QCOMPARE(w.app.api->callCount(save), 0);
    QTRY_COMPARE(w.focused() ? w.focused()->objectName() : QString(), wrong);
    QVERIFY(showing(w.content(), u"Enter a name."_s));
    QVERIFY2(ringShows(w.focused()), qPrintable(signature(w.focused())));
    typeText(w.quick(), u"Scout"_s);
    QCOMPARE(w.window->editorFlow()->currentEditor()->name(), u"Scout"_s);
}

// Escape is the panel header's Close: from a panel of any kind with another above it, every panel closes and
// the keys go back to the composer.
void TestKeyboardWalk::escapeClosesEveryPanel_data()
{
    eachPanelTakesReturnAsSpace_data();
}

void TestKeyboardWalk::escapeClosesEveryPanel()
{
    QFETCH(K, kind);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    show(w, kind);
    QTRY_COMPARE(w.panels->currentKind(), kind);
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::FileDetail, {.file = w.notes}));
    QTRY_COMPARE(w.panels->depth(), 2);
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    QTRY_VERIFY(isInside(w.focused(), host));
    settle();
    QTest::keyClick(w.quick(), Qt::Key_Escape);
    settle();
    QCOMPARE(w.panels->depth(), 0);
    QTRY_VERIFY2(isComposer(w.focused()), qPrintable(signature(w.focused())));
}

// A question or sheet that closes gives the keys back to the control that opened it, with its focus ring:
// Cancel or Escape on "Archive this Kov?" to the Kov's menu button, on "Discard changes?" to the field
// being edited, on a panel's question (Disconnect) to the button that asked, on a file's delete
// confirmation to the file's row, on the memory sheet to the record's Edit, on a routine's conversation to
// the routine's "Open routine conversation", on a file's details' Delete File back to Delete File (the
// confirmation stands in its place).
// Back from a panel opened above another gives them back to the control that opened it there.
void TestKeyboardWalk::aClosedQuestionGivesTheKeysBack_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("key"); // Return on the question's Cancel, Escape, or Return on the header's Back
    for (const auto &[how, key] :
         {std::pair{"Cancel", int(Qt::Key_Return)}, std::pair{"Escape", int(Qt::Key_Escape)}}) {
        for (const char *question : {"Archive this Kov?", "Discard changes?", "Disconnect GitHub?", "Delete File",
                                     "a file's details' Delete File", "the memory sheet", "the routine's conversation"})
            QTest::addRow("%s, %s", question, how) << QString::fromLatin1(question) << key;
    }
    QTest::newRow("Back") << u"Back"_s << int(Qt::Key_Return);
}

void TestKeyboardWalk::aClosedQuestionGivesTheKeysBack()
{
    QFETCH(QString, question);
    QFETCH(int, key);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    QPointer<QQuickItem> opener;
    QString expected;
    QString cancel;
    if (question == u"Archive this Kov?"_s) {
        opener = named(w.content(), u"kovMenuButton"_s);
        QTRY_VERIFY(opener->isVisible());
        opener->forceActiveFocus(Qt::TabFocusReason);
        chooseFromMenu(w.quick(), u"archiveKovEntry"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(w.window->editorFlow()->hasPendingAction());
        cancel = u"dialogCancel"_s;
    } else if (question == u"Discard changes?"_s) {
        show(w, K::EditKov);
        QTRY_VERIFY((opener = named(host, u"nameField"_s)) && opener->isVisible());
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_End);
        typeText(w.quick(), u" two"_s);
        QTest::keyClick(w.quick(), Qt::Key_Escape);
        QTRY_VERIFY(w.window->editorFlow()->confirmsDiscard());
        cancel = u"dialogCancel"_s;
    } else if (question == u"Disconnect GitHub?"_s) {
        show(w, K::Connections);
        QTRY_VERIFY((opener = named(host, u"disconnectButton"_s)) && opener->isVisible());
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
        cancel = u"dialogCancel"_s;
    } else if (question == u"Delete File"_s) {
        // The last of three files: the confirmation stands above the first.
        FileList list;
        list.files = {fileRecord(u"file_1"_s, u"a.txt"_s), fileRecord(u"file_2"_s, u"b.txt"_s),
                      fileRecord(u"file_3"_s, u"c.txt"_s)};
        w.app.api->answer(u"listFiles"_s, list);
        w.panels->showAccountPanel(K::Files);
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = showing(host, u"c.txt"_s)));
        opener = tabStopAround(name);
        QVERIFY(opener);
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Delete);
        cancel = u"cancelDelete"_s;
    } else if (question == u"a file's details' Delete File"_s) {
        // The confirmation stands where Delete File stood, below Preview and export.
        show(w, K::FileDetail);
        QTRY_VERIFY((opener = named(host, u"deleteFile"_s)) && opener->isVisible());
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
        cancel = u"cancelDelete"_s;
    } else if (question == u"the memory sheet"_s) {
        w.app.api->answer(u"kovMemory"_s,
                          KovMemory{true, {memoryRecord(u"mem_1"_s, u"Likes tea"_s)}, MemoryBudget::standard});
        w.app.api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        w.panels->push(InspectorPanel::make(
            InspectorPanel::Kind::KovMemory,
            {.model = std::shared_ptr<QObject>(w.app.app->session()->memory()->makeKovMemory(w.scout)),
             .kov = w.scout}));
        QTRY_VERIFY((opener = named(host, u"editMemoryButton"_s)) && opener->isVisible());
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Space);
        cancel = u"cancelMemoryButton"_s;
    } else if (question == u"the routine's conversation"_s) {
        for (int i = 0; i < 4; ++i)
            w.app.api->answer(u"snapshot"_s, Snapshot{});
        show(w, K::RoutineDetail);
        QTRY_VERIFY((opener = named(host, u"openConversationButton"_s)) && opener->isVisible());
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
        cancel = u"closeRoutineConversation"_s;
    } else {
        // Three files; the second one's row opens its details above the list.
        FileList list;
        list.files = {fileRecord(u"file_1"_s, u"a.txt"_s), fileRecord(u"file_2"_s, u"b.txt"_s),
                      fileRecord(u"file_3"_s, u"c.txt"_s)};
        for (int i = 0; i < 2; ++i)
            w.app.api->answer(u"listFiles"_s, list);
        w.panels->showAccountPanel(K::Files);
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = showing(host, u"b.txt"_s)));
        opener = tabStopAround(name);
        QVERIFY(opener);
        opener->forceActiveFocus(Qt::TabFocusReason);
        // Back shows the list made anew: the row that opened the details is its like there.
        expected = signature(opener);
        QTest::keyClick(w.quick(), Qt::Key_Return);
        QTRY_COMPARE(w.panels->currentKind(), K::FileDetail);
        settle();
        named(host, u"panelBack"_s)->forceActiveFocus(Qt::TabFocusReason);
    }
    if (expected.isEmpty())
        expected = signature(opener);
    if (!cancel.isEmpty()) {
        // The question has the keys, and the opener stays where it was.
        QQuickItem *cancelButton = nullptr;
        QTRY_VERIFY((cancelButton = named(w.quick()->contentItem(), cancel)) && cancelButton->isVisible());
        QTRY_VERIFY2(w.focused() && !isInside(w.focused(), opener) && w.focused() != opener,
                     qPrintable(signature(w.focused())));
        if (key == Qt::Key_Return)
            cancelButton->forceActiveFocus(Qt::TabFocusReason);
    }
    QTest::keyClick(w.quick(), Qt::Key(key));
    settle();
    QVERIFY(shownPopups(w.quick()).isEmpty());
    QTRY_COMPARE(signature(w.focused()), expected);
    if (question != u"Back"_s)
        QCOMPARE(w.focused(), opener.data());
    else
        QCOMPARE(w.panels->currentKind(), K::Files);
    QVERIFY2(ringShows(w.focused()), qPrintable(signature(w.focused())));
}

// Escape while a panel's question stands open closes the question, as a dialog's Escape does, wherever the keys
// have gone meanwhile (Tab past its Cancel onto a file's row below it, or out of the panel), and nothing is
// deleted; the panel stays, the keys stay where they went, and the next Escape closes the panel.
void TestKeyboardWalk::escapeClosesAnOpenQuestionFirst_data()
{
    QTest::addColumn<K>("kind");
    QTest::newRow("Delete File, the keys on a row below") << K::Files;
    QTest::newRow("a file's details' Delete File, the keys past it") << K::FileDetail;
}

void TestKeyboardWalk::escapeClosesAnOpenQuestionFirst()
{
    QFETCH(K, kind);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    if (kind == K::Files) {
        FileList list;
        list.files = {fileRecord(u"file_1"_s, u"a.txt"_s), fileRecord(u"file_2"_s, u"b.txt"_s)};
        w.app.api->answer(u"listFiles"_s, list);
        w.panels->showAccountPanel(K::Files);
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = showing(host, u"a.txt"_s)));
        settle();
        tabStopAround(name)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Delete);
    } else {
        show(w, K::FileDetail);
        QQuickItem *remove = nullptr;
        QTRY_VERIFY((remove = named(host, u"deleteFile"_s)) && remove->isVisible());
        settle();
        remove->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
    }
    QQuickItem *cancel = nullptr;
    QTRY_VERIFY((cancel = named(host, u"cancelDelete"_s)) && cancel->isVisible());
    QTRY_COMPARE(w.focused(), cancel);
    QTest::keyClick(w.quick(), Qt::Key_Tab);
    settle();
    QPointer<QQuickItem> went = w.focused();
    QVERIFY2(went && went != cancel && !isInside(went, cancel->parentItem()->parentItem()),
             qPrintable(signature(went)));

    QTest::keyClick(w.quick(), Qt::Key_Escape);
    settle();
    QVERIFY(!cancel->isVisible());
    QCOMPARE(w.panels->currentKind(), kind);
    QCOMPARE(w.app.api->callCount(u"deleteFile"_s), 0);
    QCOMPARE(w.focused(), went.data());
    QTest::keyClick(w.quick(), Qt::Key_Escape);
    settle();
    QVERIFY(!w.panels->isOpen());
    QTRY_VERIFY2(isComposer(w.focused()), qPrintable(signature(w.focused())));
}

// Whatever takes the keys shows the theme's focus ring, never the style's blue frame, and shows whole: a
// file's delete confirmation's Cancel, the routine form's "Save and activate" and its Review once back from
// the review step, the routine form's pickers, a group selected in the sidebar while its list has the keys,
// the Cancel beside "Connecting…" after Connect GitHub, and the card that follows a server connected from
// the directory; for one that signs in in the browser, the Cancel beside its wait, then, once the sign-in has
// not finished, that server's "Sign in again" (never the address field at the panel's foot). The ring stands around the
// control's text, never through it (rows of two and three lines: Connected apps' access, a Kov's MCP tool and file),
// and no list or page cuts it off (the Kovs and groups of the sidebar, reached with the arrow keys).
void TestKeyboardWalk::theKeysShowTheirRing_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("control");
    QTest::newRow("Delete File's Cancel") << u"Delete File"_s << u"cancelDelete"_s;
    QTest::newRow("Save and activate") << u"the routine's review"_s << u"saveRoutineButton"_s;
    QTest::newRow("Review, back from the review") << u"back from the routine's review"_s << u"reviewButton"_s;
    QTest::newRow("the routine's repeat") << u"the routine form"_s << u"repeatPicker"_s;
    QTest::newRow("the routine's hour") << u"the routine form"_s << u"hourSpin"_s;
    QTest::newRow("the routine's weekday") << u"the routine form"_s << u"weekday1"_s;
    QTest::newRow("the routine's time zone") << u"the routine form"_s << u"zonePicker"_s;
    QTest::newRow("a group in the sidebar") << u"a group"_s << u"sidebarList"_s;
    QTest::newRow("a Kov in the sidebar") << u"a Kov"_s << u"sidebarList"_s;
    QTest::newRow("Connected apps' access") << u"Connected apps"_s << u"allChoice"_s;
    QTest::newRow("a Kov's MCP tool") << u"a Kov's MCP tools"_s << u"mcpToolToggle"_s;
    QTest::newRow("a Kov's file") << u"a Kov's files"_s << u"notes.txt"_s;
    QTest::newRow("Connect GitHub") << u"Connect GitHub"_s << u"cancelConnectButton"_s;
    QTest::newRow("a server from the directory") << u"the directory"_s << u"mcpChooseTools"_s;
    QTest::newRow("a directory server's browser sign-in") << u"the directory, signing in"_s << u"mcpCancelSignIn"_s;
    QTest::newRow("a directory server whose sign-in did not finish")
        << u"the directory, no sign-in"_s << u"mcpSignInButton"_s;
}

void TestKeyboardWalk::theKeysShowTheirRing()
{
    QFETCH(QString, where);
    QFETCH(QString, control);
    // A browser that waits for its page to come back, or, where the sign-in does not finish, none at all.
    std::shared_ptr<WebAuthenticator> browser = std::make_shared<WaitingBrowser>();
    if (where == u"the directory, no sign-in"_s)
        browser = std::make_shared<kov::test::FakeWebAuthenticator>();
    Window w(browser);
    open(w);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    QQuickItem *scope = nullptr;
    if (where == u"Delete File"_s) {
        show(w, K::Files);
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = showing(host, w.notes.originalName)));
        tabStopAround(name)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Delete);
    } else if (where.contains(u"review"_s)) {
        show(w, K::RoutineForm);
        QTRY_COMPARE(w.panels->currentKind(), K::RoutineForm);
        qobject_cast<RoutineFormModel *>(w.panels->currentModel())->setName(u"Weekly review"_s);
        w.app.api->answer(u"previewSchedule"_s, SchedulePreview{});
        QQuickItem *review = nullptr;
        QTRY_VERIFY((review = named(host, u"reviewButton"_s)) && review->isVisible());
        review->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
        QTRY_VERIFY(named(host, u"routineReview"_s)->isVisible());
        if (where.startsWith(u"back"_s)) {
            QTRY_COMPARE(w.focused(), named(host, u"saveRoutineButton"_s));
            named(host, u"backButton"_s)->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(w.quick(), Qt::Key_Return);
            QTRY_VERIFY(!named(host, u"routineReview"_s)->isVisible());
        }
    } else if (where == u"the routine form"_s) {
        show(w, K::RoutineForm);
        QTRY_COMPARE(w.panels->currentKind(), K::RoutineForm);
        auto *form = qobject_cast<RoutineFormModel *>(w.panels->currentModel());
        form->setFrequency(RoutineFormModel::Frequency::selectedWeekdays);
        QQuickItem *first = nullptr;
        QTRY_VERIFY((first = named(host, u"routineNameField"_s)) && first->isVisible());
        QTRY_VERIFY(named(host, control) && named(host, control)->isVisible());
        settle();
        first->forceActiveFocus(Qt::TabFocusReason);
        for (int step = 0; step < 40 && markedControl(w.focused())->objectName() != control; ++step)
            QTest::keyClick(w.quick(), Qt::Key_Tab);
    } else if (where == u"a group"_s) {
        KovGroup group = kov::test::groupRecord(u"grp_1"_s);
        group.memberKovIds = {w.scout.id, w.atlas.id};
        group.leadKovId = w.scout.id;
        for (int i = 0; i < 4; ++i)
            w.app.api->answer(u"snapshot"_s, Snapshot{});
        w.app.app->session()->groups()->groups()->apply(group);
        w.window->sidebar()->select(group.id);
        QTRY_VERIFY(w.window->sidebar()->selectedIsGroup());
        settle();
        named(w.content(), u"sidebarList"_s)->forceActiveFocus(Qt::TabFocusReason);
        scope = named(w.content(), u"sidebar"_s);
    } else if (where == u"a Kov"_s) {
        // Reached with the arrow keys from the list's first row.
        named(w.content(), u"sidebarList"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Down);
        QTRY_COMPARE(w.window->sidebar()->selectedKovId(), w.atlas.id);
        scope = named(w.content(), u"sidebar"_s);
    } else if (where == u"Connected apps"_s) {
        show(w, K::KovConnections);
        QQuickItem *choice = nullptr;
        QTRY_VERIFY((choice = named(host, control)) && choice->isVisible());
        settle();
        choice->forceActiveFocus(Qt::TabFocusReason);
    } else if (where == u"a Kov's MCP tools"_s) {
        const McpConnection notes = notesServer({deletePage()});
        w.app.api->answer(u"mcpConnections"_s, QList{notes});
        w.app.api->answer(u"kovMcpGrants"_s, QList<KovMcpGrant>());
        w.app.api->answer(u"mcpConnection"_s, notes);
        show(w, K::KovConnections);
        QQuickItem *server = nullptr;
        QTRY_VERIFY((server = named(host, u"mcpServerToggle"_s)) && server->isVisible());
        settle();
        server->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Space);
        QTRY_VERIFY(named(host, control) && named(host, control)->isVisible());
        QTest::keyClick(w.quick(), Qt::Key_Tab);
    } else if (where == u"a Kov's files"_s) {
        show(w, K::KovFiles);
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = showing(host, control)) && tabStopAround(name));
        settle();
        tabStopAround(name)->forceActiveFocus(Qt::TabFocusReason);
    } else if (where == u"Connect GitHub"_s) {
        ConnectionStart start;
        start.authorizeUrl = u"https://github.example.com/authorize"_s;
        start.state = u"st_1"_s;
        start.expiresAt = w.app.clock.now().addSecs(600);
        w.app.api->answer(u"startGitHubConnection"_s, start);
        w.app.api->hold(u"startGitHubConnection"_s);
        McpConnection notes;
        notes.id = u"mcp_1"_s;
        notes.displayName = u"Team notes"_s;
        notes.url = u"https://notes.example/mcp"_s;
        notes.authType = McpAuthType::apiKey;
        notes.status = McpConnectionStatus::needsAuth;
        w.app.api->answer(u"mcpDirectory"_s, McpDirectory{});
        w.app.api->answer(u"mcpConnections"_s, QList{notes});
        show(w, K::Connections);
        QQuickItem *connect = nullptr;
        QTRY_VERIFY((connect = named(host, u"connectButton"_s)) && connect->isVisible() && connect->isEnabled());
        QTRY_VERIFY(named(host, u"mcpSignInButton"_s) && named(host, u"mcpSignInButton"_s)->isVisible());
        settle();
        connect->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
        settle();
        // While the service answers, nothing else is where the keys went.
        w.app.api->release(u"startGitHubConnection"_s);
    } else {
        // A directory server connected with the keys, from the foot of a panel too short to show it all.
        w.view->resize(QSize(1240, 420));
        QList<DirectoryServer> servers;
        for (const QString &name : {u"Wiki"_s, u"Tracker"_s, u"Calendar"_s, u"Drive"_s, u"Mail"_s}) {
            DirectoryServer server;
            server.id = name.toLower();
            server.displayName = name;
            server.description = u"The team's "_s + name.toLower();
            server.url = u"https://"_s + server.id + u".example/mcp"_s;
            server.authType = McpAuthType::none;
            servers.append(server);
        }
        w.app.api->answer(u"mcpDirectory"_s, McpDirectory{servers, true});
        w.app.api->answer(u"mcpConnections"_s, QList<McpConnection>());
        show(w, K::Connections);
        // The last server signs in in the browser where the row says so.
        const bool signsIn = where != u"the directory"_s;
        if (signsIn)
            servers.last().authType = McpAuthType::oauth;
        const DirectoryServer &last = servers.constLast();
        McpConnection connected;
        connected.id = u"mcp_"_s + last.id;
        connected.displayName = last.displayName;
        connected.url = last.url;
        connected.directoryId = last.id;
        connected.authType = last.authType;
        connected.status = signsIn ? McpConnectionStatus::needsAuth : McpConnectionStatus::connected;
        w.app.api->answer(u"createMcpConnection"_s, connected);
        ConnectionStart start;
        start.authorizeUrl = u"https://"_s + last.id + u".example/authorize"_s;
        start.state = u"st_1"_s;
        start.expiresAt = w.app.clock.now().addSecs(600);
        w.app.api->answer(u"startMcpAuth"_s, start);
        QList<QQuickItem *> rows;
        QTRY_VERIFY((rows = kov::test::visibleNamed(host, u"mcpDirectoryRow"_s)).size() == servers.size());
        const auto lastRow = std::find_if(rows.cbegin(), rows.cend(), [&](const QQuickItem *row) {
            return row->property("name").toString() == last.displayName;
        });
        QVERIFY(lastRow != rows.cend());
        QQuickItem *connect = named(*lastRow, u"directoryConnectButton"_s);
        QTRY_VERIFY(connect->isEnabled());
        settle();
        connect->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
        QTRY_COMPARE(w.app.api->callCount(u"createMcpConnection"_s), 1);
    }
    // The keys are on the control (a spin box's on its text, the sidebar list's on its current row), or on the
    // row that shows the text.
    const auto keysOn = [&] {
        QQuickItem *named = kov::test::named(w.quick()->contentItem(), control);
        if (!named)
            named = tabStopAround(showing(w.quick()->contentItem(), control));
        return named && isInside(w.focused(), named) ? named : nullptr;
    };
    QTRY_VERIFY2(keysOn(), qPrintable(signature(w.focused())));
    settle();
    QVERIFY2(keysOn(), qPrintable(signature(w.focused())));
    QVERIFY2(ringShows(w.focused(), scope), qPrintable(signature(w.focused())));
    const QString frame = styleFrame(w.focused());
    QVERIFY2(frame.isEmpty(), qPrintable(frame));
    QString place;
    QTRY_VERIFY2(shownWhole(keysOn(), &place), qPrintable(place));
    w.quick()->grabWindow();
    const QString fault = ringFault(w.focused(), scope);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    if (where == u"Connect GitHub"_s) {
        // Cancel ends the wait, and the keys go back to Connect GitHub.
        QTest::keyClick(w.quick(), Qt::Key_Return);
        QTRY_COMPARE(w.focused(), named(host, u"connectButton"_s));
        QVERIFY(ringShows(w.focused()));
    }
}

// A panel whose content loads keeps the keys off its header while it has no control of its own: Return
// there closes nothing. Its first control takes them as it comes.
void TestKeyboardWalk::aLoadingPanelKeepsTheKeysOffItsHeader_data()
{
    QTest::addColumn<K>("kind");
    QTest::addColumn<QStringList>("loads");
    QTest::newRow("the Kov's Skills") << K::KovSkills << QStringList{u"skills"_s, u"kovSkills"_s};
    QTest::newRow("the Kov's Files") << K::KovFiles << QStringList{u"listFiles"_s, u"kovFiles"_s};
}

void TestKeyboardWalk::aLoadingPanelKeepsTheKeysOffItsHeader()
{
    QFETCH(K, kind);
    QFETCH(QStringList, loads);
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    HeldLoads held(w, loads);
    show(w, kind);
    QTRY_COMPARE(w.panels->currentKind(), kind);
    QQuickItem *host = named(w.content(), u"panelHost"_s);
    QQuickItem *body = named(host, u"panelBody"_s);
    QTRY_VERIFY(isInside(w.focused(), host));
    settle();
    QVERIFY2(isInside(w.focused(), body), qPrintable(signature(w.focused())));
    QTest::keyClick(w.quick(), Qt::Key_Return);
    settle();
    QCOMPARE(w.panels->currentKind(), kind);

    held.release();
    QTRY_VERIFY2(isInside(w.focused(), body) && w.focused() != body && w.focused()->activeFocusOnTab(),
                 qPrintable(signature(w.focused())));
    QVERIFY2(ringShows(w.focused()), qPrintable(signature(w.focused())));
}

// With the keys in the composer, Home, End, Page Up and Down that the composer has nothing to do with (no
// draft; the page keys with a draft of one line) move the transcript; a draft of several lines keeps them.
// After the last page of "Load earlier messages", and after a message is sent with Return, the keys are not
// lost, and the same keys move the transcript from where they went.
void TestKeyboardWalk::theComposerLeavesTheTranscriptItsKeys_data()
{
    QTest::addColumn<QString>("draft");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("sends");
    QTest::addColumn<bool>("moves");
    QTest::newRow("no draft") << QString() << false << false << true;
    QTest::newRow("a draft of one line, the page keys") << u"hi"_s << false << false << true;
    QTest::newRow("a draft of two lines") << u"one\ntwo"_s << false << false << false;
    QTest::newRow("after the last earlier page") << QString() << true << false << true;
    QTest::newRow("after sending") << u"hi"_s << false << true << true;
}

void TestKeyboardWalk::theComposerLeavesTheTranscriptItsKeys()
{
    QFETCH(QString, draft);
    QFETCH(bool, earlier);
    QFETCH(bool, sends);
    QFETCH(bool, moves);
    Window w;
    Snapshot snapshot;
    snapshot.conversation.id = w.scout.conversationId;
    snapshot.conversation.kovId = w.scout.id;
    for (qint64 sequence = 51; sequence <= 100; ++sequence)
        snapshot.recentMessages.append(
            transcriptMessage(w.scout, sequence, sequence % 2 ? MessageRole::user : MessageRole::assistant,
                              u"Message %1, long enough to take a line of its own in the transcript."_s.arg(sequence)));
    snapshot.lastSequence = 100;
    for (int i = 0; i < 4; ++i)
        w.app.api->answer(u"snapshot"_s, snapshot);
    w.open({w.scout, w.atlas});
    if (QTest::currentTestFailed())
        return;
    w.window->sidebar()->select(w.scout.id);
    QQuickItem *transcript = nullptr;
    QTRY_VERIFY((transcript = named(w.content(), u"transcript"_s)) && transcript->isVisible());
    QTRY_VERIFY(transcript->property("count").toInt() >= 50);
    const auto contentY = [&] { return transcript->property("contentY").toReal(); };
    const auto atNewest = [&] { return transcript->property("pinnedToEnd").toBool(); };

    if (earlier) {
        // The oldest loaded row and "Load earlier messages" above it, reached with the keyboard.
        transcript->forceActiveFocus(Qt::TabFocusReason);
        QQuickItem *loadEarlier = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            QTest::keyClick(w.quick(), Qt::Key_Home);
            return (loadEarlier = named(transcript, u"loadEarlierButton"_s)) && loadEarlier->isVisible();
        }));
        MessagesPage page;
        for (qint64 sequence = 1; sequence <= 50; ++sequence)
            page.messages.append(
                transcriptMessage(w.scout, sequence, MessageRole::user, u"Earlier %1"_s.arg(sequence)));
        page.hasMore = false;
        w.app.api->answer(u"messages"_s, page);
        loadEarlier->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.quick(), Qt::Key_Return);
        QTRY_VERIFY(!w.app.app->session()->kovs()->conversation(w.scout)->hasMore());
        settle();
        QTRY_VERIFY2(w.focused() && w.focused()->isVisible() && isComposer(w.focused()),
                     qPrintable(signature(w.focused())));
        // The view stands at the oldest rows: End takes it to the newest.
        QVERIFY(!atNewest());
        QTest::keyClick(w.quick(), Qt::Key_End);
    } else {
        QQuickItem *box = nullptr;
        QTRY_VERIFY((box = named(w.content(), u"composerTextBox"_s)) && box->isVisible());
        box->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(isComposer(w.focused()));
        for (const QString &line : draft.split(u'\n', Qt::SkipEmptyParts)) {
            if (line != draft.section(u'\n', 0, 0))
                QTest::keyClick(w.quick(), Qt::Key_Return, Qt::ShiftModifier);
            typeText(w.quick(), line);
        }
        QCOMPARE(w.app.app->session()->kovs()->conversation(w.scout)->draft(), draft);
        if (sends) {
            Receipt receipt;
            receipt.operationId = u"op_1"_s;
            receipt.submissionId = u"sub_1"_s;
            receipt.status = ReceiptStatus::queued;
            w.app.api->answer(u"submit"_s, receipt);
            QTest::keyClick(w.quick(), Qt::Key_Return);
            QTRY_COMPARE(w.app.api->callCount(u"submit"_s), 1);
            QTRY_VERIFY(w.app.app->session()->kovs()->conversation(w.scout)->draft().isEmpty());
            settle();
            draft.clear();
        }
    }
    QTRY_VERIFY(atNewest());
    settle();
    // A draft's second line grows the composer, and the transcript above it shrinks, only at the next frame.
    QVERIFY(kov::test::waitForFrame(w.quick()));
    settle();

    // Page Up moves the transcript back by a page, and Page Down forward again.
    const qreal newest = contentY();
    QTest::keyClick(w.quick(), Qt::Key_PageUp);
    settle();
    QVERIFY(isComposer(w.focused()));
    if (!moves) {
        QCOMPARE(contentY(), newest);
        QVERIFY(atNewest());
        // End stays in the draft: its caret goes to the end of its line.
        QTest::keyClick(w.quick(), Qt::Key_Up);
        QTest::keyClick(w.quick(), Qt::Key_End);
        settle();
        QCOMPARE(contentY(), newest);
        QCOMPARE(w.focused()->property("cursorPosition").toInt(), int(draft.indexOf(u'\n')));
        return;
    }
    QTRY_VERIFY(contentY() < newest - transcript->height() / 2);
    QVERIFY(!atNewest());
    if (draft.isEmpty()) {
        // Home goes to the oldest row loaded, End to the newest.
        QTest::keyClick(w.quick(), Qt::Key_Home);
        QTRY_VERIFY(transcript->property("pinnedToStart").toBool());
        QTest::keyClick(w.quick(), Qt::Key_End);
        QTRY_VERIFY(atNewest());
    } else {
        QTest::keyClick(w.quick(), Qt::Key_PageDown);
        QTRY_VERIFY(contentY() > newest - transcript->height() / 2);
        QCOMPARE(w.app.app->session()->kovs()->conversation(w.scout)->draft(), draft);
    }
    QVERIFY(isComposer(w.focused()));
}

} // namespace kov::tst_keyboardwalk

KOVS_TEST_MAIN(kov::tst_keyboardwalk::TestKeyboardWalk);

#include "tst_keyboardwalk.moc"

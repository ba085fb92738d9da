// The main window's state over the app model and a scripted service: the selection and the sidebar rows,
// the starter Kov, the draft, the panels of a Kov and the badge count.

#include "../kovkit/app/appfixture.h"

#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "fakeclock.h"
#include "groups/groupsmodel.h"
#include "main/accountactions.h"
#include "main/koveditorflow.h"
#include "main/launcherentry.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "main/windowbadge.h"
#include "testmain.h"
#include "windowwiring.h"

#include "asynctest.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tst_mainwindowmodel {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

Kov unreadKov(const QString &id, qint64 unread)
{
    Kov kov = kovRecord(id, u"Kov "_s + id);
    kov.unread = KovUnread(unread);
    return kov;
}

Approval pendingApproval(const QString &id, const QString &kovId)
{
    Approval approval = Coding::decodeBytes<Approval>(fixtureBytes(u"records/approval-minimal.json"_s));
    approval.id = id;
    approval.kovId = kovId;
    approval.status = ApprovalStatus::pending;
    approval.expiresAt = QDateTime(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC); // ahead of any clock
    return approval;
}

QStringList rowIds(const QAbstractItemModel *rows)
{
    QStringList ids;
    for (int row = 0; row < rows->rowCount(); ++row)
        ids.append(rows->index(row, 0).data(KovRowsModel::KovIdRole).toString());
    return ids;
}

// The approvals a Kov's sidebar row shows as waiting, as the row's role gives them; -1 for a Kov not listed.
int pendingOn(const SidebarModel *sidebar, const QString &kovId)
{
    const QAbstractItemModel *rows = sidebar->rows();
    const int role = rows->roleNames().key("pendingApprovals");
    const int row = int(rowIds(rows).indexOf(kovId));
    return row < 0 ? -1 : rows->index(row, 0).data(role).toInt();
}

// The Kovs whose rows were told their waiting approvals changed.
QStringList toldOfApprovals(const QSignalSpy &changed, const QAbstractItemModel *rows)
{
    const int role = rows->roleNames().key("pendingApprovals");
    QStringList ids;
    for (const QList<QVariant> &signal : changed)
        if (signal.at(2).value<QList<int>>().contains(role))
            for (int row = signal.at(0).toModelIndex().row(); row <= signal.at(1).toModelIndex().row(); ++row)
                ids.append(rows->index(row, 0).data(KovRowsModel::KovIdRole).toString());
    ids.sort();
    return ids;
}

// What the list state test does after the first load.
enum class Step { load, archive, restore, remove };

} // namespace

class TestMainWindowModel : public QObject
{
    Q_OBJECT

private:
    // A signed-in window whose first list load answered `kovs` and approvals load answered `approvals`.
    std::unique_ptr<MainWindowModel> openWindow(AppFixture &f, const QList<Kov> &kovs,
                                                const QList<Approval> &approvals = {})
    {
        f.api->answer(u"listKovs"_s, kovs);
        f.api->answer(u"pendingApprovals"_s, approvals);
        f.startSignedIn();
        auto window = std::make_unique<MainWindowModel>();
        window->badge()->setLauncherEntry(new LauncherEntry([this](const QString &, const QVariantMap &properties) {
            m_launched.append(properties.value(u"count"_s).toLongLong());
        }));
        wireWindow(*window, *f.app);
        m_tester = std::make_unique<QAbstractItemModelTester>(window->sidebar()->rows(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        return window;
    }

    QList<qint64> m_launched;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

private slots:
    void init() { m_launched.clear(); }
    void cleanup() { m_tester.reset(); }

    // The selection is an id: it follows its Kov through reloads and goes with it.
    void selectionFollowsItsKov()
    {
        AppFixture f;
        auto window = openWindow(f, {kovRecord(u"a"_s), kovRecord(u"b"_s)});
        QTRY_COMPARE(window->sidebar()->activeCount(), 2);
        window->sidebar()->select(u"b"_s);
        const int before = window->sidebar()->selectedRow();
        QCOMPARE(rowIds(window->sidebar()->rows()).value(before), u"b"_s);

        Kov newer = kovRecord(u"c"_s);
        newer.updatedAt = newer.updatedAt.addDays(3);
        f.api->answer(u"listKovs"_s, QList<Kov>{newer, kovRecord(u"b"_s), kovRecord(u"a"_s)});
        runTask(f.app->session()->kovList()->awaitLoad());
        QCOMPARE(window->sidebar()->selectedKovId(), u"b"_s);
        QCOMPARE(rowIds(window->sidebar()->rows()).value(window->sidebar()->selectedRow()), u"b"_s);

        f.api->answer(u"listKovs"_s, QList<Kov>{kovRecord(u"a"_s)});
        runTask(f.app->session()->kovList()->awaitLoad());
        QCOMPARE(window->sidebar()->selectedKovId(), QString());
        QCOMPARE(window->sidebar()->selectedRow(), -1);
    }

    // Arrow keys move within the rows and stop at either end; nothing selected starts at an end.
    void moveSelection_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QString>("selected");
        QTest::newRow("down from nothing") << QString() << QList{1} << u"c"_s;
        QTest::newRow("up from nothing") << QString() << QList{-1} << u"a"_s;
        QTest::newRow("down twice") << u"c"_s << QList{1, 1} << u"a"_s;
        QTest::newRow("stops at the end") << u"a"_s << QList{1, 1} << u"a"_s;
        QTest::newRow("stops at the top") << u"b"_s << QList{-1, -1, -1} << u"c"_s;
    }
    void moveSelection()
    {
        QFETCH(QString, start);
        QFETCH(QList<int>, steps);
        QFETCH(QString, selected);
        AppFixture f;
        Kov a = kovRecord(u"a"_s), b = kovRecord(u"b"_s), c = kovRecord(u"c"_s);
        b.updatedAt = a.updatedAt.addDays(1);
        c.updatedAt = a.updatedAt.addDays(2);
        auto window = openWindow(f, {a, b, c});
        QTRY_COMPARE(window->sidebar()->activeCount(), 3);
        window->sidebar()->select(start);
        for (const int step : steps)
            window->sidebar()->moveSelection(step);
        QCOMPARE(window->sidebar()->selectedKovId(), selected);
    }

    // The starter Kov opens by itself once; after the user leaves it, a reload does not open it again.
    void starterOpensOnce()
    {
        AppFixture f;
        Kov starter = unreadKov(u"s"_s, 2);
        starter.isStarter = true;
        auto window = openWindow(f, {starter});
        QTRY_COMPARE(window->sidebar()->selectedKovId(), u"s"_s);
        window->sidebar()->clearSelection();
        f.api->answer(u"listKovs"_s, QList<Kov>{starter});
        runTask(f.app->session()->kovList()->awaitLoad());
        QCOMPARE(window->sidebar()->selectedKovId(), QString());
    }

    // Moving away from a new Kov drops it when nothing was typed, and keeps its row otherwise.
    void draftWhenMovingAway_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("kept");
        QTest::newRow("untouched") << QString() << false;
        QTest::newRow("typed into") << u"Sco"_s << true;
    }
    void draftWhenMovingAway()
    {
        QFETCH(QString, typed);
        QFETCH(bool, kept);
        AppFixture f;
        auto window = openWindow(f, {kovRecord(u"a"_s)});
        QTRY_COMPARE(window->sidebar()->activeCount(), 1);
        window->editorFlow()->startNewKov();
        QCOMPARE(window->sidebar()->selectedKovId(), KovListModel::draftId());
        QCOMPARE(rowIds(window->sidebar()->rows()), (QStringList{KovListModel::draftId(), u"a"_s}));
        QCOMPARE(window->panels()->currentKind(), InspectorPanel::Kind::EditKov);
        QVERIFY(window->editorFlow()->currentEditor() && window->editorFlow()->currentEditor()->isCreate());
        if (!typed.isEmpty())
            window->editorFlow()->currentEditor()->setName(typed);

        window->sidebar()->select(u"a"_s);
        QVERIFY(!window->panels()->isOpen()); // the editor belonged to the new Kov
        QCOMPARE(window->sidebar()->hasDraft(), kept);
        QCOMPARE(rowIds(window->sidebar()->rows()).size(), kept ? 2 : 1);
        if (kept) {
            // Its row brings back the same form.
            window->sidebar()->select(KovListModel::draftId());
            QCOMPARE(window->editorFlow()->currentEditor()->name(), typed);
        }
    }

    // No new Kov while ten are active: the create entry is disabled and Ctrl+N does nothing.
    void noDraftAtTheLimit()
    {
        AppFixture f;
        QList<Kov> kovs;
        for (int i = 0; i < 10; ++i)
            kovs.append(kovRecord(u"k%1"_s.arg(i)));
        auto window = openWindow(f, kovs);
        QTRY_COMPARE(window->sidebar()->activeCount(), 10);
        QVERIFY(!window->sidebar()->canCreate());
        window->editorFlow()->startNewKov();
        QVERIFY(!window->sidebar()->hasDraft());
        QVERIFY(!window->panels()->isOpen());
    }

    // The editor of one Kov closes when another is selected; the account's panels stay.
    void kovPanelsCloseWithTheSelection()
    {
        AppFixture f;
        auto window = openWindow(f, {kovRecord(u"a"_s), kovRecord(u"b"_s)});
        QTRY_COMPARE(window->sidebar()->activeCount(), 2);
        window->editorFlow()->editKov(u"a"_s);
        QCOMPARE(window->sidebar()->selectedKovId(), u"a"_s);
        QCOMPARE(window->panels()->currentTitle(), u"Edit Kov"_s);
        QPointer<KovEditorModel> editor = window->editorFlow()->currentEditor();
        QVERIFY(editor && !editor->isCreate());
        window->sidebar()->select(u"b"_s);
        QVERIFY(!window->panels()->isOpen());
        QTRY_VERIFY(!editor); // nothing else holds the edit form
        window->panels()->showSettings();
        window->sidebar()->select(u"a"_s);
        QCOMPARE(window->panels()->currentId(), u"settings"_s);
    }

    // A settings row of the editor opens the selected Kov's panel above the editor, Back returns to the
    // editor; a kind without a screen opens nothing.
    void kovPanelsOpenAboveTheEditor()
    {
        AppFixture f;
        auto window = openWindow(f, {kovRecord(u"a"_s), kovRecord(u"b"_s)});
        QTRY_COMPARE(window->sidebar()->activeCount(), 2);
        window->editorFlow()->editKov(u"a"_s);
        window->editorFlow()->openKovPanel(InspectorPanel::Kind::Task);
        QCOMPARE(window->panels()->depth(), 1);
        window->editorFlow()->openKovPanel(InspectorPanel::Kind::KovFiles);
        QCOMPARE(window->panels()->depth(), 2);
        QCOMPARE(window->panels()->currentKind(), InspectorPanel::Kind::KovFiles);
        QVERIFY(window->panels()->currentId().endsWith(u"a"_s));
        window->panels()->pop();
        QCOMPARE(window->panels()->currentTitle(), u"Edit Kov"_s);
        // The Skills and Memory rows open the Kov's panels, each carrying a model of its own.
        for (const InspectorPanel::Kind kind : {InspectorPanel::Kind::KovSkills, InspectorPanel::Kind::KovMemory}) {
            window->editorFlow()->openKovPanel(kind);
            QCOMPARE(window->panels()->currentKind(), kind);
            QVERIFY(window->panels()->currentModel());
            QVERIFY(window->panels()->currentId().endsWith(u"a"_s));
            window->panels()->pop();
        }
    }

    // The sidebar says what state the list is in: loading, offline on the saved Kovs, or the sentence of a
    // load or a Kov action the service refused, until it is dismissed.
    void listState_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("saysError");

        QTest::newRow("load offline") << Step::load << true << false;
        QTest::newRow("load refused") << Step::load << false << true;
        QTest::newRow("archive offline") << Step::archive << true << true;
        QTest::newRow("archive refused") << Step::archive << false << true;
        QTest::newRow("restore refused") << Step::restore << false << true;
        QTest::newRow("delete refused") << Step::remove << false << true;
    }
    void listState()
    {
        QFETCH(Step, step);
        QFETCH(bool, offline);
        QFETCH(bool, saysError);

        const APIError error = offline ? networkError()
                                       : APIError::server(APIErrorCode::conflict, u"Not now"_s, std::nullopt,
                                                          std::nullopt, 409, std::nullopt);
        AppFixture f;
        Kov archived = kovRecord(u"b"_s, u"Old"_s);
        archived.archivedAt = archived.updatedAt;
        if (step == Step::load) {
            f.api->fail(u"listKovs"_s, error);
            f.api->answer(u"pendingApprovals"_s, QList<Approval>{});
            f.startSignedIn();
        } else {
            f.api->answer(u"listKovs"_s, QList<Kov>{kovRecord(u"a"_s), archived});
            f.api->answer(u"pendingApprovals"_s, QList<Approval>{});
            f.startSignedIn();
        }
        MainWindowModel window;
        QCOMPARE(window.sidebar()->emptyListText(), u"Loading Kovs\u2026"_s);
        wireWindow(window, *f.app);
        QTRY_VERIFY(f.app->session()->kovList()->hasLoaded());
        QCOMPARE(window.sidebar()->emptyListText(), u"No Kovs yet"_s);
        QSignalSpy changed(window.sidebar(), &SidebarModel::listStateChanged);

        switch (step) {
        case Step::load: break;
        case Step::archive:
            f.api->fail(u"deleteKov"_s, error);
            window.editorFlow()->requestArchive(u"a"_s);
            window.editorFlow()->confirmAction();
            break;
        case Step::restore:
            f.api->fail(u"restoreKov"_s, error);
            window.editorFlow()->restore(u"b"_s);
            break;
        case Step::remove:
            f.api->fail(u"deleteKov"_s, error);
            window.editorFlow()->requestDelete(u"a"_s);
            window.editorFlow()->confirmAction();
            break;
        }
        if (step != Step::load)
            QTRY_VERIFY(!changed.isEmpty());
        const QString sentence = f.app->session()->kovList()->errorMessage();
        QCOMPARE(!sentence.isEmpty(), saysError);
        QCOMPARE(window.sidebar()->listNoticeIsError(), saysError);
        QCOMPARE(window.sidebar()->listNotice(),
                 saysError ? sentence : u"You are offline. These are the Kovs saved on this computer."_s);

        window.sidebar()->dismissListNotice();
        QCOMPARE(window.sidebar()->listNoticeIsError(), false);
        QCOMPARE(window.sidebar()->listNotice(),
                 offline ? u"You are offline. These are the Kovs saved on this computer."_s : QString());
    }

    // With nothing selected, the main area points at the sidebar only while the sidebar lists a Kov.
    void emptyMainArea()
    {
        AppFixture f;
        f.api->answer(u"listKovs"_s, QList<Kov>{});
        f.api->answer(u"pendingApprovals"_s, QList<Approval>{});
        f.startSignedIn();
        MainWindowModel window;
        wireWindow(window, *f.app);
        QTRY_VERIFY(f.app->session()->kovList()->hasLoaded());
        QCOMPARE(window.sidebar()->emptyListText(), u"No Kovs yet"_s);
        QCOMPARE(window.sidebar()->emptyTitle(), u"Create your first Kov"_s);
        QCOMPARE(window.sidebar()->emptyMessage(),
                 u"Press Ctrl+N, or choose New Kov from + at the top of the sidebar."_s);

        QSignalSpy changed(window.sidebar(), &SidebarModel::kovsChanged);
        f.app->session()->kovList()->didSave(kovRecord(u"a"_s));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(window.sidebar()->emptyTitle(), u"Choose a Kov"_s);
        QCOMPARE(window.sidebar()->emptyMessage(), u"Pick a Kov in the sidebar, or create a new one with Ctrl+N."_s);
    }

    // Escape (or Back) leaves the shown panel only, Close every panel; unsaved changes of an edited Kov are
    // asked about first, wherever they lie on the stack.
    void leavingUnsavedChanges_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<bool>("filesAbove");
        QTest::addColumn<bool>("closesAll");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<int>("depthAfter");

        QTest::newRow("escape, nothing changed") << false << false << false << false << 0;
        QTest::newRow("escape, renamed") << true << false << false << true << 0;
        QTest::newRow("escape in files above a rename") << true << true << false << false << 1;
        QTest::newRow("close in files above a rename") << true << true << true << true << 0;
        QTest::newRow("close in files, nothing changed") << false << true << true << false << 0;
    }
    void leavingUnsavedChanges()
    {
        QFETCH(bool, renamed);
        QFETCH(bool, filesAbove);
        QFETCH(bool, closesAll);
        QFETCH(bool, asks);
        QFETCH(int, depthAfter);

        AppFixture f;
        auto window = openWindow(f, {kovRecord(u"a"_s, u"Scout"_s)});
        QTRY_COMPARE(window->sidebar()->activeCount(), 1);
        window->editorFlow()->editKov(u"a"_s);
        QPointer<KovEditorModel> editor = window->editorFlow()->currentEditor();
        QVERIFY(editor);
        if (renamed)
            editor->setName(u"Scout Prime"_s);
        if (filesAbove)
            window->editorFlow()->openKovPanel(InspectorPanel::Kind::KovFiles);
        const int depthBefore = window->panels()->depth();

        closesAll ? window->editorFlow()->closePanels() : window->editorFlow()->leaveTopPanel();
        QCOMPARE(window->editorFlow()->confirmsDiscard(), asks);
        if (asks) {
            // Keep Editing leaves everything as it was; asked again, Discard goes on.
            QCOMPARE(window->panels()->depth(), depthBefore);
            window->editorFlow()->keepEditing();
            QVERIFY(!window->editorFlow()->confirmsDiscard());
            QCOMPARE(window->panels()->depth(), depthBefore);
            QCOMPARE(editor->name(), u"Scout Prime"_s);
            closesAll ? window->editorFlow()->closePanels() : window->editorFlow()->leaveTopPanel();
            QVERIFY(window->editorFlow()->confirmsDiscard());
            window->editorFlow()->confirmDiscard();
            QVERIFY(!window->editorFlow()->confirmsDiscard());
        }
        QCOMPARE(window->panels()->depth(), depthAfter);
        if (depthAfter > 0) {
            QCOMPARE(window->editorFlow()->currentEditor(), editor.data());
            QCOMPARE(editor->name(), u"Scout Prime"_s);
        }
        QCOMPARE(f.api->callCount(u"updateKov"_s), 0);
    }

    // Delete Account… asks first; a deletion that fails keeps the dialog with the reason, one that works
    // signs out.
    void accountDeletion_data()
    {
        QTest::addColumn<bool>("serviceDeletes");
        QTest::newRow("deleted") << true;
        QTest::newRow("offline") << false;
    }
    void accountDeletion()
    {
        QFETCH(bool, serviceDeletes);
        AppFixture f;
        auto window = openWindow(f, {kovRecord(u"a"_s)});
        QTRY_COMPARE(window->sidebar()->activeCount(), 1);
        window->accountActions()->requestAccountDeletion();
        QVERIFY(window->accountActions()->confirmsAccountDeletion());
        window->accountActions()->dismissAccountDeletion();
        QVERIFY(!window->accountActions()->confirmsAccountDeletion());
        QCOMPARE(f.api->callCount(u"deleteAccount"_s), 0);

        if (serviceDeletes)
            f.api->succeed(u"deleteAccount"_s);
        else
            f.api->fail(u"deleteAccount"_s, networkError());
        window->accountActions()->requestAccountDeletion();
        window->accountActions()->confirmAccountDeletion();
        if (serviceDeletes) {
            QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        } else {
            QTRY_VERIFY(!window->accountActions()->isDeletingAccount());
            QVERIFY(window->accountActions()->confirmsAccountDeletion());
            QVERIFY(!f.app->auth()->errorMessage().isEmpty());
            QCOMPARE(f.state(), AuthState::Kind::signedIn);
        }
        QCOMPARE(f.api->callCount(u"deleteAccount"_s), 1);
    }

    // Unread replies and waiting approvals make the badge: in the title and on the launcher.
    void badgeCount()
    {
        AppFixture f;
        f.api->answer(u"groups"_s, QList<KovGroup>{});
        auto window = openWindow(f, {unreadKov(u"a"_s, 3), unreadKov(u"b"_s, 4)},
                                 {pendingApproval(u"p1"_s, u"a"_s), pendingApproval(u"p2"_s, u"a"_s)});
        QTRY_COMPARE(window->badge()->count(), 9);
        QCOMPARE(window->badge()->windowTitle(), u"Kovs (9)"_s);
        QCOMPARE(pendingOn(window->sidebar(), u"a"_s), 2);
        QCOMPARE(pendingOn(window->sidebar(), u"b"_s), 0);
        QCOMPARE(m_launched.constLast(), 9);

        // An unread group counts too, once the account's groups have loaded.
        GroupsModel *groups = f.app->session()->groups()->groups();
        QTRY_VERIFY(groups->hasLoaded());
        KovGroup group = groupRecord(u"grp_1"_s);
        group.unread = KovUnread(1);
        groups->apply(group);
        QTRY_COMPARE(window->badge()->count(), 10);
        QCOMPARE(window->badge()->windowTitle(), u"Kovs (10)"_s);
        QCOMPARE(m_launched.constLast(), 10);
    }

    // The parts point at the window's panels, and the editor's flow at the sidebar too: each goes before what
    // it points at, whatever is open when the window goes.
    void partsGoBeforeWhatTheyPointAt()
    {
        AppFixture f;
        auto window = openWindow(f, {kovRecord(u"a"_s)});
        QTRY_COMPARE(window->sidebar()->activeCount(), 1);
        window->editorFlow()->editKov(u"a"_s);
        QVERIFY(window->editorFlow()->currentEditor());
        QStringList gone;
        const auto track = [&gone](QObject *object, const QString &name) {
            QObject::connect(object, &QObject::destroyed, [&gone, name] { gone.append(name); });
        };
        track(window->panels(), u"panels"_s);
        track(window->sidebar(), u"sidebar"_s);
        track(window->editorFlow(), u"editorFlow"_s);
        track(window->accountActions(), u"accountActions"_s);
        track(window->badge(), u"badge"_s);
        m_tester.reset();
        window.reset();
        QCOMPARE(gone.size(), 5);
        QCOMPARE(gone.constLast(), u"panels"_s);
        QVERIFY(gone.indexOf(u"editorFlow"_s) < gone.indexOf(u"sidebar"_s));
    }

    // A Kov row counts the approvals it owns (a helper's, for the Kov that delegated the task) outside group
    // conversations, and follows the account's next load of the pending list.
    void pendingCountsFollowOwnersAndReload()
    {
        AppFixture f;
        Approval delegated = pendingApproval(u"p2"_s, u"helper"_s);
        delegated.task = ApprovalTask{u"tsk"_s, u"helper"_s, u"Ada"_s, u"a"_s, u"Lead"_s, u"run"_s};
        Approval grouped = pendingApproval(u"p3"_s, u"a"_s);
        grouped.conversationId = u"gcv_1"_s;
        f.api->answer(u"listKovs"_s, QList<Kov>{kovRecord(u"a"_s), kovRecord(u"helper"_s)});
        f.api->answer(u"pendingApprovals"_s, QList<Approval>{pendingApproval(u"p1"_s, u"a"_s), delegated, grouped});
        f.startSignedIn();
        auto window = std::make_unique<MainWindowModel>();
        wireWindow(*window, *f.app);
        QTRY_COMPARE(pendingOn(window->sidebar(), u"a"_s), 2);
        QCOMPARE(pendingOn(window->sidebar(), u"helper"_s), 0);
        QCOMPARE(f.api->callCount(u"pendingApprovals"_s), 1);

        // A row whose count changes is told so, and only such a row (the reload's timing is the approvals
        // model's test's).
        QSignalSpy changed(window->sidebar()->rows(), &QAbstractItemModel::dataChanged);
        f.api->answer(u"pendingApprovals"_s, QList<Approval>{pendingApproval(u"p4"_s, u"helper"_s)});
        f.api->answer(u"approval"_s, Approval(pendingApproval(u"p1"_s, u"a"_s)));
        runTask(f.app->session()->connections()->approvals()->awaitLoad());
        QTRY_COMPARE(pendingOn(window->sidebar(), u"helper"_s), 1);
        QStringList moved{u"helper"_s};
        if (pendingOn(window->sidebar(), u"a"_s) != 2)
            moved.prepend(u"a"_s);
        QCOMPARE(toldOfApprovals(changed, window->sidebar()->rows()), moved);
        QCOMPARE(f.api->callCount(u"pendingApprovals"_s), 2);
        window.reset();
        kov::test::drainEventLoop();
    }
};

} // namespace tst_mainwindowmodel

KOVS_TEST_GUILESS_MAIN(tst_mainwindowmodel::TestMainWindowModel);
#include "tst_mainwindowmodel.moc"

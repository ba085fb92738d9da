// The main window's state over the app model and a scripted service: the selection and the sidebar rows,
// the starter Kov, the draft, the panels of a Kov and the badge count.

#include "../kovkit/app/appfixture.h"

#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "groups/groupsmodel.h"
#include "main/accountactions.h"
#include "main/koveditorflow.h"
#include "main/launcherentry.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "main/windowbadge.h"
#include "shell/mainwindowpresentation.h"
#include "testmain.h"
#include "windowwiring.h"

#include "asynctest.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <tuple>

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

// The sidebar's rows as a list view draws them: each row read when the rows say it came, each role read again
// when the rows say it changed, rows moved and dropped as the rows say, and nothing read again otherwise. A row
// shows its label and the approvals its badge counts, and carries the Kov it opens.
class DrawnRows : public QObject
{
public:
    explicit DrawnRows(const QAbstractItemModel *rows)
        : m_model(rows)
        , m_pendingRole(rows->roleNames().key("pendingApprovals"))
    {
        readAll();
        connect(rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row)
                m_rows.insert(row, read(row, {}, Row()));
        });
        connect(rows, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { m_rows.remove(first, last - first + 1); });
        connect(rows, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                    const int count = last - first + 1;
                    const QList<Row> moving = m_rows.mid(first, count);
                    m_rows.remove(first, count);
                    const int at = destination > first ? destination - count : destination;
                    for (int i = 0; i < count; ++i)
                        m_rows.insert(at + i, moving.at(i));
                });
        connect(rows, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                    for (int row = from.row(); row <= to.row(); ++row)
                        m_rows[row] = read(row, roles, m_rows.at(row));
                });
        connect(rows, &QAbstractItemModel::modelReset, this, &DrawnRows::readAll);
        connect(rows, &QAbstractItemModel::layoutChanged, this, &DrawnRows::readAll);
    }

    // Each row as line() gives it, in the order drawn.
    QStringList lines() const
    {
        QStringList lines;
        for (const Row &row : m_rows)
            lines.append(line(row.name, row.kovId, row.pending));
        return lines;
    }

    // How a row reads: "Alpha (a), 1 waiting".
    static QString line(const QString &name, const QString &kovId, int pending)
    {
        return u"%1 (%2), %3 waiting"_s.arg(name, kovId).arg(pending);
    }

private:
    struct Row
    {
        QString name;
        QString kovId;
        int pending = 0;
    };

    // The roles named (all when none) of the row read again; the others as they were drawn.
    Row read(int row, const QList<int> &roles, Row drawn) const
    {
        const QModelIndex at = m_model->index(row, 0);
        const auto reads = [&roles](int role) { return roles.isEmpty() || roles.contains(role); };
        if (reads(KovRowsModel::NameRole))
            drawn.name = at.data(KovRowsModel::NameRole).toString();
        if (reads(KovRowsModel::KovIdRole))
            drawn.kovId = at.data(KovRowsModel::KovIdRole).toString();
        if (reads(m_pendingRole))
            drawn.pending = at.data(m_pendingRole).toInt();
        return drawn;
    }
    void readAll()
    {
        m_rows.clear();
        for (int row = 0; row < m_model->rowCount(); ++row)
            m_rows.append(read(row, {}, Row()));
    }

    const QAbstractItemModel *m_model;
    int m_pendingRole;
    QList<Row> m_rows;
};

// How the Kov list changes under the sidebar.
enum class ListChange { save, reload, archive, create, rename, draft };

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

    // Whatever the Kov list does (a save puts its Kov first, a reload orders it anew, a Kov leaves for the
    // archived ones, a new one comes, one is renamed), each row the sidebar draws names its Kov, counts that
    // Kov's waiting approvals and opens it: the rows as the list orders them, drawn from what the rows said.
    void sidebarRowsFollowTheList_data()
    {
        QTest::addColumn<ListChange>("change");
        QTest::addColumn<QStringList>("order");

        QTest::newRow("a save puts its Kov first") << ListChange::save << QStringList{u"a"_s, u"c"_s, u"b"_s};
        QTest::newRow("a reload orders anew") << ListChange::reload << QStringList{u"b"_s, u"a"_s, u"c"_s};
        QTest::newRow("a Kov archived") << ListChange::archive << QStringList{u"c"_s, u"a"_s, u"b"_s};
        QTest::newRow("a new Kov") << ListChange::create << QStringList{u"d"_s, u"c"_s, u"b"_s, u"a"_s};
        QTest::newRow("a Kov renamed") << ListChange::rename << QStringList{u"c"_s, u"b"_s, u"a"_s};
        QTest::newRow("a new Kov's draft")
            << ListChange::draft << QStringList{KovListModel::draftId(), u"c"_s, u"b"_s, u"a"_s};
    }
    void sidebarRowsFollowTheList()
    {
        QFETCH(ListChange, change);
        QFETCH(QStringList, order);

        // Created one after the other: the latest first.
        const auto at = [](int day) { return QDateTime(QDate(2026, 3, day), QTime(9, 0), Qt::UTC); };
        QHash<QString, Kov> kovs;
        for (const auto &[id, name, day] :
             {std::tuple(u"a"_s, u"Alpha"_s, 1), std::tuple(u"b"_s, u"Beta"_s, 2), std::tuple(u"c"_s, u"Gamma"_s, 3)}) {
            kovs[id] = kovRecord(id, name);
            kovs[id].updatedAt = at(day);
        }
        AppFixture f;
        auto window = openWindow(f, {kovs[u"c"_s], kovs[u"b"_s], kovs[u"a"_s]});
        SidebarModel *sidebar = window->sidebar();
        sidebar->setShowsArchived(true);
        QTRY_COMPARE(sidebar->activeCount(), 3);
        KovListModel *list = f.app->session()->kovList();
        const DrawnRows drawn(sidebar->rows());

        switch (change) {
        case ListChange::save: {
            window->editorFlow()->editKov(u"a"_s);
            window->editorFlow()->currentEditor()->setInstructions(u"Answer in French."_s);
            Kov saved = kovs[u"a"_s];
            saved.instructions = u"Answer in French."_s;
            saved.updatedAt = at(4);
            f.api->answer(u"updateKov"_s, saved);
            window->editorFlow()->saveEditor();
            QTRY_COMPARE(list->kovs().constFirst().id, u"a"_s);
            break;
        }
        case ListChange::reload:
            kovs[u"b"_s].updatedAt = at(5);
            kovs[u"a"_s].updatedAt = at(4);
            f.api->answer(u"listKovs"_s, QList<Kov>{kovs[u"a"_s], kovs[u"b"_s], kovs[u"c"_s]});
            runTask(list->awaitLoad());
            break;
        case ListChange::archive:
            kovs[u"b"_s].archivedAt = at(4);
            f.api->answer(u"listKovs"_s, QList<Kov>{kovs[u"a"_s], kovs[u"b"_s], kovs[u"c"_s]});
            runTask(list->awaitLoad());
            break;
        case ListChange::create:
            kovs[u"d"_s] = kovRecord(u"d"_s, u"Delta"_s);
            kovs[u"d"_s].updatedAt = at(4);
            list->didSave(kovs[u"d"_s]);
            break;
        case ListChange::rename:
            kovs[u"c"_s].name = u"Gamma Prime"_s;
            f.api->answer(u"listKovs"_s, QList<Kov>{kovs[u"a"_s], kovs[u"b"_s], kovs[u"c"_s]});
            runTask(list->awaitLoad());
            break;
        case ListChange::draft:
            window->editorFlow()->startNewKov();
            QVERIFY(sidebar->hasDraft());
            // With a name typed, the draft stays as its row while other rows are opened.
            qobject_cast<KovEditorModel *>(list->draft())->setName(u"Delta"_s);
            kovs[KovListModel::draftId()].name = MainWindowPresentation::draftTitle();
            break;
        }
        QStringList listed;
        if (sidebar->hasDraft())
            listed.append(KovListModel::draftId());
        for (const Kov &kov : list->activeKovs() + list->archivedKovs())
            listed.append(kov.id);
        QCOMPARE(listed, order);

        // An approval comes for Alpha after the change.
        f.app->session()->connections()->approvals()->apply(pendingApproval(u"p1"_s, u"a"_s), false);
        QStringList expected;
        for (const QString &id : order)
            expected.append(DrawnRows::line(kovs[id].name, id, id == u"a"_s ? 1 : 0));
        QCOMPARE(drawn.lines(), expected);
        for (int row = 0; row < int(order.size()); ++row) {
            sidebar->selectRow(row);
            QCOMPARE(sidebar->selectedKovId(), order.at(row));
            QCOMPARE(sidebar->selectedRow(), row);
        }
    }
};

} // namespace tst_mainwindowmodel

KOVS_TEST_GUILESS_MAIN(tst_mainwindowmodel::TestMainWindowModel);
#include "tst_mainwindowmodel.moc"

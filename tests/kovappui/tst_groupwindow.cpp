// Groups in the window, over the app model and a scripted service: the new group's draft and its
// confirmation, creating a group, the archive and delete confirmations and what the window does after
// them, the group rows, and the group conversation screen's rows, status and errors.

#include "../kovkit/app/appfixture.h"
#include "../kovkit/conversation/conversationfixture.h"
#include "modelchoice/modelchoicefeature.h"

#include "app/accountsession.h"
#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "conversation/conversationmodel.h"
#include "conversation/messagerowpresentation.h"
#include "conversation/transcriptstore.h"
#include "conversation/transcriptviewrows.h"
#include "groups/grouprowsmodel.h"
#include "groups/groupscreen.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "main/koveditorflow.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "modelchoice/displaypreferences.h"
#include "testmain.h"
#include "windowwiring.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace tst_groupwindow {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

KovGroup team(const QString &id, GroupStatus status = GroupStatus::idle)
{
    KovGroup group = groupRecord(id, status);
    group.memberKovIds = {u"kov_1"_s, u"kov_2"_s};
    group.leadKovId = u"kov_1"_s;
    return group;
}

// What changes under a group's transcript.
using Change = std::function<void(AppFixture &, GroupScreen &, const KovGroup &)>;

APIError serverError()
{
    return APIError::server(APIErrorCode::internal, u"Boom"_s, std::nullopt, std::nullopt, 500, std::nullopt);
}

} // namespace

} // namespace tst_groupwindow

Q_DECLARE_METATYPE(tst_groupwindow::Change)

namespace tst_groupwindow {

class TestGroupWindow : public QObject
{
    Q_OBJECT

private:
    // A signed-in window with two Kovs and the given groups.
    std::unique_ptr<MainWindowModel> openWindow(AppFixture &f, const QList<KovGroup> &groups = {})
    {
        f.api->answer(u"listKovs"_s, QList<Kov>{kovRecord(u"kov_1"_s, u"Ada"_s), kovRecord(u"kov_2"_s, u"Bo"_s)});
        f.api->answer(u"pendingApprovals"_s, QList<Approval>{});
        f.startSignedIn();
        for (const KovGroup &group : groups)
            f.app->session()->groups()->groups()->apply(group);
        auto window = std::make_unique<MainWindowModel>();
        wireWindow(*window, *f.app);
        m_tester = std::make_unique<QAbstractItemModelTester>(window->sidebar()->groupRows(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        drainEventLoop();
        return window;
    }

    // The group's screen as the window shows it, over the session's features; with the window's panels when
    // the test opens one.
    static void showGroup(GroupScreen &screen, AppFixture &f, const QString &groupId, PanelRouter *panels = nullptr)
    {
        screen.setFeature(f.app->session()->groups());
        screen.setKovs(f.app->session()->kovs());
        if (panels)
            screen.setPanels(panels);
        screen.setGroupId(groupId);
    }

    std::unique_ptr<QAbstractItemModelTester> m_tester;

private slots:
    void cleanup()
    {
        m_tester.reset();
        drainEventLoop();
    }

    // Cancelling a new group: an untouched one goes at once, one with content asks first. Moving away
    // keeps one with content as its sidebar row and drops an untouched one.
    void leavingTheNewGroup_data()
    {
        QTest::addColumn<bool>("touched");
        QTest::addColumn<QString>("how"); // "cancel, confirm", "cancel, keep" or "move away"
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("draftStays");
        QTest::newRow("untouched, cancelled") << false << u"cancel, confirm"_s << false << false;
        QTest::newRow("named, cancelled and confirmed") << true << u"cancel, confirm"_s << true << false;
        QTest::newRow("named, cancelled, kept") << true << u"cancel, keep"_s << true << true;
        QTest::newRow("untouched, moved away") << false << u"move away"_s << false << false;
        QTest::newRow("named, moved away") << true << u"move away"_s << false << true;
    }
    void leavingTheNewGroup()
    {
        QFETCH(bool, touched);
        QFETCH(QString, how);
        QFETCH(bool, asked);
        QFETCH(bool, draftStays);

        AppFixture f;
        auto window = openWindow(f);
        window->sidebar()->startNewGroup();
        QVERIFY(window->sidebar()->groupDraft());
        QVERIFY(window->sidebar()->selectedIsGroupDraft());
        QCOMPARE(window->sidebar()->selectedName(), u"New group"_s);
        if (touched)
            window->sidebar()->groupDraft()->setName(u"Writers"_s);

        if (how == u"move away") {
            window->sidebar()->select(u"kov_1"_s);
        } else {
            window->sidebar()->cancelNewGroup();
            QCOMPARE(window->sidebar()->confirmsGroupDiscard(), asked);
            if (how == u"cancel, keep")
                window->sidebar()->keepGroupDraft();
            else if (asked)
                window->sidebar()->confirmGroupDiscard();
            QVERIFY(!window->sidebar()->confirmsGroupDiscard());
        }
        QCOMPARE(window->sidebar()->groupDraft() != nullptr, draftStays);
        QCOMPARE(f.app->session()->groups()->groups()->draft() != nullptr, draftStays);
    }

    // The arrow keys go on from the last Kov to the new group's row and the groups under it, and back.
    void arrowKeysReachTheGroups()
    {
        AppFixture f;
        auto window = openWindow(f, {team(u"grp_1"_s), team(u"grp_2"_s)});
        QCOMPARE(window->sidebar()->groupRows()->rowCount(), 2);
        window->sidebar()->startNewGroup();
        window->sidebar()->select(u"kov_2"_s); // the last Kov; the draft row stays only when touched
        window->sidebar()->startNewGroup();
        window->sidebar()->groupDraft()->setName(u"Draft"_s);
        window->sidebar()->select(u"kov_2"_s);
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            window->sidebar()->moveSelection(1);
            seen.append(window->sidebar()->selectedKovId());
        }
        QCOMPARE(seen, (QStringList{window->sidebar()->groupDraftId(), u"grp_1"_s, u"grp_2"_s, u"grp_2"_s}));
        QVERIFY(window->sidebar()->selectedIsGroup());
        window->sidebar()->moveSelection(-3);
        QCOMPARE(window->sidebar()->selectedKovId(), u"kov_2"_s);
    }

    // The new group is created with its operation id, joins the list and is selected.
    void creatingAGroup()
    {
        AppFixture f;
        auto window = openWindow(f);
        window->sidebar()->startNewGroup();
        GroupEditorModel *draft = window->sidebar()->groupDraft();
        QVERIFY(draft);
        draft->setName(u" Writers "_s);
        QVERIFY(draft->toggleMember(u"kov_2"_s));
        QVERIFY(draft->toggleMember(u"kov_1"_s));
        KovGroup created = team(u"grp_new"_s);
        f.api->answer(u"createGroup"_s, created);
        window->sidebar()->saveNewGroup();
        QTRY_VERIFY2(window->sidebar()->selectedIsGroup(), qPrintable(draft->errorMessage()));
        QCOMPARE(window->sidebar()->selectedKovId(), u"grp_new"_s);
        QVERIFY(!window->sidebar()->groupDraft());
        QCOMPARE(window->sidebar()->groupRows()->rowCount(), 1);
        const auto call = f.api->callsOf(u"createGroup"_s).value(0);
        QCOMPARE(call.arguments.value(u"name"_s).toString(), u"Writers"_s);
        QCOMPARE(call.arguments.value(u"leadKovId"_s).toString(), u"kov_2"_s);
        QCOMPARE(call.arguments.value(u"operationId"_s).toString(), draft->operationId());
    }

    // Archive and Delete Permanently ask once, with the record as it was when asked, and act once. After
    // an action from a panel every panel closes; the group's screen closes once the group has left the list.
    void groupActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("fromPanel");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("staysSelected");
        QTest::addColumn<bool>("archived");

        QTest::newRow("archive a working group")
            << u"archive"_s << true << false << u"Archive this group?"_s
            << QStringList{u"stopGroup"_s, u"deleteGroup"_s, u"group"_s} << true << true;
        QTest::newRow("delete") << u"delete"_s << true << false << u"Delete this group?"_s
                                << QStringList{u"deleteGroup"_s} << false << false;
        QTest::newRow("refused delete") << u"delete"_s << false << false << u"Delete this group?"_s
                                        << QStringList{u"deleteGroup"_s} << true << false;
        QTest::newRow("refused delete from the settings panel")
            << u"delete"_s << false << true << u"Delete this group?"_s << QStringList{u"deleteGroup"_s} << true
            << false;
    }
    void groupActions()
    {
        QFETCH(QString, action);
        QFETCH(bool, succeeds);
        QFETCH(bool, fromPanel);
        QFETCH(QString, title);
        QFETCH(QStringList, requests);
        QFETCH(bool, staysSelected);
        QFETCH(bool, archived);

        AppFixture f;
        const KovGroup group = team(u"grp_1"_s, GroupStatus::running);
        auto window = openWindow(f, {group});
        window->sidebar()->select(group.id);
        QVERIFY(window->sidebar()->selectedIsGroup());
        if (fromPanel) {
            GroupScreen screen;
            showGroup(screen, f, group.id, window->panels());
            screen.openSettings();
            QCOMPARE(window->panels()->currentKind(), InspectorPanel::Kind::GroupSettings);
        }
        KovGroup stopped = group;
        stopped.status = GroupStatus::idle;
        stopped.updatedAt = group.updatedAt.addSecs(1);
        f.api->answer(u"stopGroup"_s, stopped);
        KovGroup archivedCopy = stopped;
        archivedCopy.archivedAt = stopped.updatedAt;
        f.api->answer(u"group"_s, archivedCopy);
        if (succeeds)
            f.api->succeed(u"deleteGroup"_s);
        else
            f.api->fail(u"deleteGroup"_s, serverError());
        f.api->clearCalls();

        if (action == u"archive")
            window->editorFlow()->requestGroupArchive(group.id, fromPanel);
        else
            window->editorFlow()->requestGroupDelete(group.id, fromPanel);
        QVERIFY(window->editorFlow()->hasPendingAction());
        QCOMPARE(window->editorFlow()->actionTitle(), title);
        QCOMPARE(window->editorFlow()->actionIsDestructive(), action == u"delete");
        if (action == u"archive")
            QVERIFY(window->editorFlow()->actionMessage().contains(u" is working. The round will be stopped"_s));
        window->editorFlow()->confirmAction();
        QVERIFY(!window->editorFlow()->hasPendingAction());
        QTRY_COMPARE(f.api->callCount(u"deleteGroup"_s), 1);
        if (archived)
            QTRY_COMPARE(f.api->callCount(u"group"_s), 1);
        drainEventLoop();

        QStringList sent;
        for (const auto &call : f.api->calls())
            if (call.operation.contains(u"roup"_s))
                sent.append(call.operation);
        QCOMPARE(sent, requests);
        QCOMPARE(window->sidebar()->selectedIsGroup(), staysSelected);
        if (staysSelected)
            QCOMPARE(f.app->session()->groups()->groups()->group(group.id)->isArchived(), archived);
        QCOMPARE(f.app->session()->groups()->groups()->errorMessage().isEmpty(), succeeds);
        if (fromPanel)
            QVERIFY(!window->panels()->isOpen());
    }

    // The group conversation: member replies carry their author (the lead marked), notes take their own
    // row, a note kind without its note is a message; a user message and an unknown author.
    void screenRows()
    {
        AppFixture f;
        const KovGroup group = team(u"grp_1"_s);
        auto window = openWindow(f, {group});
        GroupScreen screen;
        showGroup(screen, f, group.id, window->panels());
        QVERIFY(screen.conversation());
        QVERIFY(screen.conversation()->isGroup());
        QCOMPARE(
            screen.emptyStateText(),
            u"Give Ada and the group a goal. The lead picks who speaks, and ends the round when the goal is done."_s);

        Message lead = message(u"m1"_s, 1);
        lead.authorKovId = u"kov_1"_s;
        Message member = message(u"m2"_s, 2);
        member.authorKovId = u"kov_2"_s;
        Message stranger = message(u"m3"_s, 3);
        stranger.authorKovId = u"kov_9"_s;
        Message note = message(u"m4"_s, 4);
        note.authorKovId = u"kov_1"_s;
        note.kind = MessageKind::groupNote;
        note.groupNote = GroupNote{GroupNoteType::goalDone, std::nullopt, u"All **done** <b>now</b>."_s};
        Message bareNote = message(u"m5"_s, 5);
        bareNote.kind = MessageKind::groupNote;
        Message mine = message(u"m6"_s, 6, MessageRole::user);
        Snapshot answer = snapshot(6, {lead, member, stranger, note, bareNote, mine});
        answer.conversation.id = group.conversationId;
        for (Message &m : answer.recentMessages)
            m.conversationId = group.conversationId;
        f.api->answer(u"snapshot"_s, answer);
        screen.appear();
        QTRY_COMPARE(screen.conversation()->transcript()->rowCount(), 6);
        QVERIFY(!screen.showsEmptyState());

        // As the transcript view's rows carry them.
        TranscriptViewRows rows;
        rows.setConversation(screen.conversation());
        rows.setVoices(screen.voices());
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto at = [&](const QString &id) {
            return rows.index(rows.fromSource(*screen.conversation()->transcript()->rowOf(id)));
        };
        const auto author = [&](const QString &id) {
            return rows.data(at(id), TranscriptViewRows::AuthorRole).value<TranscriptAuthor>();
        };
        const auto noteOf = [&](const QString &id) {
            return rows.data(at(id), TranscriptViewRows::NoteRole).value<TranscriptNote>();
        };
        QCOMPARE(author(u"m1"_s).name, u"Ada"_s);
        QCOMPARE(author(u"m1"_s).isLead, true);
        QCOMPARE(author(u"m2"_s).name, u"Bo"_s);
        QCOMPARE(author(u"m2"_s).isLead, false);
        QCOMPARE(author(u"m3"_s).name, u"A Kov"_s);
        QCOMPARE(author(u"m4"_s).shown, false);
        QCOMPARE(author(u"m5"_s).shown, false);
        QCOMPARE(author(u"m6"_s).shown, false);

        QCOMPARE(noteOf(u"m4"_s).shown, true);
        QCOMPARE(noteOf(u"m4"_s).style, u"summary"_s);
        QCOMPARE(noteOf(u"m4"_s).text, u"All **done** <b>now</b>."_s);
        // The inline Markdown is styled; the service's markup is escaped, never rendered.
        const QString html = noteOf(u"m4"_s).html;
        QVERIFY2(html.contains(u"done"_s) && !html.contains(u"**"_s), qPrintable(html));
        QVERIFY2(html.contains(u"&lt;b&gt;now&lt;/b&gt;"_s), qPrintable(html));
        QCOMPARE(noteOf(u"m5"_s).shown, false);
        QCOMPARE(noteOf(u"m2"_s).shown, false);
        // Outside a group no row shows an author or a note.
        rows.setVoices(nullptr);
        QCOMPARE(author(u"m1"_s).shown, false);
        QCOMPARE(noteOf(u"m4"_s).shown, false);
        // The model keeps listening once the screen has gone.
        screen.disappear();
        QVERIFY(screen.conversation()->isListening());
    }

    // A row's author and note follow what they are made from: the message (its author, its kind), the group's
    // lead and the members' names. Each change reaches the row as a change of its author or note role, so the
    // label a row shows is never the one of an earlier version.
    void aRowsVoiceFollowsItsSources_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isLead");
        QTest::addColumn<bool>("showsNote");

        QTest::newRow("another author") << Change([](AppFixture &, GroupScreen &screen, const KovGroup &) {
            ChatMessage row = *screen.conversation()->transcript()->message(u"m2"_s);
            row.authorKovId = u"kov_1"_s;
            screen.conversation()->store()->putRow(row);
        }) << u"Ada"_s << true << false;
        QTest::newRow("a note now") << Change([](AppFixture &, GroupScreen &screen, const KovGroup &) {
            ChatMessage row = *screen.conversation()->transcript()->message(u"m2"_s);
            row.kind = MessageKind::groupNote;
            row.groupNote = GroupNote{GroupNoteType::goalDone, std::nullopt, u"Done."_s};
            screen.conversation()->store()->putRow(row);
        }) << QString() << false << true;
        QTest::newRow("a new lead") << Change([](AppFixture &f, GroupScreen &, const KovGroup &group) {
            KovGroup led = group;
            led.leadKovId = u"kov_2"_s;
            f.app->session()->groups()->groups()->apply(led);
        }) << u"Bo"_s << true << false;
        QTest::newRow("a member renamed") << Change([](AppFixture &f, GroupScreen &, const KovGroup &) {
            f.app->session()->kovList()->didSave(kovRecord(u"kov_2"_s, u"Bea"_s));
        }) << u"Bea"_s << false << false;
    }
    void aRowsVoiceFollowsItsSources()
    {
        QFETCH(Change, change);
        QFETCH(QString, name);
        QFETCH(bool, isLead);
        QFETCH(bool, showsNote);

        AppFixture f;
        const KovGroup group = team(u"grp_1"_s);
        auto window = openWindow(f, {group});
        GroupScreen screen;
        showGroup(screen, f, group.id);
        Message first = message(u"m1"_s, 1);
        first.authorKovId = u"kov_1"_s;
        Message member = message(u"m2"_s, 2);
        member.authorKovId = u"kov_2"_s;
        Snapshot answer = snapshot(2, {first, member});
        answer.conversation.id = group.conversationId;
        for (Message &m : answer.recentMessages)
            m.conversationId = group.conversationId;
        f.api->answer(u"snapshot"_s, answer);
        screen.appear();
        QTRY_COMPARE(screen.conversation()->transcript()->rowCount(), 2);

        TranscriptViewRows rows;
        rows.setConversation(screen.conversation());
        rows.setVoices(screen.voices());
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The newest row comes first.
        const QModelIndex m2 = rows.index(0);
        QCOMPARE(rows.data(m2, TranscriptViewRows::AuthorRole).value<TranscriptAuthor>().name, u"Bo"_s);
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);

        change(f, screen, group);
        bool told = false;
        for (const QList<QVariant> &signal : std::as_const(changed)) {
            const int top = signal.at(0).toModelIndex().row();
            const int bottom = signal.at(1).toModelIndex().row();
            const auto roles = signal.at(2).value<QList<int>>();
            told = told || (top <= 0 && bottom >= 0 && roles.contains(TranscriptViewRows::AuthorRole) &&
                            roles.contains(TranscriptViewRows::NoteRole));
        }
        QVERIFY(told);
        const auto author = rows.data(m2, TranscriptViewRows::AuthorRole).value<TranscriptAuthor>();
        QCOMPARE(author.shown, !showsNote);
        QCOMPARE(author.name, name);
        QCOMPARE(author.isLead, isLead);
        QCOMPARE(rows.data(m2, TranscriptViewRows::NoteRole).value<TranscriptNote>().shown, showsNote);
        screen.disappear();
    }

    // A member's finished reply offers neither "Save as skill" nor "Why this reply?" and names no model, even
    // with the models shown on replies: in a group it is one member's turn of a round.
    void aMemberReplyOffersNoActionAndNamesNoModel()
    {
        AppFixture f;
        const KovGroup group = team(u"grp_1"_s);
        auto window = openWindow(f, {group});
        GroupScreen screen;
        showGroup(screen, f, group.id, window->panels());
        Message reply = message(u"m1"_s, 1, MessageRole::assistant, u"Done"_s, MessageStatus::complete, u"run_1"_s);
        reply.authorKovId = u"kov_2"_s;
        reply.conversationId = group.conversationId;
        Snapshot answer = snapshot(1, {reply});
        answer.conversation.id = group.conversationId;
        f.api->answer(u"snapshot"_s, answer);
        screen.appear();
        QTRY_COMPARE(screen.conversation()->transcript()->rowCount(), 1);
        Run finished = run(u"run_1"_s, RunStatus::completed);
        finished.conversationId = group.conversationId;
        finished.model = u"vendor/model-a"_s;
        screen.conversation()->store()->takeRun(finished, true);
        f.app->display()->setShowModelOnReplies(true);

        MessageRowPresentation row;
        row.setDisplay(f.app->display());
        row.setCatalog(f.app->session()->modelChoice()->catalog());
        row.setConversation(screen.conversation());
        row.setMessageId(u"m1"_s);
        row.setBlocks(screen.conversation()->transcript()->blocks(u"m1"_s));
        QVERIFY(row.exists());
        QVERIFY(!row.canSaveAsSkill());
        QVERIFY(!row.canShowContext());
        QCOMPARE(row.modelCaption(), QString());
        screen.disappear();
    }

    // A member's reply is read aloud as the member's, by the name the account lists, not as the group's.
    void aMembersReplyIsReadAsTheMembers_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("said");
        QTest::newRow("a member") << u"kov_2"_s << u"Bo said"_s;
        QTest::newRow("the lead") << u"kov_1"_s << u"Ada said"_s;
        QTest::newRow("a Kov the account no longer lists") << u"kov_9"_s << u"A Kov said"_s;
    }
    void aMembersReplyIsReadAsTheMembers()
    {
        QFETCH(QString, author);
        QFETCH(QString, said);

        AppFixture f;
        const KovGroup group = team(u"grp_1"_s);
        auto window = openWindow(f, {group});
        GroupScreen screen;
        showGroup(screen, f, group.id, window->panels());
        Message reply = message(u"m1"_s, 1, MessageRole::assistant, u"Here is the plan"_s);
        reply.authorKovId = author;
        reply.conversationId = group.conversationId;
        Snapshot answer = snapshot(1, {reply});
        answer.conversation.id = group.conversationId;
        f.api->answer(u"snapshot"_s, answer);
        screen.appear();
        QTRY_COMPARE(screen.conversation()->transcript()->rowCount(), 1);

        MessageRowPresentation row;
        row.setConversation(screen.conversation());
        row.setMessageId(u"m1"_s);
        row.setBlocks(screen.conversation()->transcript()->blocks(u"m1"_s));
        QVERIFY(row.exists());
        QCOMPARE(row.accessibilityText(), said);
        screen.disappear();
    }

    // The status bar: running by status, or by an active round while the status says otherwise; nothing
    // for an idle group without a round.
    void statusBar_data()
    {
        QTest::addColumn<GroupStatus>("status");
        QTest::addColumn<std::optional<GroupRoundState>>("round");
        QTest::addColumn<bool>("working");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<QString>("text");
        QTest::newRow("idle") << GroupStatus::idle << std::optional<GroupRoundState>() << false << false << QString();
        QTest::newRow("running") << GroupStatus::running << std::optional<GroupRoundState>() << true << true
                                 << u"Working\u2026"_s;
        QTest::newRow("idle with a deciding round") << GroupStatus::idle << std::optional(GroupRoundState::evaluating)
                                                    << true << true << u"Ada is deciding\u2026"_s;
        QTest::newRow("goal done") << GroupStatus::idle << std::optional(GroupRoundState::done) << false << true
                                   << u"Goal done"_s;
    }
    void statusBar()
    {
        QFETCH(GroupStatus, status);
        QFETCH(std::optional<GroupRoundState>, round);
        QFETCH(bool, working);
        QFETCH(bool, shows);
        QFETCH(QString, text);

        AppFixture f;
        KovGroup group = groupRecord(u"grp_1"_s, status, round);
        group.memberKovIds = {u"kov_1"_s, u"kov_2"_s};
        group.leadKovId = u"kov_1"_s;
        auto window = openWindow(f, {group});
        GroupScreen screen;
        showGroup(screen, f, group.id);
        QCOMPARE(screen.isWorking(), working);
        QCOMPARE(screen.showsStatusBar(), shows);
        QCOMPARE(screen.statusText(), text);
        QCOMPARE(window->sidebar()->groupRows()->value(0, GroupRowsModel::IsWorkingRole).toBool(), working);
    }

    // An error of a group operation started elsewhere shows on the screen, until dismissed.
    void groupsErrorShowsOnTheScreen()
    {
        AppFixture f;
        const KovGroup group = team(u"grp_1"_s);
        auto window = openWindow(f, {group});
        GroupScreen screen;
        showGroup(screen, f, group.id);
        QSignalSpy changed(&screen, &GroupScreen::groupsErrorChanged);
        f.api->fail(u"restoreGroup"_s, serverError());
        window->editorFlow()->restoreGroup(group.id);
        QTRY_VERIFY(!screen.groupsError().isEmpty());
        QVERIFY(!changed.isEmpty());
        screen.clearGroupsError();
        QCOMPARE(screen.groupsError(), QString());
    }
};

} // namespace tst_groupwindow

KOVS_TEST_GUILESS_MAIN(tst_groupwindow::TestGroupWindow);
#include "tst_groupwindow.moc"

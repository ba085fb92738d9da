#include "groups/grouppresentation.h"
#include "groups/grouprowsmodel.h"
#include "groups/grouptexts.h"
#include "records/awareness.h"
#include "shell/mainwindowpresentation.h"
#include "testmain.h"
#include "theme/icons.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace tst_grouppresentation {

using namespace Qt::StringLiterals;
using namespace kov;

using Action = GroupPresentation::Action;
using Status = std::optional<GroupStatusLine>;

namespace {

KovGroup groupRecord(const QString &id, const QString &conversationId, qint64 pendingApprovals = 0)
{
    KovGroup group;
    group.id = id;
    group.name = u"Writers"_s;
    group.leadKovId = u"k1"_s;
    group.memberKovIds = {u"k1"_s, u"k2"_s, u"k3"_s};
    group.conversationId = conversationId;
    group.pendingApprovals = pendingApprovals;
    return group;
}

Approval approvalIn(const QString &conversationId)
{
    Approval approval;
    approval.id = u"apv_"_s + conversationId;
    approval.conversationId = conversationId;
    approval.status = ApprovalStatus::pending;
    return approval;
}

} // namespace

class TestGroupPresentation : public QObject
{
    Q_OBJECT

private slots:
    // The confirmations say what they do; archiving a working group says its round stops first.
    void dialogs_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("working");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("confirm");

        QTest::newRow("archive, idle") << Action::archive << false << u"Archive this group?"_s
                                       << u"Writers will stop accepting messages. You can restore it later."_s
                                       << u"Archive"_s;
        QTest::newRow("archive, working")
            << Action::archive << true << u"Archive this group?"_s
            << u"Writers is working. The round will be stopped, then the group is archived. You can restore it later."_s
            << u"Archive"_s;
        QTest::newRow("delete") << Action::remove << true << u"Delete this group?"_s
                                << u"This permanently deletes Writers and its conversation. The Kovs stay. This "
                                   u"cannot be undone."_s
                                << u"Delete Permanently"_s;
    }
    void dialogs()
    {
        QFETCH(Action, action);
        QFETCH(bool, working);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, confirm);
        QCOMPARE(GroupPresentation::actionTitle(action), title);
        QCOMPARE(GroupPresentation::actionMessage(action, u"Writers"_s, working), message);
        QCOMPARE(GroupPresentation::actionConfirm(action), confirm);
    }

    void queueLine_data()
    {
        QTest::addColumn<int>("queued");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << u"Waiting (1): the lead reads this message at its next decision."_s;
        QTest::newRow("two") << 2 << u"Waiting (2): the lead reads these messages at its next decision."_s;
    }
    void queueLine()
    {
        QFETCH(int, queued);
        QFETCH(QString, line);
        QCOMPARE(GroupPresentation::queueLine(queued), line);
    }

    void emptyStateAndAuthor_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("emptyState");
        QTest::addColumn<QString>("author");
        QTest::newRow("known") << std::optional<QString>(u"Ada"_s)
                               << u"Give Ada and the group a goal. The lead picks who speaks, and ends the round "
                                  u"when the goal is done."_s
                               << u"Ada"_s;
        QTest::newRow("unknown") << std::optional<QString>()
                                 << u"Give the lead and the group a goal. The lead picks who speaks, and ends the "
                                    u"round when the goal is done."_s
                                 << u"A Kov"_s;
    }
    void emptyStateAndAuthor()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, emptyState);
        QFETCH(QString, author);
        QCOMPARE(GroupPresentation::emptyStateText(name), emptyState);
        QCOMPARE(GroupPresentation::authorName(name), author);
    }

    // The row's second line: the members, unless a status says more than "done".
    void secondLine_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("accent");
        QTest::newRow("no status") << Status() << u"Ada, Bo"_s << false;
        QTest::newRow("done") << Status(GroupStatusLine{u"Goal done"_s, GroupStatusTone::done}) << u"Ada, Bo"_s
                              << false;
        QTest::newRow("paused") << Status(GroupStatusLine{u"Paused"_s, GroupStatusTone::paused}) << u"Paused"_s
                                << false;
        QTest::newRow("working") << Status(GroupStatusLine{u"Ada is speaking\u2026"_s, GroupStatusTone::working})
                                 << u"Ada is speaking\u2026"_s << true;
        QTest::newRow("waiting") << Status(GroupStatusLine{u"Waiting for you"_s, GroupStatusTone::waiting})
                                 << u"Waiting for you"_s << true;
        QTest::newRow("problem") << Status(GroupStatusLine{u"The round failed."_s, GroupStatusTone::problem})
                                 << u"The round failed."_s << true;
    }
    void secondLine()
    {
        QFETCH(Status, status);
        QFETCH(QString, line);
        QFETCH(bool, accent);
        QCOMPARE(GroupPresentation::rowSecondLine(u"Ada, Bo"_s, status), line);
        QCOMPARE(GroupPresentation::rowSecondLineIsAccent(status), accent);
    }

    void rowAccessibleName_data()
    {
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("approvals");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << false << QString() << 0 << 0 << u"Group Writers"_s;
        QTest::newRow("archived") << true << QString() << 0 << 0 << u"Group Writers, archived"_s;
        QTest::newRow("one reply, two approvals")
            << false << u"Working\u2026"_s << 1 << 2
            << u"Group Writers, Working\u2026, 1 unread reply, 2 approvals wait"_s;
        QTest::newRow("three replies, one approval")
            << false << QString() << 3 << 1 << u"Group Writers, 3 unread replies, 1 approval waits"_s;
    }
    void rowAccessibleName()
    {
        QFETCH(bool, archived);
        QFETCH(QString, status);
        QFETCH(int, unread);
        QFETCH(int, approvals);
        QFETCH(QString, name);
        QCOMPARE(GroupPresentation::rowAccessibleName(u"Writers"_s, archived, status, unread, approvals), name);
    }

    // The approvals of a row: those waiting in its conversation once the account's approvals have loaded,
    // the group record's own count before.
    void rowApprovals_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("expected");
        QTest::newRow("approvals loaded") << true << 2;
        QTest::newRow("not loaded yet") << false << 5;
    }
    void rowApprovals()
    {
        QFETCH(bool, loaded);
        QFETCH(int, expected);
        KovGroup group = groupRecord(u"grp_1"_s, u"gcv_1"_s, 5);
        group.unread = KovUnread(4);
        const QList<Approval> pending{approvalIn(u"gcv_1"_s), approvalIn(u"gcv_2"_s), approvalIn(u"gcv_1"_s)};
        const KovNameLookup names = [](const QString &id) -> std::optional<QString> {
            if (id == u"k1")
                return u"Ada"_s;
            if (id == u"k3")
                return u"Cy"_s;
            return std::nullopt;
        };
        const GroupRow row = GroupRow::make(group, std::nullopt, names, pending, loaded);
        QCOMPARE(row.pendingApprovals, expected);
        QCOMPARE(row.unread, 4);
        QCOMPARE(row.secondLine, u"Ada, Cy"_s); // a Kov the account does not know is left out
        QCOMPARE(row.accessibleName, GroupPresentation::rowAccessibleName(u"Writers"_s, false, QString(), 4, expected));

        GroupRowsModel rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.store().replaceAll({row});
        QCOMPARE(rows.value(0, GroupRowsModel::PendingApprovalsRole).toInt(), expected);
    }

    // The create menu once the group screens are part of the window.
    // Every kind of the lead's note shows a drawing of its own symbol, never the placeholder of a symbol the
    // icon table lacks.
    void everyNoteHasItsDrawing_data()
    {
        QTest::addColumn<GroupNoteType>("type");
        for (const auto &wire : EnumTraits<GroupNoteType>::cases)
            QTest::newRow(std::string(wire.text).c_str()) << wire.value;
    }
    void everyNoteHasItsDrawing()
    {
        QFETCH(GroupNoteType, type);
        const GroupNotePresentation note =
            GroupNotePresentation::make(GroupNote{type, std::nullopt, u"Which date?"_s}, u"Ada"_s, {});
        QVERIFY(!note.symbol.isEmpty());
        QVERIFY2(iconFileName(note.symbol) != u"placeholder"_s, qPrintable(note.symbol));
    }

    void createMenu_data()
    {
        QTest::addColumn<int>("kovs");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("kovReason");
        QTest::addColumn<QString>("groupReason");
        QTest::newRow("no Kovs") << 0 << 0 << QString() << u"Create at least 2 Kovs first."_s;
        QTest::newRow("one Kov, many groups") << 1 << 25 << QString() << u"Create at least 2 Kovs first."_s;
        QTest::newRow("room for both") << 2 << 19 << QString() << QString();
        QTest::newRow("twenty groups") << 2 << 20 << QString() << u"You have 20 groups. Archive one first."_s;
        QTest::newRow("ten Kovs") << 10 << 3 << u"You have 10 active Kovs. Archive one first."_s << QString();
        QTest::newRow("both full") << 11 << 20 << u"You have 10 active Kovs. Archive one first."_s
                                   << u"You have 20 groups. Archive one first."_s;
    }
    void createMenu()
    {
        QFETCH(int, kovs);
        QFETCH(int, groups);
        QFETCH(QString, kovReason);
        QFETCH(QString, groupReason);
        const QList<CreateMenuEntry> entries = MainWindowPresentation::createEntries(kovs, groups, true);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].disabledReason.value_or(QString()), kovReason);
        QCOMPARE(entries[0].isEnabled, kovReason.isEmpty());
        QCOMPARE(entries[1].disabledReason.value_or(QString()), groupReason);
        QCOMPARE(entries[1].isEnabled, groupReason.isEmpty());
        QCOMPARE(MainWindowPresentation::createMenuNote(kovs, groups, true),
                 kovReason.isEmpty() ? groupReason : kovReason);
    }
};

} // namespace tst_grouppresentation

KOVS_TEST_GUILESS_MAIN(tst_grouppresentation::TestGroupPresentation);
#include "tst_grouppresentation.moc"

// The typed blocks of a transcript row: which blocks a message has, that a change of one block is one
// change of that block's roles, and that the transcript owns each row's list for as long as the row lives.

#include "conversation/transcriptmodel.h"
#include "conversationfixture.h"
#include "rowsignals.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace tst_messageblocks {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

using Change = std::function<void(ChatMessage &)>;
using Step = std::function<void(TranscriptModel &)>;

ToolCallSummary toolCall(const QString &id, ToolCallStatus status)
{
    ToolCallSummary call;
    call.id = id;
    call.tool = u"search"_s;
    call.status = status;
    return call;
}

Proposal proposal(const QString &id, ProposalStatus status)
{
    Proposal p;
    p.id = id;
    p.kind = ProposalKind::memory;
    p.status = status;
    return p;
}

ConnectionSuggestion suggestion(const QString &directoryId)
{
    ConnectionSuggestion s;
    s.kind = ConnectionSuggestionKind::mcp;
    s.directoryId = directoryId;
    return s;
}

FileRef file(const QString &id)
{
    FileRef f;
    f.fileId = id;
    f.name = id + u".txt"_s;
    return f;
}

DelegationRef delegation(const QString &taskId, const QString &status)
{
    DelegationRef d;
    d.taskId = taskId;
    d.status = DelegationStatus::fromRawValue(status);
    return d;
}

// A reply with one of every block.
ChatMessage fullReply()
{
    ChatMessage m;
    m.id = u"a1"_s;
    m.role = MessageRole::assistant;
    m.content = u"Done."_s;
    m.status = MessageStatus::complete;
    m.attachments = {file(u"in"_s)};
    m.toolCalls = {toolCall(u"t1"_s, ToolCallStatus::running)};
    m.artifacts = {file(u"out"_s)};
    Citation c;
    c.fileId = u"in"_s;
    m.citations = {c};
    m.skillRef = SkillRef{};
    m.skillRef->name = u"Summaries"_s;
    m.proposals = {proposal(u"p1"_s, ProposalStatus::pending), proposal(u"p2"_s, ProposalStatus::pending)};
    m.connectionSuggestions = {suggestion(u"drive"_s)};
    m.delegations = {delegation(u"task_1"_s, u"running"_s)};
    return m;
}

QStringList keysOf(const MessageBlockListModel &blocks)
{
    QStringList keys;
    for (int row = 0; row < blocks.rowCount(); ++row)
        keys << blocks.value(row, MessageBlockListModel::KeyRole).toString();
    return keys;
}

} // namespace

class TestMessageBlocks : public QObject
{
    Q_OBJECT

private slots:
    // A row lists the blocks it has something for, in the order they stand.
    void blocksOfAMessage_data()
    {
        QTest::addColumn<ChatMessage>("message");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("kinds");
        ChatMessage plain;
        plain.id = u"m1"_s;
        plain.role = MessageRole::user;
        plain.content = u"Hello"_s;
        QTest::newRow("text only") << plain << QStringList{u"text"_s} << QList<int>{MessageBlockKind::Text};
        ChatMessage delegated = plain;
        delegated.role = MessageRole::assistant;
        delegated.delegations = {delegation(u"task_1"_s, u"running"_s)};
        // The work log shows the delegated tasks as its steps.
        QTest::newRow("delegated tasks, no tool call")
            << delegated << QStringList{u"text"_s, u"workLog"_s, u"delegation"_s}
            << QList<int>{MessageBlockKind::Text, MessageBlockKind::WorkLog, MessageBlockKind::Delegation};
        QTest::newRow("every block") << fullReply()
                                     << QStringList{u"text"_s,        u"attachments"_s, u"workLog"_s,
                                                    u"artifacts"_s,   u"sources"_s,     u"skill"_s,
                                                    u"proposal:p1"_s, u"proposal:p2"_s, u"suggestion:mcp:drive"_s,
                                                    u"delegation"_s}
                                     << QList<int>{MessageBlockKind::Text,       MessageBlockKind::Attachments,
                                                   MessageBlockKind::WorkLog,    MessageBlockKind::Artifacts,
                                                   MessageBlockKind::Sources,    MessageBlockKind::Skill,
                                                   MessageBlockKind::Proposal,   MessageBlockKind::Proposal,
                                                   MessageBlockKind::Suggestion, MessageBlockKind::Delegation};
        // A tool call that waits for the user gets its approval's card, once however often it is named.
        ChatMessage asking = delegated;
        asking.delegations.clear();
        asking.toolCalls = {toolCall(u"t1"_s, ToolCallStatus::awaitingApproval),
                            toolCall(u"t2"_s, ToolCallStatus::running), toolCall(u"t3"_s, ToolCallStatus::succeeded)};
        asking.toolCalls[0].approvalId = u"apr_1"_s;
        asking.toolCalls[2].approvalId = u"apr_1"_s;
        asking.proposals = {proposal(u"p1"_s, ProposalStatus::pending)};
        QTest::newRow("tool calls that ask for approval")
            << asking << QStringList{u"text"_s, u"workLog"_s, u"approval:apr_1"_s, u"proposal:p1"_s}
            << QList<int>{MessageBlockKind::Text, MessageBlockKind::WorkLog, MessageBlockKind::Approval,
                          MessageBlockKind::Proposal};
    }
    void blocksOfAMessage()
    {
        QFETCH(ChatMessage, message);
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, kinds);
        TranscriptModel transcript;
        QAbstractItemModelTester tester(&transcript, QAbstractItemModelTester::FailureReportingMode::QtTest);
        transcript.store().upsert(message);
        MessageBlockListModel *blocks = transcript.blocks(message.id);
        QVERIFY(blocks);
        QAbstractItemModelTester blockTester(blocks, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(transcript.value(0, TranscriptModel::BlocksRole).value<QObject *>(), blocks);
        QCOMPARE(keysOf(*blocks), keys);
        QList<int> listed;
        for (int row = 0; row < blocks->rowCount(); ++row)
            listed << blocks->value(row, MessageBlockListModel::KindRole).toInt();
        QCOMPARE(listed, kinds);
        for (int row = 0; row < blocks->rowCount(); ++row)
            if (blocks->value(row, MessageBlockListModel::KindRole).toInt() == MessageBlockKind::Approval)
                QCOMPARE(blocks->value(row, MessageBlockListModel::ItemIdRole).toString(), u"apr_1"_s);
    }

    // A change of the row reaches its blocks as the fewest block signals: one block's roles, or one block
    // in or out; nothing for the blocks that stay as they were.
    void aChangeTouchesOnlyItsBlock_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("streamed text") << Change([](ChatMessage &m) { m.content += u" More."_s; })
                                       << QStringList{u"change 0 text"_s};
        QTest::newRow("the reply stops") << Change([](ChatMessage &m) { m.status = MessageStatus::partial; })
                                         << QStringList{u"change 0 status"_s, u"change 2 status"_s};
        QTest::newRow("a tool call ends")
            << Change([](ChatMessage &m) { m.toolCalls[0].status = ToolCallStatus::succeeded; })
            << QStringList{u"change 2 toolCalls"_s};
        QTest::newRow("a tool call starts")
            << Change([](ChatMessage &m) { m.toolCalls.append(toolCall(u"t2"_s, ToolCallStatus::running)); })
            << QStringList{u"change 2 toolCalls,count"_s};
        QTest::newRow("a proposal is saved")
            << Change([](ChatMessage &m) { m.proposals[1].status = ProposalStatus::saved; })
            << QStringList{u"change 2 proposals"_s, u"change 7 status,proposal"_s};
        QTest::newRow("a proposal arrives")
            << Change([](ChatMessage &m) { m.proposals.append(proposal(u"p3"_s, ProposalStatus::pending)); })
            << QStringList{u"change 2 count,proposals"_s, u"insert 8 8"_s};
        QTest::newRow("a suggestion is connected")
            << Change([](ChatMessage &m) { m.connectionSuggestions[0].connected = true; })
            << QStringList{u"change 8 suggestion"_s};
        QTest::newRow("a delegated task ends")
            << Change([](ChatMessage &m) { m.delegations[0].status = DelegationStatus::fromRawValue(u"done"_s); })
            << QStringList{u"change 2 delegations"_s, u"change 9 delegations"_s};
        QTest::newRow("the sources go") << Change([](ChatMessage &m) { m.citations.clear(); })
                                        << QStringList{u"remove 4 4"_s, u"change 2 citations,count"_s};
        QTest::newRow("nothing drawn changes")
            << Change([](ChatMessage &m) { m.readState = MessageReadState::read; }) << QStringList{};
    }
    void aChangeTouchesOnlyItsBlock()
    {
        QFETCH(Change, change);
        QFETCH(QStringList, expected);
        TranscriptModel transcript;
        QAbstractItemModelTester tester(&transcript, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ChatMessage message = fullReply();
        transcript.store().upsert(message);
        MessageBlockListModel *blocks = transcript.blocks(message.id);
        QAbstractItemModelTester blockTester(blocks, QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowSignals seen(blocks);
        change(message);
        transcript.store().upsert(message);
        QCOMPARE(seen.lines, expected);
        QCOMPARE(transcript.blocks(message.id), blocks);
        QCOMPARE(blocks->rows(), MessageBlock::of(message));
    }

    // A streamed piece of a reply is one change of the text block's text, whatever else the row has.
    void aDeltaTouchesOnlyTheTextBlock()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        Message reply = message(u"a1"_s, 2, MessageRole::assistant, u"He"_s, MessageStatus::streaming, u"run_1"_s);
        reply.toolCalls = {toolCall(u"t1"_s, ToolCallStatus::succeeded)};
        reply.proposals = {proposal(u"p1"_s, ProposalStatus::pending)};
        f.install(snapshot(2, {message(u"m1"_s, 1, MessageRole::user), reply}, run(u"run_1"_s, RunStatus::running)));
        MessageBlockListModel *blocks = model.transcript()->blocks(u"a1"_s);
        QVERIFY(blocks);
        QAbstractItemModelTester blockTester(blocks, QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowSignals seen(blocks);
        RowSignals other(model.transcript()->blocks(u"m1"_s));
        QSignalSpy changes(blocks, &QAbstractItemModel::dataChanged);
        model.sync()->apply(delta(3, u"a1"_s, u"llo"_s));
        QCOMPARE(seen.lines, QStringList{u"change 0 text"_s});
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(changes.at(0).at(1).value<QModelIndex>().row(), 0);
        QCOMPARE(changes.at(0).at(2).value<QList<int>>(), QList<int>{MessageBlockListModel::TextRole});
        QCOMPARE(blocks->value(0, MessageBlockListModel::TextRole).toString(), u"Hello"_s);
        QCOMPARE(other.lines, QStringList{});
    }

    // A transcript holds lists only for the rows asked for (a view asks for those it draws): a list made late
    // is the row as it then is and follows it from then on; one never asked for costs nothing when its row
    // changes or leaves.
    void listsAreMadeForTheRowsAskedFor()
    {
        TranscriptModel transcript;
        QAbstractItemModelTester tester(&transcript, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<ChatMessage> rows;
        for (int i = 0; i < 500; ++i) {
            ChatMessage row = fullReply();
            row.id = u"a%1"_s.arg(i);
            rows.append(row);
        }
        transcript.store().reset(rows);
        ChatMessage changed = rows.at(7);
        changed.content = u"Changed before anyone looked."_s;
        changed.toolCalls.clear();
        transcript.store().upsert(changed);
        transcript.store().remove(u"a8"_s);
        QCOMPARE(transcript.madeBlockLists(), 0);

        MessageBlockListModel *blocks = transcript.blocks(u"a7"_s);
        QVERIFY(blocks);
        QCOMPARE(transcript.madeBlockLists(), 1);
        QCOMPARE(blocks->rows(), MessageBlock::of(changed));
        QCOMPARE(blocks->value(0, MessageBlockListModel::TextRole).toString(), changed.content);
        QCOMPARE(transcript.value(7, TranscriptModel::BlocksRole).value<QObject *>(), blocks);
        QVERIFY(!transcript.blocks(u"a8"_s)); // gone rows get none

        RowSignals seen(blocks);
        changed.content = u"Changed again."_s;
        transcript.store().upsert(changed);
        QCOMPARE(seen.lines, QStringList{u"change 0 text"_s});
        QCOMPARE(transcript.madeBlockLists(), 1);
    }

    // A row's list carries the row as it now stands, text included, and tells each change of that row once,
    // whether its blocks or its other values changed, and the row's going; nothing of the other rows. A list
    // let go follows no row, not even a later row of the same id, which gets a list of its own.
    void theListCarriesItsRow_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("heard");
        QTest::addColumn<bool>("listed");
        const auto change = [](const QString &id, const Change &edit) {
            return [id, edit](TranscriptModel &t) {
                ChatMessage m = *t.message(id);
                edit(m);
                t.store().upsert(m);
            };
        };
        QTest::newRow("streamed text") << Step([](TranscriptModel &t) {
            t.store().update(u"a1"_s, [](ChatMessage &m) { m.content += u"!"_s; }, {TranscriptModel::ContentRole});
        }) << 1 << true;
        QTest::newRow("a proposal is saved, which only its block shows")
            << Step(change(u"a1"_s, [](ChatMessage &m) { m.proposals[0].status = ProposalStatus::saved; })) << 1
            << true;
        QTest::newRow("a value no block holds")
            << Step(change(u"a1"_s, [](ChatMessage &m) { m.runId = u"run_2"_s; })) << 1 << true;
        QTest::newRow("the read state, which no block holds")
            << Step(change(u"a1"_s, [](ChatMessage &m) { m.readState = MessageReadState::unread; })) << 1 << true;
        QTest::newRow("another row changes") << Step([change](TranscriptModel &t) {
            change(u"a2"_s, [](ChatMessage &m) { m.proposals[0].status = ProposalStatus::saved; })(t);
            change(u"a2"_s, [](ChatMessage &m) { m.content = u"Other"_s; })(t);
        }) << 0 << true;
        QTest::newRow("another row comes and goes") << Step([](TranscriptModel &t) {
            ChatMessage third = fullReply();
            third.id = u"a3"_s;
            t.store().upsert(third);
            t.store().remove(u"a2"_s);
        }) << 0 << true;
        QTest::newRow("the row goes") << Step([](TranscriptModel &t) { t.store().remove(u"a1"_s); }) << 1 << false;
        QTest::newRow("the row goes and comes back, then changes") << Step([change](TranscriptModel &t) {
            t.store().remove(u"a1"_s);
            t.store().upsert(fullReply());
            change(u"a1"_s, [](ChatMessage &m) { m.proposals.clear(); })(t);
        }) << 1 << false;
        QTest::newRow("the transcript is listed from another source")
            << Step([](TranscriptModel &t) { t.store().reset({fullReply()}); }) << 1 << false;
    }
    void theListCarriesItsRow()
    {
        QFETCH(Step, step);
        QFETCH(int, heard);
        QFETCH(bool, listed);
        TranscriptModel transcript;
        ChatMessage other = fullReply();
        other.id = u"a2"_s;
        transcript.store().reset({fullReply(), other});
        const QPointer<MessageBlockListModel> blocks = transcript.blocks(u"a1"_s);
        QVERIFY(blocks && blocks->isListed());
        QCOMPARE(blocks->message(), std::optional<ChatMessage>(fullReply()));
        QSignalSpy changes(blocks, &MessageBlockListModel::messageChanged);

        step(transcript);
        QCOMPARE(changes.count(), heard);
        QCOMPARE(blocks->isListed(), listed);
        if (listed)
            QCOMPARE(blocks->message(), std::optional<ChatMessage>(*transcript.message(u"a1"_s)));
        else
            QVERIFY(!blocks->message());
    }

    // A row keeps its one list while it is listed, through changes and moves; the list goes (later, as a
    // view may still hold it) once the row leaves or the rows are listed from another source.
    void theTranscriptOwnsEachRowsBlocks_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("the row is removed") << false;
        QTest::newRow("the source is swapped") << true;
    }
    void theTranscriptOwnsEachRowsBlocks()
    {
        QFETCH(bool, reset);
        TranscriptModel transcript;
        QAbstractItemModelTester tester(&transcript, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ChatMessage first = fullReply();
        ChatMessage second = fullReply();
        second.id = u"a2"_s;
        transcript.store().reset({first, second});
        const QPointer<MessageBlockListModel> kept = transcript.blocks(u"a2"_s);
        const QPointer<MessageBlockListModel> leaving = transcript.blocks(u"a1"_s);
        QVERIFY(kept && leaving && kept != leaving);

        transcript.store().move(u"a2"_s, 0);
        first.content = u"Changed."_s;
        transcript.store().upsert(first);
        QCOMPARE(transcript.blocks(u"a2"_s), kept.data());
        QCOMPARE(transcript.blocks(u"a1"_s), leaving.data());

        if (reset)
            transcript.store().reset({second});
        else
            transcript.store().remove(u"a1"_s);
        QVERIFY(!transcript.blocks(u"a1"_s));
        QVERIFY(leaving); // a view's delegate may still read it until the event loop turns
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!leaving);
        QCOMPARE(bool(kept), !reset);
        QVERIFY(transcript.blocks(u"a2"_s));
        QCOMPARE(transcript.value(0, TranscriptModel::BlocksRole).value<QObject *>(), transcript.blocks(u"a2"_s));
    }

    // Once the views settle, a list that nothing listened to at two sweeps in a row is let go and follows no
    // row; one that anything draws its row from stays, whether a view of its blocks or a presentation
    // following only the row.
    void theSweepKeepsTheListsFollowed_data()
    {
        QTest::addColumn<QString>("follower");
        QTest::addColumn<bool>("kept");
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("a view of its blocks") << u"view"_s << true;
        QTest::newRow("a presentation of its row") << u"row"_s << true;
    }
    void theSweepKeepsTheListsFollowed()
    {
        QFETCH(QString, follower);
        QFETCH(bool, kept);
        TranscriptModel transcript;
        transcript.store().reset({fullReply()});
        const QPointer<MessageBlockListModel> blocks = transcript.blocks(u"a1"_s);
        QVERIFY(blocks);
        QObject presentation;
        std::unique_ptr<QAbstractItemModelTester> view;
        if (follower == u"view"_s)
            view = std::make_unique<QAbstractItemModelTester>(blocks.data());
        else if (follower == u"row"_s)
            connect(blocks.data(), &MessageBlockListModel::messageChanged, &presentation, [] {});

        for (int i = 0; i < 3; ++i)
            transcript.sweep();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(bool(blocks), kept);
        QCOMPARE(transcript.madeBlockLists(), kept ? 1 : 0);
        if (kept)
            QVERIFY(blocks->isListed());
    }

    // The sweeps rest while every list held is watched, so that a conversation left on screen costs nothing,
    // and wake when a watcher goes: its list is let go two sweeps later, as before.
    void theSweepsRestWhileEveryListIsWatched()
    {
        TranscriptModel transcript;
        transcript.store().reset({fullReply()});
        const QPointer<MessageBlockListModel> blocks = transcript.blocks(u"a1"_s);
        QVERIFY(blocks && transcript.isSweeping());
        auto view = std::make_unique<QAbstractItemModelTester>(blocks.data());
        transcript.sweep();
        QVERIFY(!transcript.isSweeping());
        view.reset();
        QVERIFY(transcript.isSweeping());
        transcript.sweep();
        transcript.sweep();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!blocks);
        QVERIFY(!transcript.isSweeping());
    }

    // A view that keeps moving (older pages shown one after another) asks for other rows' lists between every
    // two sweeps: the rows it left behind are let go all the same, and only a list asked for since the last
    // sweep waits for the next.
    void theSweepLetsGoOfRowsLeftBehindWhileOthersAreAskedFor()
    {
        TranscriptModel transcript;
        QList<ChatMessage> rows;
        for (int i = 1; i <= 4; ++i) {
            ChatMessage row = fullReply();
            row.id = u"a%1"_s.arg(i);
            rows.append(row);
        }
        transcript.store().reset(rows);
        const QPointer<MessageBlockListModel> left = transcript.blocks(u"a1"_s);
        QPointer<MessageBlockListModel> asked;
        for (int i = 2; i <= 4; ++i) {
            transcript.sweep();
            asked = transcript.blocks(u"a%1"_s.arg(i));
        }
        transcript.sweep();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!left);
        QVERIFY(asked);
        QCOMPARE(transcript.blocks(u"a4"_s), asked.data());
        QCOMPARE(transcript.madeBlockLists(), 2);
    }
};

} // namespace tst_messageblocks

KOVS_TEST_GUILESS_MAIN(tst_messageblocks::TestMessageBlocks);
#include "tst_messageblocks.moc"

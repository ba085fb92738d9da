#include "conversation/transcriptstore.h"
#include "conversationfixture.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tst_transcriptstore {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

struct Store
{
    TranscriptStore store;
    QAbstractItemModelTester tester{store.model(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    QStringList ids() const
    {
        QStringList list;
        for (const ChatMessage &row : store.messages())
            list.append(row.id);
        return list;
    }
};

ChatMessage pendingRow(const QString &id, const QString &content)
{
    ChatMessage row;
    row.id = id;
    row.role = MessageRole::user;
    row.content = content;
    row.isPending = true;
    return row;
}

} // namespace

class TestTranscriptStore : public QObject
{
    Q_OBJECT

private slots:
    // A run never goes back to an earlier status nor leaves a terminal one, unless a snapshot says so; an
    // active run becomes the working one, a terminal one ends it.
    void takingRuns_data()
    {
        QTest::addColumn<RunStatus>("held");
        QTest::addColumn<RunStatus>("incoming");
        QTest::addColumn<bool>("authoritative");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<RunStatus>("stored");
        QTest::addColumn<bool>("working");
        QTest::newRow("forward") << RunStatus::running << RunStatus::completed << false << true << RunStatus::completed
                                 << false;
        QTest::newRow("back is ignored") << RunStatus::running << RunStatus::queued << false << false
                                         << RunStatus::running << true;
        QTest::newRow("terminal stays") << RunStatus::failed << RunStatus::cancelled << false << false
                                        << RunStatus::failed << false;
        QTest::newRow("a snapshot decides")
            << RunStatus::completed << RunStatus::running << true << true << RunStatus::running << true;
    }
    void takingRuns()
    {
        QFETCH(RunStatus, held);
        QFETCH(RunStatus, incoming);
        QFETCH(bool, authoritative);
        QFETCH(bool, taken);
        QFETCH(RunStatus, stored);
        QFETCH(bool, working);
        Store s;
        s.store.takeRun(run(u"run_1"_s, held), true);
        TranscriptStore::RunTaken result;
        s.store.takeRun(run(u"run_1"_s, incoming), authoritative, &result);
        QCOMPARE(result.taken, taken);
        QCOMPARE(s.store.runs().value(u"run_1"_s).status, stored);
        QCOMPARE(s.store.activeRunId().has_value(), working);
    }

    // A run that ends without completing leaves its streaming reply partial; one that completes while its
    // reply still streams asks for the reply.
    void endingRunsSettleTheirReplies_data()
    {
        QTest::addColumn<RunStatus>("ending");
        QTest::addColumn<MessageStatus>("reply");
        QTest::addColumn<bool>("awaitsReply");
        QTest::newRow("failed") << RunStatus::failed << MessageStatus::partial << false;
        QTest::newRow("cancelled") << RunStatus::cancelled << MessageStatus::partial << false;
        QTest::newRow("completed") << RunStatus::completed << MessageStatus::streaming << true;
    }
    void endingRunsSettleTheirReplies()
    {
        QFETCH(RunStatus, ending);
        QFETCH(MessageStatus, reply);
        QFETCH(bool, awaitsReply);
        Store s;
        s.store.upsert(message(u"a1"_s, 1, MessageRole::assistant, u"so far"_s, MessageStatus::streaming, u"run_1"_s));
        s.store.takeRun(run(u"run_1"_s, RunStatus::running), false);
        TranscriptStore::RunTaken result;
        s.store.takeRun(run(u"run_1"_s, ending), false, &result);
        QCOMPARE(s.store.message(u"a1"_s)->status, reply);
        QCOMPARE(result.awaitsReply, awaitsReply);
        QCOMPARE(s.store.activeRunId(), std::nullopt);
    }

    // A message never goes back: a shorter copy of a streaming text or a streaming copy of a finished row
    // leaves the row as it is.
    void upsertKeepsWhatIsFurther_data()
    {
        QTest::addColumn<MessageStatus>("heldStatus");
        QTest::addColumn<QString>("heldText");
        QTest::addColumn<MessageStatus>("incomingStatus");
        QTest::addColumn<QString>("incomingText");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("text");
        QTest::newRow("longer stream") << MessageStatus::streaming << u"Hel"_s << MessageStatus::streaming << u"Hello"_s
                                       << true << u"Hello"_s;
        QTest::newRow("shorter stream") << MessageStatus::streaming << u"Hello"_s << MessageStatus::streaming
                                        << u"Hel"_s << false << u"Hello"_s;
        QTest::newRow("streaming after complete")
            << MessageStatus::complete << u"Hello"_s << MessageStatus::streaming << u"Hel"_s << false << u"Hello"_s;
        QTest::newRow("complete after streaming")
            << MessageStatus::streaming << u"Hello"_s << MessageStatus::complete << u"Hi"_s << true << u"Hi"_s;
    }
    void upsertKeepsWhatIsFurther()
    {
        QFETCH(MessageStatus, heldStatus);
        QFETCH(QString, heldText);
        QFETCH(MessageStatus, incomingStatus);
        QFETCH(QString, incomingText);
        QFETCH(bool, applied);
        QFETCH(QString, text);
        Store s;
        s.store.upsert(message(u"a1"_s, 1, MessageRole::assistant, heldText, heldStatus));
        QCOMPARE(s.store.upsert(message(u"a1"_s, 1, MessageRole::assistant, incomingText, incomingStatus)), applied);
        QCOMPARE(s.store.message(u"a1"_s)->content, text);
    }

    // A confirmed user message takes the place of its unconfirmed echo; a late message goes among the
    // confirmed rows by sequence, before the unconfirmed ones.
    void upsertPlacesRows()
    {
        Store s;
        s.store.upsert(message(u"m1"_s, 1));
        s.store.upsert(message(u"m3"_s, 3));
        s.store.putRow(pendingRow(u"local-op_1"_s, u"hello"_s));
        s.store.putRow(pendingRow(u"local-op_2"_s, u"other"_s));
        s.store.upsert(message(u"m2"_s, 2));
        QCOMPARE(s.ids(), (QStringList{u"m1"_s, u"m2"_s, u"m3"_s, u"local-op_1"_s, u"local-op_2"_s}));
        s.store.upsert(message(u"u4"_s, 4, MessageRole::user, u"hello"_s));
        QCOMPARE(s.ids(), (QStringList{u"m1"_s, u"m2"_s, u"m3"_s, u"u4"_s, u"local-op_2"_s}));
    }

    // Streamed text goes to its row as one change of its text; a missing row asks for a snapshot and a
    // finished one keeps its text.
    void appendingText_data()
    {
        QTest::addColumn<bool>("rowExists");
        QTest::addColumn<MessageStatus>("status");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("changes");
        QTest::newRow("streaming") << true << MessageStatus::streaming << true << u"Hello"_s << 1;
        QTest::newRow("complete") << true << MessageStatus::complete << true << u"Hel"_s << 0;
        QTest::newRow("partial") << true << MessageStatus::partial << true << u"Hel"_s << 0;
        QTest::newRow("missing") << false << MessageStatus::streaming << false << QString() << 0;
    }
    void appendingText()
    {
        QFETCH(bool, rowExists);
        QFETCH(MessageStatus, status);
        QFETCH(bool, found);
        QFETCH(QString, text);
        QFETCH(int, changes);
        Store s;
        if (rowExists)
            s.store.upsert(message(u"a1"_s, 1, MessageRole::assistant, u"Hel"_s, status));
        QSignalSpy changed(s.store.model(), &QAbstractItemModel::dataChanged);
        QCOMPARE(s.store.appendText(u"a1"_s, u"lo"_s), found);
        QCOMPARE(changed.size(), changes);
        if (changes)
            QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{TranscriptModel::ContentRole});
        if (rowExists)
            QCOMPARE(s.store.message(u"a1"_s)->content, text);
    }

    // What comes before its row waits for it: files, proposals; a tool call with no reply of its run stays
    // loose until a message carries it.
    void whatCameBeforeItsRowJoinsIt()
    {
        Store s;
        FileRef file;
        file.fileId = u"file_1"_s;
        file.name = u"notes.md"_s;
        s.store.takeArtifact(ArtifactCreated{u"a1"_s, file});
        QCOMPARE(s.store.takeProposal(memoryProposal(u"p1"_s)), false);
        ToolCallSummary call;
        call.id = u"call_1"_s;
        call.status = ToolCallStatus::running;
        s.store.takeToolCall(call, u"run_9"_s);
        QCOMPARE(s.store.looseToolCalls().size(), 1);

        Message reply = message(u"m1"_s, 1, MessageRole::assistant, u"done"_s, MessageStatus::complete, u"run_1"_s);
        call.status = ToolCallStatus::succeeded;
        reply.toolCalls = {call};
        s.store.upsert(reply);
        s.store.upsert(message(u"a1"_s, 2));
        QCOMPARE(s.store.message(u"a1"_s)->artifacts.size(), 1);
        QCOMPARE(s.store.fileName(u"file_1"_s), std::optional<QString>(u"notes.md"_s));
        QCOMPARE(s.store.message(u"m1"_s)->proposals.size(), 1);
        QCOMPARE(s.store.proposal(u"p1"_s)->id, u"p1"_s);
        QCOMPARE(s.store.looseToolCalls().size(), 0);
        QCOMPARE(s.store.message(u"m1"_s)->toolCalls.size(), 1);
    }

    // The last run is the newest by creation, the later arrival among equals; the cache keeps the newest
    // confirmed rows only.
    void lookups()
    {
        Store s;
        s.store.takeRun(run(u"run_b"_s, RunStatus::failed, u"op_b"_s, 5), false);
        s.store.takeRun(run(u"run_a"_s, RunStatus::completed, u"op_a"_s, 5), false);
        s.store.takeRun(run(u"run_0"_s, RunStatus::completed, u"op_0"_s, 1), false);
        QCOMPARE(s.store.lastRun()->id, u"run_a"_s);

        s.store.upsert(message(u"u1"_s, 1, MessageRole::user, u"ask"_s, MessageStatus::complete, u"run_a"_s));
        s.store.upsert(message(u"a2"_s, 2, MessageRole::assistant, u"answer"_s, MessageStatus::complete, u"run_a"_s));
        s.store.upsert(message(u"a3"_s, 3));
        s.store.putRow(pendingRow(u"local-op_1"_s, u"waiting"_s));
        QCOMPARE(s.store.retryContent(u"run_a"_s), std::optional<QString>(u"ask"_s));
        QCOMPARE(s.store.lastRunId(), std::optional<QString>(u"run_a"_s));
        const QList<Message> kept = s.store.committedMessages(u"conv_1"_s, 2);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.first().id, u"a2"_s);
        QCOMPARE(kept.last().id, u"a3"_s);
    }
};

} // namespace tst_transcriptstore

KOVS_TEST_GUILESS_MAIN(tst_transcriptstore::TestTranscriptStore);
#include "tst_transcriptstore.moc"

// The live events of a conversation: the cursor, duplicates and gaps, streamed text, each event's effect,
// and the loop that connects, refreshes and reconnects.

#include "conversationfixture.h"
#include "networking/websockettransport.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_conversationlive {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

// Names each workspace event the model emits, in order.
void recordWorkspaceEvents(ConversationModel &model, QStringList &log)
{
    WorkspaceEvents *events = model.workspaceEvents();
    const auto note = [&log](const QString &name) { return [&log, name](const auto &) { log.append(name); }; };
    QObject::connect(events, &WorkspaceEvents::approvalUpdated, &model, note(u"approval"_s));
    QObject::connect(events, &WorkspaceEvents::actionUpdated, &model, note(u"action"_s));
    QObject::connect(events, &WorkspaceEvents::taskUpdated, &model, note(u"task"_s));
    QObject::connect(events, &WorkspaceEvents::fileUpdated, &model, note(u"file"_s));
    QObject::connect(events, &WorkspaceEvents::connectionUpdated, &model, note(u"connection"_s));
    QObject::connect(events, &WorkspaceEvents::mcpConnectionUpdated, &model, note(u"mcp"_s));
    QObject::connect(events, &WorkspaceEvents::groupUpdated, &model, note(u"group"_s));
    QObject::connect(events, &WorkspaceEvents::routineUpdated, &model, note(u"routine"_s));
    QObject::connect(events, &WorkspaceEvents::occurrenceUpdated, &model, note(u"occurrence"_s));
    QObject::connect(events, &WorkspaceEvents::kovUnread, &model, note(u"unread"_s));
    QObject::connect(events, &WorkspaceEvents::conversationRead, &model, note(u"read"_s));
}

} // namespace

namespace {

Message streaming(const QString &id, qint64 sequence, const QString &text = QString())
{
    return message(id, sequence, MessageRole::assistant, text, MessageStatus::streaming, u"run_1"_s);
}

} // namespace

class TestConversationLive : public QObject
{
    Q_OBJECT

private slots:
    // Sequences at or below the cursor are duplicates; one beyond the next asks for a snapshot.
    void sequences_data()
    {
        QTest::addColumn<QList<qint64>>("sequences");
        QTest::addColumn<QString>("content");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<bool>("needsSnapshot");
        QTest::newRow("in order") << QList<qint64>{11, 12, 13} << u"abc"_s << qint64(13) << false;
        QTest::newRow("a repeat is dropped") << QList<qint64>{11, 12, 12, 11} << u"ab"_s << qint64(12) << false;
        QTest::newRow("at the snapshot's sequence is dropped")
            << QList<qint64>{10, 11} << u"a"_s << qint64(11) << false;
        QTest::newRow("a gap stops and asks for a snapshot") << QList<qint64>{11, 13} << u"a"_s << qint64(11) << true;
    }
    void sequences()
    {
        QFETCH(QList<qint64>, sequences);
        QFETCH(QString, content);
        QFETCH(qint64, cursor);
        QFETCH(bool, needsSnapshot);
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(10, {streaming(u"a1"_s, 10, QString(u""_s))}, run(u"run_1"_s, RunStatus::running)));
        const QString letters = u"abcdefgh"_s;
        for (const qint64 sequence : sequences)
            model.sync()->apply(delta(sequence, u"a1"_s, letters.mid(int(sequence - 11), 1), u"d%1"_s.arg(sequence)));
        QCOMPARE(model.store()->messages().at(0).content, content);
        QCOMPARE(model.sync()->cursor(), cursor);
        QCOMPARE(model.sync()->needsSnapshot(), needsSnapshot);
    }

    // A workspace event numbered next in this conversation (a group's changes between its speakers) takes
    // its place, so the event after it is no gap; a number of another conversation, or further on, leaves the
    // cursor to the conversation's own events.
    void numberedWorkspaceEvents_data()
    {
        QTest::addColumn<qint64>("groupSequence");
        QTest::addColumn<QString>("groupConversation");
        QTest::addColumn<qint64>("nextMessage");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<bool>("needsSnapshot");
        QTest::newRow("the next number") << qint64(12) << u"conv_1"_s << qint64(13) << qint64(13) << false;
        QTest::newRow("another conversation's number")
            << qint64(12) << u"conv_9"_s << qint64(12) << qint64(12) << false;
        QTest::newRow("a number further on") << qint64(15) << u"conv_1"_s << qint64(12) << qint64(12) << false;
        QTest::newRow("unnumbered") << qint64(0) << QString() << qint64(12) << qint64(12) << false;
        QTest::newRow("a real gap is still one") << qint64(12) << u"conv_1"_s << qint64(14) << qint64(12) << true;
    }
    void numberedWorkspaceEvents()
    {
        QFETCH(qint64, groupSequence);
        QFETCH(QString, groupConversation);
        QFETCH(qint64, nextMessage);
        QFETCH(qint64, cursor);
        QFETCH(bool, needsSnapshot);
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(10, {}));
        model.sync()->apply(envelope(11, EventPayload(EventType::messageCreated, message(u"m11"_s, 11))));
        EventEnvelope group = envelope(groupSequence, EventPayload(EventType::groupUpdated, KovGroup{}));
        group.conversationId = groupConversation;
        model.sync()->apply(group);
        model.sync()->apply(
            envelope(nextMessage, EventPayload(EventType::messageCreated, message(u"next"_s, nextMessage))));
        QCOMPARE(model.sync()->cursor(), cursor);
        QCOMPARE(model.sync()->needsSnapshot(), needsSnapshot);
        QCOMPARE(model.store()->messages().size(), needsSnapshot ? 1 : 2);
    }

    // A delta changes one row's text and nothing else; the transcript's length does not matter.
    void aDeltaIsOneRowChange()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        QList<Message> recent;
        for (int i = 1; i < 50; ++i)
            recent.append(message(u"m%1"_s.arg(i), i));
        recent.append(streaming(u"a1"_s, 50, u"He"_s));
        f.install(snapshot(50, recent, run(u"run_1"_s, RunStatus::running)));
        QSignalSpy changes(model.transcript(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(model.transcript(), &QAbstractItemModel::modelReset);
        model.sync()->apply(delta(51, u"a1"_s, u"llo"_s));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).value<QModelIndex>().row(), 49);
        QCOMPARE(changes.at(0).at(2).value<QList<int>>(), QList<int>{TranscriptModel::ContentRole});
        QCOMPARE(model.store()->messages().at(49).content, u"Hello"_s);
    }

    // Delta ids are remembered, the oldest forgotten once 1,024 are held.
    void deltaIdsAreRememberedInOrder()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(0, {}));
        model.sync()->apply(envelope(1, EventPayload(EventType::messageCreated, streaming(u"a1"_s, 1, u""_s))));
        // Sequence-less deltas come through a reconnect's replay: only their id tells them apart.
        auto replayed = [](const QString &id) {
            EventEnvelope e = delta(0, u"a1"_s, u"x"_s, id);
            return e;
        };
        model.sync()->apply(replayed(u"first"_s));
        model.sync()->apply(replayed(u"first"_s));
        QCOMPARE(model.store()->messages().at(0).content, u"x"_s);
        for (int i = 0; i < int(TranscriptSync::deltaMemory); ++i)
            model.sync()->apply(replayed(u"d%1"_s.arg(i)));
        const qsizetype length = model.store()->messages().at(0).content.size();
        model.sync()->apply(replayed(u"first"_s)); // forgotten by now
        model.sync()->apply(replayed(u"d1023"_s)); // still remembered
        QCOMPARE(model.store()->messages().at(0).content.size(), length + 1);
    }

    void aDeltaForAnUnknownMessageAsksForASnapshot()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(5, {}));
        model.sync()->apply(delta(6, u"nowhere"_s, u"text"_s));
        QVERIFY(model.sync()->needsSnapshot());
        QCOMPARE(model.store()->messages().size(), 0);
    }

    // Streamed text is not written to the cache; the completed message is.
    void onlyTheCompletedMessageIsCached()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(1, {streaming(u"a1"_s, 1, u"He"_s)}, run(u"run_1"_s, RunStatus::running)));
        model.sync()->apply(delta(2, u"a1"_s, u"llo"_s));
        QCOMPARE(f.cache.messages(u"conv_1"_s).at(0).content, u"He"_s);
        model.sync()->apply(envelope(
            3, EventPayload(EventType::messageCompleted, message(u"a1"_s, 1, MessageRole::assistant, u"Hello!"_s,
                                                                 MessageStatus::complete, u"run_1"_s))));
        QCOMPARE(f.cache.messages(u"conv_1"_s).at(0).content, u"Hello!"_s);
    }

    // The conversation's events change its state; workspace events go to the hooks, whatever their number.
    void eventEffects()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(1, {streaming(u"a1"_s, 1, u"Hi"_s)}, run(u"run_1"_s, RunStatus::running)));
        QStringList hooks;
        recordWorkspaceEvents(model, hooks);

        ToolCallSummary call;
        call.id = u"c1"_s;
        call.status = ToolCallStatus::running;
        model.sync()->apply(envelope(2, EventPayload(EventType::toolUpdated, call), {}, u"run_1"_s));
        QCOMPARE(model.store()->messages().at(0).toolCalls.size(), 1);
        ToolCallSummary loose = call;
        loose.id = u"c2"_s;
        model.sync()->apply(envelope(3, EventPayload(EventType::toolUpdated, loose)));
        QCOMPARE(model.store()->looseToolCalls().size(), 1);

        ArtifactCreated early{u"a2"_s, FileRef{u"f1"_s, u"plan.md"_s, u"text/markdown"_s, 10, 1}};
        model.sync()->apply(envelope(4, EventPayload(EventType::artifactCreated, early)));
        model.sync()->apply(envelope(5, EventPayload(EventType::messageCreated, streaming(u"a2"_s, 5, u""_s))));
        QCOMPARE(model.transcript()->message(u"a2"_s)->artifacts.size(), 1);

        StepUsage usage;
        usage.runId = u"run_1"_s;
        usage.step = 1;
        usage.model = u"small"_s;
        model.sync()->apply(envelope(6, EventPayload(EventType::runUsage, usage)));
        model.sync()->apply(envelope(7, EventPayload(EventType::runUsage, usage)));
        QCOMPARE(model.store()->stepUsage().value(u"run_1"_s).size(), 1);

        model.sync()->apply(envelope(8, EventPayload(EventType::submissionQueued, submission(u"s1"_s, u"op_x"_s, 3))));
        QCOMPARE(model.runControls()->queue().size(), 1);
        model.sync()->apply(
            envelope(9, EventPayload(EventType::submissionWithdrawn, submission(u"s1"_s, u"op_x"_s, 3))));
        QCOMPARE(model.runControls()->queue().size(), 0);

        const auto workspace = [](EventType type, EventPayload::Record record) {
            return envelope(0, EventPayload(type, std::move(record)));
        };
        model.sync()->apply(workspace(EventType::fileUpdated, File{}));
        model.sync()->apply(workspace(EventType::connectionUpdated, Connection{}));
        model.sync()->apply(workspace(EventType::mcpConnectionUpdated, McpConnection{}));
        model.sync()->apply(workspace(EventType::groupUpdated, KovGroup{}));
        model.sync()->apply(workspace(EventType::routineUpdated, Routine{}));
        model.sync()->apply(workspace(EventType::occurrenceUpdated, Occurrence{}));
        model.sync()->apply(workspace(EventType::kovUnread, KovUnreadEvent{}));
        model.sync()->apply(workspace(EventType::conversationRead, ReadState{}));
        QCOMPARE(hooks, QStringList({u"file"_s, u"connection"_s, u"mcp"_s, u"group"_s, u"routine"_s, u"occurrence"_s,
                                     u"unread"_s, u"read"_s}));
        QCOMPARE(model.sync()->cursor(), qint64(9));

        model.sync()->apply(envelope(0, EventPayload::unknown(u"later.thing"_s)));
        QVERIFY(!model.sync()->needsSnapshot());
        model.sync()->apply(envelope(0, EventPayload::streamReset()));
        QVERIFY(model.sync()->needsSnapshot());
    }

    // Every workspace event of the stream is emitted once, on its own signal, whatever the conversation makes
    // of it.
    void workspaceEventsAreEmitted_data()
    {
        QTest::addColumn<EventPayload>("payload");
        QTest::addColumn<QString>("signal");
        QTest::newRow("approval") << EventPayload(EventType::approvalUpdated, Approval{}) << u"approval"_s;
        QTest::newRow("action") << EventPayload(EventType::actionUpdated, Action{}) << u"action"_s;
        QTest::newRow("task") << EventPayload(EventType::taskUpdated, Delegation{}) << u"task"_s;
        QTest::newRow("file") << EventPayload(EventType::fileUpdated, File{}) << u"file"_s;
        QTest::newRow("connection") << EventPayload(EventType::connectionUpdated, Connection{}) << u"connection"_s;
        QTest::newRow("mcp") << EventPayload(EventType::mcpConnectionUpdated, McpConnection{}) << u"mcp"_s;
        QTest::newRow("group") << EventPayload(EventType::groupUpdated, KovGroup{}) << u"group"_s;
        QTest::newRow("routine") << EventPayload(EventType::routineUpdated, Routine{}) << u"routine"_s;
        QTest::newRow("occurrence") << EventPayload(EventType::occurrenceUpdated, Occurrence{}) << u"occurrence"_s;
        QTest::newRow("unread") << EventPayload(EventType::kovUnread, KovUnreadEvent{}) << u"unread"_s;
        QTest::newRow("read") << EventPayload(EventType::conversationRead, ReadState{}) << u"read"_s;
        QTest::newRow("a message is no workspace event")
            << EventPayload(EventType::messageCreated, streaming(u"a9"_s, 1, u"Hi"_s)) << QString();
    }
    void workspaceEventsAreEmitted()
    {
        QFETCH(EventPayload, payload);
        QFETCH(QString, signal);
        ConversationFixture f;
        ConversationModel &model = f.make();
        QStringList emitted;
        recordWorkspaceEvents(model, emitted);
        model.sync()->apply(envelope(0, payload));
        QCOMPARE(emitted, signal.isEmpty() ? QStringList() : QStringList{signal});
    }

    // Connecting: the stream asks for what follows the cursor, a snapshot is taken, the state is connected.
    void listeningConnectsAndRefreshes()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(7, {streaming(u"a1"_s, 7, u"He"_s)}, run(u"run_1"_s, RunStatus::running)));
        f.api->answer(u"snapshot"_s,
                      snapshot(8, {streaming(u"a1"_s, 7, u"Hel"_s)}, run(u"run_1"_s, RunStatus::running)));
        model.startListening(false);
        QTRY_COMPARE(model.connection(), ConnectionState::connected);
        QCOMPARE(f.events->afters, QList<std::optional<qint64>>{qint64(7)});
        QCOMPARE(model.sync()->cursor(), qint64(8));

        f.events->latest().yield(delta(8, u"a1"_s, u"X"_s)); // already in the snapshot
        f.events->latest().yield(delta(9, u"a1"_s, u"lo"_s));
        QTRY_COMPARE(model.store()->messages().at(0).content, u"Hello"_s);

        // A gap refreshes at once.
        f.api->answer(u"snapshot"_s,
                      snapshot(12, {streaming(u"a1"_s, 7, u"Hello, wor"_s)}, run(u"run_1"_s, RunStatus::running)));
        f.events->latest().yield(delta(11, u"a1"_s, u"?"_s));
        QTRY_COMPARE(model.sync()->cursor(), qint64(12));
        QCOMPARE(model.store()->messages().at(0).content, u"Hello, wor"_s);
        model.stopListening();
    }

    // A dropped stream reconnects after the backoff, without a limit; a connect whose refresh succeeded
    // starts the count again.
    void reconnectsWithBackoff()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.api->answer(u"snapshot"_s, snapshot(1, {}));
        model.startListening(false);
        QTRY_COMPARE(model.connection(), ConnectionState::connected);

        // Three drops whose refresh fails, then one that works.
        for (int i = 0; i < 3; ++i)
            f.api->fail(u"snapshot"_s, APIError::network(u"down"_s));
        f.api->answer(u"snapshot"_s, snapshot(2, {}));
        f.events->latest().finish(std::make_exception_ptr(APIError::network(u"dropped"_s)));
        for (int i = 0; i < 4; ++i) {
            QTRY_COMPARE(f.clock.pendingSleeps(), qsizetype(1));
            QCOMPARE(model.connection(), ConnectionState::reconnecting);
            if (i < 3) {
                f.clock.advance(f.clock.requestedSleeps().last());
                QTRY_COMPARE(f.events->producers.size(), i + 2);
                f.events->latest().finish();
            } else {
                f.clock.advance(f.clock.requestedSleeps().last());
            }
        }
        QTRY_COMPARE(model.connection(), ConnectionState::connected);
        using std::chrono::milliseconds;
        QCOMPARE(f.clock.requestedSleeps(),
                 QList<milliseconds>({milliseconds(500), milliseconds(1000), milliseconds(2000), milliseconds(4000)}));

        // The count starts again.
        f.api->answer(u"snapshot"_s, snapshot(3, {}));
        f.events->latest().finish();
        QTRY_COMPARE(f.clock.pendingSleeps(), qsizetype(1));
        QCOMPARE(f.clock.requestedSleeps().last(), milliseconds(500));
        model.stopListening();
    }

    // A snapshot that keeps failing is asked again after the reconnect backoff, not on every live event;
    // the events go on meanwhile.
    void aFailingSnapshotBacksOff()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.api->answer(u"snapshot"_s,
                      snapshot(10, {streaming(u"a1"_s, 10, u""_s)}, run(u"run_1"_s, RunStatus::running)));
        model.startListening(false);
        QTRY_COMPARE(model.connection(), ConnectionState::connected);
        for (int i = 0; i < 3; ++i)
            f.api->fail(u"snapshot"_s, serverError(APIErrorCode::internal, 500));
        f.api->answer(u"snapshot"_s,
                      snapshot(30, {streaming(u"a1"_s, 10, u"done"_s)}, run(u"run_1"_s, RunStatus::running)));
        int filesSeen = 0;
        int markers = 0;
        QObject::connect(model.workspaceEvents(), &WorkspaceEvents::fileUpdated, &model,
                         [&](const File &) { ++filesSeen; });
        // Events, then a marker that shows they were all taken.
        auto send = [&](int from, int to) {
            for (int sequence = from; sequence < to; ++sequence)
                f.events->latest().yield(delta(sequence, u"a1"_s, u"x"_s));
            f.events->latest().yield(envelope(0, EventPayload(EventType::fileUpdated, File())));
            ++markers;
            QTRY_COMPARE(filesSeen, markers);
        };

        using std::chrono::milliseconds;
        send(12, 23); // a gap, then ten more
        QCOMPARE(f.api->callCount(u"snapshot"_s), 2);
        const QList<milliseconds> waits{milliseconds(500), milliseconds(1000), milliseconds(2000)};
        for (qsizetype failed = 1; failed <= 3; ++failed) {
            f.clock.advance(waits.at(failed - 1) - milliseconds(1));
            send(23, 25);
            QCOMPARE(f.api->callCount(u"snapshot"_s), failed + 1);
            f.clock.advance(milliseconds(1));
            send(25, 27);
            QCOMPARE(f.api->callCount(u"snapshot"_s), failed + 2);
        }
        QCOMPARE(model.sync()->cursor(), qint64(30));
        QCOMPARE(model.store()->messages().at(0).content, u"done"_s);
        model.stopListening();
    }

    // When the connection returns, a message that waited for it goes out under its id.
    void aWaitingMessageGoesOutOnReconnect()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        model.setDraft(u"Find the facts"_s);
        f.api->fail(u"submit"_s, APIError::network(u"down"_s));
        runTask(model.outbox()->awaitSend());
        QVERIFY(model.isOffline());

        f.api->answer(u"snapshot"_s, snapshot(1, {}));
        f.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
        model.startListening(true);
        QTRY_COMPARE(f.clock.pendingSleeps(), qsizetype(1));
        f.clock.advance(f.clock.requestedSleeps().last());
        QTRY_COMPARE(f.api->callCount(u"submit"_s), 2);
        QCOMPARE(f.api->callsOf(u"submit"_s).at(1).arguments.value(u"operationId"_s).toString(), u"op_1"_s);
        QTRY_VERIFY(!model.outbox()->pendingOperation());
        model.stopListening();
    }

    // Opened without the service, the cached state shows with the reconnecting state only: a socket that
    // cannot connect is no error of its own; a refusal by the service still is.
    void aStreamThatEndsInError_data()
    {
        QTest::addColumn<bool>("socketFailure");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("the socket fails") << true << QString();
        QTest::newRow("the service refuses") << false << APIError::invalidResponse().userMessage();
    }
    void aStreamThatEndsInError()
    {
        QFETCH(bool, socketFailure);
        QFETCH(QString, sentence);
        ConversationFixture f;
        f.cache.saveMessages({message(u"m1"_s, 1)}, u"conv_1"_s);
        ConversationModel &model = f.make();
        f.api->fail(u"snapshot"_s, APIError::network(u"unreachable"_s));
        runTask(model.sync()->awaitLoad());
        f.api->fail(u"snapshot"_s, APIError::network(u"unreachable"_s));
        model.startListening(false);
        if (socketFailure)
            f.events->latest().finish(std::make_exception_ptr(WebSocketError(u"Connection refused"_s)));
        else
            f.events->latest().finish(std::make_exception_ptr(APIError::invalidResponse()));
        QTRY_COMPARE(model.connection(), ConnectionState::reconnecting);
        QCOMPARE(f.ids(), QStringList{u"m1"_s});
        QCOMPARE(model.isOffline(), socketFailure);
        QCOMPARE(model.errorMessageText(), sentence);
        model.stopListening();
    }

    void anUnauthorizedStreamEndsListening()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.api->answer(u"snapshot"_s, snapshot(1, {}));
        model.startListening(false);
        QTRY_COMPARE(model.connection(), ConnectionState::connected);
        f.events->latest().finish(std::make_exception_ptr(serverError(APIErrorCode::unauthorized, 401)));
        QTRY_VERIFY(model.sessionEnded());
        QTRY_COMPARE(f.sessionEnds, 1);
        QVERIFY(!model.isListening());
        QCOMPARE(f.clock.pendingSleeps(), qsizetype(0));
    }

    // A conversation whose screen goes stops listening at once, unless a reply is on its way: then its stream,
    // which alone may carry the service's note of what the reply left unread, stays until the reply has
    // ended and that note has come. Each step is followed by whether it still listens.
    void aReplyOnItsWayKeepsTheStream_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("listening");
        QTest::newRow("nothing on its way") << false << QStringList{u"gone"_s} << QList<bool>{false};
        QTest::newRow("the note after the reply's end")
            << true << QStringList{u"gone"_s, u"end"_s, u"note"_s} << QList<bool>{true, true, false};
        QTest::newRow("a note while the reply runs")
            << true << QStringList{u"gone"_s, u"note"_s, u"end"_s, u"note"_s} << QList<bool>{true, true, true, false};
        QTest::newRow("another Kov's note")
            << true << QStringList{u"gone"_s, u"end"_s, u"other"_s, u"note"_s} << QList<bool>{true, true, true, false};
        QTest::newRow("shown again meanwhile")
            << true << QStringList{u"gone"_s, u"shown"_s, u"end"_s, u"note"_s} << QList<bool>{true, true, true, true};
    }
    void aReplyOnItsWayKeepsTheStream()
    {
        QFETCH(bool, running);
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, listening);
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.api->answer(u"snapshot"_s,
                      snapshot(10, {}, running ? std::optional(run(u"run_1"_s, RunStatus::running)) : std::nullopt));
        model.startListening(false);
        QTRY_COMPARE(model.connection(), ConnectionState::connected);
        QCOMPARE(model.isRunActive(), running);
        const auto note = [&f](const QString &kovId, const QString &conversationId) {
            KovUnreadEvent unread{kovId, conversationId, 1, 12};
            EventEnvelope event = envelope(0, EventPayload(EventType::kovUnread, unread), u"kov.unread"_s);
            f.events->latest().yield(event);
        };
        QList<bool> seen;
        for (const QString &step : steps) {
            if (step == u"gone"_s)
                model.stopListeningWhenIdle();
            else if (step == u"shown"_s)
                model.startListening(false);
            else if (step == u"end"_s)
                f.events->latest().yield(
                    envelope(11, EventPayload(EventType::runUpdated, run(u"run_1"_s, RunStatus::completed))));
            else if (step == u"note"_s)
                note(u"kov_1"_s, u"conv_1"_s);
            else if (step == u"other"_s)
                note(u"kov_2"_s, u"conv_2"_s);
            drainEventLoop();
            seen.append(model.isListening());
        }
        QCOMPARE(seen, listening);
        model.stopListening();
    }

    void markPartialTouchesOnlyStreamingReplies()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(
            snapshot(3, {message(u"u1"_s, 1, MessageRole::user, u"Go"_s, MessageStatus::streaming, u"run_1"_s),
                         streaming(u"a1"_s, 2),
                         message(u"a0"_s, 3, MessageRole::assistant, u"x"_s, MessageStatus::complete, u"run_1"_s)}));
        model.store()->markPartial(u"run_1"_s);
        QCOMPARE(model.store()->messages().at(0).status, MessageStatus::streaming);
        QCOMPARE(model.store()->messages().at(1).status, MessageStatus::partial);
        QCOMPARE(model.store()->messages().at(2).status, MessageStatus::complete);
    }
};

} // namespace tst_conversationlive

KOVS_TEST_GUILESS_MAIN(tst_conversationlive::TestConversationLive);
#include "tst_conversationlive.moc"

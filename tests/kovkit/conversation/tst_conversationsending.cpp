// Sending and queueing, withdraw, steer and stop: operation ids that survive failures and restarts, the
// local row, the composer's text, and what each answer of the service leaves behind.

#include "conversationfixture.h"
#include "skills/skillcomposermodel.h"
#include "testmain.h"

#include <QTest>

namespace tst_conversationsending {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

const QString sentence = u"The Kov finished before your steering could apply. Send it as a new message instead."_s;

// Records, whenever the unconfirmed message leaves the store, whether a draft was still stored with it.
class WriteOrderStore : public InMemoryCacheStore
{
public:
    void remove(const QString &account, const QString &key) override
    {
        if (key == u"pending.conv_1"_s)
            draftLeftWithPending.append(read(account, u"draft.conv_1"_s).has_value());
        InMemoryCacheStore::remove(account, key);
    }
    QList<bool> draftLeftWithPending;
};

} // namespace

class TestConversationSending : public QObject
{
    Q_OBJECT

private slots:
    // While the request runs the message shows as a local row, the composer is empty and the cache keeps
    // both the unconfirmed message and the sent text.
    void sendShowsALocalRowAndKeepsThePendingMessage()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        model.setDraft(u"Find the facts"_s);
        f.api->hold(u"submit"_s);
        f.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
        QCoro::Task<> sending = model.outbox()->awaitSend();
        QCOMPARE(f.ids(), QStringList{u"local-op_1"_s});
        QVERIFY(model.store()->messages().at(0).isPending);
        QCOMPARE(model.draft(), QString());
        QVERIFY(model.isSending());
        QCOMPARE(f.cache.pendingOperation(u"conv_1"_s)->operationId, u"op_1"_s);
        QCOMPARE(f.cache.draft(u"conv_1"_s), u"Find the facts"_s);

        f.api->release(u"submit"_s);
        runTask(std::move(sending));
        QVERIFY(!model.isSending());
        QCOMPARE(f.ids(), QStringList());
        QVERIFY(!model.outbox()->pendingOperation());
        QVERIFY(!f.cache.pendingOperation(u"conv_1"_s));
        QCOMPARE(f.cache.draft(u"conv_1"_s), QString());
        QCOMPARE(model.runControls()->queue().size(), 1);
        QCOMPARE(model.runControls()->queue().at(0).content, u"Find the facts"_s);
    }

    // A message sent with a skill from the composer carries the skill, its revision and the values entered
    // (trimmed); with no text typed, it says which skill it uses.
    void aSkillGoesWithTheMessage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("content");
        QTest::newRow("with text") << u"Only this week"_s << u"Only this week"_s;
        QTest::newRow("without text") << QString() << u"Use the skill \"Triage\"."_s;
    }
    void aSkillGoesWithTheMessage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, content);
        ConversationFixture f;
        ConversationModel &model = f.make();
        Skill skill;
        skill.id = u"skl_1"_s;
        skill.currentRevision = 3;
        skill.definition.name = u"Triage"_s;
        SkillInput topic;
        topic.name = u"topic"_s;
        topic.label = u"Topic"_s;
        skill.definition.inputs = {topic};
        model.skillComposer()->setSelected(skill);
        model.skillComposer()->setValues({{u"topic"_s, u" bugs "_s}});
        model.setDraft(typed);
        QVERIFY(model.outbox()->canSend());

        f.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
        runTask(model.outbox()->awaitSend());
        QCOMPARE(f.api->callCount(u"submit"_s), 1);
        const QJsonObject sent = f.api->callsOf(u"submit"_s).first().arguments;
        QCOMPARE(sent.value(u"content"_s).toString(), content);
        QCOMPARE(sent.value(u"skill"_s), encode(SkillInvocation{u"skl_1"_s, 3, {{u"topic"_s, u"bugs"_s}}}));
    }

    // A message lost on its way keeps its row and its id; what is typed and sent next goes out after it, under
    // an id of its own, whatever its words.
    void operationIdAfterAFailure_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("the same words again") << u"Find the facts"_s;
        QTest::newRow("other words") << u"Find other facts"_s;
    }
    void operationIdAfterAFailure()
    {
        QFETCH(QString, second);
        ConversationFixture f;
        ConversationModel &model = f.make();
        model.setDraft(u"Find the facts"_s);
        f.api->fail(u"submit"_s, APIError::network(u"down"_s));
        runTask(model.outbox()->awaitSend());
        QVERIFY(model.isOffline());
        QCOMPARE(model.draft(), QString());
        QCOMPARE(f.ids(), QStringList{u"local-op_1"_s});
        QCOMPARE(model.outbox()->pendingOperation()->operationId, u"op_1"_s);

        model.setDraft(second);
        f.api->answer(u"submit"_s, receipt(ReceiptStatus::queued, std::nullopt, u"sub_1"_s));
        f.api->answer(u"submit"_s, receipt(ReceiptStatus::queued, std::nullopt, u"sub_2"_s));
        runTask(model.outbox()->awaitSend());
        QList<std::pair<QString, QString>> sent;
        for (const FakeAPIBase::Call &call : f.api->callsOf(u"submit"_s))
            sent.append(
                {call.arguments.value(u"operationId"_s).toString(), call.arguments.value(u"content"_s).toString()});
        QCOMPARE(sent, (QList<std::pair<QString, QString>>{
                           {u"op_1"_s, u"Find the facts"_s}, {u"op_1"_s, u"Find the facts"_s}, {u"op_2"_s, second}}));
        QCOMPARE(f.ids(), QStringList());
        QCOMPARE(model.draft(), QString());
    }

    // What each failure of the request leaves of the pending message and which sentence shows.
    void submitFailures_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<bool>("activeRun");
        QTest::addColumn<bool>("pendingKept");
        QTest::addColumn<bool>("refreshed");
        QTest::addColumn<QString>("message");
        QTest::newRow("network") << APIError::network(u"down"_s) << false << true << false << QString();
        QTest::newRow("unauthorized") << serverError(APIErrorCode::unauthorized, 401) << false << true << false
                                      << QString();
        QTest::newRow("queue full by status")
            << serverError(APIErrorCode::limitReached, 409) << false << false << true
            << u"The queue is full (5 messages are waiting). Wait for one to start, or withdraw one."_s;
        QTest::newRow("queue full while a run is active")
            << serverError(APIErrorCode::limitReached, 429) << true << false << true
            << u"The queue is full (5 messages are waiting). Wait for one to start, or withdraw one."_s;
        QTest::newRow("a limit with a retry delay is no full queue")
            << serverError(APIErrorCode::limitReached, 429, 30) << true << false << false
            << serverError(APIErrorCode::limitReached, 429, 30).userMessage();
        QTest::newRow("run active") << serverError(APIErrorCode::runActive, 409) << false << false << true
                                    << u"The Kov is still answering. Your message could not be queued. Try again."_s;
        // A failure of the service itself may follow a stored message: aMessageTheServiceMayHaveTaken.
        QTest::newRow("another refusal") << serverError(APIErrorCode::validationFailed, 422) << false << false << false
                                         << serverError(APIErrorCode::validationFailed, 422).userMessage();
    }
    void submitFailures()
    {
        QFETCH(APIError, error);
        QFETCH(bool, activeRun);
        QFETCH(bool, pendingKept);
        QFETCH(bool, refreshed);
        QFETCH(QString, message);
        ConversationFixture f;
        ConversationModel &model = f.make();
        if (activeRun)
            model.sync()->apply(envelope(1, EventPayload(EventType::runUpdated, run(u"run_1"_s, RunStatus::running))));
        model.setDraft(u"Find the facts"_s);
        f.api->fail(u"submit"_s, error);
        // A failed refresh does not keep the sentence from showing.
        f.api->fail(u"snapshot"_s, serverError(APIErrorCode::internal, 500));
        runTask(model.outbox()->awaitSend());
        QCOMPARE(model.outbox()->pendingOperation().has_value(), pendingKept);
        QCOMPARE(f.cache.pendingOperation(u"conv_1"_s).has_value(), pendingKept);
        QCOMPARE(f.api->callCount(u"snapshot"_s), refreshed ? 1 : 0);
        QCOMPARE(model.errorMessageText(), message);
        // One lost on its way keeps its own row; anything else is given back to the composer.
        const bool lost = error.isNetwork();
        QCOMPARE(model.draft(), lost ? QString() : u"Find the facts"_s);
        QVERIFY(!model.isSending());
        QCOMPARE(f.ids(), lost ? QStringList{u"local-op_1"_s} : QStringList());
    }

    // An answer that cannot be read leaves the message waiting until a snapshot shows whether the service
    // took it; it is neither dropped nor sent a second time under another id.
    void anUnreadableAnswerWaitsForASnapshot_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the snapshot shows its run") << true;
        QTest::newRow("the snapshot does not show it") << false;
    }
    void anUnreadableAnswerWaitsForASnapshot()
    {
        QFETCH(bool, accepted);
        ConversationFixture f;
        ConversationModel &model = f.make();
        model.setDraft(u"Find the facts"_s);
        f.api->fail(u"submit"_s, APIError::decoding(u"garbled"_s));
        runTask(model.outbox()->awaitSend());
        QCOMPARE(model.outbox()->pendingOperation()->operationId, u"op_1"_s);
        QVERIFY(model.sync()->needsSnapshot());
        // Not back in the composer yet, where it could go out again as a new message.
        QCOMPARE(model.draft(), QString());

        f.install(
            snapshot(3, {}, accepted ? std::optional(run(u"run_9"_s, RunStatus::running, u"op_1"_s)) : std::nullopt));
        QCOMPARE(model.outbox()->pendingOperation().has_value(), !accepted);
        QCOMPARE(f.cache.pendingOperation(u"conv_1"_s).has_value(), !accepted);
        QCOMPARE(model.draft(), accepted ? QString() : u"Find the facts"_s);
        if (!accepted) {
            // A later snapshot gives nothing back a second time.
            f.install(snapshot(4, {}));
            QCOMPARE(model.draft(), u"Find the facts"_s);
            f.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
            runTask(model.outbox()->awaitSend());
            QCOMPARE(f.api->callsOf(u"submit"_s).at(1).arguments.value(u"operationId"_s).toString(), u"op_1"_s);
        }
    }

    // An answer that cannot be read, or a failure of the service after its retries, may follow the service
    // storing the message: a snapshot is asked for at once (waiting the reconnect backoff after a failed one)
    // and settles it. Shown as taken, the text does not return; otherwise it returns under its operation id,
    // and the error line still says why.
    void aMessageTheServiceMayHaveTaken_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<int>("snapshotFailures");
        QTest::addColumn<bool>("taken");
        const APIError unreadable = APIError::decoding(u"garbled"_s);
        const APIError unavailable = serverError(APIErrorCode::internal, 503);
        QTest::newRow("unreadable, taken") << unreadable << 0 << true;
        QTest::newRow("unreadable, not taken") << unreadable << 0 << false;
        QTest::newRow("unavailable, taken") << unavailable << 0 << true;
        QTest::newRow("unavailable, not taken") << unavailable << 0 << false;
        QTest::newRow("unavailable, the first snapshot fails") << unavailable << 1 << true;
    }
    void aMessageTheServiceMayHaveTaken()
    {
        QFETCH(APIError, error);
        QFETCH(int, snapshotFailures);
        QFETCH(bool, taken);
        ConversationFixture f;
        ConversationModel &model = f.make();
        model.setDraft(u"Find the facts"_s);
        f.api->fail(u"submit"_s, error);
        for (int i = 0; i < snapshotFailures; ++i)
            f.api->fail(u"snapshot"_s, serverError(APIErrorCode::internal, 500));
        f.api->answer(
            u"snapshot"_s,
            snapshot(3, {}, taken ? std::optional(run(u"run_9"_s, RunStatus::running, u"op_1"_s)) : std::nullopt));
        runTask(model.outbox()->awaitSend());
        QCOMPARE(f.api->callCount(u"snapshot"_s), 1);
        if (snapshotFailures > 0) {
            QCOMPARE(model.draft(), QString());
            QTRY_COMPARE(f.clock.pendingSleeps(), qsizetype(1));
            QCOMPARE(f.clock.requestedSleeps(), QList<std::chrono::milliseconds>{std::chrono::milliseconds(500)});
            f.clock.advance(f.clock.requestedSleeps().last());
            QTRY_COMPARE(f.api->callCount(u"snapshot"_s), 2);
        }
        QTRY_VERIFY(!model.sync()->needsSnapshot());
        QCOMPARE(model.outbox()->pendingOperation().has_value(), !taken);
        QCOMPARE(model.draft(), taken ? QString() : u"Find the facts"_s);
        QCOMPARE(model.errorMessageText(), taken ? QString() : error.userMessage());
        if (!taken) {
            // A later snapshot says it no more.
            f.install(snapshot(4, {}));
            QCOMPARE(model.errorMessageText(), QString());
            // Sent again, it is the same message to the service.
            f.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
            runTask(model.outbox()->awaitSend());
            QCOMPARE(f.api->callsOf(u"submit"_s).at(1).arguments.value(u"operationId"_s).toString(), u"op_1"_s);
        }
    }

    // A message with files or a skill that was on its way when the app closed shows as not sent and goes
    // out again under its own id when the user asks.
    void anUnsentMessageWithFilesSurvivesARestart()
    {
        ConversationFixture f;
        PendingOperation pending;
        pending.operationId = u"op_7"_s;
        pending.content = u"Summarise these"_s;
        pending.attachments = QList<QString>{u"file_1"_s};
        f.cache.setPendingOperation(pending, u"conv_1"_s);
        ConversationModel &model = f.make();
        QVERIFY(model.hasUnsentMessage());
        QCOMPARE(f.ids(), QStringList{u"local-op_7"_s});
        QVERIFY(!model.errorMessageText().isEmpty());

        f.api->answer(u"submit"_s, receipt(ReceiptStatus::running, u"run_1"_s));
        f.api->answer(u"run"_s, run(u"run_1"_s, RunStatus::running));
        runTask(model.outbox()->awaitResendUnsent());
        const QJsonObject arguments = f.api->callsOf(u"submit"_s).at(0).arguments;
        QCOMPARE(arguments.value(u"operationId"_s).toString(), u"op_7"_s);
        QCOMPARE(arguments.value(u"attachments"_s).toArray().at(0).toString(), u"file_1"_s);
        QVERIFY(!model.hasUnsentMessage());
        QVERIFY(!model.outbox()->pendingOperation());
        QCOMPARE(model.store()->activeRunId(), std::optional(u"run_1"_s));
    }

    // The unsent message keeps its row and sentence through snapshots until it went out; it goes out with its
    // files under its own id whichever way it is sent again, and a failed try keeps it as it was.
    void anUnsentMessageGoesOutWithItsFiles_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<std::optional<APIError>>("failure");
        const std::optional<APIError> none;
        const std::optional<APIError> network = APIError::network(u"down"_s);
        // Not taken, as the snapshot asked for next shows.
        const std::optional<APIError> unavailable = serverError(APIErrorCode::internal, 503);
        for (const QString &way : {u"connection back"_s, u"send again"_s, u"composer"_s}) {
            QTest::addRow("%s", qPrintable(way)) << way << none;
            QTest::addRow("%s, no network", qPrintable(way)) << way << network;
            QTest::addRow("%s, service unavailable", qPrintable(way)) << way << unavailable;
        }
    }
    void anUnsentMessageGoesOutWithItsFiles()
    {
        QFETCH(QString, way);
        QFETCH(std::optional<APIError>, failure);
        const bool fails = failure.has_value();
        ConversationFixture f;
        PendingOperation pending;
        pending.operationId = u"op_7"_s;
        pending.content = u"Summarise these"_s;
        pending.attachments = QList<QString>{u"file_1"_s};
        f.cache.setPendingOperation(pending, u"conv_1"_s);
        // The stored draft still holds the text, as it does while a message is on its way.
        f.cache.setDraft(pending.content, u"conv_1"_s);
        drainEventLoop();
        ConversationModel &model = f.make();
        const QString sentence = model.errorMessageText();
        QVERIFY(!sentence.isEmpty());
        QCOMPARE(model.unsentMessageId(), u"local-op_7"_s);

        f.install(snapshot(3, {message(u"m3"_s, 3)}));
        QCOMPARE(f.ids(), QStringList({u"m3"_s, u"local-op_7"_s}));
        QCOMPARE(model.errorMessageText(), sentence);
        QVERIFY(model.hasUnsentMessage());

        if (failure)
            f.api->fail(u"submit"_s, *failure);
        else
            f.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
        if (way == u"connection back"_s)
            f.api->answer(u"snapshot"_s, snapshot(3, {message(u"m3"_s, 3)}));
        f.api->answer(u"snapshot"_s, snapshot(3, {message(u"m3"_s, 3)}));
        // The snapshot that settles a possibly taken message may come after the try has ended.
        const bool snapshotLater = failure && failure->kind() == APIError::Kind::server && way != u"connection back"_s;
        if (snapshotLater)
            f.api->hold(u"snapshot"_s);
        if (way == u"connection back"_s) {
            model.startListening(false);
            QTRY_COMPARE(f.api->callCount(u"submit"_s), 1);
            QTRY_VERIFY(!model.isSending());
            model.stopListening();
        } else if (way == u"send again"_s) {
            model.sendAgain();
            QTRY_VERIFY(!model.isSending());
        } else {
            QCOMPARE(model.draft(), pending.content);
            runTask(model.outbox()->awaitSend());
        }
        if (snapshotLater) {
            QVERIFY(!model.isSending());
            f.api->release(u"snapshot"_s);
        }
        QTRY_VERIFY(!model.sync()->needsSnapshot());
        QCOMPARE(f.api->callCount(u"submit"_s), 1);
        const QJsonObject arguments = f.api->callsOf(u"submit"_s).at(0).arguments;
        QCOMPARE(arguments.value(u"operationId"_s).toString(), u"op_7"_s);
        QCOMPARE(arguments.value(u"attachments"_s).toArray().at(0).toString(), u"file_1"_s);
        QCOMPARE(model.hasUnsentMessage(), fails);
        QCOMPARE(model.outbox()->pendingOperation().has_value(), fails);
        QCOMPARE(f.ids(), fails ? QStringList({u"m3"_s, u"local-op_7"_s}) : QStringList{u"m3"_s});
        QCOMPARE(model.errorMessageText(), fails ? sentence : QString());
        drainEventLoop();
        // Once it went out, no restart brings its text back to the composer.
        QCOMPARE(model.draft(), fails ? pending.content : QString());
        QCOMPARE(f.cache.draft(u"conv_1"_s), model.draft());
    }

    // A confirmed message takes its text out of the stored draft before, or together with, the unconfirmed
    // message, and before anything is awaited: a crash at any point after cannot bring it back.
    void aReceiptClearsTheDraftWithTheMessage_data()
    {
        QTest::addColumn<QString>("typedSince");
        QTest::newRow("nothing typed since") << QString();
        QTest::newRow("typed while sending") << u"and more"_s;
    }
    void aReceiptClearsTheDraftWithTheMessage()
    {
        QFETCH(QString, typedSince);
        ConversationFixture f;
        const auto recording = std::make_shared<WriteOrderStore>();
        f.store = recording;
        f.cache = AccountCache(u"user_1"_s, recording);
        ConversationModel &model = f.make();
        model.setDraft(u"Find the facts"_s);
        drainEventLoop();
        QVERIFY(recording->read(u"user_1"_s, u"draft.conv_1"_s).has_value());

        f.api->hold(u"submit"_s);
        f.api->answer(u"submit"_s, receipt(ReceiptStatus::running, u"run_1"_s));
        f.api->hold(u"run"_s);
        f.api->answer(u"run"_s, run(u"run_1"_s, RunStatus::running));
        QCoro::Task<> sending = model.outbox()->awaitSend();
        QTRY_COMPARE(f.api->callCount(u"submit"_s), 1);
        if (!typedSince.isEmpty())
            model.setDraft(typedSince);
        f.api->release(u"submit"_s);
        // The receipt's run is read next: the draft and the message were settled before that wait began.
        QTRY_COMPARE(f.api->callCount(u"run"_s), 1);
        QCOMPARE(recording->draftLeftWithPending, QList<bool>{!typedSince.isEmpty()});
        QCOMPARE(recording->read(u"user_1"_s, u"draft.conv_1"_s).value_or(QByteArray()), typedSince.toUtf8());
        f.api->release(u"run"_s);
        runTask(std::move(sending));
        QCOMPARE(model.draft(), typedSince);
    }

    // What each receipt does to runs and the queue.
    void receipts_data()
    {
        QTest::addColumn<Receipt>("answer");
        QTest::addColumn<std::optional<RunStatus>>("known");
        QTest::addColumn<std::optional<QString>>("activeRunId");
        QTest::addColumn<int>("runReads");
        QTest::addColumn<int>("queued");
        QTest::addColumn<bool>("needsSnapshot");
        QTest::newRow("running, run not known: made active and read")
            << receipt(ReceiptStatus::running, u"run_1"_s) << std::optional<RunStatus>() << std::optional(u"run_1"_s)
            << 1 << 1 << false;
        QTest::newRow("running, run already completed: left alone")
            << receipt(ReceiptStatus::running, u"run_1"_s) << std::optional(RunStatus::completed)
            << std::optional<QString>() << 0 << 1 << false;
        QTest::newRow("queued, live event came first: one entry")
            << receipt(ReceiptStatus::queued, std::nullopt, u"sub_live"_s) << std::optional<RunStatus>()
            << std::optional<QString>() << 0 << 1 << false;
        QTest::newRow("queued: added") << receipt(ReceiptStatus::queued) << std::optional<RunStatus>()
                                       << std::optional<QString>() << 0 << 2 << false;
        QTest::newRow("unknown: a snapshot is due") << receipt(ReceiptStatus::unknown) << std::optional<RunStatus>()
                                                    << std::optional<QString>() << 0 << 1 << true;
    }
    void receipts()
    {
        QFETCH(Receipt, answer);
        QFETCH(std::optional<RunStatus>, known);
        QFETCH(std::optional<QString>, activeRunId);
        QFETCH(int, runReads);
        QFETCH(int, queued);
        QFETCH(bool, needsSnapshot);
        ConversationFixture f;
        ConversationModel &model = f.make();
        if (known)
            model.sync()->apply(envelope(1, EventPayload(EventType::runUpdated, run(u"run_1"_s, *known))));
        model.sync()->apply(envelope(
            known ? 2 : 1, EventPayload(EventType::submissionQueued, submission(u"sub_live"_s, u"op_x"_s, 5))));
        model.setDraft(u"Next"_s);
        f.api->answer(u"submit"_s, answer);
        f.api->answer(u"run"_s, run(u"run_1"_s, RunStatus::running));
        runTask(model.outbox()->awaitSend());
        QCOMPARE(model.store()->activeRunId(), activeRunId);
        QCOMPARE(f.api->callCount(u"run"_s), runReads);
        QCOMPARE(model.runControls()->queue().size(), qsizetype(queued));
        QCOMPARE(model.sync()->needsSnapshot(), needsSnapshot);
    }

    // Where a new message lands and when a copy of a known one is ignored.
    void upserts_data()
    {
        QTest::addColumn<QList<Message>>("held");
        QTest::addColumn<Message>("incoming");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("content");
        const Message streamed =
            message(u"a1"_s, 5, MessageRole::assistant, u"Hello world"_s, MessageStatus::streaming, u"run_1"_s);
        QTest::newRow("a shorter streaming copy keeps the row")
            << QList<Message>{streamed}
            << message(u"a1"_s, 5, MessageRole::assistant, u"Hello"_s, MessageStatus::streaming, u"run_1"_s)
            << QStringList{u"a1"_s} << u"Hello world"_s;
        QTest::newRow("a finished row never streams again")
            << QList<Message>{message(u"a1"_s, 5, MessageRole::assistant, u"Done."_s)}
            << message(u"a1"_s, 5, MessageRole::assistant, u"Done. And"_s, MessageStatus::streaming, u"run_1"_s)
            << QStringList{u"a1"_s} << u"Done."_s;
        QTest::newRow("a late message lands by sequence")
            << QList<Message>{message(u"m3"_s, 3), message(u"m9"_s, 9)} << message(u"m7"_s, 7)
            << QStringList{u"m3"_s, u"m7"_s, u"m9"_s} << u"text of m7"_s;
        QTest::newRow("a new message lands at the end")
            << QList<Message>{message(u"m3"_s, 3), message(u"m5"_s, 5)} << message(u"m7"_s, 7)
            << QStringList{u"m3"_s, u"m5"_s, u"m7"_s} << u"text of m7"_s;
    }
    void upserts()
    {
        QFETCH(QList<Message>, held);
        QFETCH(Message, incoming);
        QFETCH(QStringList, ids);
        QFETCH(QString, content);
        ConversationFixture f;
        f.cache.saveMessages(held, u"conv_1"_s);
        ConversationModel &model = f.make();
        model.sync()->apply(envelope(1, EventPayload(EventType::messageCreated, incoming)));
        QCOMPARE(f.ids(), ids);
        QCOMPARE(model.transcript()->message(incoming.id)->content, content);
    }

    // The service's copy of a sent message replaces its local row, whatever the ids; local rows stay last.
    void theServiceCopyReplacesTheLocalRow()
    {
        ConversationFixture f;
        f.cache.saveMessages({message(u"m3"_s, 3), message(u"m9"_s, 9)}, u"conv_1"_s);
        ConversationModel &model = f.make();
        model.setDraft(u"Hello"_s);
        f.api->hold(u"submit"_s);
        f.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
        QCoro::Task<> sending = model.outbox()->awaitSend();
        model.sync()->apply(envelope(1, EventPayload(EventType::messageCreated, message(u"m7"_s, 7))));
        QCOMPARE(f.ids(), QStringList({u"m3"_s, u"m7"_s, u"m9"_s, u"local-op_1"_s}));
        model.sync()->apply(
            envelope(2, EventPayload(EventType::messageCreated, message(u"u10"_s, 10, MessageRole::user, u"Hello"_s))));
        QCOMPARE(f.ids(), QStringList({u"m3"_s, u"m7"_s, u"m9"_s, u"u10"_s}));
        f.api->release(u"submit"_s);
        runTask(std::move(sending));
    }

    // A message the service refused comes back to the composer ahead of what was typed since; one lost on its
    // way keeps its own row and leaves what was typed as it is, never joined to it.
    void restoredTextComesFirst_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const APIError refused = serverError(APIErrorCode::validationFailed, 422);
        const APIError lost = APIError::network(u"down"_s);
        QTest::newRow("empty composer") << refused << QString() << u"Find the facts"_s;
        QTest::newRow("typed since") << refused << u"and more"_s << u"Find the facts\nand more"_s;
        QTest::newRow("spaces count as typed") << refused << u"  "_s << u"Find the facts\n  "_s;
        QTest::newRow("lost, empty composer") << lost << QString() << QString();
        QTest::newRow("lost, typed since") << lost << u"and more"_s << u"and more"_s;
    }
    void restoredTextComesFirst()
    {
        QFETCH(APIError, error);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        ConversationFixture f;
        ConversationModel &model = f.make();
        model.setDraft(u"Find the facts"_s);
        f.api->hold(u"submit"_s);
        f.api->fail(u"submit"_s, error);
        QCoro::Task<> sending = model.outbox()->awaitSend();
        model.setDraft(typed);
        f.api->release(u"submit"_s);
        runTask(std::move(sending));
        QCOMPARE(model.draft(), expected);
        QCOMPARE(f.cache.draft(u"conv_1"_s), expected);
    }

    void retryResendsTheFailedRunsMessage()
    {
        ConversationFixture f;
        f.cache.saveMessages(
            {message(u"u1"_s, 1, MessageRole::user, u"Plan it"_s, MessageStatus::complete, u"run_1"_s),
             message(u"a1"_s, 2, MessageRole::assistant, u"Pla"_s, MessageStatus::partial, u"run_1"_s)},
            u"conv_1"_s);
        ConversationModel &model = f.make();
        model.sync()->apply(envelope(1, EventPayload(EventType::runUpdated, run(u"run_1"_s, RunStatus::interrupted))));
        QVERIFY(model.outbox()->canRetry());
        f.api->answer(u"submit"_s, receipt(ReceiptStatus::running, u"run_2"_s));
        f.api->answer(u"run"_s, run(u"run_2"_s, RunStatus::running, u"op_1"_s, 5));
        runTask(model.outbox()->awaitRetryLastRun());
        const QJsonObject arguments = f.api->callsOf(u"submit"_s).at(0).arguments;
        QCOMPARE(arguments.value(u"content"_s).toString(), u"Plan it"_s);
        QCOMPARE(arguments.value(u"retryOfRunId"_s).toString(), u"run_1"_s);
        QCOMPARE(model.store()->activeRunId(), std::optional(u"run_2"_s));
    }

    // Withdrawing: the queue, the composer and the sentence.
    void withdraws_data()
    {
        QTest::addColumn<std::optional<APIError>>("error");
        QTest::addColumn<bool>("owned");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("message");
        QTest::newRow("own message comes back ahead of typing")
            << std::optional<APIError>() << true << 0 << u"Find the facts\ntyping"_s << QString();
        QTest::newRow("another device's message leaves the composer")
            << std::optional<APIError>() << false << 0 << u"typing"_s << QString();
        QTest::newRow("not found: leaves silently")
            << std::optional(serverError(APIErrorCode::notFound, 404)) << true << 0 << u"typing"_s << QString();
        QTest::newRow("conflict: refreshed, with the sentence")
            << std::optional(serverError(APIErrorCode::conflict, 409)) << true << 0 << u"typing"_s
            << u"That message already started, so it cannot be withdrawn."_s;
    }
    void withdraws()
    {
        QFETCH(std::optional<APIError>, error);
        QFETCH(bool, owned);
        QFETCH(int, queued);
        QFETCH(QString, draft);
        QFETCH(QString, message);
        ConversationFixture f;
        ConversationModel &model = f.make();
        Submission entry = submission(owned ? u"sub_1"_s : u"sub_other"_s, u"op_1"_s, 1, u"Find the facts"_s);
        if (owned) {
            model.sync()->apply(envelope(1, EventPayload(EventType::runUpdated, run(u"run_0"_s, RunStatus::running))));
            model.setDraft(u"Find the facts"_s);
            f.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
            runTask(model.outbox()->awaitSend());
        } else {
            model.sync()->apply(envelope(1, EventPayload(EventType::submissionQueued, entry)));
        }
        QCOMPARE(model.runControls()->queue().size(), 1);
        model.setDraft(u"typing"_s);
        if (error)
            f.api->fail(u"withdrawSubmission"_s, *error);
        else
            f.api->succeed(u"withdrawSubmission"_s);
        f.api->answer(u"snapshot"_s, snapshot(4, {}));
        runTask(model.runControls()->awaitWithdraw(model.runControls()->queue().at(0)));
        QCOMPARE(model.runControls()->queue().size(), qsizetype(queued));
        QCOMPARE(model.draft(), draft);
        QCOMPARE(model.errorMessageText(), message);
    }

    // Steering: the text returns on failure; only some failures keep the id for a resend.
    void steers_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("message");
        QTest::newRow("network keeps the steer") << APIError::network(u"down"_s) << true << QString();
        QTest::newRow("run active") << serverError(APIErrorCode::runActive, 409) << false << sentence;
        QTest::newRow("conflict") << serverError(APIErrorCode::conflict, 409) << false << sentence;
        QTest::newRow("not found") << serverError(APIErrorCode::notFound, 404) << false << sentence;
        QTest::newRow("invalid response drops it")
            << APIError::invalidResponse() << false << APIError::invalidResponse().userMessage();
    }
    void steers()
    {
        QFETCH(APIError, error);
        QFETCH(bool, kept);
        QFETCH(QString, message);
        ConversationFixture f;
        ConversationModel &model = f.make();
        model.sync()->apply(envelope(1, EventPayload(EventType::runUpdated, run(u"run_1"_s, RunStatus::running))));
        model.setDraft(u"Shorter, please"_s);
        f.api->fail(u"steer"_s, error);
        f.api->answer(u"snapshot"_s, snapshot(1, {}, run(u"run_1"_s, RunStatus::running)));
        runTask(model.runControls()->awaitSteer());
        QCOMPARE(model.draft(), u"Shorter, please"_s);
        QCOMPARE(model.runControls()->pendingSteer().has_value(), kept);
        QCOMPARE(model.errorMessageText(), message);
        QVERIFY(!model.isSteering());

        f.api->answer(u"steer"_s, steerRecord(u"st_1"_s, u"run_1"_s, SteerStatus::pending, 1));
        runTask(model.runControls()->awaitSteer());
        QCOMPARE(f.api->callsOf(u"steer"_s).at(1).arguments.value(u"operationId"_s).toString(),
                 kept ? u"op_1"_s : u"op_2"_s);
        QCOMPARE(model.draft(), QString());
        QCOMPARE(model.runControls()->steers().size(), 1);
    }

    void steerStatusesOnlyGoForward()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        model.sync()->apply(envelope(
            1, EventPayload(EventType::steerUpdated, steerRecord(u"s1"_s, u"run_1"_s, SteerStatus::applied, 1))));
        model.sync()->apply(envelope(
            2, EventPayload(EventType::steerUpdated, steerRecord(u"s1"_s, u"run_1"_s, SteerStatus::pending, 1))));
        QCOMPARE(model.runControls()->steers().at(0).status, SteerStatus::applied);
        for (int i = 0; i < 20; ++i)
            model.sync()->apply(
                envelope(3 + i, EventPayload(EventType::steerUpdated,
                                             steerRecord(u"n%1"_s.arg(i), u"run_1"_s, SteerStatus::pending, 10 + i))));
        QCOMPARE(model.runControls()->steers().size(), 20);
        QCOMPARE(model.runControls()->steers().first().id, u"n0"_s);
    }

    // Stopping: when a request goes out and what its failures do.
    void stops_data()
    {
        QTest::addColumn<std::optional<RunStatus>>("active");
        QTest::addColumn<std::optional<APIError>>("error");
        QTest::addColumn<int>("cancels");
        QTest::addColumn<int>("reads");
        QTest::addColumn<QString>("message");
        QTest::newRow("no active run sends nothing")
            << std::optional<RunStatus>() << std::optional<APIError>() << 0 << 0 << QString();
        QTest::newRow("already stopping sends nothing")
            << std::optional(RunStatus::cancelling) << std::optional<APIError>() << 0 << 0 << QString();
        QTest::newRow("stopped") << std::optional(RunStatus::running) << std::optional<APIError>() << 1 << 0
                                 << QString();
        QTest::newRow("conflict reads the run again")
            << std::optional(RunStatus::running) << std::optional(serverError(APIErrorCode::conflict, 409)) << 1 << 1
            << QString();
        QTest::newRow("another failure shows")
            << std::optional(RunStatus::running) << std::optional(serverError(APIErrorCode::internal, 500)) << 1 << 0
            << serverError(APIErrorCode::internal, 500).userMessage();
    }
    void stops()
    {
        QFETCH(std::optional<RunStatus>, active);
        QFETCH(std::optional<APIError>, error);
        QFETCH(int, cancels);
        QFETCH(int, reads);
        QFETCH(QString, message);
        ConversationFixture f;
        ConversationModel &model = f.make();
        if (active)
            model.sync()->apply(envelope(1, EventPayload(EventType::runUpdated, run(u"run_1"_s, *active))));
        if (error)
            f.api->fail(u"cancelRun"_s, *error);
        else
            f.api->answer(u"cancelRun"_s, run(u"run_1"_s, RunStatus::cancelling));
        f.api->answer(u"run"_s, run(u"run_1"_s, RunStatus::cancelled));
        runTask(model.awaitCancelRun());
        QCOMPARE(f.api->callCount(u"cancelRun"_s), cancels);
        QCOMPARE(f.api->callCount(u"run"_s), reads);
        QCOMPARE(model.errorMessageText(), message);
        if (cancels && !error)
            QVERIFY(model.runControls()->isStopping());
    }

    void stoppingAGroupStopsTheGroup()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        int stops = 0;
        model.configureAsGroup([&stops]() -> QCoro::Task<> {
            ++stops;
            co_return;
        });
        model.sync()->apply(envelope(1, EventPayload(EventType::runUpdated, run(u"run_1"_s, RunStatus::running))));
        runTask(model.awaitCancelRun());
        QCOMPARE(stops, 1);
        QCOMPARE(f.api->callCount(u"cancelRun"_s), 0);
    }
};

} // namespace tst_conversationsending

KOVS_TEST_GUILESS_MAIN(tst_conversationsending::TestConversationSending);
#include "tst_conversationsending.moc"

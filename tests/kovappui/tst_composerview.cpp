// The composer on screen over a live conversation: typed text is the conversation's draft, Return, Shift+Return
// and Ctrl+Return do what they say, Tab walks the card in its visual order; and a file attached in the composer
// goes through the real client to a loopback service until it is ready, then leaves with the message.

#include "conversation/composerpresentation.h"
#include "quicktest.h"
#include "scenerenderer.h"
#include "theme/theme.h"

#include "../kovkit/conversation/conversationfixture.h"
#include "loopbackpeer.h"
#include "networking/apiclient.h"
#include "networking/httptransport.h"
#include "testmain.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_composerview {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kov;
using namespace kov::test;
using Answer = LoopbackPeer::Answer;

namespace {

// QTest types strings only into widgets; a window takes its keys one by one.
void type(QWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

// The Composer (or another view of the module taking a conversation) over one conversation, in a window of
// its own.
struct ComposerOnScreen
{
    explicit ComposerOnScreen(ConversationModel *conversation,
                              const QString &file = QStringLiteral("qrc:/Kovs/Conversation/Composer.qml"))
    {
        QmlProblems::install();
        theme = std::make_unique<Theme>(nullptr);
        Theme::provideInstance(theme.get());
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(u"qrc:/"_s);
        QQmlComponent component(engine.get(), QUrl(file));
        created.reset(component.createWithInitialProperties(
            {{u"conversation"_s, QVariant::fromValue(static_cast<QObject *>(conversation))}}));
        if (!created) {
            qWarning() << component.errorString();
            return;
        }
        window = std::make_unique<QQuickWindow>();
        root = qobject_cast<QQuickItem *>(created.get());
        root->setParentItem(window->contentItem());
        root->setWidth(520);
        window->resize(520, 320);
        window->show();
        window->requestActivate();
        if (QQuickItem *box = item(QStringLiteral("composerTextBox")))
            box->property("editor").value<QQuickItem *>()->forceActiveFocus();
        QCoreApplication::processEvents();
    }
    ~ComposerOnScreen()
    {
        created.reset();
        window.reset();
        engine.reset();
        Theme::provideInstance(nullptr);
        QmlProblems::uninstall();
    }

    QQuickItem *item(const QString &name) const { return named(root, name); }
    QQuickItem *editor() const { return item(u"composerTextBox"_s)->property("editor").value<QQuickItem *>(); }
    QQuickItem *focused() const { return window->activeFocusItem(); }

    std::unique_ptr<Theme> theme;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> created;
    QQuickItem *root = nullptr;
};

} // namespace

class TestComposerView : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private slots:
    void init() { QmlProblems::list().clear(); }
    void cleanup()
    {
        drainEventLoop();
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join(u'\n')));
    }

    void theKeyboardAlone()
    {
        ConversationFixture fixture;
        ConversationModel &model = fixture.make();
        ComposerOnScreen screen(&model);
        QVERIFY(screen.root);
        QWindow *window = screen.window.get();

        // Nothing to send: Return does nothing.
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(model.draft(), QString());

        type(window, "hi");
        QCOMPARE(model.draft(), u"hi"_s);
        QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
        type(window, "there");
        QCOMPARE(model.draft(), u"hi\nthere"_s);
        QCOMPARE(fixture.api->callCount(u"submit"_s), 0);

        // Tab follows the card: the plus button, the text box, then send (no stop without a run).
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(screen.focused(), screen.item(u"sendButton"_s));
        QTest::keyClick(window, Qt::Key_Backtab);
        QCOMPARE(screen.focused(), screen.editor());
        QTest::keyClick(window, Qt::Key_Backtab);
        QCOMPARE(screen.focused(), screen.item(u"addButton"_s));
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(screen.focused(), screen.editor());

        fixture.api->answer(u"submit"_s, receipt(ReceiptStatus::running, u"run_1"_s));
        QTest::keyClick(window, Qt::Key_Return);
        drainEventLoop();
        QCOMPARE(fixture.api->callCount(u"submit"_s), 1);
        QCOMPARE(fixture.api->callsOf(u"submit"_s).at(0).arguments.value(u"content"_s).toString(), u"hi\nthere"_s);
        QCOMPARE(model.draft(), QString());
        QCOMPARE(screen.editor()->property("text").toString(), QString());

        // Ctrl+Return sends as well.
        type(window, "more");
        fixture.api->answer(u"submit"_s, receipt(ReceiptStatus::queued, std::nullopt, u"sub_2"_s));
        QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
        drainEventLoop();
        QCOMPARE(fixture.api->callCount(u"submit"_s), 2);
    }

    // A hint line that appears as the user types (during a reply: Send queues) or that does not leaves the
    // card where it was.
    void aHintLeavesTheCardInPlace_data()
    {
        QTest::addColumn<bool>("replying");
        QTest::addColumn<int>("hints");
        QTest::newRow("during a reply") << true << 1;
        QTest::newRow("no reply") << false << 0;
    }
    void aHintLeavesTheCardInPlace()
    {
        QFETCH(bool, replying);
        QFETCH(int, hints);
        ConversationFixture fixture;
        ConversationModel &model = fixture.make();
        if (replying)
            model.sync()->apply(envelope(1, EventPayload(EventType::runUpdated, run(u"run_1"_s, RunStatus::running))));
        ComposerOnScreen screen(&model);
        QVERIFY(screen.root);
        drainEventLoop();
        screen.root->ensurePolished();
        const double height = screen.root->implicitHeight();
        QVERIFY(height > 0);
        type(screen.window.get(), "hi");
        QCOMPARE(model.draft(), u"hi"_s);
        drainEventLoop();
        int shown = 0;
        for (QQuickItem *line : screen.item(u"composerHints"_s)->childItems())
            shown += line->objectName() == u"composerHint"_s && line->isVisible() ? 1 : 0;
        QCOMPARE(shown, hints);
        screen.item(u"composerHints"_s)->ensurePolished();
        screen.root->ensurePolished();
        QCOMPARE(screen.root->implicitHeight(), height);
    }

    // Stop from the keyboard: Return on the focused stop button stops the run, and the keyboard goes back to
    // the text box rather than leaving with the button.
    void stopGivesTheKeyboardBack()
    {
        ConversationFixture fixture;
        ConversationModel &model = fixture.make();
        model.sync()->apply(envelope(1, EventPayload(EventType::runUpdated, run(u"run_1"_s, RunStatus::running))));
        ComposerOnScreen screen(&model);
        QVERIFY(screen.root);
        QWindow *window = screen.window.get();
        QCOMPARE(screen.focused(), screen.editor());
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(screen.focused(), screen.item(u"stopButton"_s));
        fixture.api->answer(u"cancelRun"_s, run(u"run_1"_s, RunStatus::cancelled));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(fixture.api->callCount(u"cancelRun"_s), 1);
        QCOMPARE(screen.focused(), screen.editor());
        QTRY_VERIFY(!model.isRunActive());
        QCOMPARE(screen.focused(), screen.editor());
    }

    // Withdraw and Dismiss work from the keyboard, and say they did, so the screen can give the keyboard
    // back to the text box when their row goes.
    void statusActionsFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("withdraw") << u"withdrawButton"_s;
        QTest::newRow("dismiss") << u"dismissError"_s;
    }
    void statusActionsFromTheKeyboard()
    {
        QFETCH(QString, button);
        ConversationFixture fixture;
        ConversationModel &model = fixture.make();
        ComposerOnScreen screen(&model, u"qrc:/Kovs/Conversation/StatusArea.qml"_s);
        QVERIFY(screen.root);
        Snapshot s = snapshot(1, {}, run(u"run_1"_s, RunStatus::running));
        s.queued = {submission(u"sub_a"_s, u"op_a"_s, 1, u"first"_s)};
        fixture.install(s);
        fixture.api->fail(u"snapshot"_s, serverError(APIErrorCode::internal, 500));
        runTask(model.sync()->awaitRefreshInScope());
        QVERIFY(screen.item(u"conversationError"_s)->isVisible());
        fixture.api->succeed(u"withdrawSubmission"_s);
        fixture.api->answer(u"snapshot"_s, snapshot(2, {}));

        QSignalSpy taken(screen.root, SIGNAL(actionTaken()));
        screen.item(button)->forceActiveFocus();
        QTest::keyClick(screen.window.get(), Qt::Key_Return);
        QCOMPARE(taken.size(), 1);
        if (button == u"dismissError"_s)
            QVERIFY(!model.errorMessage());
        else
            QTRY_COMPARE(fixture.api->callCount(u"withdrawSubmission"_s), 1);
    }

    // The status area's rows come and go with the conversation and their buttons reach it.
    void theStatusAreaOverAConversation()
    {
        ConversationFixture fixture;
        ConversationModel &model = fixture.make();
        ComposerOnScreen screen(&model, u"qrc:/Kovs/Conversation/StatusArea.qml"_s);
        QVERIFY(screen.root);
        QVERIFY(!screen.item(u"phaseRow"_s)->isVisible());
        QVERIFY(!screen.item(u"queuedMessage"_s));

        Snapshot s = snapshot(1, {}, run(u"run_1"_s, RunStatus::running));
        s.queued = {submission(u"sub_a"_s, u"op_a"_s, 1, u"first"_s),
                    submission(u"sub_b"_s, u"op_b"_s, 2, u"second"_s)};
        fixture.install(s);
        QVERIFY(screen.item(u"phaseRow"_s)->isVisible());
        QQuickItem *queued = screen.item(u"queuedMessage"_s);
        QVERIFY(queued);
        QCOMPARE(queued->property("text").toString(), u"1. first"_s);

        fixture.api->succeed(u"withdrawSubmission"_s);
        QMetaObject::invokeMethod(named(queued, u"withdrawButton"_s), "clicked");
        drainEventLoop();
        QCOMPARE(fixture.api->callsOf(u"withdrawSubmission"_s).at(0).arguments.value(u"id"_s).toString(), u"sub_a"_s);

        // A refused withdrawal shows as the error, which Dismiss clears.
        QVERIFY(!screen.item(u"conversationError"_s)->isVisible());
        fixture.api->fail(u"withdrawSubmission"_s, serverError(APIErrorCode::forbidden, 403));
        QMetaObject::invokeMethod(named(screen.item(u"queuedMessage"_s), u"withdrawButton"_s), "clicked");
        drainEventLoop();
        QVERIFY(screen.item(u"conversationError"_s)->isVisible());
        QMetaObject::invokeMethod(screen.item(u"dismissError"_s), "clicked");
        QVERIFY(!screen.item(u"conversationError"_s)->isVisible());
        QCOMPARE(model.errorMessage(), std::nullopt);
    }

    void anAttachedFileLeavesWithTheMessage()
    {
        const QByteArray bytes = "region,revenue\nNorth,182400\n";
        QTemporaryDir folder;
        const QString path = folder.filePath(u"revenue.csv"_s);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }

        File record;
        record.id = u"file_1"_s;
        record.workspaceId = u"wsp_1"_s;
        record.originalName = u"revenue.csv"_s;
        record.mediaType = u"text/csv"_s;
        record.byteSize = bytes.size();
        record.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        record.version = 2;
        record.createdAt = at(0);
        File processing = record;
        processing.status = FileStatus::processing;
        File ready = record;
        ready.status = FileStatus::ready;
        ready.extractionStatus = ExtractionStatus::ready;

        LoopbackPeer peer;
        peer.enqueue(Answer::json(201, Coding::encodeBytes(UploadIntent{u"upl_1"_s, record.originalName,
                                                                        record.mediaType, record.byteSize, at(3600)})));
        peer.enqueue(Answer::http(204, {}));
        peer.enqueue(Answer::json(200, Coding::encodeBytes(processing)));
        peer.enqueue(Answer::json(200, Coding::encodeBytes(ready)));
        Receipt accepted = receipt(ReceiptStatus::running, u"run_1"_s);
        peer.enqueue(Answer::json(201, Coding::encodeBytes(accepted)));

        QNetworkAccessManager network;
        FakeClock clock;
        const auto client =
            std::make_shared<APIClient>(peer.url(), std::make_shared<NetworkTransport>(&network),
                                        []() -> QCoro::Task<std::optional<QString>> { co_return u"token"_s; });
        AccountContext uploadContext;
        uploadContext.sleep = clock.sleepFunction();
        uploadContext.now = clock.nowFunction();
        UploadManager uploads(std::move(uploadContext), {client});

        // In a block of its own: the model's end cancels the run it still asks about, and that wait is freed
        // when the event loop turns, while the network it waits on is still there.
        {
            ConversationFixture fixture;
            ConversationModel::Services services;
            services.useFamiliesOf(client);
            services.events = fixture.events;
            services.uploads = &uploads;
            AccountContext context;
            context.sleep = clock.sleepFunction();
            context.now = clock.nowFunction();
            ConversationModel model(std::move(context), std::move(services), fixture.kov(), fixture.cache);

            ComposerOnScreen screen(&model);
            QVERIFY(screen.root);
            const qreal emptyHeight = screen.root->implicitHeight();
            QMetaObject::invokeMethod(screen.root, "addFiles",
                                      Q_ARG(QVariant, QVariant::fromValue(QList<QUrl>{QUrl::fromLocalFile(path)})));
            // Read off the GUI thread, then shown in the tray.
            QVERIFY(QTest::qWaitFor([&] { return uploads.items().size() == 1; }));
            QVERIFY(screen.item(u"attachmentRow"_s));
            QTRY_VERIFY(screen.root->implicitHeight() > emptyHeight);

            // Uploaded, then read by the service after one poll on the fake clock.
            QVERIFY(QTest::qWaitFor([&] { return clock.pendingSleeps() > 0; }));
            type(screen.window.get(), "Summarise this");
            QVERIFY(!model.outbox()->canSend());
            clock.advance(1s);
            QVERIFY(QTest::qWaitFor([&] { return uploads.allReady(); }));
            QVERIFY(model.outbox()->canSend());

            // A second composer made while the file's row shows, as the one that takes the welcome state's
            // place once the first message is sent.
            QQmlComponent component(screen.engine.get(), QUrl(u"qrc:/Kovs/Conversation/Composer.qml"_s));
            std::unique_ptr<QObject> laterObject(component.createWithInitialProperties(
                {{u"conversation"_s, QVariant::fromValue(static_cast<QObject *>(&model))}}));
            auto *laterRoot = qobject_cast<QQuickItem *>(laterObject.get());
            QVERIFY(laterRoot);
            laterRoot->setParentItem(screen.window->contentItem());
            laterRoot->setWidth(520);
            QTRY_VERIFY(laterRoot->implicitHeight() > emptyHeight);
            QQuickItem *send = screen.item(u"sendButton"_s);
            QVERIFY(send->isEnabled());
            QMetaObject::invokeMethod(send, "clicked");
            QVERIFY(QTest::qWaitFor([&] { return peer.requests().size() >= 5; }));

            const LoopbackPeer::Request &submit = peer.requests().at(4);
            QCOMPARE(submit.method, QByteArray("POST"));
            QVERIFY(submit.path.endsWith("/conversations/conv_1/submissions"));
            const QJsonObject body = QJsonDocument::fromJson(submit.body).object();
            QCOMPARE(body.value(u"content"_s).toString(), u"Summarise this"_s);
            const QJsonArray attachments = body.value(u"attachments"_s).toArray();
            QCOMPARE(attachments.size(), 1);
            QCOMPARE(attachments.at(0).toString(), u"file_1"_s);
            QCOMPARE(peer.requests().at(1).body, bytes);
            QVERIFY(QTest::qWaitFor([&] { return uploads.isEmpty(); }));
            QCOMPARE(model.draft(), QString());
            // The file's row goes with the message, and takes its room with it, from both.
            QVERIFY(screen.root->implicitHeight() > 0);
            QTRY_COMPARE(screen.root->implicitHeight(), emptyHeight);
            QTRY_COMPARE(laterRoot->implicitHeight(), emptyHeight);
        }
        drainEventLoop();
    }
};

} // namespace tst_composerview

KOVS_TEST_MAIN(tst_composerview::TestComposerView);

#include "tst_composerview.moc"

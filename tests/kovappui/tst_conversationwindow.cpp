// A conversation from end to end in the signed-in window: the root view over the app model, the real API
// client and live-event stream against loopback HTTP and WebSocket peers. The test opens a Kov, types into
// the composer and sends with Return, watches the reply stream into the transcript, queues a message and
// withdraws it, and stops the run; a message lost on its way goes again by itself while the next is typed;
// items are found by their object names.

#include "app/appmodel.h"
#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "conversation/conversationmodel.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "networking/apiclient.h"
#include "networking/eventstream.h"
#include "networking/httptransport.h"
#include "networking/websockettransport.h"
#include "quicktest.h"
#include "storage/sessionstore.h"
#include "storedtoken.h"
#include "theme/theme.h"

#include "asynctest.h"
#include "fakeclock.h"
#include "fixtures.h"
#include "loopbackpeer.h"
#include "loopbackservices.h"
#include "testmain.h"
#include "websocketpeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_conversationwindow {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::LoopbackPeer;
using kov::test::named;
using kov::test::storedToken;
using kov::test::visibleNamed;
using kov::test::WebSocketPeer;

namespace {

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject runJSON(const QString &status)
{
    return {{u"id"_s, u"run_1"_s},
            {u"conversationId"_s, u"conv_1"_s},
            {u"status"_s, status},
            {u"operationId"_s, u"op_run"_s},
            {u"kovConfigVersion"_s, 1},
            {u"model"_s, u"model"_s},
            {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s}};
}

QJsonObject messageJSON(const QString &id, qint64 sequence, const QString &role, const QString &content,
                        const QString &status)
{
    QJsonObject message{{u"id"_s, id},
                        {u"conversationId"_s, u"conv_1"_s},
                        {u"role"_s, role},
                        {u"content"_s, content},
                        {u"sequence"_s, sequence},
                        {u"status"_s, status},
                        {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s}};
    if (role == u"assistant"_s)
        message.insert(u"runId"_s, u"run_1"_s);
    return message;
}

// One live event of the conversation, as the service writes it.
QString frame(qint64 sequence, const QString &type, const QJsonObject &payload)
{
    return QString::fromUtf8(json({{u"schemaVersion"_s, 1},
                                   {u"eventId"_s, u"evt_%1"_s.arg(sequence)},
                                   {u"conversationId"_s, u"conv_1"_s},
                                   {u"sequence"_s, sequence},
                                   {u"runId"_s, u"run_1"_s},
                                   {u"type"_s, type},
                                   {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s},
                                   {u"payload"_s, payload}}));
}

// The service's note that a Kov's unread count moved: a control event, with neither sequence nor run.
QString unreadNote(const QString &kovId, const QString &conversationId, qint64 unread, qint64 lastSequence)
{
    return QString::fromUtf8(json({{u"type"_s, u"kov.unread"_s},
                                   {u"payload"_s, QJsonObject{{u"kovId"_s, kovId},
                                                              {u"conversationId"_s, conversationId},
                                                              {u"unreadCount"_s, unread},
                                                              {u"lastMessageSequence"_s, lastSequence}}}}));
}

void type(QWindow *window, const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

bool isShown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = named(root, name);
    return item && item->isVisible();
}

// The texts the visible items of that name show, as written (a message text's source), in no order.
QSet<QString> texts(QQuickItem *root, const QString &name)
{
    QSet<QString> shown;
    for (QQuickItem *item : visibleNamed(root, name))
        shown.insert(item->property("source").toString());
    return shown;
}

// The lines under the composer, as shown.
QStringList hints(QQuickItem *root)
{
    QStringList shown;
    for (QQuickItem *item : visibleNamed(root, u"composerHint"_s))
        shown.append(item->property("text").toString());
    return shown;
}

// Whether the message text showing `source` stands inside the transcript's view.
bool inView(QQuickItem *root, const QString &source)
{
    QQuickItem *list = named(root, u"transcript"_s);
    for (QQuickItem *item : visibleNamed(root, u"messageText"_s)) {
        if (item->property("source").toString() != source)
            continue;
        const QRectF shown = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
        return shown.bottom() > 0 && shown.top() < list->height();
    }
    return false;
}

// Whether the banner that says the live connection is being made again shows (its Retry now with it).
bool reconnectingShown(QQuickItem *root)
{
    QQuickItem *retry = named(root, u"retryNow"_s);
    return retry && retry->isVisible();
}

// The app signed in against the loopback service and event socket, in its root window, the sidebar listing the
// service's two Kovs.
struct SignedIn
{
    QTemporaryDir folder;
    QNetworkAccessManager network;
    std::shared_ptr<InMemorySessionStore> sessions =
        std::make_shared<InMemorySessionStore>(StoredSession{u"tok_abc"_s, u"user_1"_s, u"ws_1"_s});
    std::unique_ptr<AppModel> app;
    Theme theme{nullptr};
    std::unique_ptr<kov::test::RootWindow> shown;
    MainWindowModel *model = nullptr;

    SignedIn() = default;
    Q_DISABLE_COPY_MOVE(SignedIn)

    // The app's end cancels what its models wait for; those frames are freed once the event loop turns,
    // while the network and the socket they hold are still there.
    ~SignedIn()
    {
        shown.reset();
        Theme::provideInstance(nullptr);
        app.reset();
        kov::test::drainEventLoop();
    }

    // Fails the test when the window does not come up signed in. Given a clock, the account's waits and those
    // between a request's attempts go through it.
    void start(const QUrl &service, const QUrl &events, const kov::test::FakeClock *clock = nullptr)
    {
        AppModel::Services services =
            kov::test::loopbackServices(service, &network, sessions, folder.filePath(u"downloads"_s));
        services.events = std::make_shared<EventStream>(events, std::make_shared<QtWebSocketConnector>(),
                                                        [sessions = sessions] { return storedToken(sessions); });
        if (clock) {
            services.sleep = clock->sleepFunction();
            services.api = std::make_shared<APIClient>(
                service, services.transport, [sessions = sessions] { return storedToken(sessions); }, 3,
                RequestPipeline::standardRetryDelay(clock->sleepFunction()));
        }
        app = std::make_unique<AppModel>(std::move(services));
        Theme::provideInstance(&theme);
        shown = std::make_unique<kov::test::RootWindow>(app.get());
        QVERIFY2(shown->root, qPrintable(shown->error));
        QVERIFY(QTest::qWaitForWindowActive(&shown->window));
        QQuickItem *content = shown->content();
        QTRY_VERIFY(isShown(content, u"mainView"_s));
        model =
            qobject_cast<QQuickItem *>(named(content, u"mainView"_s))->property("window").value<MainWindowModel *>();
        QTRY_COMPARE(model->sidebar()->activeCount(), 2);
    }
};

} // namespace

class TestConversationWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }

    void sendStreamQueueWithdrawStop();
    void aReplyFinishedAwayMarksItsKov();
    void aLostMessageGoesOutByItselfWhileTheNextIsTyped_data();
    void aLostMessageGoesOutByItselfWhileTheNextIsTyped();
};

void TestConversationWindow::sendStreamQueueWithdrawStop()
{
    LoopbackPeer peer;
    WebSocketPeer socket;
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/me.json"_s)));   // launch check
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/kovs.json"_s))); // the list
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"approvals":[]})"));                           // approvals
    // The conversation's side of the service answers as the conversation asks.
    const QJsonObject emptySnapshot{{u"conversation"_s, QJsonObject{{u"id"_s, u"conv_1"_s}, {u"kovId"_s, u"kov_1"_s}}},
                                    {u"lastSequence"_s, 0},
                                    {u"queued"_s, QJsonArray()},
                                    {u"pendingSteers"_s, QJsonArray()},
                                    {u"recentMessages"_s, QJsonArray()}};
    peer.setRouter([&](const LoopbackPeer::Request &request) -> std::optional<LoopbackPeer::Answer> {
        const QByteArray path = request.path;
        if (path == "/v1/conversations/conv_1/snapshot")
            return LoopbackPeer::Answer::json(200, json(emptySnapshot));
        if (path == "/v1/conversations/conv_1/submissions") {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            const bool first = body.value(u"content"_s).toString() == u"Say hello"_s;
            QJsonObject receipt{{u"operationId"_s, body.value(u"operationId"_s)},
                                {u"submissionId"_s, first ? u"sub_1"_s : u"sub_2"_s},
                                {u"status"_s, first ? u"running"_s : u"queued"_s}};
            if (first) {
                receipt.insert(u"runId"_s, u"run_1"_s);
                receipt.insert(u"message"_s, messageJSON(u"u1"_s, 1, u"user"_s, u"Say hello"_s, u"complete"_s));
            } else {
                receipt.insert(u"queuePosition"_s, 1);
            }
            return LoopbackPeer::Answer::json(200, json(receipt));
        }
        if (path == "/v1/runs/run_1")
            return LoopbackPeer::Answer::json(200, json(runJSON(u"running"_s)));
        if (path == "/v1/runs/run_1/cancel")
            return LoopbackPeer::Answer::json(200, json(runJSON(u"cancelled"_s)));
        if (path == "/v1/submissions/sub_2")
            return LoopbackPeer::Answer::http(204, {});
        // The Kov's skills and grants: none.
        if (path.startsWith("/v1/skills") || path.endsWith("/skills") || path.endsWith("/connections"))
            return LoopbackPeer::Answer::json(404, R"({"error":{"code":"not_found","message":"Not found"}})");
        return std::nullopt;
    });

    SignedIn w;
    w.start(peer.url(), socket.httpURL());
    if (QTest::currentTestFailed())
        return;
    QQuickWindow &window = w.shown->window;
    QQuickItem *content = w.shown->content();
    MainWindowModel *model = w.model;
    AppModel *app = w.app.get();

    // The Kov "One" is opened from the sidebar with the keyboard: its empty conversation welcomes.
    QTRY_VERIFY(named(content, u"sidebarList"_s)->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_Down);
    QTest::keyClick(&window, Qt::Key_Down);
    QCOMPARE(model->sidebar()->selectedKovId(), u"kov_1"_s);
    QTRY_VERIFY(isShown(content, u"welcomeView"_s));
    QTRY_COMPARE(socket.handshakes().size(), 1);
    ConversationModel *conversation = app->session()->kovs()->conversation(*app->session()->kovList()->kov(u"kov_1"_s));
    QTRY_VERIFY(conversation->connection() == ConnectionState::connected);

    // Typed into the composer and sent with Return: the user's message, then the reply as it streams.
    QQuickItem *box = named(content, u"composerTextBox"_s);
    QVERIFY(box);
    box->property("editor").value<QQuickItem *>()->forceActiveFocus();
    type(&window, u"Say hello"_s);
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_VERIFY(isShown(content, u"transcript"_s));
    QTRY_COMPARE(texts(content, u"messageText"_s), QSet<QString>{u"Say hello"_s});
    QTRY_COMPARE(conversation->store()->activeRunId(), std::optional<QString>(u"run_1"_s));
    QTRY_VERIFY(isShown(content, u"stopButton"_s));
    socket.socket()->sendTextMessage(
        frame(1, u"message.created"_s, messageJSON(u"u1"_s, 1, u"user"_s, u"Say hello"_s, u"complete"_s)));
    socket.socket()->sendTextMessage(
        frame(2, u"message.created"_s, messageJSON(u"a1"_s, 2, u"assistant"_s, QString(), u"streaming"_s)));
    for (const auto &[sequence, chunk] : {std::pair(3, u"Hel"_s), std::pair(4, u"lo"_s), std::pair(5, u", Ada."_s)})
        socket.socket()->sendTextMessage(
            frame(sequence, u"message.delta"_s, {{u"messageId"_s, u"a1"_s}, {u"text"_s, chunk}}));
    QTRY_COMPARE(texts(content, u"messageText"_s), (QSet<QString>{u"Say hello"_s, u"Hello, Ada."_s}));
    QVERIFY(isShown(content, u"phaseRow"_s));

    // A second message while the reply runs waits in the queue; Withdraw takes it back.
    // The keyboard stayed with the composer when the transcript took the welcome state's place.
    QQuickItem *editor = named(content, u"composerTextBox"_s)->property("editor").value<QQuickItem *>();
    QTRY_VERIFY(editor->hasActiveFocus());
    type(&window, u"And then?"_s);
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_VERIFY(isShown(content, u"queuedMessage"_s));
    // Reached from the keyboard, the button goes with its row: the keyboard goes back to the text box.
    named(content, u"withdrawButton"_s)->forceActiveFocus();
    QMetaObject::invokeMethod(named(content, u"withdrawButton"_s), "clicked");
    QTRY_VERIFY(!isShown(content, u"queuedMessage"_s));
    QVERIFY(conversation->runControls()->queue().isEmpty());
    QTRY_VERIFY(editor->hasActiveFocus());
    // Its text is back in the composer, where typing goes on at its end.
    QTRY_COMPARE(editor->property("text").toString(), u"And then?"_s);
    QCOMPARE(editor->property("cursorPosition").toInt(), 9);
    type(&window, u" Now"_s);
    QTRY_COMPARE(conversation->draft(), u"And then? Now"_s);

    // Stop asks the service to end the run; its word that the run ended takes the stop button away.
    named(content, u"stopButton"_s)->forceActiveFocus();
    QMetaObject::invokeMethod(named(content, u"stopButton"_s), "clicked");
    QTRY_VERIFY(peer.routedRequests().constLast().path == "/v1/runs/run_1/cancel");
    socket.socket()->sendTextMessage(frame(6, u"run.updated"_s, runJSON(u"cancelled"_s)));
    QTRY_COMPARE(conversation->store()->activeRunId(), std::nullopt);
    QTRY_VERIFY(!isShown(content, u"stopButton"_s));
    QVERIFY(editor->hasActiveFocus());

    QStringList asked;
    for (const LoopbackPeer::Request &request : peer.routedRequests())
        if (request.method != "GET")
            asked.append(QString::fromLatin1(request.method + ' ' + request.path));
    QCOMPARE(asked, (QStringList{u"POST /v1/conversations/conv_1/submissions"_s,
                                 u"POST /v1/conversations/conv_1/submissions"_s, u"DELETE /v1/submissions/sub_2"_s,
                                 u"POST /v1/runs/run_1/cancel"_s}));
    QCOMPARE(kov::test::QmlProblems::list(), QStringList());
}

// A message sent to one Kov, then another Kov opened while the reply is on its way: the reply ends where the
// user does not look, and the first Kov's row in the sidebar is marked unread at once, as the service says.
// The first conversation's stream, which alone carries that note, then closes.
void TestConversationWindow::aReplyFinishedAwayMarksItsKov()
{
    LoopbackPeer peer;
    WebSocketPeer socket;
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/me.json"_s)));   // launch check
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/kovs.json"_s))); // the list
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"approvals":[]})"));                           // approvals
    const auto emptySnapshot = [](const QString &conversationId, const QString &kovId) {
        return QJsonObject{{u"conversation"_s, QJsonObject{{u"id"_s, conversationId}, {u"kovId"_s, kovId}}},
                           {u"lastSequence"_s, 0},
                           {u"queued"_s, QJsonArray()},
                           {u"pendingSteers"_s, QJsonArray()},
                           {u"recentMessages"_s, QJsonArray()}};
    };
    peer.setRouter([&](const LoopbackPeer::Request &request) -> std::optional<LoopbackPeer::Answer> {
        const QByteArray path = request.path;
        if (path == "/v1/conversations/conv_1/snapshot")
            return LoopbackPeer::Answer::json(200, json(emptySnapshot(u"conv_1"_s, u"kov_1"_s)));
        if (path == "/v1/conversations/conv_2/snapshot")
            return LoopbackPeer::Answer::json(200, json(emptySnapshot(u"conv_2"_s, u"kov_2"_s)));
        if (path == "/v1/conversations/conv_1/submissions") {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            return LoopbackPeer::Answer::json(
                200, json({{u"operationId"_s, body.value(u"operationId"_s)},
                           {u"submissionId"_s, u"sub_1"_s},
                           {u"status"_s, u"running"_s},
                           {u"runId"_s, u"run_1"_s},
                           {u"message"_s, messageJSON(u"u1"_s, 1, u"user"_s, u"Say hello"_s, u"complete"_s)}}));
        }
        if (path == "/v1/runs/run_1")
            return LoopbackPeer::Answer::json(200, json(runJSON(u"running"_s)));
        if (path.startsWith("/v1/skills") || path.endsWith("/skills") || path.endsWith("/connections"))
            return LoopbackPeer::Answer::json(404, R"({"error":{"code":"not_found","message":"Not found"}})");
        return std::nullopt;
    });

    SignedIn w;
    w.start(peer.url(), socket.httpURL());
    if (QTest::currentTestFailed())
        return;
    QQuickWindow &window = w.shown->window;
    QQuickItem *content = w.shown->content();
    MainWindowModel *model = w.model;
    AppModel *app = w.app.get();

    // "One" opened from its row, and a message sent with Return: the reply is on its way.
    QTRY_VERIFY(named(content, u"kovRow_kov_1"_s));
    kov::test::click(&window, named(content, u"kovRow_kov_1"_s));
    QCOMPARE(model->sidebar()->selectedKovId(), u"kov_1"_s);
    const QByteArray firstStream = "/v1/conversations/conv_1/events";
    QTRY_VERIFY(socket.socket(firstStream));
    ConversationModel *first = app->session()->kovs()->conversation(*app->session()->kovList()->kov(u"kov_1"_s));
    QTRY_VERIFY(first->connection() == ConnectionState::connected);
    QTRY_VERIFY(named(content, u"composerTextBox"_s)->property("editor").value<QQuickItem *>()->hasActiveFocus());
    type(&window, u"Say hello"_s);
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_COMPARE(first->store()->activeRunId(), std::optional<QString>(u"run_1"_s));

    // "Two" opened meanwhile.
    kov::test::click(&window, named(content, u"kovRow_kov_2"_s));
    QCOMPARE(model->sidebar()->selectedKovId(), u"kov_2"_s);
    QTRY_VERIFY(socket.socket("/v1/conversations/conv_2/events"));
    QQuickItem *oneRow = named(content, u"kovRow_kov_1"_s);
    QCOMPARE(oneRow->property("unreadCount").toInt(), 0);

    // The reply ends on the first Kov's stream, and the service notes it unread there.
    QWebSocket *stream = socket.socket(firstStream);
    QVERIFY2(stream, "the first Kov's stream closed while its reply was on its way");
    stream->sendTextMessage(
        frame(1, u"message.created"_s, messageJSON(u"u1"_s, 1, u"user"_s, u"Say hello"_s, u"complete"_s)));
    stream->sendTextMessage(
        frame(2, u"message.created"_s, messageJSON(u"a1"_s, 2, u"assistant"_s, u"Hello."_s, u"streaming"_s)));
    stream->sendTextMessage(
        frame(3, u"message.completed"_s, messageJSON(u"a1"_s, 2, u"assistant"_s, u"Hello."_s, u"complete"_s)));
    stream->sendTextMessage(frame(4, u"run.updated"_s, runJSON(u"completed"_s)));
    stream->sendTextMessage(unreadNote(u"kov_1"_s, u"conv_1"_s, 1, 2));
    QTRY_COMPARE(oneRow->property("unreadCount").toInt(), 1);
    QVERIFY(named(oneRow, u"unreadBadge"_s)->isVisible());
    QCOMPARE(model->sidebar()->selectedKovId(), u"kov_2"_s);
    // Nothing more is on its way: that stream closes, the shown Kov's stays.
    QTRY_VERIFY(!socket.socket(firstStream));
    QVERIFY(!first->isListening());
    QVERIFY(socket.socket("/v1/conversations/conv_2/events"));
    QCOMPARE(kov::test::QmlProblems::list(), QStringList());
}

void TestConversationWindow::aLostMessageGoesOutByItselfWhileTheNextIsTyped_data()
{
    QTest::addColumn<bool>("offlineSpell");
    QTest::newRow("the live connection stays up") << false;
    QTest::newRow("the live connection drops meanwhile") << true;
}

// The service resets every submission while the live connection lives; the user sends a message and types the
// next while it is tried. The first keeps its own row, in view, and goes out by itself under its operation id
// once the service answers again (after the backoff, or when a dropped connection returns); the composer keeps
// the second as typed, and what it says under it is true: the service did not answer and the message is tried
// again, or it goes when the connection returns. The second goes on Return, under its own id.
void TestConversationWindow::aLostMessageGoesOutByItselfWhileTheNextIsTyped()
{
    QFETCH(bool, offlineSpell);
    LoopbackPeer peer;
    WebSocketPeer socket;
    kov::test::FakeClock clock;
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/me.json"_s)));   // launch check
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/kovs.json"_s))); // the list
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"approvals":[]})"));                           // approvals
    const QJsonObject emptySnapshot{{u"conversation"_s, QJsonObject{{u"id"_s, u"conv_1"_s}, {u"kovId"_s, u"kov_1"_s}}},
                                    {u"lastSequence"_s, 0},
                                    {u"queued"_s, QJsonArray()},
                                    {u"pendingSteers"_s, QJsonArray()},
                                    {u"recentMessages"_s, QJsonArray()}};
    const QString first = u"Plan the week"_s;
    const QString next = u"And the weekend"_s;
    bool reachable = false;
    peer.setRouter([&](const LoopbackPeer::Request &request) -> std::optional<LoopbackPeer::Answer> {
        const QByteArray path = request.path;
        if (path == "/v1/conversations/conv_1/snapshot")
            return LoopbackPeer::Answer::json(200, json(emptySnapshot));
        if (path == "/v1/conversations/conv_1/submissions") {
            if (!reachable)
                return LoopbackPeer::Answer::close();
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            const bool isFirst = body.value(u"content"_s).toString() == first;
            QJsonObject receipt{{u"operationId"_s, body.value(u"operationId"_s)},
                                {u"submissionId"_s, isFirst ? u"sub_1"_s : u"sub_2"_s},
                                {u"status"_s, isFirst ? u"running"_s : u"queued"_s}};
            if (isFirst) {
                receipt.insert(u"runId"_s, u"run_1"_s);
                receipt.insert(u"message"_s, messageJSON(u"u1"_s, 1, u"user"_s, first, u"complete"_s));
            } else {
                receipt.insert(u"queuePosition"_s, 1);
            }
            return LoopbackPeer::Answer::json(200, json(receipt));
        }
        if (path == "/v1/runs/run_1")
            return LoopbackPeer::Answer::json(200, json(runJSON(u"running"_s)));
        if (path.startsWith("/v1/skills") || path.endsWith("/skills") || path.endsWith("/connections"))
            return LoopbackPeer::Answer::json(404, R"({"error":{"code":"not_found","message":"Not found"}})");
        return std::nullopt;
    });
    const auto submissions = [&peer] {
        QList<QJsonObject> bodies;
        for (const LoopbackPeer::Request &request : peer.routedRequests())
            if (request.method == "POST" && request.path == "/v1/conversations/conv_1/submissions")
                bodies.append(QJsonDocument::fromJson(request.body).object());
        return bodies;
    };
    // The waits between a request's attempts, as many as were asked of `wait` so far.
    const auto asked = [&clock](std::chrono::milliseconds wait) { return clock.requestedSleeps().count(wait); };

    SignedIn w;
    w.start(peer.url(), socket.httpURL(), &clock);
    if (QTest::currentTestFailed())
        return;
    QQuickWindow &window = w.shown->window;
    QQuickItem *content = w.shown->content();
    AppModel *app = w.app.get();

    QTRY_VERIFY(named(content, u"kovRow_kov_1"_s));
    kov::test::click(&window, named(content, u"kovRow_kov_1"_s));
    ConversationModel *conversation = app->session()->kovs()->conversation(*app->session()->kovList()->kov(u"kov_1"_s));
    QTRY_VERIFY(conversation->connection() == ConnectionState::connected);
    // The composer's text box, looked up afresh: the transcript's place is taken from the welcome state.
    const auto editor = [content]() -> QQuickItem * {
        QQuickItem *box = named(content, u"composerTextBox"_s);
        return box ? box->property("editor").value<QQuickItem *>() : nullptr;
    };
    const auto composed = [&editor] { return editor() ? editor()->property("text").toString() : QString(); };
    QTRY_VERIFY(editor() && editor()->hasActiveFocus());

    // Sent with Return; the next is typed while its attempts are reset.
    type(&window, first);
    QTest::keyClick(&window, Qt::Key_Return);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const std::chrono::milliseconds wait = RequestPipeline::standardRetryWait(attempt);
        QTRY_COMPARE(asked(wait), 1);
        if (attempt == 1) {
            QTRY_VERIFY(editor() && editor()->hasActiveFocus());
            type(&window, next);
        }
        clock.advance(wait);
    }
    QTRY_VERIFY(!conversation->isSending());

    // The first keeps its own row, in view; the second stays in the composer as typed.
    QCOMPARE(composed(), next);
    QTRY_VERIFY(texts(content, u"messageText"_s).contains(first));
    window.grabWindow();
    QVERIFY(inView(content, first));
    const QString triedAgain = u"The service did not answer your last message. It is tried again by itself."_s;
    const QString whenBack = u"Your last message goes out by itself when the connection returns."_s;
    QTRY_COMPARE(hints(content), QStringList{triedAgain});
    QVERIFY(!reconnectingShown(content));

    if (offlineSpell) {
        // The socket goes as well: the banner says so, and the message waits for the connection.
        const qsizetype handshakes = socket.handshakes().size();
        socket.socket()->abort();
        QTRY_VERIFY(conversation->connection() == ConnectionState::reconnecting);
        QTRY_COMPARE(hints(content), QStringList{whenBack});
        QTRY_VERIFY(reconnectingShown(content));
        QCOMPARE(composed(), next);
        QVERIFY(texts(content, u"messageText"_s).contains(first));
        reachable = true;
        // The reconnect's backoff, at most its cap; the message goes once the connection is back.
        clock.advance(std::chrono::seconds(5));
        QTRY_COMPARE(socket.handshakes().size(), handshakes + 1);
    } else {
        reachable = true;
        // The resend's backoff, at most its cap.
        clock.advance(std::chrono::seconds(5));
    }
    QTRY_COMPARE(conversation->store()->activeRunId(), std::optional<QString>(u"run_1"_s));
    // What is said under the composer now is of the second, which a Return queues behind the first's reply.
    QTRY_COMPARE(hints(content),
                 QStringList{u"Send queues this message. Use + then Steer to change the current response."_s});
    QVERIFY(!reconnectingShown(content));
    QCOMPARE(texts(content, u"messageText"_s), QSet<QString>{first});
    QCOMPARE(composed(), next);
    const QList<QJsonObject> lost = submissions();
    QVERIFY(lost.size() >= 4);
    const QString operationId = lost.at(0).value(u"operationId"_s).toString();
    for (const QJsonObject &body : lost) {
        QCOMPARE(body.value(u"operationId"_s).toString(), operationId);
        QCOMPARE(body.value(u"content"_s).toString(), first);
    }

    // Once the send button says it may, Return sends the second, alone and under an id of its own.
    QTRY_VERIFY(named(content, u"sendButton"_s)->isEnabled());
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_VERIFY(isShown(content, u"queuedMessage"_s));
    const QList<QJsonObject> all = submissions();
    QCOMPARE(all.size(), lost.size() + 1);
    QCOMPARE(all.constLast().value(u"content"_s).toString(), next);
    QVERIFY(all.constLast().value(u"operationId"_s).toString() != operationId);
    QTRY_COMPARE(composed(), QString());
    QCOMPARE(kov::test::QmlProblems::list(), QStringList());
}

} // namespace tst_conversationwindow

KOVS_TEST_MAIN(tst_conversationwindow::TestConversationWindow);
#include "tst_conversationwindow.moc"

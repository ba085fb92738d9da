// The app as a user meets it: the app model wired as the shipped app wires it (its client and live events
// reading the token of one session store), with a session store that answers on a later turn of the event
// loop like the keyring, a cache on disk, loopback HTTP and WebSocket peers, and the root view in a window.
// Signed in, a Kov is opened and a message sent, the Kov edited and saved, a file attached, every panel that
// has a screen opened through the router, and the account signed out. Every request the service sees after
// the sign-in carries the session token exactly, also once the live events have connected.

#include "app/appmodel.h"
#include "app/kovlistmodel.h"
#include "conversation/conversationmodel.h"
#include "files/uploadmanager.h"
#include "presentation/mainwindowmodel.h"
#include "presentation/panelrouter.h"
#include "quicktest.h"
#include "skills/runcontextmodel.h"
#include "storage/cachestore.h"
#include "theme/theme.h"

#include "asynctest.h"
#include "fixtures.h"
#include "latersessionstore.h"
#include "loopbackpeer.h"
#include "loopbackservices.h"
#include "testmain.h"
#include "websocketpeer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace tst_appendtoend {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::LoopbackPeer;
using kov::test::named;
using kov::test::WebSocketPeer;
using Answer = kov::test::LoopbackPeer::Answer;

namespace {

const QByteArray bearer = "Bearer tok_abc"; // the session token of records/auth.json

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject kovOne(const QString &name)
{
    return {{u"id"_s, u"kov_1"_s},
            {u"workspaceId"_s, u"ws_1"_s},
            {u"name"_s, name},
            {u"instructions"_s, u""_s},
            {u"configVersion"_s, 2},
            {u"conversationId"_s, u"conv_1"_s},
            {u"createdAt"_s, u"2026-10-01T00:00:00Z"_s},
            {u"updatedAt"_s, u"2026-12-01T00:00:00Z"_s}};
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

QJsonObject userMessage(const QString &content)
{
    return {{u"id"_s, u"u1"_s},
            {u"conversationId"_s, u"conv_1"_s},
            {u"role"_s, u"user"_s},
            {u"content"_s, content},
            {u"sequence"_s, 1},
            {u"status"_s, u"complete"_s},
            {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s}};
}

QJsonObject attachedFile()
{
    return {{u"id"_s, u"file_9"_s},
            {u"originalName"_s, u"notes.txt"_s},
            {u"mediaType"_s, u"text/plain"_s},
            {u"byteSize"_s, 11},
            {u"version"_s, 1},
            {u"status"_s, u"ready"_s},
            {u"extractionStatus"_s, u"ready"_s},
            {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s}};
}

// The service as far as this walk needs it; anything else is not found.
std::optional<Answer> serve(const LoopbackPeer::Request &request)
{
    const QByteArray &path = request.path;
    const QByteArray &method = request.method;
    if (path == "/v1/auth/config")
        return Answer::json(200, kov::test::fixtureBytes(u"records/auth-config-full.json"_s));
    if (path == "/v1/auth/invite/redeem")
        return Answer::json(200, kov::test::fixtureBytes(u"records/auth.json"_s));
    if (path == "/v1/me")
        return Answer::json(200, kov::test::fixtureBytes(u"records/me.json"_s));
    if (path == "/v1/kovs" && method == "GET")
        return Answer::json(200, kov::test::fixtureBytes(u"records/kovs.json"_s));
    if (path == "/v1/kovs/kov_1" && method == "PATCH") {
        const QString name = QJsonDocument::fromJson(request.body).object().value(u"name"_s).toString();
        return Answer::json(200, json(kovOne(name)));
    }
    if (path == "/v1/approvals")
        return Answer::json(200, R"({"approvals":[]})");
    if (path == "/v1/conversations/conv_1/snapshot")
        return Answer::json(200,
                            json({{u"conversation"_s, QJsonObject{{u"id"_s, u"conv_1"_s}, {u"kovId"_s, u"kov_1"_s}}},
                                  {u"lastSequence"_s, 0},
                                  {u"queued"_s, QJsonArray()},
                                  {u"pendingSteers"_s, QJsonArray()},
                                  {u"recentMessages"_s, QJsonArray()}}));
    if (path == "/v1/conversations/conv_1/submissions") {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        return Answer::json(200, json({{u"operationId"_s, body.value(u"operationId"_s)},
                                       {u"submissionId"_s, u"sub_1"_s},
                                       {u"status"_s, u"running"_s},
                                       {u"runId"_s, u"run_1"_s},
                                       {u"message"_s, userMessage(body.value(u"content"_s).toString())}}));
    }
    if (path == "/v1/runs/run_1")
        return Answer::json(200, json(runJSON(u"running"_s)));
    if (path == "/v1/uploads")
        return Answer::json(201, json({{u"id"_s, u"upl_1"_s},
                                       {u"fileName"_s, u"notes.txt"_s},
                                       {u"mediaType"_s, u"text/plain"_s},
                                       {u"byteSize"_s, 11},
                                       {u"expiresAt"_s, u"2099-01-01T00:00:00.000Z"_s}}));
    if (path == "/v1/uploads/upl_1/content")
        return Answer::http(204, {});
    if (path == "/v1/uploads/upl_1/finalize" || path == "/v1/files/file_9")
        return Answer::json(200, json(attachedFile()));
    if (path.startsWith("/v1/devices/") || path == "/v1/auth/logout")
        return Answer::http(204, {});
    return Answer::json(404, R"({"error":{"code":"not_found","message":"Not found"}})");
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

// The first visible item showing `text`, or a field waiting for it.
QQuickItem *withText(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->isVisible() && item->property("text").toString() == text)
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

QQuickItem *withPlaceholder(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->isVisible() && item->property("placeholderText").toString() == text)
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

// Every file below the folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    return files;
}

} // namespace

class TestAppEndToEnd : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private slots:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }

    void signInWorkAndSignOut();
};

void TestAppEndToEnd::signInWorkAndSignOut()
{
    LoopbackPeer peer;
    peer.setRouter(&serve);
    WebSocketPeer socket;

    QTemporaryDir folder;
    const QString cacheFolder = folder.filePath(u"cache"_s);
    QFile notes(folder.filePath(u"notes.txt"_s));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("hello there");
    notes.close();

    QNetworkAccessManager network;
    const auto sessions = std::make_shared<kov::test::LaterSessionStore>();
    AppModel::Services services =
        kov::test::loopbackServices(peer.url(), &network, sessions, folder.filePath(u"downloads"_s), socket.httpURL());
    services.cache = std::make_shared<FileCacheStore>(cacheFolder);
    auto app = std::make_unique<AppModel>(std::move(services));

    Theme theme(nullptr);
    Theme::provideInstance(&theme);
    auto shown = std::make_unique<kov::test::RootWindow>(app.get());
    QVERIFY2(shown->root, qPrintable(shown->error));
    QVERIFY(QTest::qWaitForWindowActive(&shown->window));
    QQuickWindow &window = shown->window;
    QQuickItem *content = shown->content();

    // Signed out at launch: the sign-in screen, where an invite code is typed and sent with Return. The
    // sign-in's session goes to the store, which answers later.
    QTRY_VERIFY(isShown(content, u"signInView"_s));
    QQuickItem *inviteButton = nullptr;
    QTRY_VERIFY((inviteButton = withText(content, u"Continue with invite code"_s)) && inviteButton->isVisible());
    QMetaObject::invokeMethod(inviteButton, "clicked");
    QQuickItem *inviteField = nullptr;
    QTRY_VERIFY((inviteField = withPlaceholder(content, u"Invite code"_s)) && inviteField->hasActiveFocus());
    type(&window, u"KOVS-ABCD-EFGH-JKMN-PQRS-TVWX"_s);
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_VERIFY(isShown(content, u"mainView"_s));
    QVERIFY(sessions->current());
    const qsizetype signedInAt = peer.routedRequests().size();
    auto *main = qobject_cast<QQuickItem *>(named(content, u"mainView"_s));
    auto *model = main->property("window").value<MainWindowModel *>();
    QVERIFY(model);
    QTRY_COMPARE(model->activeCount(), 2);

    // The Kov "One" is opened; its live events connect with the token.
    model->select(u"kov_1"_s);
    QTRY_VERIFY(isShown(content, u"conversationView"_s));
    QTRY_COMPARE(socket.handshakes().size(), 1);
    QCOMPARE(socket.handshakes().first().header("Authorization"), std::optional(bearer));
    ConversationModel *conversation = app->conversationModel(*app->kovList()->kov(u"kov_1"_s));
    QTRY_VERIFY(conversation->connection() == ConnectionState::connected);

    // A message typed into the composer and sent with Return.
    QQuickItem *box = named(content, u"composerTextBox"_s);
    QVERIFY(box);
    box->property("editor").value<QQuickItem *>()->forceActiveFocus();
    type(&window, u"Say hello"_s);
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_COMPARE(conversation->activeRunId(), std::optional<QString>(u"run_1"_s));

    // A file attached through the composer's uploads, as the attach action and a drop hand them over. It
    // stays in the tray while the panels below open: with an attachment shown, opening a panel once crashed
    // the window's layouts.
    conversation->uploads()->add({QUrl::fromLocalFile(notes.fileName())});
    QTRY_VERIFY(!conversation->uploads()->isEmpty() && conversation->uploads()->allReady());
    QCOMPARE(conversation->uploads()->readyRefs().size(), 1);

    // The Kov edited in its panel and saved with Ctrl+S.
    named(content, u"sidebarList"_s)->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_VERIFY(isShown(content, u"editorPanel"_s));
    QTRY_VERIFY(named(content, u"nameField"_s)->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_End);
    type(&window, u" Prime"_s);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(app->kovList()->kov(u"kov_1"_s)->name, u"One Prime"_s);
    QTRY_VERIFY(!isShown(content, u"editorPanel"_s));

    // Every panel that has a screen, opened through the router, shows its view.
    const Kov kov = *app->kovList()->kov(u"kov_1"_s);
    File file;
    file.id = u"file_9"_s;
    file.originalName = u"notes.txt"_s;
    file.mediaType = u"text/plain"_s;
    const QList<std::pair<InspectorPanel, QString>> panels{
        {InspectorPanel::settings(), u"settingsPanel"_s},
        {InspectorPanel::editKov(u"e2e"_s, kov,
                                 std::shared_ptr<QObject>(app->makeEditor(KovEditorModel::Mode::edit(kov)))),
         u"editorPanel"_s},
        {InspectorPanel::files(), u"filesPanel"_s},
        {InspectorPanel::fileDetail(file), u"fileDetailPanel"_s},
        {InspectorPanel::filePreview(FilePreviewRequest::make(file.id, file.originalName, file.mediaType)),
         u"filePreviewPanel"_s},
        {InspectorPanel::kovFiles(kov), u"kovFilesPanel"_s},
        {InspectorPanel::usage(), u"usagePanel"_s},
        {InspectorPanel::context(kov.id, u"e2e-context"_s,
                                 std::shared_ptr<QObject>(app->makeRunContextModel(u"run_1"_s, kov))),
         u"contextPanel"_s},
        {InspectorPanel::connections(), u"connectionsPanel"_s},
        {InspectorPanel::mcpConnections(), u"connectionsPanel"_s},
        {InspectorPanel::kovConnections(kov), u"kovConnectionsPanel"_s},
    };
    QList<InspectorPanel::Kind> opened;
    for (const auto &[panel, view] : panels) {
        model->panels()->closeAll();
        QTRY_VERIFY(!isShown(content, u"panelHost"_s));
        model->panels()->push(panel);
        QCOMPARE(model->panels()->currentKind(), panel.kind());
        QTRY_VERIFY2(isShown(content, view), qPrintable(view));
        opened.append(panel.kind());
    }
    for (int kind = int(InspectorPanel::Kind::Settings); kind <= int(InspectorPanel::Kind::Usage); ++kind) {
        if (InspectorPanel::hasScreen(InspectorPanel::Kind(kind)))
            QVERIFY2(opened.contains(InspectorPanel::Kind(kind)), qPrintable(QString::number(kind)));
    }
    model->panels()->closeAll();
    QTRY_VERIFY(!isShown(content, u"panelHost"_s));
    QVERIFY(!filesBelow(cacheFolder).isEmpty());

    // Every request of the signed-in account carried the token exactly; the public sign-in configuration
    // (which the settings load beside the account's methods) carries none.
    const qsizetype signedOutAt = peer.routedRequests().size();
    for (qsizetype i = signedInAt; i < signedOutAt; ++i) {
        const LoopbackPeer::Request &request = peer.routedRequests().at(i);
        const auto expected = request.path == "/v1/auth/config" ? std::nullopt : std::optional(bearer);
        QVERIFY2(request.header("Authorization") == expected, request.target.constData());
    }
    QStringList changes;
    for (const LoopbackPeer::Request &request : peer.routedRequests())
        if (request.method != "GET")
            changes.append(QString::fromLatin1(request.method + ' ' + request.path));
    QVERIFY(changes.contains(u"POST /v1/conversations/conv_1/submissions"_s));
    QVERIFY(changes.contains(u"POST /v1/uploads"_s));
    QVERIFY(changes.contains(u"PATCH /v1/kovs/kov_1"_s));

    // The account menu's Sign Out: the sign-in screen comes back, and the account's cache is gone.
    main->setProperty("keyringNoticeDismissed", true);
    QMetaObject::invokeMethod(main, "openAccountMenu");
    QTRY_VERIFY(isShown(content, u"signOutEntry"_s));
    QMetaObject::invokeMethod(named(content, u"signOutEntry"_s), "triggered");
    QTRY_COMPARE(app->auth()->stateKind(), AuthState::Kind::signedOut);
    QTRY_VERIFY(isShown(content, u"signInView"_s));
    QTRY_VERIFY(!sessions->current());
    bool loggedOut = false;
    for (const LoopbackPeer::Request &request : peer.routedRequests()) {
        if (request.path == "/v1/auth/logout") {
            loggedOut = true;
            QCOMPARE(request.header("Authorization"), std::optional(bearer));
        }
    }
    QVERIFY(loggedOut);
    kov::test::drainEventLoop();
    QCOMPARE(filesBelow(cacheFolder), QStringList());

    shown.reset();
    Theme::provideInstance(nullptr);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    app.reset();
    kov::test::drainEventLoop();
}

} // namespace tst_appendtoend

KOVS_TEST_MAIN(tst_appendtoend::TestAppEndToEnd);
#include "tst_appendtoend.moc"

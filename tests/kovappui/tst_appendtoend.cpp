// The app as a user meets it: the app model wired as the shipped app wires it (its client and live events
// reading the token of one session store), with a session store that answers on a later turn of the event
// loop like the keyring, a cache on disk, loopback HTTP and WebSocket peers, and the root view in a window.
// Signed in, a Kov is opened and a message sent, the Kov edited and saved, a file attached, every panel that
// has a screen opened through the router, and the account signed out. Every request the service sees after
// the sign-in carries the session token exactly, also once the live events have connected.

#include "app/accountsession.h"
#include "app/appmodel.h"
#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "connections/approvalcardpresentation.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "conversation/conversationmodel.h"
#include "files/uploadmanager.h"
#include "groups/groupeditormodel.h"
#include "groups/groupsfeature.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "memory/kovmemorymodel.h"
#include "memory/memoryfeature.h"
#include "quicktest.h"
#include "schedule/activitydetailscreen.h"
#include "schedule/routinedetailscreen.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"
#include "shell/panelrouter.h"
#include "skills/kovskillsmodel.h"
#include "skills/runcontextmodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skilleditormodel.h"
#include "skills/skillsfeature.h"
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
#include <QQuickWindow>
#include <QRegularExpression>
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

// The approvals a Kov's sidebar row shows as waiting; -1 for a Kov not listed.
int pendingOn(const SidebarModel *sidebar, const QString &kovId)
{
    const QAbstractItemModel *rows = sidebar->rows();
    const int role = rows->roleNames().key("pendingApprovals");
    for (int row = 0; row < rows->rowCount(); ++row)
        if (rows->index(row, 0).data(KovRowsModel::KovIdRole).toString() == kovId)
            return rows->index(row, 0).data(role).toInt();
    return -1;
}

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

// The service's approvals as the walk through them changes them: the Kov's own, one a helper Kov raised for
// it, and one that is decided on another device.
struct ApprovalService
{
    QHash<QString, QJsonObject> approvals;
    QStringList changes; // "PATCH apr_own", "POST apr_own approve"

    static QJsonObject approval(const QString &id, const QString &conversationId, const QString &title)
    {
        return {
            {u"id"_s, id},
            {u"actionId"_s, u"act_"_s + id},
            {u"runId"_s, u"run_1"_s},
            {u"kovId"_s, u"kov_1"_s},
            {u"conversationId"_s, conversationId},
            {u"connectionId"_s, u"conn_1"_s},
            {u"tool"_s, u"create_issue"_s},
            {u"inputs"_s,
             QJsonObject{{u"repository"_s, u"acme/site"_s}, {u"title"_s, title}, {u"body"_s, u"Steps to reproduce"_s}}},
            {u"inputsDigest"_s, u"sha256:00"_s},
            {u"version"_s, 1},
            {u"status"_s, u"pending"_s},
            {u"expiresAt"_s, u"2099-01-01T00:00:00Z"_s}};
    }

    static QJsonObject action(const QString &approvalId, const QString &status, const QString &updatedAt)
    {
        QJsonObject action{{u"id"_s, u"act_"_s + approvalId},
                           {u"tool"_s, u"create_issue"_s},
                           {u"connectionId"_s, u"conn_1"_s},
                           {u"runId"_s, u"run_1"_s},
                           {u"approvalId"_s, approvalId},
                           {u"status"_s, status},
                           {u"createdAt"_s, u"2026-12-01T09:00:00Z"_s},
                           {u"updatedAt"_s, updatedAt}};
        if (status == u"succeeded")
            action.insert(u"result"_s,
                          QJsonObject{{u"url"_s, u"https://github.com/acme/site/issues/7"_s}, {u"number"_s, 7}});
        return action;
    }

    std::optional<Answer> answer(const LoopbackPeer::Request &request)
    {
        const QString path = QString::fromLatin1(request.path);
        if (path == u"/v1/approvals") {
            QJsonArray pending;
            for (const QJsonObject &approval : std::as_const(approvals))
                if (approval.value(u"status"_s).toString() == u"pending" &&
                    approval.value(u"conversationId"_s).toString() != u"conv_1")
                    pending.append(approval);
            return Answer::json(200, json({{u"approvals"_s, pending}}));
        }
        static const QRegularExpression one(u"^/v1/approvals/([a-z_]+)(/draft|/decision)?$"_s);
        if (const QRegularExpressionMatch match = one.match(path); match.hasMatch()) {
            const QString id = match.captured(1);
            if (!approvals.contains(id))
                return Answer::json(404, R"({"error":{"code":"not_found","message":"Not found"}})");
            QJsonObject &approval = approvals[id];
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            if (match.captured(2) == u"/draft") {
                approval.insert(u"inputs"_s, body.value(u"inputs"_s));
                approval.insert(u"version"_s, approval.value(u"version"_s).toInt() + 1);
                changes.append(u"PATCH "_s + id);
            } else if (match.captured(2) == u"/decision") {
                changes.append(u"POST "_s + id + u' ' + body.value(u"decision"_s).toString());
                approval.insert(u"status"_s, u"approved"_s);
                approval.insert(u"decidedAt"_s, u"2026-12-01T09:05:00Z"_s);
            }
            return Answer::json(200, json(approval));
        }
        if (path.startsWith(u"/v1/actions/act_"_s))
            return Answer::json(200, json(action(path.mid(int(qstrlen("/v1/actions/act_"))), u"executing"_s,
                                                 u"2026-12-01T09:05:01Z"_s)));
        if (path == u"/v1/conversations/conv_1/snapshot") {
            // A reply of run_1 with two tool calls: the first asks for nothing yet, the second names an
            // approval the client fetches.
            const QJsonArray calls{
                QJsonObject{{u"id"_s, u"tc_1"_s}, {u"tool"_s, u"create_issue"_s}, {u"status"_s, u"running"_s}},
                QJsonObject{{u"id"_s, u"tc_2"_s},
                            {u"tool"_s, u"create_issue"_s},
                            {u"status"_s, u"awaiting_approval"_s},
                            {u"approvalId"_s, u"apr_other"_s}}};
            const QJsonObject reply{{u"id"_s, u"m1"_s},           {u"conversationId"_s, u"conv_1"_s},
                                    {u"role"_s, u"assistant"_s},  {u"content"_s, u"I drafted two issues."_s},
                                    {u"sequence"_s, 2},           {u"runId"_s, u"run_1"_s},
                                    {u"status"_s, u"complete"_s}, {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s},
                                    {u"toolCalls"_s, calls}};
            return Answer::json(
                200, json({{u"conversation"_s, QJsonObject{{u"id"_s, u"conv_1"_s}, {u"kovId"_s, u"kov_1"_s}}},
                           {u"lastSequence"_s, 2},
                           {u"queued"_s, QJsonArray()},
                           {u"pendingSteers"_s, QJsonArray()},
                           {u"recentMessages"_s, QJsonArray{reply}}}));
        }
        return serve(request);
    }
};

// A conversation event carries the conversation's next sequence; a workspace event (an approval, an action)
// takes no part in it and carries 0.
QByteArray liveEvent(qint64 sequence, const QString &type, const QJsonObject &payload)
{
    return json({{u"schemaVersion"_s, 1},
                 {u"eventId"_s, u"evt_"_s + QString::number(sequence)},
                 {u"conversationId"_s, u"conv_1"_s},
                 {u"sequence"_s, sequence},
                 {u"runId"_s, u"run_1"_s},
                 {u"type"_s, type},
                 {u"payload"_s, payload},
                 {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s}});
}

// The approval card showing `approvalId` below `root`.
QQuickItem *cardOf(QQuickItem *root, const QString &approvalId)
{
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->isVisible() && item->property("approvalId").toString() == approvalId &&
            item->property("presentation").isValid())
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

ApprovalCardPresentation *presentationOf(QQuickItem *card)
{
    return card ? card->property("presentation").value<ApprovalCardPresentation *>() : nullptr;
}

QQuickItem *inside(QQuickItem *card, const QString &name)
{
    return card ? named(card, name) : nullptr;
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
    void approvalsFromAReplyAndFromElsewhere();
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
    QTRY_COMPARE(model->sidebar()->activeCount(), 2);

    // The Kov "One" is opened; its live events connect with the token.
    model->sidebar()->select(u"kov_1"_s);
    QTRY_VERIFY(isShown(content, u"conversationView"_s));
    QTRY_COMPARE(socket.handshakes().size(), 1);
    QCOMPARE(socket.handshakes().first().header("Authorization"), std::optional(bearer));
    ConversationModel *conversation = app->session()->kovs()->conversation(*app->session()->kovList()->kov(u"kov_1"_s));
    QTRY_VERIFY(conversation->connection() == ConnectionState::connected);

    // A message typed into the composer and sent with Return.
    QQuickItem *box = named(content, u"composerTextBox"_s);
    QVERIFY(box);
    box->property("editor").value<QQuickItem *>()->forceActiveFocus();
    type(&window, u"Say hello"_s);
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_COMPARE(conversation->store()->activeRunId(), std::optional<QString>(u"run_1"_s));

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
    QTRY_COMPARE(app->session()->kovList()->kov(u"kov_1"_s)->name, u"One Prime"_s);
    QTRY_VERIFY(!isShown(content, u"editorPanel"_s));

    // Every panel that has a screen, opened through the router, shows its view.
    const Kov kov = *app->session()->kovList()->kov(u"kov_1"_s);
    Skill skill;
    skill.id = u"skl_9"_s;
    skill.definition.name = u"Weekly report"_s;
    File file;
    file.id = u"file_9"_s;
    file.originalName = u"notes.txt"_s;
    file.mediaType = u"text/plain"_s;
    Routine routine;
    routine.id = u"rtn_9"_s;
    routine.kovId = kov.id;
    routine.definition.name = u"Daily digest"_s;
    const QList<std::pair<InspectorPanel, QString>> panels{
        {InspectorPanel::make(InspectorPanel::Kind::Settings), u"settingsPanel"_s},
        {InspectorPanel::make(
             InspectorPanel::Kind::EditKov,
             {.key = u"e2e"_s,
              .model = std::shared_ptr<QObject>(app->session()->kovs()->makeEditor(KovEditorModel::Mode::edit(kov))),
              .isEdit = true,
              .kov = kov}),
         u"editorPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::Files), u"filesPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::FileDetail, {.file = file}), u"fileDetailPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::FilePreview,
                              {.previewRequest = FilePreviewRequest::make(file.id, file.originalName, file.mediaType)}),
         u"filePreviewPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::KovFiles, {.kov = kov}), u"kovFilesPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::Usage), u"usagePanel"_s},
        {InspectorPanel::make(
             InspectorPanel::Kind::Context,
             {.key = u"e2e-context"_s,
              .kovId = kov.id,
              .model = std::shared_ptr<QObject>(app->session()->kovs()->makeRunContext(u"run_1"_s, kov))}),
         u"contextPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::GroupSettings,
                              {.key = u"e2e-group"_s,
                               .kovId = u"grp_e2e"_s,
                               .model = std::shared_ptr<QObject>(
                                   app->session()->groups()->makeEditor(GroupEditorModel::Mode::create()))}),
         u"groupSettingsPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::Skills), u"skillsPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::SkillDetail,
                              {.key = skill.id,
                               .name = skill.definition.name,
                               .model = std::shared_ptr<QObject>(app->session()->skills()->makeDetail(skill))}),
         u"skillDetailPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::SkillEditor,
                              {.key = u"e2e-editor"_s,
                               .model = std::shared_ptr<QObject>(app->session()->skills()->makeEditor(
                                   SkillEditorModel::Mode::create(), std::nullopt))}),
         u"skillEditorPanel"_s},
        {InspectorPanel::make(
             InspectorPanel::Kind::KovSkills,
             {.model = std::shared_ptr<QObject>(app->session()->skills()->makeKovSkills(kov)), .kov = kov}),
         u"kovSkillsPanel"_s},
        {InspectorPanel::make(
             InspectorPanel::Kind::KovMemory,
             {.model = std::shared_ptr<QObject>(app->session()->memory()->makeKovMemory(kov)), .kov = kov}),
         u"kovMemoryPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::Connections), u"connectionsPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::McpConnections), u"connectionsPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::KovConnections, {.kov = kov}), u"kovConnectionsPanel"_s},
        {*RoutineDetailScreen::panelFor(app->session()->schedule(), routine), u"routineDetailPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::Task, {.key = u"task_e2e"_s, .kovId = kov.id}), u"taskPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::TaskTree, {.key = u"run_e2e"_s, .kovId = kov.id}),
         u"taskTreePanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::KovDelegation, {.kov = kov}), u"kovDelegationPanel"_s},
        {InspectorPanel::make(
             InspectorPanel::Kind::Routines,
             {.model = std::shared_ptr<QObject>(app->session()->schedule()->routines(kov.id), [](QObject *) {}),
              .kov = kov}),
         u"routinesPanel"_s},
        {InspectorPanel::make(
             InspectorPanel::Kind::RoutineForm,
             {.key = u"e2e-routine"_s,
              .kovId = kov.id,
              .model = std::shared_ptr<QObject>(app->session()->schedule()->makeRoutineForm(kov, std::nullopt))}),
         u"routineFormPanel"_s},
        {InspectorPanel::make(InspectorPanel::Kind::Activity), u"activityPanel"_s},
        {InspectorPanel::make(
             InspectorPanel::Kind::ActivityDetail,
             {.key = u"e2e-activity"_s,
              .model = std::make_shared<ActivityDetailScreen>(ActivityTarget::unavailable(u"Not there."_s))}),
         u"activityDetailPanel"_s},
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
    for (int kind = int(InspectorPanel::Kind::Settings); kind <= int(InspectorPanel::Kind::Usage); ++kind)
        QVERIFY2(opened.contains(InspectorPanel::Kind(kind)), qPrintable(QString::number(kind)));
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

// A reply's tool call asks for approval by a live event and its card shows beside the call; an approval a
// helper Kov raised for the same Kov shows pinned above the composer with where it came from; the first is
// edited with the keyboard, saved, approved and followed to its issue link; a third, decided on another
// device first, says so.
void TestAppEndToEnd::approvalsFromAReplyAndFromElsewhere()
{
    ApprovalService service;
    QJsonObject helper = ApprovalService::approval(u"apr_helper"_s, u"conv_helper"_s, u"Label old issues"_s);
    helper.insert(u"task"_s, QJsonObject{{u"taskId"_s, u"tsk_1"_s},
                                         {u"recipientKovId"_s, u"kov_2"_s},
                                         {u"recipientName"_s, u"Ada"_s},
                                         {u"senderKovId"_s, u"kov_1"_s},
                                         {u"senderName"_s, u"One"_s},
                                         {u"parentRunId"_s, u"run_0"_s}});
    helper.insert(u"kovId"_s, u"kov_2"_s);
    service.approvals.insert(u"apr_helper"_s, helper);
    service.approvals.insert(u"apr_other"_s, ApprovalService::approval(u"apr_other"_s, u"conv_1"_s, u"Second issue"_s));
    LoopbackPeer peer;
    peer.setRouter([&service](const LoopbackPeer::Request &request) { return service.answer(request); });
    WebSocketPeer socket;

    QTemporaryDir folder;
    QNetworkAccessManager network;
    const auto sessions = std::make_shared<kov::test::LaterSessionStore>();
    AppModel::Services services =
        kov::test::loopbackServices(peer.url(), &network, sessions, folder.filePath(u"downloads"_s), socket.httpURL());
    services.cache = std::make_shared<FileCacheStore>(folder.filePath(u"cache"_s));
    auto app = std::make_unique<AppModel>(std::move(services));

    Theme theme(nullptr);
    Theme::provideInstance(&theme);
    auto shown = std::make_unique<kov::test::RootWindow>(app.get());
    QVERIFY2(shown->root, qPrintable(shown->error));
    QVERIFY(QTest::qWaitForWindowActive(&shown->window));
    QQuickWindow &window = shown->window;
    QQuickItem *content = shown->content();

    QQuickItem *inviteButton = nullptr;
    QTRY_VERIFY((inviteButton = withText(content, u"Continue with invite code"_s)) && inviteButton->isVisible());
    QMetaObject::invokeMethod(inviteButton, "clicked");
    QQuickItem *inviteField = nullptr;
    QTRY_VERIFY((inviteField = withPlaceholder(content, u"Invite code"_s)) && inviteField->hasActiveFocus());
    type(&window, u"KOVS-ABCD-EFGH-JKMN-PQRS-TVWX"_s);
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_VERIFY(isShown(content, u"mainView"_s));
    auto *main = qobject_cast<QQuickItem *>(named(content, u"mainView"_s));
    auto *model = main->property("window").value<MainWindowModel *>();
    QTRY_COMPARE(model->sidebar()->activeCount(), 2);

    // The helper's approval counts for the Kov that handed out the task.
    QTRY_COMPARE(pendingOn(model->sidebar(), u"kov_1"_s), 1);
    model->sidebar()->select(u"kov_1"_s);
    QTRY_VERIFY(isShown(content, u"conversationView"_s));
    ConversationModel *conversation = app->session()->kovs()->conversation(*app->session()->kovList()->kov(u"kov_1"_s));
    QTRY_VERIFY(conversation->connection() == ConnectionState::connected);
    QTRY_VERIFY(socket.socket());

    // Pinned above the composer, with where it came from; not in the transcript.
    QQuickItem *pinned = named(content, u"pinnedApprovals"_s);
    QTRY_VERIFY(pinned && pinned->isVisible() && cardOf(pinned, u"apr_helper"_s));
    QTRY_VERIFY(withText(pinned, u"From helper Kov Ada"_s));
    QQuickItem *transcript = named(content, u"transcript"_s);
    QVERIFY(transcript);

    // The reply's second call names an approval the client fetched; its card sits in the transcript.
    QTRY_VERIFY(cardOf(transcript, u"apr_other"_s));
    QVERIFY(!cardOf(pinned, u"apr_other"_s));

    // The first call's approval arrives by a live event, then the call names it.
    QJsonObject own = ApprovalService::approval(u"apr_own"_s, u"conv_1"_s, u"Crash on start"_s);
    service.approvals.insert(u"apr_own"_s, own);
    socket.socket()->sendTextMessage(QString::fromUtf8(liveEvent(0, u"approval.updated"_s, own)));
    socket.socket()->sendTextMessage(QString::fromUtf8(liveEvent(3, u"tool.updated"_s,
                                                                 QJsonObject{{u"id"_s, u"tc_1"_s},
                                                                             {u"tool"_s, u"create_issue"_s},
                                                                             {u"status"_s, u"awaiting_approval"_s},
                                                                             {u"approvalId"_s, u"apr_own"_s}})));
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = cardOf(transcript, u"apr_own"_s)));
    QVERIFY(!cardOf(pinned, u"apr_own"_s));
    ApprovalCardPresentation *shownCard = presentationOf(card);
    QTRY_COMPARE(shownCard->header()->phaseTitle(), u"Waiting for your approval"_s);
    QCOMPARE(shownCard->request()->issueTitle(), u"Crash on start"_s);
    QCOMPARE(shownCard->header()->title(), u"One wants to create an issue in acme/site"_s);
    ApprovalCardPresentation *helperCard = presentationOf(cardOf(pinned, u"apr_helper"_s));
    QCOMPARE(helperCard->header()->title(), u"Ada wants to create an issue in acme/site"_s);
    QCOMPARE(helperCard->header()->delegationNote(), u"Part of a task delegated by One"_s);

    // Edit: the title field takes the keyboard, Tab moves on to the body; Escape cancels the form and goes
    // no further, so the panel beside the conversation stays open.
    model->panels()->push(InspectorPanel::make(InspectorPanel::Kind::Settings));
    QTRY_VERIFY(isShown(content, u"settingsPanel"_s));
    QQuickItem *editButton = inside(card, u"approvalEditButton"_s);
    QVERIFY(editButton && editButton->isVisible());
    QMetaObject::invokeMethod(editButton, "clicked");
    QQuickItem *titleField = inside(card, u"approvalTitleField"_s);
    QTRY_VERIFY(titleField->hasActiveFocus());
    // The fields keep the labels of the rows they replace.
    QVERIFY(withText(inside(card, u"approvalEditForm"_s), u"Title"_s));
    QVERIFY(withText(inside(card, u"approvalEditForm"_s), u"Body"_s));
    QTest::keyClick(&window, Qt::Key_Tab);
    QTRY_VERIFY(inside(card, u"approvalBodyEditor"_s)->property("textArea").value<QQuickItem *>()->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_Tab);
    QTRY_VERIFY(inside(card, u"approvalCancelButton"_s)->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_Tab);
    QTRY_VERIFY(inside(card, u"approvalSaveButton"_s)->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_Backtab);
    QTest::keyClick(&window, Qt::Key_Backtab);
    QTest::keyClick(&window, Qt::Key_Escape);
    QTRY_VERIFY(!shownCard->editForm()->isEditing());
    QVERIFY(isShown(content, u"settingsPanel"_s));
    model->panels()->closeAll();

    // Edited again, the title typed anew and the new version saved; then approved.
    QMetaObject::invokeMethod(editButton, "clicked");
    QTRY_VERIFY(titleField->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    type(&window, u"Crash on launch"_s);
    QTRY_VERIFY(shownCard->editForm()->canSave());
    QMetaObject::invokeMethod(inside(card, u"approvalSaveButton"_s), "clicked");
    QTRY_COMPARE(shownCard->request()->versionText(), u"Version 2"_s);
    QTRY_VERIFY(!shownCard->editForm()->isEditing());
    QCOMPARE(shownCard->request()->issueTitle(), u"Crash on launch"_s);
    QVERIFY(shownCard->outcome()->notice().startsWith(u"You edited this draft."_s));
    QQuickItem *approveButton = inside(card, u"approvalApproveButton"_s);
    QTRY_VERIFY(approveButton->isEnabled());
    approveButton->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_COMPARE(shownCard->header()->phaseTitle(), u"Creating the issue…"_s);
    QCOMPARE(service.changes, (QStringList{u"PATCH apr_own"_s, u"POST apr_own approve"_s}));

    // The action ends by a live event: the card shows the created issue's link.
    socket.socket()->sendTextMessage(QString::fromUtf8(liveEvent(
        0, u"action.updated"_s, ApprovalService::action(u"apr_own"_s, u"succeeded"_s, u"2026-12-01T09:06:00Z"_s))));
    QTRY_COMPARE(shownCard->header()->phaseTitle(), u"Issue created"_s);
    QCOMPARE(shownCard->outcome()->linkText(), u"https://github.com/acme/site/issues/7"_s);
    QVERIFY(isShown(card, u"approvalLink"_s));

    // The third is approved on another device first: its card says so and offers no decision.
    QJsonObject elsewhere = service.approvals.value(u"apr_other"_s);
    elsewhere.insert(u"status"_s, u"approved"_s);
    service.approvals.insert(u"apr_other"_s, elsewhere);
    socket.socket()->sendTextMessage(QString::fromUtf8(liveEvent(0, u"approval.updated"_s, elsewhere)));
    ApprovalCardPresentation *otherCard = presentationOf(cardOf(transcript, u"apr_other"_s));
    QTRY_COMPARE(otherCard->outcome()->notice(), u"Approved on another device."_s);
    QVERIFY(!otherCard->canDecide());
    QVERIFY(!isShown(cardOf(transcript, u"apr_other"_s), u"approvalDecisionRow"_s));

    // Twenty more from the helper: the pinned area scrolls inside at most 320 points.
    for (int i = 0; i < 20; ++i) {
        QJsonObject more = helper;
        more.insert(u"id"_s, u"apr_more_"_s + QString(QChar(u'a' + i)));
        service.approvals.insert(more.value(u"id"_s).toString(), more);
    }
    kov::test::runTask(app->session()->connections()->approvals()->awaitLoad());
    QTRY_COMPARE(pendingOn(model->sidebar(), u"kov_1"_s), 21);
    QTRY_VERIFY(cardOf(pinned, u"apr_more_a"_s));
    QVERIFY(pinned->height() <= 320);
    QVERIFY(pinned->height() > 0);

    shown.reset();
    Theme::provideInstance(nullptr);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    app.reset();
    kov::test::drainEventLoop();
}

} // namespace tst_appendtoend

KOVS_TEST_MAIN(tst_appendtoend::TestAppEndToEnd);
#include "tst_appendtoend.moc"

// A group's life in the window, over a loopback service and a live-event peer: the user signs in, forms a
// group of three Kovs with a lead from the sidebar's create menu, sends it a message, follows the round as
// it streams (each reply under its author, the lead's notes between turns, the status bar), stops the
// round, archives the group after its confirmation, and restores it.

#include "app/appmodel.h"
#include "app/kovsfeature.h"
#include "conversation/conversationmodel.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "main/koveditorflow.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "quicktest.h"
#include "storage/cachestore.h"
#include "theme/theme.h"

#include "asynctest.h"
#include "fixtures.h"
#include "latersessionstore.h"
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
#include <QTemporaryDir>
#include <QTest>

namespace tst_groupendtoend {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::LoopbackPeer;
using kov::test::named;
using kov::test::WebSocketPeer;
using Answer = kov::test::LoopbackPeer::Answer;

namespace {

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject kovJSON(const QString &id, const QString &name)
{
    return {{u"id"_s, id},
            {u"workspaceId"_s, u"ws_1"_s},
            {u"name"_s, name},
            {u"instructions"_s, u""_s},
            {u"configVersion"_s, 1},
            {u"conversationId"_s, u"conv_"_s + id},
            {u"createdAt"_s, u"2026-10-01T00:00:00Z"_s},
            {u"updatedAt"_s, u"2026-10-01T00:00:00Z"_s}};
}

// The group as the service holds it at each step of the walk.
struct ServedGroup
{
    QString status = u"idle"_s;
    QString roundState; // empty: no round
    bool archived = false;
    int version = 0; // minutes after the start: each change is newer
};

QJsonObject groupJSON(const ServedGroup &state)
{
    QJsonObject group{{u"id"_s, u"grp_1"_s},
                      {u"workspaceId"_s, u"ws_1"_s},
                      {u"name"_s, u"Launch team"_s},
                      {u"leadKovId"_s, u"kov_3"_s},
                      {u"memberKovIds"_s, QJsonArray{u"kov_1"_s, u"kov_2"_s, u"kov_3"_s}},
                      {u"conversationId"_s, u"gcv_1"_s},
                      {u"status"_s, state.status},
                      {u"pendingApprovals"_s, 0},
                      {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s},
                      {u"updatedAt"_s, u"2026-12-01T09:%1:00.000Z"_s.arg(state.version, 2, 10, QChar(u'0'))}};
    if (!state.roundState.isEmpty())
        group.insert(u"round"_s, QJsonObject{{u"id"_s, u"rnd_1"_s},
                                             {u"state"_s, state.roundState},
                                             {u"activeKovId"_s, u"kov_2"_s},
                                             {u"kovMessages"_s, 1}});
    if (state.archived)
        group.insert(u"archivedAt"_s, u"2026-12-01T09:30:00.000Z"_s);
    return group;
}

QJsonObject messageJSON(const QString &id, qint64 sequence, const QString &role, const QString &content)
{
    return {{u"id"_s, id},
            {u"conversationId"_s, u"gcv_1"_s},
            {u"role"_s, role},
            {u"content"_s, content},
            {u"sequence"_s, sequence},
            {u"status"_s, u"complete"_s},
            {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s}};
}

QByteArray envelope(const QString &type, qint64 sequence, const QJsonObject &payload)
{
    return json({{u"schemaVersion"_s, 1},
                 {u"eventId"_s, u"evt_%1"_s.arg(sequence)},
                 {u"conversationId"_s, u"gcv_1"_s},
                 {u"sequence"_s, sequence},
                 {u"type"_s, type},
                 {u"createdAt"_s, u"2026-12-01T09:00:00Z"_s},
                 {u"payload"_s, payload}});
}

bool isShown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = named(root, name);
    return item && item->isVisible();
}

// The first visible item below `root` whose `property` is `value`.
QQuickItem *withProperty(QQuickItem *root, const char *property, const QString &value)
{
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->property(property).toString() == value)
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

bool showsText(QQuickItem *root, const QString &text)
{
    return root && withProperty(root, "text", text);
}

void type(QWindow *window, const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

} // namespace

class TestGroupEndToEnd : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private slots:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }

    void formAGroupAndFollowItsRound();
};

void TestGroupEndToEnd::formAGroupAndFollowItsRound()
{
    ServedGroup served;
    bool created = false;
    // The conversation as the service holds it, for a snapshot asked for at any point.
    QJsonArray servedMessages;
    qint64 lastSequence = 0;
    LoopbackPeer peer;
    peer.setRouter([&](const LoopbackPeer::Request &request) -> std::optional<Answer> {
        const QByteArray &path = request.path;
        const QByteArray &method = request.method;
        if (path == "/v1/auth/config")
            return Answer::json(200, kov::test::fixtureBytes(u"records/auth-config-full.json"_s));
        if (path == "/v1/auth/invite/redeem")
            return Answer::json(200, kov::test::fixtureBytes(u"records/auth.json"_s));
        if (path == "/v1/me")
            return Answer::json(200, kov::test::fixtureBytes(u"records/me.json"_s));
        if (path == "/v1/kovs" && method == "GET")
            return Answer::json(
                200, json({{u"kovs"_s, QJsonArray{kovJSON(u"kov_1"_s, u"Ada"_s), kovJSON(u"kov_2"_s, u"Bo"_s),
                                                  kovJSON(u"kov_3"_s, u"Cy"_s)}}}));
        if (path == "/v1/approvals")
            return Answer::json(200, R"({"approvals":[]})");
        if (path == "/v1/groups" && method == "GET")
            return Answer::json(200, json({{u"groups"_s, created ? QJsonArray{groupJSON(served)} : QJsonArray()}}));
        if (path == "/v1/groups" && method == "POST") {
            created = true;
            return Answer::json(201, json(groupJSON(served)));
        }
        if (path == "/v1/groups/grp_1/stop") {
            served = ServedGroup{u"idle"_s, u"stopped"_s, false, 20};
            return Answer::json(200, json(groupJSON(served)));
        }
        if (path == "/v1/groups/grp_1" && method == "DELETE") {
            served.archived = true;
            served.version = 30;
            return Answer::http(204, {});
        }
        if (path == "/v1/groups/grp_1" && method == "GET")
            return Answer::json(200, json(groupJSON(served)));
        if (path == "/v1/groups/grp_1/restore") {
            served.archived = false;
            served.version = 40;
            return Answer::json(200, json(groupJSON(served)));
        }
        if (path == "/v1/conversations/gcv_1/snapshot")
            return Answer::json(200,
                                json({{u"conversation"_s, QJsonObject{{u"id"_s, u"gcv_1"_s}, {u"kovId"_s, u"grp_1"_s}}},
                                      {u"lastSequence"_s, lastSequence},
                                      {u"queued"_s, QJsonArray()},
                                      {u"pendingSteers"_s, QJsonArray()},
                                      {u"recentMessages"_s, servedMessages}}));
        if (path == "/v1/conversations/gcv_1/submissions") {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            const QJsonObject sent = messageJSON(u"u1"_s, 1, u"user"_s, body.value(u"content"_s).toString());
            servedMessages.append(sent);
            lastSequence = 1;
            return Answer::json(200, json({{u"operationId"_s, body.value(u"operationId"_s)},
                                           {u"submissionId"_s, u"sub_1"_s},
                                           {u"status"_s, u"accepted"_s},
                                           {u"message"_s, sent}}));
        }
        if (path.startsWith("/v1/devices/") || path == "/v1/auth/logout")
            return Answer::http(204, {});
        return Answer::json(404, R"({"error":{"code":"not_found","message":"Not found"}})");
    });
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

    // Signed in with an invite code.
    QTRY_VERIFY(isShown(content, u"signInView"_s));
    QQuickItem *inviteButton = nullptr;
    QTRY_VERIFY((inviteButton = withProperty(content, "text", u"Continue with invite code"_s)));
    QMetaObject::invokeMethod(inviteButton, "clicked");
    QQuickItem *inviteField = nullptr;
    QTRY_VERIFY((inviteField = withProperty(content, "placeholderText", u"Invite code"_s)) &&
                inviteField->hasActiveFocus());
    type(&window, u"KOVS-ABCD-EFGH-JKMN-PQRS-TVWX"_s);
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_VERIFY(isShown(content, u"mainView"_s));
    auto *main = qobject_cast<QQuickItem *>(named(content, u"mainView"_s));
    auto *model = main->property("window").value<MainWindowModel *>();
    QVERIFY(model);
    QTRY_COMPARE(model->sidebar()->activeCount(), 3);

    // "New group" from the create menu: the draft's form in the main area, with the name field focused.
    QMetaObject::invokeMethod(main, "openCreateMenu");
    QQuickItem *newGroup = nullptr;
    QTRY_VERIFY((newGroup = named(window.contentItem(), u"newGroupEntry"_s)) && newGroup->isVisible());
    QVERIFY(newGroup->isEnabled());
    QMetaObject::invokeMethod(newGroup, "triggered");
    QTRY_VERIFY(isShown(content, u"newGroupView"_s));
    QTRY_VERIFY(isShown(content, u"draftGroupRow"_s));
    QTRY_VERIFY(named(content, u"groupNameField"_s)->hasActiveFocus());
    QCOMPARE(window.title(), u"New group"_s);
    // Escape cancels the untouched new group without asking; the create menu starts it again.
    QTest::keyClick(&window, Qt::Key_Escape);
    QTRY_VERIFY(!model->sidebar()->groupDraft());
    QVERIFY(!model->sidebar()->confirmsGroupDiscard());
    QTRY_VERIFY(!isShown(content, u"newGroupView"_s));
    QMetaObject::invokeMethod(main, "openCreateMenu");
    QTRY_VERIFY((newGroup = named(window.contentItem(), u"newGroupEntry"_s)) && newGroup->isVisible());
    QMetaObject::invokeMethod(newGroup, "triggered");
    QTRY_VERIFY(isShown(content, u"newGroupView"_s));
    QTRY_VERIFY(named(content, u"groupNameField"_s)->hasActiveFocus());
    type(&window, u"Launch team"_s);
    GroupEditorModel *draft = model->sidebar()->groupDraft();
    QVERIFY(draft);
    QCOMPARE(draft->trimmedName(), u"Launch team"_s);
    for (const QString &id : {u"kov_3"_s, u"kov_1"_s, u"kov_2"_s})
        QMetaObject::invokeMethod(named(content, u"memberToggle_"_s + id), "clicked");
    QTRY_COMPARE(draft->memberIds(), (QStringList{u"kov_3"_s, u"kov_1"_s, u"kov_2"_s}));
    QCOMPARE(draft->leadIdText(), u"kov_3"_s); // the first chosen leads
    QQuickItem *create = named(content, u"groupSaveButton"_s);
    QTRY_VERIFY(create->isEnabled());
    QMetaObject::invokeMethod(create, "clicked");

    // The group is created and opens; its conversation listens.
    QTRY_VERIFY(isShown(content, u"groupConversationView"_s));
    QCOMPARE(model->sidebar()->selectedKovId(), u"grp_1"_s);
    QTRY_COMPARE(window.title(), u"Launch team"_s);
    QTRY_VERIFY(isShown(content, u"groupRow_grp_1"_s));
    QTRY_VERIFY(!socket.handshakes().isEmpty());
    QTRY_VERIFY(socket.socket());
    const KovGroup group = *app->session()->groups()->groups()->group(u"grp_1"_s);
    ConversationModel *conversation = app->session()->kovs()->conversation(group);
    QVERIFY(conversation && conversation->isGroup());

    // A message to the group, typed into its composer.
    QQuickItem *box = nullptr;
    QTRY_VERIFY((box = named(content, u"composerTextBox"_s)) && box->isVisible());
    box->property("editor").value<QQuickItem *>()->forceActiveFocus();
    type(&window, u"Plan the launch"_s);
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_COMPARE(conversation->transcript()->rowCount(), 1);

    // The round streams: Bo speaks while the status bar says so, then the lead's note that the goal is done.
    served = ServedGroup{u"running"_s, u"speaking"_s, false, 10};
    QJsonObject reply = messageJSON(u"m2"_s, 3, u"assistant"_s, u"Let us start with the date."_s);
    reply.insert(u"authorKovId"_s, u"kov_2"_s);
    QJsonObject note = messageJSON(u"m3"_s, 4, u"assistant"_s, QString());
    note.insert(u"authorKovId"_s, u"kov_3"_s);
    note.insert(u"kind"_s, u"group_note"_s);
    note.insert(u"groupNote"_s, QJsonObject{{u"type"_s, u"goal_done"_s}, {u"text"_s, u"The date is set."_s}});
    servedMessages.append(reply);
    lastSequence = 3;
    socket.socket()->sendTextMessage(QString::fromUtf8(envelope(u"group.updated"_s, 2, groupJSON(served))));
    socket.socket()->sendTextMessage(QString::fromUtf8(envelope(u"message.created"_s, 3, reply)));
    QTRY_COMPARE(conversation->transcript()->rowCount(), 2);
    QTRY_COMPARE(app->session()->groups()->groups()->group(u"grp_1"_s)->status, GroupStatus::running);
    QTRY_VERIFY(showsText(named(content, u"groupStatusBar"_s), u"Bo is speaking\u2026"_s));
    QTRY_VERIFY(isShown(content, u"stopGroupButton"_s));
    QTRY_VERIFY(showsText(named(content, u"groupConversationView"_s), u"Bo"_s));
    servedMessages.append(note);
    lastSequence = 4;
    socket.socket()->sendTextMessage(QString::fromUtf8(envelope(u"message.created"_s, 4, note)));
    QTRY_VERIFY(isShown(content, u"groupNoteRow"_s));
    QTRY_VERIFY(showsText(named(content, u"groupConversationView"_s), u"The date is set."_s));

    // Stop ends the round at once.
    QMetaObject::invokeMethod(named(content, u"stopGroupButton"_s), "clicked");
    QTRY_COMPARE(app->session()->groups()->groups()->group(u"grp_1"_s)->status, GroupStatus::idle);
    QTRY_VERIFY(!isShown(content, u"stopGroupButton"_s));

    // Archive asks once, then the group shows archived without its composer.
    model->editorFlow()->requestGroupArchive(u"grp_1"_s, false);
    QVERIFY(model->editorFlow()->hasPendingAction());
    QCOMPARE(model->editorFlow()->actionMessage(),
             u"Launch team will stop accepting messages. You can restore it later."_s);
    model->editorFlow()->confirmAction();
    QTRY_VERIFY(isShown(content, u"groupArchivedBanner"_s));
    QVERIFY(app->session()->groups()->groups()->group(u"grp_1"_s)->isArchived());
    QCOMPARE(model->sidebar()->selectedKovId(), u"grp_1"_s);
    QTRY_VERIFY(!isShown(content, u"composerTextBox"_s));
    // The archive has ended once the service's copy has come.
    QTRY_VERIFY(!app->session()->groups()->groups()->isBusy(u"grp_1"_s));

    // Restore needs no confirmation.
    QMetaObject::invokeMethod(named(content, u"groupRestoreButton"_s), "clicked");
    QTRY_VERIFY(!isShown(content, u"groupArchivedBanner"_s));
    QVERIFY(!model->editorFlow()->hasPendingAction());
    QTRY_VERIFY(isShown(content, u"composerTextBox"_s));

    QStringList groupCalls;
    for (const LoopbackPeer::Request &request : peer.routedRequests())
        if (request.path.startsWith("/v1/groups/"))
            groupCalls.append(QString::fromLatin1(request.method + ' ' + request.target));
    QCOMPARE(groupCalls, (QStringList{u"POST /v1/groups/grp_1/stop"_s, u"DELETE /v1/groups/grp_1"_s,
                                      u"GET /v1/groups/grp_1"_s, u"POST /v1/groups/grp_1/restore"_s}));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));

    shown.reset();
    app.reset();
    kov::test::drainEventLoop();
}

} // namespace tst_groupendtoend

KOVS_TEST_MAIN(tst_groupendtoend::TestGroupEndToEnd);
#include "tst_groupendtoend.moc"

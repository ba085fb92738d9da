#include "asynctest.h"
#include "fakemcpapi.h"
#include "mcp/kovmcpgrantsmodel.h"
#include "mcp/mcpfeature.h"
#include "networking/workspaceevents.h"
#include "records/account.h"
#include "testmain.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace tst_kovmcpgrantsmodel {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
using Draft = KovMcpGrantsModel::Draft;
using Modes = QMap<QString, McpToolMode>;

McpTool tool(const QString &name, std::optional<bool> readOnly = std::nullopt,
             std::optional<bool> destructive = std::nullopt)
{
    McpTool t;
    t.name = name;
    t.schemaHash = u"hash"_s;
    t.annotations.readOnlyHint = readOnly;
    t.annotations.destructiveHint = destructive;
    return t;
}

QList<McpTool> tools(const QString &prefix, int count)
{
    QList<McpTool> list;
    for (int i = 0; i < count; ++i)
        list.append(tool(prefix + QString::number(i).rightJustified(2, u'0')));
    return list;
}

McpConnection connection(const QString &id, std::optional<QList<McpTool>> list = std::nullopt,
                         McpConnectionStatus status = McpConnectionStatus::connected)
{
    McpConnection c;
    c.id = id;
    c.displayName = id;
    c.url = u"https://"_s + id + u".example/mcp"_s;
    c.authType = McpAuthType::oauth;
    c.status = status;
    c.createdAt = start;
    c.updatedAt = start;
    c.toolCount = list ? list->size() : 0;
    c.tools = std::move(list);
    return c;
}

KovMcpGrant grant(const QString &connectionId, QList<KovMcpGrantTool> granted)
{
    KovMcpGrant g;
    g.kovId = u"k1"_s;
    g.connectionId = connectionId;
    g.tools = std::move(granted);
    g.updatedAt = start;
    return g;
}

KovMcpGrantTool granted(const QString &name, McpToolMode mode = McpToolMode::ask, bool paused = false)
{
    return {name, mode, paused};
}

APIError serverError(APIErrorCode code)
{
    return APIError::server(code, u"Request failed."_s, std::nullopt, std::nullopt, 400, std::nullopt);
}

QStringList ids(const QList<McpConnection> &connections)
{
    QStringList list;
    for (const McpConnection &c : connections)
        list.append(c.id);
    return list;
}

const QString overLimit = u"A Kov can use at most 40 MCP tools. Turn some off."_s;
const QString reconnect = u"Reconnect this server before the Kov can use it."_s;

struct Harness
{
    std::shared_ptr<kov::test::FakeMcpAPI> api = std::make_shared<kov::test::FakeMcpAPI>();
    int sessionEnds = 0;
    std::unique_ptr<KovMcpGrantsModel> model;

    Harness()
    {
        AccountContext context = AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++sessionEnds; }));
        model = std::make_unique<KovMcpGrantsModel>(std::move(context), KovMcpGrantsModel::Services{api}, u"k1"_s);
    }

    // Loads `connections` (each fetched again as given) and `grants`.
    void load(const QList<McpConnection> &listed, const QList<KovMcpGrant> &grants, const QList<McpConnection> &fetched)
    {
        api->answer(u"mcpConnections"_s, listed);
        api->answer(u"kovMcpGrants"_s, grants);
        for (const McpConnection &c : fetched)
            api->answer(u"mcpConnection"_s, c);
        kov::test::runTask(model->awaitLoad());
    }
};

std::unique_ptr<KovMcpGrantsModel> preview(QList<McpConnection> connections, QList<KovMcpGrant> grants = {})
{
    return std::make_unique<KovMcpGrantsModel>(u"k1"_s, KovMcpGrantsModel::Services{}, std::move(connections),
                                               std::move(grants));
}

using Edit = std::function<void(KovMcpGrantsModel &)>;

} // namespace

class TestKovMcpGrantsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultMode_data()
    {
        QTest::addColumn<std::optional<bool>>("readOnly");
        QTest::addColumn<std::optional<bool>>("destructive");
        QTest::addColumn<McpToolMode>("mode");
        const auto none = std::optional<bool>();
        QTest::newRow("reads only") << std::optional(true) << none << McpToolMode::runWithoutAsking;
        QTest::newRow("reads only, not destructive")
            << std::optional(true) << std::optional(false) << McpToolMode::runWithoutAsking;
        QTest::newRow("reads only but destructive") << std::optional(true) << std::optional(true) << McpToolMode::ask;
        QTest::newRow("no hints") << none << none << McpToolMode::ask;
        QTest::newRow("writes") << std::optional(false) << std::optional(false) << McpToolMode::ask;
    }

    void defaultMode()
    {
        QFETCH(std::optional<bool>, readOnly);
        QFETCH(std::optional<bool>, destructive);
        QFETCH(McpToolMode, mode);
        QCOMPARE(KovMcpGrantsModel::defaultMode(tool(u"t"_s, readOnly, destructive)), mode);
        // A tool not chosen yet shows the mode it would get.
        auto model = preview({connection(u"a"_s, QList{tool(u"t"_s, readOnly, destructive)})});
        QCOMPARE(model->rows(u"a"_s).first().mode, mode);
        QVERIFY(model->toggleTool(u"a"_s, u"t"_s));
        QCOMPARE(model->draft(u"a"_s).tools.value(u"t"_s), mode);
    }

    void draftFromGrant_data()
    {
        QTest::addColumn<std::optional<KovMcpGrant>>("saved");
        QTest::addColumn<std::optional<QList<McpTool>>>("available");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<Modes>("modes");
        const auto all = std::optional(QList{tool(u"a"_s), tool(u"b"_s)});
        QTest::newRow("no grant") << std::optional<KovMcpGrant>() << all << false << Modes{};
        QTest::newRow("tools the server still offers")
            << std::optional(grant(u"c"_s, {granted(u"a"_s, McpToolMode::runWithoutAsking), granted(u"gone"_s)})) << all
            << true << Modes{{u"a"_s, McpToolMode::runWithoutAsking}};
        QTest::newRow("no tool list keeps every tool")
            << std::optional(grant(u"c"_s, {granted(u"a"_s), granted(u"gone"_s)})) << std::optional<QList<McpTool>>()
            << true << Modes{{u"a"_s, McpToolMode::ask}, {u"gone"_s, McpToolMode::ask}};
        QTest::newRow("an empty list keeps none")
            << std::optional(grant(u"c"_s, {granted(u"a"_s)})) << std::optional(QList<McpTool>()) << true << Modes{};
        QTest::newRow("an unknown mode asks") << std::optional(grant(u"c"_s, {granted(u"a"_s, McpToolMode::unknown)}))
                                              << all << true << Modes{{u"a"_s, McpToolMode::ask}};
        QTest::newRow("a later entry wins")
            << std::optional(grant(u"c"_s, {granted(u"a"_s), granted(u"a"_s, McpToolMode::runWithoutAsking)})) << all
            << true << Modes{{u"a"_s, McpToolMode::runWithoutAsking}};
    }

    void draftFromGrant()
    {
        QFETCH(std::optional<KovMcpGrant>, saved);
        QFETCH(std::optional<QList<McpTool>>, available);
        QFETCH(bool, enabled);
        QFETCH(Modes, modes);
        const Draft draft = KovMcpGrantsModel::draftFor(saved, available);
        QCOMPARE(draft.enabled, enabled);
        QCOMPARE(draft.tools, modes);
    }

    // 40 tools over all servers that are on; the limit refuses a 41st, validation reports a count above it.
    void limitOfForty()
    {
        auto model = preview({connection(u"a"_s, tools(u"a"_s, 45)), connection(u"b"_s, tools(u"b"_s, 3))});
        model->setEnabled(u"a"_s, true);
        for (int i = 0; i < 40; ++i)
            QVERIFY(model->toggleTool(u"a"_s, u"a"_s + QString::number(i).rightJustified(2, u'0')));
        QCOMPARE(model->counterText(), u"40 of 40 tools chosen"_s);
        QVERIFY(model->isAtLimit());
        QVERIFY(!model->isOverLimit());
        QVERIFY(!model->validationMessage(u"a"_s));

        QVERIFY(!model->toggleTool(u"a"_s, u"a40"_s));
        QCOMPARE(model->limitMessage(), u"A Kov can use at most 40 MCP tools. Turn another tool off first."_s);
        QCOMPARE(model->chosenCount(), 40);
        QVERIFY(model->toggleTool(u"a"_s, u"a00"_s)); // off always works
        QVERIFY(model->limitMessage().isEmpty());
        QVERIFY(model->toggleTool(u"a"_s, u"a00"_s));

        // Below the limit, a server that is off gathers tools freely; turning it on passes the limit.
        QVERIFY(model->toggleTool(u"a"_s, u"a00"_s));
        QVERIFY(model->toggleTool(u"b"_s, u"b00"_s));
        QVERIFY(model->toggleTool(u"b"_s, u"b01"_s));
        QCOMPARE(model->chosenCount(), 39);
        model->setEnabled(u"b"_s, true);
        QCOMPARE(model->chosenCount(), 41);
        QVERIFY(model->isOverLimit());
        QCOMPARE(model->validationMessage(u"a"_s), std::optional(overLimit));
        QCOMPARE(model->validationMessage(u"b"_s), std::optional(overLimit));
        QVERIFY(!model->canSave(u"a"_s));
        QVERIFY(!model->canSave(u"b"_s));
        QVERIFY(!kov::test::runTask(model->awaitSave(u"b"_s)));
        model->toggleTool(u"a"_s, u"a01"_s);
        QVERIFY(!model->isOverLimit());
        QVERIFY(!model->validationMessage(u"b"_s));
        QVERIFY(model->canSave(u"b"_s));
    }

    void validationOrder_data()
    {
        QTest::addColumn<McpConnectionStatus>("status");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("message"); // empty: none
        const Edit offWithTools = [](KovMcpGrantsModel &m) { m.toggleTool(u"a"_s, u"t0"_s); };
        const Edit onEmpty = [](KovMcpGrantsModel &m) { m.setEnabled(u"a"_s, true); };
        const Edit onWithTool = [](KovMcpGrantsModel &m) {
            m.setEnabled(u"a"_s, true);
            m.toggleTool(u"a"_s, u"t0"_s);
        };
        QTest::newRow("off never says anything") << McpConnectionStatus::expired << offWithTools << QString();
        QTest::newRow("not connected before no tools") << McpConnectionStatus::expired << onEmpty << reconnect;
        QTest::newRow("no tools") << McpConnectionStatus::connected << onEmpty << u"Choose at least one tool."_s;
        QTest::newRow("fine") << McpConnectionStatus::connected << onWithTool << QString();
    }

    void validationOrder()
    {
        QFETCH(McpConnectionStatus, status);
        QFETCH(Edit, edit);
        QFETCH(QString, message);
        auto model = preview({connection(u"a"_s, tools(u"t"_s, 2), status)});
        edit(*model);
        QCOMPARE(model->validationMessage(u"a"_s).value_or(QString()), message);
        QCOMPARE(model->canSave(u"a"_s), message.isEmpty() && model->draft(u"a"_s).enabled);
    }

    void rowsAndPausedTools()
    {
        McpTool changed = tool(u"beta"_s, true, false);
        changed.changedSinceGrant = true;
        changed.title = u"Beta"_s;
        changed.description = u""_s;
        McpTool risky = tool(u"gamma"_s, false, true);
        risky.description = u"Deletes."_s;
        auto model = preview({connection(u"a"_s, QList{tool(u"alpha"_s), changed, risky})},
                             {grant(u"a"_s, {granted(u"alpha"_s, McpToolMode::ask, true), granted(u"beta"_s)})});
        QCOMPARE(model->pausedNames(u"a"_s), (QSet<QString>{u"alpha"_s, u"beta"_s}));
        QVERIFY(model->hasChanges(u"a"_s)); // saved again without other edits
        const auto rows = model->rows(u"a"_s);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).pausedNote(), std::optional(KovMcpGrantsModel::ToolRow::pausedText()));
        QCOMPARE(rows.at(1).title, u"Beta"_s);
        QVERIFY(!rows.at(1).description);
        QCOMPARE(rows.at(1).readOnlyNote(), std::optional(u"The server says this tool only reads."_s));
        QVERIFY(!rows.at(2).isSelected);
        QVERIFY(!rows.at(2).isPaused);
        QCOMPARE(rows.at(2).destructiveWarning(),
                 std::optional(u"The server says this tool can change or delete data. Keep it on Ask every time "
                               u"unless you are sure."_s));
        // A paused tool turned off is no longer paused.
        model->toggleTool(u"a"_s, u"alpha"_s);
        QCOMPARE(model->pausedNames(u"a"_s), QSet<QString>{u"beta"_s});
    }

    void load()
    {
        Harness h;
        McpConnection later = connection(u"b"_s);
        later.createdAt = start.addSecs(60);
        const McpConnection expiredWithGrant = connection(u"c"_s, std::nullopt, McpConnectionStatus::expired);
        const McpConnection expiredWithout = connection(u"d"_s, std::nullopt, McpConnectionStatus::expired);
        McpConnection laterWithTools = later;
        laterWithTools.tools = QList{tool(u"x"_s)};
        h.load({later, connection(u"a"_s), expiredWithGrant, expiredWithout},
               {grant(u"c"_s, {granted(u"old"_s)}), grant(u"b"_s, {granted(u"x"_s), granted(u"gone"_s)}),
                grant(u"zz"_s, {granted(u"y"_s)})},
               // fetched in the shown order: a, c, b; the fetch of a fails
               {});
        QVERIFY(h.model->hasLoaded());
        QVERIFY(!h.model->isLoading());
        QCOMPARE(ids(h.model->connections()), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
        QVERIFY(h.model->grants().contains(u"zz"_s)); // a grant on a server not shown is kept
        // Without a tool list, every granted tool stays.
        QCOMPARE(h.model->draft(u"b"_s).tools.keys(), (QStringList{u"gone"_s, u"x"_s}));
        QCOMPARE(h.model->validationMessage(u"c"_s), std::optional(reconnect));

        // Fetched again with tools: a tool the server no longer offers leaves the draft.
        h.load({later}, {grant(u"b"_s, {granted(u"x"_s), granted(u"gone"_s)})}, {laterWithTools});
        QCOMPARE(h.model->draft(u"b"_s).tools.keys(), QStringList{u"x"_s});
        QCOMPARE(h.model->rows(u"b"_s).size(), 1);
        QVERIFY(h.model->hasChanges(u"b"_s) == false);

        // A failed load keeps what was shown.
        h.api->fail(u"mcpConnections"_s, APIError::network(u"offline"_s));
        h.api->answer(u"kovMcpGrants"_s, QList<KovMcpGrant>());
        kov::test::runTask(h.model->awaitLoad());
        kov::test::drainEventLoop();
        QCOMPARE(h.model->loadError(), APIError::network(u"offline"_s).userMessage());
        QCOMPARE(ids(h.model->connections()), QStringList{u"b"_s});
        QVERIFY(!h.model->isLoading());
    }

    void saveSendsToolsByName()
    {
        Harness h;
        h.load({connection(u"a"_s)}, {}, {connection(u"a"_s, QList{tool(u"beta"_s, true), tool(u"alpha"_s)})});
        h.model->setEnabled(u"a"_s, true);
        h.model->toggleTool(u"a"_s, u"beta"_s);
        h.model->toggleTool(u"a"_s, u"alpha"_s);
        h.model->setMode(u"a"_s, u"alpha"_s, McpToolMode::runWithoutAsking);
        h.model->setMode(u"a"_s, u"nope"_s, McpToolMode::runWithoutAsking); // not chosen: nothing
        const auto requested = h.model->requestTools(u"a"_s);
        QCOMPARE(requested.size(), 2);
        QCOMPARE(requested.at(0), (McpGrantToolRequest{u"alpha"_s, McpToolMode::runWithoutAsking}));
        QCOMPARE(requested.at(1), (McpGrantToolRequest{u"beta"_s, McpToolMode::runWithoutAsking}));

        h.api->answer(u"setKovMcpGrant"_s, grant(u"a"_s, {granted(u"alpha"_s, McpToolMode::runWithoutAsking),
                                                          granted(u"beta"_s, McpToolMode::runWithoutAsking)}));
        QVERIFY(kov::test::runTask(h.model->awaitSave(u"a"_s)));
        QVERIFY(h.model->grants().contains(u"a"_s));
        QVERIFY(!h.model->hasChanges(u"a"_s));
        QVERIFY(!kov::test::runTask(h.model->awaitSave(u"a"_s))); // nothing to save: nothing sent
        QCOMPARE(h.api->callCount(u"setKovMcpGrant"_s), 1);

        // Off: the grant is removed; a grant the service no longer has counts as removed.
        h.model->setEnabled(u"a"_s, false);
        QVERIFY(h.model->hasChanges(u"a"_s));
        h.api->fail(u"removeKovMcpGrant"_s, serverError(APIErrorCode::notFound));
        QVERIFY(kov::test::runTask(h.model->awaitSave(u"a"_s)));
        QVERIFY(!h.model->grants().contains(u"a"_s));
        QCOMPARE(h.model->draft(u"a"_s), Draft{});
        // Off without a saved grant: no change, no request.
        QVERIFY(!kov::test::runTask(h.model->awaitSave(u"a"_s)));
        QVERIFY(!kov::test::runTask(h.model->awaitRemoveGrant(u"a"_s)));
        QCOMPARE(h.api->callCount(u"removeKovMcpGrant"_s), 1);
    }

    void savingClearsTheServerChangedMark()
    {
        Harness h;
        McpTool changed = tool(u"alpha"_s);
        changed.changedSinceGrant = true;
        const McpConnection withTools = connection(u"a"_s, QList{changed});
        h.load({connection(u"a"_s)}, {grant(u"a"_s, {granted(u"alpha"_s)})}, {withTools});
        QVERIFY(h.model->rows(u"a"_s).first().isPaused);
        QVERIFY(h.model->canSave(u"a"_s));
        h.api->answer(u"setKovMcpGrant"_s, grant(u"a"_s, {granted(u"alpha"_s)}));
        QVERIFY(kov::test::runTask(h.model->awaitSave(u"a"_s)));
        QVERIFY(!h.model->rows(u"a"_s).first().isPaused);
        QVERIFY(!h.model->hasChanges(u"a"_s));
    }

    void saveFailures_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<QString>("text"); // empty: none stored
        QTest::addColumn<int>("sessionEnds");
        QTest::newRow("conflict") << serverError(APIErrorCode::conflict) << reconnect << 0;
        QTest::newRow("not found") << serverError(APIErrorCode::notFound)
                                   << u"This server was disconnected. Reload the list."_s << 0;
        QTest::newRow("offline") << APIError::network(u"offline"_s) << APIError::network(u"offline"_s).userMessage()
                                 << 0;
        QTest::newRow("signed out") << serverError(APIErrorCode::unauthorized) << QString() << 1;
    }

    void saveFailures()
    {
        QFETCH(APIError, error);
        QFETCH(QString, text);
        QFETCH(int, sessionEnds);
        Harness h;
        h.load({connection(u"a"_s)}, {}, {connection(u"a"_s, QList{tool(u"alpha"_s)})});
        h.model->setEnabled(u"a"_s, true);
        h.model->toggleTool(u"a"_s, u"alpha"_s);
        h.api->fail(u"setKovMcpGrant"_s, error);
        QVERIFY(!kov::test::runTask(h.model->awaitSave(u"a"_s)));
        kov::test::drainEventLoop();
        QCOMPARE(h.model->errors().value(u"a"_s), text);
        QCOMPARE(h.model->errors().contains(u"a"_s), !text.isEmpty());
        QCOMPARE(h.sessionEnds, sessionEnds);
        QVERIFY(h.model->saving().isEmpty());
        QVERIFY(h.model->draft(u"a"_s).enabled); // the draft stays as the user left it
    }

    void applyNewerCopy()
    {
        auto model = preview({connection(u"a"_s, QList{tool(u"x"_s)})});
        McpConnection older = connection(u"a"_s, std::nullopt, McpConnectionStatus::error);
        older.updatedAt = start.addSecs(-1);
        model->apply(older);
        QCOMPARE(model->connections().first().status, McpConnectionStatus::connected);
        model->apply(connection(u"a"_s, std::nullopt, McpConnectionStatus::expired));
        QCOMPARE(model->connections().first().status, McpConnectionStatus::expired);
        QCOMPARE(model->rows(u"a"_s).size(), 1); // the tool list stays
        model->apply(connection(u"b"_s));
        QCOMPARE(ids(model->connections()), QStringList{u"a"_s});
    }

    // The account's live updates reach a Kov's open grants model.
    void liveUpdatesReachAnOpenModel()
    {
        WorkspaceEvents events;
        auto api = std::make_shared<kov::test::FakeMcpAPI>();
        AccountContext context;
        context.events = &events;
        McpFeature feature(std::move(context), {api, nullptr, u"kovapp"_s});
        Kov kov;
        kov.id = u"k1"_s;
        std::unique_ptr<KovMcpGrantsModel> model(feature.makeKovGrants(kov));
        api->answer(u"mcpConnections"_s, QList{connection(u"a"_s)});
        api->answer(u"kovMcpGrants"_s, QList{grant(u"a"_s, {granted(u"x"_s)})});
        api->answer(u"mcpConnection"_s, connection(u"a"_s, QList{tool(u"x"_s)}));
        kov::test::runTask(model->awaitLoad());
        QCOMPARE(model->validationMessage(u"a"_s), std::optional<QString>());

        McpConnection expired = connection(u"a"_s, std::nullopt, McpConnectionStatus::expired);
        expired.updatedAt = start.addSecs(5);
        Q_EMIT events.mcpConnectionUpdated(expired);
        QCOMPARE(model->validationMessage(u"a"_s), std::optional(reconnect));
        QCOMPARE(model->rows(u"a"_s).size(), 1); // the tool list stays
        model.reset();
        Q_EMIT events.mcpConnectionUpdated(expired); // a closed panel hears nothing
        kov::test::drainEventLoop();
    }
};

} // namespace tst_kovmcpgrantsmodel

KOVS_TEST_GUILESS_MAIN(tst_kovmcpgrantsmodel::TestKovMcpGrantsModel);
#include "tst_kovmcpgrantsmodel.moc"

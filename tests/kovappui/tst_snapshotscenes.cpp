#include "connections/approvalcardpresentation.h"
#include "connections/approvalsmodel.h"
#include "conversation/conversationpiecesfixture.h"
#include "conversation/runcontextpresentation.h"
#include "files/filescenefixture.h"
#include "mcp/kovmcpgrantsmodel.h"
#include "modelchoice/routingtext.h"
#include "modelchoice/steplistmodel.h"
#include "scenerenderer.h"
#include "scenes.h"
#include "snapshot/snapshotcatalogue.h"
#include "snapshot/snapshotsamples.h"
#include "testmain.h"
#include "theme/theme.h"

#include <QQuickItem>
#include <QSet>
#include <QTest>

#include <numeric>

namespace kov::fixtures::tst_snapshotscenes {

using namespace Qt::StringLiterals;
using namespace SnapshotSamples;

namespace {

// The shown items of the drawn scene whose QML type is `type`.
QList<QQuickItem *> shown(QQuickItem *root, const QString &type)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        items.append(item->childItems());
        const QString className = QString::fromLatin1(item->metaObject()->className());
        const bool matches = className.startsWith(type + u"_QML"_s) || item->inherits(qPrintable(type));
        if (item->isVisible() && matches)
            found.append(item);
    }
    return found;
}

// The drawn items named `name`, in the order they were laid out.
QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        items.append(item->childItems());
        if (item->objectName() == name)
            found.append(item);
    }
    return found;
}

QStringList shownTexts(QQuickItem *root)
{
    QStringList texts;
    for (QQuickItem *item : shown(root, u"QQuickText"_s))
        texts.append(item->property("text").toString());
    return texts;
}

} // namespace

class TestSnapshotScenes : public QObject
{
    Q_OBJECT

public:
    static void initMain() { SceneRenderer::prepareRendering(); }

private Q_SLOTS:
    void catalogueHoldsThirtyDistinctNames();
    void sizesFollowTheSceneKind_data();
    void sizesFollowTheSceneKind();
    void lookupIsExact_data();
    void lookupIsExact();
    void drawnScenesReachTheRenderer();
    void scenesShowTheirParts_data();
    void scenesShowTheirParts();
    void sidebarRowsTakeTheSceneCounts();
    void stillUsageAsksNothing();
    void scenesShowTheirTexts_data();
    void scenesShowTheirTexts();
    void liveComposerKeepsWhatIsTyped();
    void mcpApprovalCardsInOrder();
    void routinesStandInRows();

    void datesAreOffsetsFromOneInstant();
    void usageTotalsAgree();
    void unreadConversationExtendsThePlainOne();
    void choiceModelsDifferOnlyInTheChoice();
    void sidebarVariants_data();
    void sidebarVariants();
    void composerTexts_data();
    void composerTexts();
    void workLogKinds();
    void workLogScenesDrawTheLogWhole_data();
    void workLogScenesDrawTheLogWhole();
    void stepRowsNameTheCatalogueModels();
    void runContextScenesNameTheCatalogueModels_data();
    void runContextScenesNameTheCatalogueModels();
    void stepScenesNameTheCatalogueModels();
    void workLogStatesShareTheirSteps();
    void mcpDirectoryEntries_data();
    void mcpDirectoryEntries();
    void mcpNotionTools_data();
    void mcpNotionTools();
    void mcpConnectionsAsSent();
    void mcpApprovals_data();
    void mcpApprovals();
};

void TestSnapshotScenes::catalogueHoldsThirtyDistinctNames()
{
    const QList<SnapshotScene> &scenes = snapshotCatalogue();
    QCOMPARE(scenes.size(), 30);
    QSet<QString> names;
    for (const SnapshotScene &scene : scenes)
        names.insert(scene.name);
    QCOMPARE(names.size(), 30);
    // The harness walks the catalogue in order: the window first, the MCP panels last.
    QCOMPARE(scenes.constFirst().name, u"main-window"_s);
    QCOMPARE(scenes.at(13).name, u"account-footer"_s);
    QCOMPARE(scenes.constLast().name, u"mcp-quick-add-grid"_s);
}

void TestSnapshotScenes::sizesFollowTheSceneKind_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QSize>("size");
    QTest::newRow("window") << QStringList{u"main-window"_s,
                                           u"inspector-edit-kov"_s,
                                           u"inspector-routines"_s,
                                           u"inspector-edit-kov-model-automatic"_s,
                                           u"inspector-edit-kov-model-pinned"_s,
                                           u"inspector-usage"_s,
                                           u"inspector-context-steps"_s,
                                           u"new-kov-form"_s}
                            << QSize(1360, 820);
    QTest::newRow("composer")
        << QStringList{u"composer-empty"_s,       u"composer-text"_s,   u"composer-attachments-skill"_s,
                       u"composer-run-active"_s,  u"composer-1-line"_s, u"composer-4-lines"_s,
                       u"composer-over-4-lines"_s}
        << QSize(760, 200);
    QTest::newRow("banner") << QStringList{u"reconnecting"_s} << QSize(760, 130);
    QTest::newRow("conversation") << QStringList{u"conversation"_s, u"conversation-new-divider"_s} << QSize(820, 640);
    QTest::newRow("pinned approval") << QStringList{u"conversation-pinned-approval"_s} << QSize(820, 820);
    QTest::newRow("account footer") << QStringList{u"account-footer"_s} << QSize(300, 200);
    QTest::newRow("scrolled sidebar") << QStringList{u"sidebar-bottom-scrolled"_s} << QSize(280, 440);
    QTest::newRow("unread sidebar") << QStringList{u"sidebar-unread"_s} << QSize(280, 400);
    QTest::newRow("work log") << QStringList{u"worklog-finished"_s, u"worklog-running"_s} << QSize(780, 330);
    QTest::newRow("folded work log") << QStringList{u"worklog-collapsed"_s} << QSize(780, 120);
    QTest::newRow("work log states") << QStringList{u"worklog-states"_s} << QSize(780, 560);
    QTest::newRow("mcp connections") << QStringList{u"mcp-connections-panel"_s} << QSize(460, 1030);
    QTest::newRow("mcp connected apps") << QStringList{u"mcp-connected-apps-panel"_s} << QSize(460, 1180);
    QTest::newRow("mcp approvals") << QStringList{u"mcp-approval-cards"_s} << QSize(560, 960);
    QTest::newRow("mcp quick add") << QStringList{u"mcp-quick-add-grid"_s} << QSize(460, 1400);
}

void TestSnapshotScenes::sizesFollowTheSceneKind()
{
    QFETCH(QStringList, names);
    QFETCH(QSize, size);
    for (const QString &name : names) {
        const std::optional<SnapshotScene> scene = snapshotScene(name);
        QVERIFY2(scene, qPrintable(name));
        QCOMPARE(scene->size, size);
    }
}

void TestSnapshotScenes::lookupIsExact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("exact") << u"composer-attachments-skill"_s << true;
    QTest::newRow("the case name, not the raw value") << u"composerChips"_s << false;
    QTest::newRow("other capitalisation") << u"Main-Window"_s << false;
    QTest::newRow("trailing blank") << u"main-window "_s << false;
    QTest::newRow("leading blank") << u" main-window"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestSnapshotScenes::lookupIsExact()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QCOMPARE(snapshotScene(name).has_value(), found);
}

// What the catalogue draws is what the renderer, and so the rendering test, draws: same name, file and size.
void TestSnapshotScenes::drawnScenesReachTheRenderer()
{
    int drawn = 0;
    for (const SnapshotScene &snapshot : snapshotCatalogue()) {
        if (snapshot.source.isEmpty())
            continue;
        ++drawn;
        const auto registered = std::find_if(registeredScenes().cbegin(), registeredScenes().cend(),
                                             [&](const Scene &scene) { return scene.name == snapshot.name; });
        QVERIFY2(registered != registeredScenes().cend(), qPrintable(snapshot.name));
        QCOMPARE(registered->source, snapshot.source);
        QCOMPARE(registered->size, snapshot.size);
    }
    QVERIFY(drawn >= 15);
    QSet<QString> names;
    for (const Scene &scene : registeredScenes())
        names.insert(scene.name);
    QCOMPARE(names.size(), registeredScenes().size());
}

void TestSnapshotScenes::scenesShowTheirParts_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("count");
    QTest::newRow("plain conversation, no divider") << u"conversation"_s << u"NewMessagesDivider"_s << 0;
    QTest::newRow("divider above the new replies") << u"conversation-new-divider"_s << u"NewMessagesDivider"_s << 1;
    QTest::newRow("six messages with the divider") << u"conversation-new-divider"_s << u"MessageBlock"_s << 6;
    QTest::newRow("four messages without") << u"conversation"_s << u"MessageBlock"_s << 4;
    QTest::newRow("plain window reconnecting") << u"main-window"_s << u"ReconnectingBanner"_s << 1;
    QTest::newRow("no banner beside a panel") << u"inspector-edit-kov"_s << u"ReconnectingBanner"_s << 0;
    QTest::newRow("no panel in the plain window") << u"main-window"_s << u"PanelChrome"_s << 0;
    QTest::newRow("one panel in an inspector") << u"inspector-usage"_s << u"PanelChrome"_s << 1;
    QTest::newRow("new Kov: no panel") << u"new-kov-form"_s << u"PanelChrome"_s << 0;
    QTest::newRow("new Kov: the form, not the conversation") << u"new-kov-form"_s << u"SnapConversationScene"_s << 0;
    QTest::newRow("editor with settings") << u"inspector-edit-kov"_s << u"SnapCard"_s << 4;
    QTest::newRow("compact editor") << u"inspector-edit-kov-model-pinned"_s << u"SnapCard"_s << 3;
    QTest::newRow("pinned approval") << u"conversation-pinned-approval"_s << u"ApprovalCard"_s << 1;
    QTest::newRow("no approval otherwise") << u"conversation"_s << u"ApprovalCard"_s << 0;
    QTest::newRow("four work-log states") << u"worklog-states"_s << u"WorkLogCard"_s << 4;
    QTest::newRow("the draft row and three Kovs") << u"new-kov-form"_s << u"KovRow"_s << 4;
    QTest::newRow("all fourteen rows laid out") << u"sidebar-bottom-scrolled"_s << u"KovRow"_s << 14;
    QTest::newRow("routines beside the conversation") << u"inspector-routines"_s << u"PanelChrome"_s << 1;
    QTest::newRow("servers in the connections panel") << u"mcp-connections-panel"_s << u"McpServersSection"_s << 1;
    QTest::newRow("servers after a quick add") << u"mcp-quick-add-grid"_s << u"McpServersSection"_s << 1;
    QTest::newRow("no Kov tools in the connections panel") << u"mcp-connections-panel"_s << u"KovMcpSections"_s << 0;
    QTest::newRow("a Kov's tools") << u"mcp-connected-apps-panel"_s << u"KovMcpSections"_s << 1;
    QTest::newRow("no servers among a Kov's tools") << u"mcp-connected-apps-panel"_s << u"McpServersSection"_s << 0;
    QTest::newRow("three MCP approval cards") << u"mcp-approval-cards"_s << u"ApprovalCard"_s << 3;
}

void TestSnapshotScenes::scenesShowTheirParts()
{
    QFETCH(QString, scene);
    QFETCH(QString, type);
    QFETCH(int, count);
    const std::optional<SnapshotScene> snapshot = snapshotScene(scene);
    QVERIFY(snapshot && !snapshot->source.isEmpty());
    int seen = -1;
    const RenderResult result = SceneRenderer().load(snapshot->source, snapshot->size, Appearance::light,
                                                     [&](QQuickItem *root) { seen = int(shown(root, type).size()); });
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    QCOMPARE(seen, count);
}

// The rows show the counts the scene hands them, not the (empty) window's.
void TestSnapshotScenes::sidebarRowsTakeTheSceneCounts()
{
    QList<int> approvals;
    QList<int> unread;
    QStringList texts;
    const SnapshotScene snapshot = *snapshotScene(u"sidebar-unread"_s);
    const RenderResult result =
        SceneRenderer().load(snapshot.source, snapshot.size, Appearance::dark, [&](QQuickItem *root) {
            for (QQuickItem *row : shown(root, u"KovRow"_s)) {
                approvals.append(row->property("pendingApprovals").toInt());
                unread.append(row->property("unreadCount").toInt());
            }
            texts = shownTexts(root);
        });
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    QCOMPARE(approvals, (QList<int>{0, 2, 1, 0, 0}));
    QCOMPARE(unread, (QList<int>{3, 12, 0, 128, 0}));
    QVERIFY2(texts.contains(u"99+"_s), qPrintable(texts.join(u", "_s)));
}

// The usage panel of a still scene shows its sample month and never asks the failing service for it again.
void TestSnapshotScenes::stillUsageAsksNothing()
{
    QStringList texts;
    const SnapshotScene snapshot = *snapshotScene(u"inspector-usage"_s);
    const RenderResult result = SceneRenderer().load(snapshot.source, snapshot.size, Appearance::light,
                                                     [&](QQuickItem *root) { texts = shownTexts(root); });
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    QVERIFY2(texts.contains(u"318 steps"_s), qPrintable(texts.join(u", "_s)));
    for (const QString &text : texts)
        QVERIFY2(!text.contains(u"unexpected"_s), qPrintable(text));
}

void TestSnapshotScenes::scenesShowTheirTexts_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    // The form's counters are fixed texts, not counts of the texts above them.
    QTest::newRow("fixed name counter") << u"new-kov-form"_s << u"13 of 80 characters"_s << true;
    QTest::newRow("the form's name") << u"new-kov-form"_s << u"Support Triage"_s << true;
    QTest::newRow("the form's title") << u"new-kov-form"_s << u"New Kov"_s << true;
    QTest::newRow("the window's title") << u"main-window"_s << u"Research Assistant"_s << true;
    QTest::newRow("settings in the full editor") << u"inspector-edit-kov"_s << u"Settings"_s << true;
    QTest::newRow("no settings in the compact one")
        << u"inspector-edit-kov-model-automatic"_s << u"Settings"_s << false;
    QTest::newRow("where the approval came from")
        << u"conversation-pinned-approval"_s << u"From routine Weekly review"_s << true;
    QTest::newRow("the reply's models") << u"inspector-context-steps"_s << u"Qwen3 30B, Llama 3.3 70B"_s << true;
    QTest::newRow("the escalated step's first model")
        << u"inspector-context-steps"_s << u"First attempt: Qwen3 30B"_s << true;
    QTest::newRow("a still reply offers no action") << u"conversation"_s << u"Why this reply?"_s << false;
    QTest::newRow("a still request offers no schedule") << u"worklog-running"_s << u"Schedule this"_s << false;
    QTest::newRow("the account's badge") << u"account-footer"_s << u"1"_s << true;
    QTest::newRow("routines panel title") << u"inspector-routines"_s << u"Routines"_s << true;
    QTest::newRow("the routines' action, a label") << u"inspector-routines"_s << u"New routine"_s << true;
    QTest::newRow("a routine's schedule")
        << u"inspector-routines"_s << u"Every day at 07:30 \u00b7 Europe/Stockholm"_s << true;
    QTest::newRow("the routines' note")
        << u"inspector-routines"_s << u"Scheduled writes still wait for your approval. Activity shows every result."_s
        << true;
    QTest::newRow("connections title") << u"mcp-connections-panel"_s << u"Connections"_s << true;
    QTest::newRow("quick add keeps the connections title") << u"mcp-quick-add-grid"_s << u"Connections"_s << true;
    QTest::newRow("connected apps title") << u"mcp-connected-apps-panel"_s << u"Connected apps"_s << true;
    QTest::newRow("Back only on a Kov's apps") << u"mcp-connected-apps-panel"_s << u"Back"_s << true;
    QTest::newRow("no Back on the connections") << u"mcp-connections-panel"_s << u"Back"_s << false;
    QTest::newRow("no Back after a quick add") << u"mcp-quick-add-grid"_s << u"Back"_s << false;
    QTest::newRow("the docs server is listed") << u"mcp-connections-panel"_s << u"Team docs search"_s << true;
    QTest::newRow("the docs server is not listed after a quick add")
        << u"mcp-quick-add-grid"_s << u"Team docs search"_s << false;
    QTest::newRow("the asker and the held tool's title")
        << u"mcp-approval-cards"_s << u"Research Assistant wants to use Create page on Notion"_s << true;
}

void TestSnapshotScenes::scenesShowTheirTexts()
{
    QFETCH(QString, scene);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    const SnapshotScene snapshot = *snapshotScene(scene);
    QStringList texts;
    const RenderResult result = SceneRenderer().load(snapshot.source, snapshot.size, Appearance::light,
                                                     [&](QQuickItem *root) { texts = shownTexts(root); });
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    QVERIFY2(texts.contains(text) == shown, qPrintable(texts.join(u" | "_s)));
}

// The three MCP cards come in the order create, delete, update; the first two wait for a decision and the
// update, approved with an uncertain outcome, needs review. A decision tried on a still card reaches the
// failing service: the card shows the store's error and the approval stays as it was.
void TestSnapshotScenes::mcpApprovalCardsInOrder()
{
    using State = ApprovalCardPresentation::State;
    QStringList ids;
    QList<int> states;
    QString error;
    std::optional<ApprovalStatus> statusAfter;
    const SnapshotScene snapshot = *snapshotScene(u"mcp-approval-cards"_s);
    const RenderResult result =
        SceneRenderer().load(snapshot.source, snapshot.size, Appearance::light, [&](QQuickItem *root) {
            QList<QQuickItem *> cards = shown(root, u"ApprovalCard"_s);
            std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
            for (QQuickItem *card : cards) {
                auto *presentation = card->property("presentation").value<ApprovalCardPresentation *>();
                ids.append(presentation->approvalId());
                states.append(presentation->property("state").toInt());
            }
            auto *first = cards.constFirst()->property("presentation").value<ApprovalCardPresentation *>();
            first->approve();
            QCoreApplication::processEvents();
            error = first->outcome()->error();
            statusAfter = first->approvals()->approval(u"ap_mcp"_s)->status;
        });
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    QCOMPARE(ids, (QStringList{u"ap_mcp"_s, u"ap_mcp2"_s, u"ap_mcp3"_s}));
    QCOMPARE(states, (QList<int>{int(State::Decide), int(State::Decide), int(State::Review)}));
    QVERIFY(!error.isEmpty());
    QCOMPARE(statusAfter, ApprovalStatus::pending);
}

// Two fixed routines, each followed by a divider (the last one too); only "Paused" takes the paused colour.
void TestSnapshotScenes::routinesStandInRows()
{
    int rows = 0;
    int dividers = 0;
    QList<QColor> statusColours;
    QColor pass;
    QColor ember;
    const SnapshotScene snapshot = *snapshotScene(u"inspector-routines"_s);
    const RenderResult result =
        SceneRenderer().load(snapshot.source, snapshot.size, Appearance::dark, [&](QQuickItem *root) {
            rows = int(named(root, u"routineStandInRow"_s).size());
            dividers = int(named(root, u"routineDivider"_s).size());
            for (QQuickItem *status : named(root, u"routineStatus"_s))
                statusColours.append(status->property("color").value<QColor>());
            const Theme *theme = Theme::create(qmlEngine(root), nullptr);
            pass = theme->pass();
            ember = theme->emberText();
        });
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    QCOMPARE(rows, 2);
    QCOMPARE(dividers, 2);
    QVERIFY(pass != ember);
    QCOMPARE(statusColours, (QList<QColor>{pass, ember}));
}

// The composer a harness types in: its first text is copied in once, when it first comes on screen; what is
// typed afterwards survives the card being shown again.
void TestSnapshotScenes::liveComposerKeepsWhatIsTyped()
{
    QStringList failures;
    const auto expect = [&](bool holds, const QString &what) {
        if (!holds)
            failures.append(what);
    };
    const RenderResult result = SceneRenderer().load(
        QUrl(u"qrc:/KovsFixtures/snapshot/LiveComposer.qml"_s), QSize(760, 200), Appearance::light,
        [&](QQuickItem *content) {
            QQuickItem *root = content->childItems().value(0);
            auto *card = root ? root->property("card").value<QQuickItem *>() : nullptr;
            if (!card) {
                failures.append(u"no card"_s);
                return;
            }
            expect(card->property("placeholder").toString() == u"Message Research Assistant"_s, u"placeholder"_s);
            expect(!card->property("canSend").toBool(), u"an empty text cannot be sent"_s);

            // Shown again before it was ever filled: the first text comes in now, once.
            root->setProperty("loaded", false);
            root->setProperty("initialText", u"Hello"_s);
            card->setVisible(false);
            card->setVisible(true);
            expect(card->property("text").toString() == u"Hello"_s, u"the first text is copied in"_s);

            QMetaObject::invokeMethod(card, "edited", Q_ARG(QString, u"Hello!"_s));
            expect(card->property("canSend").toBool(), u"a typed text can be sent"_s);
            root->setProperty("initialText", u"Other"_s);
            card->setVisible(false);
            card->setVisible(true);
            expect(card->property("text").toString() == u"Hello!"_s, u"showing it again keeps what was typed"_s);

            expect(!card->property("isRunActive").toBool(), u"no run at first"_s);
            root->setProperty("running", true);
            QMetaObject::invokeMethod(card, "edited", Q_ARG(QString, QString()));
            expect(card->property("isRunActive").toBool(), u"a running reply shows whatever the text"_s);
        });
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u", "_s)));
}

void TestSnapshotScenes::datesAreOffsetsFromOneInstant()
{
    const QDateTime instant = SnapshotSamples::now();
    QCOMPARE(SnapshotSamples::now(), instant);
    QCOMPARE(instant.timeSpec(), Qt::UTC);
    for (const Kov &kov : kovs()) {
        QCOMPARE(kov.createdAt, instant);
        QCOMPARE(kov.updatedAt, instant);
    }
    for (const Message &message : messagesWithUnread())
        QCOMPARE(message.createdAt, instant);
    QCOMPARE(approval().expiresAt, instant.addSecs(20 * 3600));
    const Run finished = *workLogSource(WorkLogKind::finished).run;
    QCOMPARE(finished.createdAt, instant.addSecs(-48));
    QCOMPARE(finished.startedAt, instant.addSecs(-48));
    QCOMPARE(finished.finishedAt, instant);
    // The usage period is a fixed month, not relative.
    const UsageSummary usage = usageSummary();
    QCOMPARE(usage.period.start, QDateTime(QDate(2026, 10, 1), QTime(0, 0), Qt::UTC));
    QCOMPARE(usage.period.end, QDateTime(QDate(2026, 11, 1), QTime(0, 0), Qt::UTC));
}

void TestSnapshotScenes::usageTotalsAgree()
{
    const UsageSummary usage = usageSummary();
    const auto sum = [](const auto &list) {
        return std::accumulate(list.cbegin(), list.cend(), 0.0,
                               [](double total, const auto &entry) { return total + entry.costUsd; });
    };
    QVERIFY(qAbs(sum(usage.byModel) - usage.costUsd) < 1e-9);
    QVERIFY(qAbs(sum(usage.byKov) - usage.costUsd) < 1e-9);
    QVERIFY(qAbs(sum(usage.byFeature) - usage.costUsd) < 1e-9);
    QVERIFY(usage.mcp);
    qint64 byConnection = 0;
    for (const McpUsageItem &item : usage.mcp->byConnection)
        byConnection += item.calls;
    qint64 byKov = 0;
    for (const McpUsageItem &item : usage.mcp->byKov)
        byKov += item.calls;
    QCOMPARE(byConnection, usage.mcp->calls);
    QCOMPARE(byKov, usage.mcp->calls);
    // Every model and Kov of the breakdown is one the samples know.
    for (const ModelUsage &model : usage.byModel)
        QVERIFY2(catalog().model(model.model), qPrintable(model.model));
    for (const KovUsage &kov : usage.byKov)
        QVERIFY(std::any_of(kovs().cbegin(), kovs().cend(),
                            [&](const Kov &k) { return k.id == kov.kovId && k.name == kov.name; }));
}

void TestSnapshotScenes::unreadConversationExtendsThePlainOne()
{
    const QList<Message> &plain = messages();
    const QList<Message> &all = messagesWithUnread();
    QCOMPARE(plain.size(), 4);
    QCOMPARE(all.size(), 6);
    QCOMPARE(all.mid(0, 4), plain);
    for (qsizetype i = 0; i < all.size(); ++i) {
        QCOMPARE(all[i].id, u"m%1"_s.arg(i + 1));
        QCOMPARE(all[i].sequence, i + 1);
        // The divider scene places its boundary itself.
        QVERIFY(!all[i].readState);
    }
    QCOMPARE(all[4].role, MessageRole::assistant);
    QCOMPARE(all[5].role, MessageRole::assistant);
}

void TestSnapshotScenes::choiceModelsDifferOnlyInTheChoice()
{
    Kov automatic = choiceKov(false);
    Kov pinned = choiceKov(true);
    QCOMPARE(automatic.modelMode, ModelMode(ModelModeCase::automatic));
    QCOMPARE(pinned.modelMode, ModelMode(ModelModeCase::pinned));
    QCOMPARE(pinned.pinnedModelId(), std::optional<QString>(u"@cf/meta/llama-3.3-70b-instruct-fp8-fast"_s));
    QVERIFY(automatic.resolvedModels && automatic.resolvedModels->small && automatic.resolvedModels->large);
    // Both tiers resolve to models the catalogue lists.
    QVERIFY(catalog().model(*automatic.resolvedModels->small));
    QVERIFY(catalog().model(*automatic.resolvedModels->large));
    for (Kov *kov : {&automatic, &pinned}) {
        kov->modelMode = ModelModeCase::automatic;
        kov->modelId.reset();
        kov->resolvedModels.reset();
    }
    QCOMPARE(automatic, pinned);
    QCOMPARE(automatic, kovs().constFirst());
}

void TestSnapshotScenes::sidebarVariants_data()
{
    QTest::addColumn<SidebarVariant>("variant");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QList<int>>("approvals");
    QTest::addColumn<QList<int>>("unread");
    QTest::newRow("normal") << SidebarVariant::normal << 3 << u"Code Reviewer"_s << QList<int>{0, 2, 1}
                            << QList<int>{0, 0, 0};
    QTest::newRow("draft") << SidebarVariant::draft << 3 << u"Code Reviewer"_s << QList<int>{0, 2, 1}
                           << QList<int>{0, 0, 0};
    QTest::newRow("unread") << SidebarVariant::unread << 5 << u"Travel Planner"_s << QList<int>{0, 2, 1, 0, 0}
                            << QList<int>{3, 12, 0, 128, 0};
    QList<int> longApprovals(14, 0);
    longApprovals[12] = 1; // "Recipe Coach"
    QTest::newRow("long list") << SidebarVariant::longList << 14 << u"Last Kov"_s << longApprovals << QList<int>(14, 0);
}

void TestSnapshotScenes::sidebarVariants()
{
    QFETCH(SidebarVariant, variant);
    QFETCH(int, count);
    QFETCH(QString, lastName);
    QFETCH(QList<int>, approvals);
    QFETCH(QList<int>, unread);
    const QList<Kov> list = sidebarKovs(variant);
    QCOMPARE(list.size(), count);
    QCOMPARE(list.constLast().name, lastName);
    QSet<QString> ids;
    QList<int> seenApprovals;
    QList<int> seenUnread;
    for (int p = 0; p < list.size(); ++p) {
        ids.insert(list[p].id);
        QCOMPARE(list[p].conversationId, u"conv_"_s + list[p].id);
        // The counts are handed to the rows, never carried in the records.
        QVERIFY(!list[p].unread);
        seenApprovals.append(sidebarPendingApprovals(variant, p));
        seenUnread.append(sidebarUnread(variant, p));
    }
    QCOMPARE(ids.size(), count);
    QCOMPARE(seenApprovals, approvals);
    QCOMPARE(seenUnread, unread);
    if (variant == SidebarVariant::longList) {
        QCOMPARE(list.constFirst().id, u"l1"_s);
        QCOMPARE(list.constLast().id, u"l14"_s);
        QCOMPARE(list[12].name, u"Recipe Coach"_s);
    }
}

void TestSnapshotScenes::composerTexts_data()
{
    QTest::addColumn<ComposerVariant>("variant");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << ComposerVariant::empty << 0;
    QTest::newRow("text") << ComposerVariant::text << 2;
    QTest::newRow("chips") << ComposerVariant::chips << 1;
    QTest::newRow("running") << ComposerVariant::running << 1;
    QTest::newRow("one line") << ComposerVariant::oneLine << 1;
    QTest::newRow("four lines") << ComposerVariant::fourLines << 4;
    QTest::newRow("over four lines") << ComposerVariant::overFourLines << 7;
}

void TestSnapshotScenes::composerTexts()
{
    QFETCH(ComposerVariant, variant);
    QFETCH(int, lines);
    const QString text = composerText(variant);
    QCOMPARE(text.isEmpty() ? 0 : int(text.count(u'\n')) + 1, lines);
    if (variant == ComposerVariant::overFourLines)
        QVERIFY(text.startsWith(composerText(ComposerVariant::fourLines) + u'\n'));
}

void TestSnapshotScenes::workLogKinds()
{
    const WorkLogSource finished = workLogSource(WorkLogKind::finished);
    const WorkLogSource running = workLogSource(WorkLogKind::running);
    QCOMPARE(finished.artifacts.size(), 1);
    QVERIFY(running.artifacts.isEmpty());
    QCOMPARE(finished.run->status, RunStatus::completed);
    QVERIFY(finished.run->usage);
    QCOMPARE(running.run->status, RunStatus::running);
    QVERIFY(!running.run->usage);
    QVERIFY(!running.run->finishedAt);
    QCOMPARE(finished.toolCalls.at(1).status, ToolCallStatus::succeeded);
    QCOMPARE(running.toolCalls.at(1).status, ToolCallStatus::running);
    QCOMPARE(finished.toolCalls.at(0), running.toolCalls.at(0));
    for (const CitationItem &citation : finished.citations)
        QCOMPARE(citation.fileName, u"plan.pdf"_s);
    QCOMPARE(workLog(WorkLogKind::finished)->phase, WorkLog::Phase::finished);
    QCOMPARE(workLog(WorkLogKind::running)->phase, WorkLog::Phase::running);
}

void TestSnapshotScenes::workLogScenesDrawTheLogWhole_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<QString>("step");
    QTest::newRow("finished") << u"worklog-finished"_s << false << u"Read plan.pdf"_s;
    QTest::newRow("running") << u"worklog-running"_s << false << u"Read plan.pdf"_s;
    QTest::newRow("folded") << u"worklog-collapsed"_s << true << QString();
}

// Each work-log scene shows one log card, folded or not as the scene says, inside the picture from edge to edge;
// the rows above it are whole or left out. An open log names the cited file.
void TestSnapshotScenes::workLogScenesDrawTheLogWhole()
{
    QFETCH(QString, scene);
    QFETCH(bool, collapsed);
    QFETCH(QString, step);
    const SnapshotScene snapshot = *snapshotScene(scene);
    QList<QRectF> cards;
    QList<bool> folded;
    QList<QRectF> rows;
    QStringList steps;
    const RenderResult result =
        SceneRenderer().load(snapshot.source, snapshot.size, Appearance::light, [&](QQuickItem *root) {
            QList<QQuickItem *> items{root};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeFirst();
                items.append(item->childItems());
                if (!item->isVisible())
                    continue;
                const QString type = QString::fromLatin1(item->metaObject()->className());
                const QRectF drawn = item->mapRectToItem(root, QRectF(0, 0, item->width(), item->height()));
                if (type.startsWith(u"WorkLogCard_QML"_s) || type.startsWith(u"WorkLogBlock_QML"_s)) {
                    cards.append(drawn);
                    folded.append(item->property("collapsed").toBool());
                } else if (type.startsWith(u"MessageBlock_QML"_s)) {
                    rows.append(drawn);
                } else if (item->inherits("QQuickTextEdit") && item->parentItem() &&
                           QString::fromLatin1(item->parentItem()->metaObject()->className())
                               .startsWith(u"StepLine_QML"_s)) {
                    QString text;
                    QMetaObject::invokeMethod(item, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                                              Q_ARG(int, item->property("length").toInt()));
                    steps.append(text);
                }
            }
        });
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    const QRectF picture(QPointF(0, 0), snapshot.size);
    QCOMPARE(cards.size(), 1);
    QVERIFY2(picture.contains(cards.constFirst()),
             qPrintable(u"the card stands at %1 to %2 of %3"_s.arg(cards.constFirst().top())
                            .arg(cards.constFirst().bottom())
                            .arg(picture.height())));
    QCOMPARE(folded.constFirst(), collapsed);
    QVERIFY2(step.isEmpty() ? steps.isEmpty() : steps.contains(step), qPrintable(steps.join(u" | "_s)));
    QVERIFY(!rows.isEmpty());
    for (const QRectF &row : std::as_const(rows))
        QVERIFY2(picture.contains(row), qPrintable(u"a row stands at %1 to %2"_s.arg(row.top()).arg(row.bottom())));
}

void TestSnapshotScenes::stepRowsNameTheCatalogueModels()
{
    const auto name = [](const QString &id) { return catalog().displayName(id); };
    QStringList names;
    QList<bool> escalated;
    QSet<QString> ids;
    for (const ContextStep &step : contextSteps()) {
        const StepRow row(step, name);
        names.append(row.modelName);
        escalated.append(row.escalationDetail.has_value());
        ids.insert(row.id);
    }
    QCOMPARE(names, (QStringList{u"Qwen3 30B"_s, u"Llama 3.3 70B"_s, u"Llama 3.3 70B"_s}));
    QCOMPARE(escalated, (QList<bool>{false, false, true}));
    QCOMPARE(ids.size(), 3);
}

// The run context scenes name the models of the sample catalogue, as the other scenes do.
void TestSnapshotScenes::runContextScenesNameTheCatalogueModels_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("models");
    QTest::newRow("full") << u"full"_s << u"Qwen3 30B, Llama 3.3 70B"_s;
    QTest::newRow("empty") << u"empty"_s << u"Llama 3.3 70B"_s;
}

// The routing steps' scene names the sample catalogue's models too, not names of its own.
void TestSnapshotScenes::stepScenesNameTheCatalogueModels()
{
    FileSceneFixture scene;
    scene.setScenario(u"steps"_s);
    QStringList names;
    for (int row = 0; row < scene.steps()->rowCount(); ++row)
        names << scene.steps()->index(row).data(StepListModel::ModelNameRole).toString();
    QCOMPARE(names, (QStringList{u"Qwen3 30B"_s, u"Llama 3.3 70B"_s, u"Llama 3.3 70B"_s}));
}

void TestSnapshotScenes::runContextScenesNameTheCatalogueModels()
{
    QFETCH(QString, variant);
    QFETCH(QString, models);
    ConversationPiecesFixture pieces;
    RunContextPresentation *shown = pieces.runContext(variant);
    QVERIFY(shown->hasContext());
    QCOMPARE(shown->models(), models);
}

void TestSnapshotScenes::workLogStatesShareTheirSteps()
{
    const QList<WorkLog> logs = workLogStates();
    QCOMPARE(logs.size(), 4);
    const QList<WorkLog::Phase> phases{WorkLog::Phase::waiting, WorkLog::Phase::finished, WorkLog::Phase::stopped,
                                       WorkLog::Phase::failed};
    const QList<WorkLogStep::State> states{WorkLogStep::State::waiting, WorkLogStep::State::done,
                                           WorkLogStep::State::declined, WorkLogStep::State::failed};
    for (int i = 0; i < logs.size(); ++i) {
        QCOMPARE(logs[i].phase, phases[i]);
        QCOMPARE(logs[i].steps.size(), 2);
        QCOMPARE(logs[i].steps[0], logs[0].steps[0]);
        QCOMPARE(logs[i].steps[1].state, states[i]);
    }
}

// The featured servers come first; two need no sign-in, one is degraded, and none has an icon address, so
// every entry shows its letter tile.
void TestSnapshotScenes::mcpDirectoryEntries_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("featured");
    QTest::addColumn<McpAuthType>("auth");
    QTest::addColumn<bool>("degraded");
    const McpAuthType oauth = McpAuthType::oauth;
    const McpAuthType none = McpAuthType::none;
    QTest::newRow("notion") << 0 << u"notion"_s << true << oauth << false;
    QTest::newRow("linear") << 1 << u"linear"_s << true << oauth << false;
    QTest::newRow("sentry") << 2 << u"sentry"_s << true << oauth << false;
    QTest::newRow("context7") << 3 << u"context7"_s << true << none << false;
    QTest::newRow("figma") << 4 << u"figma"_s << true << oauth << false;
    QTest::newRow("stripe") << 5 << u"stripe"_s << true << oauth << true;
    QTest::newRow("asana") << 6 << u"asana"_s << false << oauth << false;
    QTest::newRow("canva") << 7 << u"canva"_s << false << oauth << false;
    QTest::newRow("deepwiki") << 8 << u"deepwiki"_s << false << none << false;
    QTest::newRow("zapier") << 9 << u"zapier"_s << false << oauth << false;
    QTest::newRow("intercom") << 10 << u"intercom"_s << false << oauth << false;
}

void TestSnapshotScenes::mcpDirectoryEntries()
{
    QFETCH(int, position);
    QFETCH(QString, id);
    QFETCH(bool, featured);
    QFETCH(McpAuthType, auth);
    QFETCH(bool, degraded);
    const McpDirectory directory = mcpDirectory();
    QCOMPARE(directory.servers.size(), 11);
    QVERIFY(directory.customUrlsAllowed);
    QCOMPARE(directory, mcpDirectory());
    const DirectoryServer &server = directory.servers.at(position);
    QCOMPARE(server.id, id);
    QCOMPARE(server.featured, featured);
    QCOMPARE(server.authType, auth);
    QCOMPARE(server.isDegraded(), degraded);
    QCOMPARE(server.status, DirectoryStatus::available);
    QVERIFY(!server.iconUrl);
    QCOMPARE(server.iconChoice(), server.letterTile());
    QCOMPARE(server.url, directory.servers.constFirst().url);
    QVERIFY(server.url.startsWith(u"https://"_s) && server.url.endsWith(u"/mcp"_s));
    QCOMPARE(server.homepageURL().has_value(), id == u"sentry"_s);
}

// Only "update_page" changed since its grant and only "delete_page" is destructive; the read-only tools
// default to running without asking.
void TestSnapshotScenes::mcpNotionTools_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("destructive");
    QTest::addColumn<McpToolMode>("defaultMode");
    QTest::newRow("search") << u"search"_s << false << false << McpToolMode::runWithoutAsking;
    QTest::newRow("fetch_page") << u"fetch_page"_s << false << false << McpToolMode::runWithoutAsking;
    QTest::newRow("create_page") << u"create_page"_s << false << false << McpToolMode::ask;
    QTest::newRow("update_page") << u"update_page"_s << true << false << McpToolMode::ask;
    QTest::newRow("delete_page") << u"delete_page"_s << false << true << McpToolMode::ask;
}

void TestSnapshotScenes::mcpNotionTools()
{
    QFETCH(QString, name);
    QFETCH(bool, changed);
    QFETCH(bool, destructive);
    QFETCH(McpToolMode, defaultMode);
    const QList<McpTool> tools = mcpTools();
    QCOMPARE(tools.size(), 5);
    const auto tool = std::find_if(tools.cbegin(), tools.cend(), [&](const McpTool &t) { return t.name == name; });
    QVERIFY(tool != tools.cend());
    QCOMPARE(tool->changedSinceGrant, changed);
    QCOMPARE(tool->annotations.destructiveHint.value_or(false), destructive);
    QCOMPARE(KovMcpGrantsModel::defaultMode(*tool), defaultMode);
    QCOMPARE(mcpConnections().constFirst().tools, tools);
}

void TestSnapshotScenes::mcpConnectionsAsSent()
{
    const QList<McpConnection> connections = mcpConnections();
    QCOMPARE(connections.size(), 3);
    QCOMPARE(connections, mcpConnections());
    const QList<int> ages{300, 200, 100};
    for (int i = 0; i < connections.size(); ++i) {
        QCOMPARE(connections[i].createdAt, now().addSecs(-ages[i]));
        QCOMPARE(connections[i].updatedAt, connections[i].createdAt);
        QVERIFY(!connections[i].lastError);
        QVERIFY(connections[i].url.startsWith(u"https://"_s) && connections[i].url.endsWith(u"/mcp"_s));
    }
    // Linear waits for an API key, with nothing known about the server yet.
    const McpConnection &linear = connections[1];
    QCOMPARE(linear.authType, McpAuthType::apiKey);
    QCOMPARE(linear.status, McpConnectionStatus::needsAuth);
    QVERIFY(!linear.serverInfo);
    QVERIFY(!linear.tools);
    QCOMPARE(linear.toolCount, 0);
    // The docs server says three tools and lists one: kept as sent.
    const McpConnection &docs = connections[2];
    QVERIFY(!docs.directoryId);
    QCOMPARE(docs.toolCount, 3);
    QCOMPARE(docs.tools->size(), 1);
    QCOMPARE(docs.tools->constFirst().name, u"search_docs"_s);
    // The grant a Kov holds names tools its server has, one of them paused.
    const KovMcpGrant grant = mcpGrant();
    QCOMPARE(grant.connectionId, connections[0].id);
    QCOMPARE(grant.tools.size(), 4);
    QStringList granted;
    QList<bool> paused;
    for (const KovMcpGrantTool &tool : grant.tools) {
        granted.append(tool.name);
        paused.append(tool.paused);
    }
    QCOMPARE(granted, (QStringList{u"search"_s, u"fetch_page"_s, u"create_page"_s, u"update_page"_s}));
    QCOMPARE(paused, (QList<bool>{false, false, false, true}));
}

void TestSnapshotScenes::mcpApprovals_data()
{
    QTest::addColumn<Approval>("approval");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<ApprovalStatus>("status");
    QTest::addColumn<bool>("destructive");
    QTest::newRow("create") << mcpApproval() << u"ap_mcp"_s << u"create_page"_s << ApprovalStatus::pending << false;
    QTest::newRow("delete") << mcpDestructiveApproval() << u"ap_mcp2"_s << u"delete_page"_s << ApprovalStatus::pending
                            << true;
    QTest::newRow("update") << mcpUncertainApproval() << u"ap_mcp3"_s << u"update_page"_s << ApprovalStatus::approved
                            << false;
}

// Every approval expires 20 hours after the one instant, however late it is read, and names a Notion tool
// by its qualified name.
void TestSnapshotScenes::mcpApprovals()
{
    QFETCH(Approval, approval);
    QFETCH(QString, id);
    QFETCH(QString, tool);
    QFETCH(ApprovalStatus, status);
    QFETCH(bool, destructive);
    QCOMPARE(approval.id, id);
    QCOMPARE(approval.tool, u"notion__"_s + tool);
    QCOMPARE(approval.status, status);
    QCOMPARE(approval.expiresAt, now().addSecs(72000));
    QCOMPARE(approval.connectionId, mcpConnections().constFirst().id);
    QCOMPARE(approval.annotations.has_value(), destructive);
    QVERIFY(std::any_of(mcpTools().cbegin(), mcpTools().cend(), [&](const McpTool &t) { return t.name == tool; }));
    if (id == u"ap_mcp3"_s) {
        const Action action = mcpUncertainAction();
        QCOMPARE(action.approvalId, id);
        QCOMPARE(action.id, approval.actionId);
        QCOMPARE(action.status, ActionStatus::uncertain);
    }
}

} // namespace kov::fixtures::tst_snapshotscenes

KOVS_TEST_MAIN(kov::fixtures::tst_snapshotscenes::TestSnapshotScenes);

#include "tst_snapshotscenes.moc"

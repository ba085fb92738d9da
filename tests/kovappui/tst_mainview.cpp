#include "account/authmodel.h"
#include "account/signinmethodsmodel.h"
#include "app/accountsession.h"
#include "app/koveditormodel.h"
#include "app/kovlistmodel.h"
#include "asynctest.h"
#include "main/accountpanelentries.h"
#include "main/koveditorflow.h"
#include "main/koveditorpresentation.h"
#include "main/mainwindowmodel.h"
#include "quicktest.h"
#include "scenerenderer.h"
#include "scenes.h"
#include "shell/inspectorpanel.h"
#include "shell/panelrouter.h"
#include "shell/windowpresentation.h"
#include "testmain.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace kov::fixtures::tst_mainview {

using namespace Qt::StringLiterals;
using kov::test::named;

// The signed-in window's own controls, driven through the scenes' app models over stub services.
class TestMainView : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private Q_SLOTS:
    void keyringNotice_data();
    void keyringNotice();
    void keyringNoticeCanBeDismissed();
    void quitEntryQuits();
    void panelHostLoadsTheOpenKind();
    void aPanelsViewLoadsFromItsOwnFileWhenItShows_data();
    void aPanelsViewLoadsFromItsOwnFileWhenItShows();
    void escapeClosesEveryPanelAskingFirst();
    void refusedRestoreIsSaid();
    void controlsActOrSayWhy_data();
    void controlsActOrSayWhy();
    void rowsMakeOnlyTheActionsTheyOffer_data();
    void rowsMakeOnlyTheActionsTheyOffer();
    void rowsMakeOnlyTheTextOfTheirKind();
    void whyThisReplyOpensItsPanel();
    void openingAKovFocusesItsComposer();
    void textTypedRightAfterSavingANewKovReachesItsComposer();
    void returnPressesAFocusedButton_data();
    void returnPressesAFocusedButton();
    void tabReachesTheModelChoicesAndCancel();
    void theInstructionsPlaceholderShowsWhole_data();
    void theInstructionsPlaceholderShowsWhole();
    void menusTakeTheArrowKeys();
    void aMenuOpenedFromTheKeyboardHighlightsItsFirstEntry_data();
    void aMenuOpenedFromTheKeyboardHighlightsItsFirstEntry();
    void accountMenuTextsStartInOneColumn_data();
    void accountMenuTextsStartInOneColumn();
    void accountMenuListsThePanelsOfTheTable();
    void theFooterNamesTheAccount();
    void aLongAddressStopsBeforeTheMenuSymbol();
    void fileDeleteConfirmationKeepsTheKeyboard();
    void editorErrorShowsBesideItsButtons();
    void narrowWindowKeepsItsControls_data();
    void narrowWindowKeepsItsControls();
    void theNewGroupHasItsTitleOverItsForm();

private:
    void inScene(const QString &name, const std::function<void(QQuickItem *root)> &check, QSize size = QSize(1100, 720))
    {
        bool ran = false;
        const RenderResult result = m_renderer.load(sceneSource(name), size, Appearance::light, [&](QQuickItem *root) {
            check(root);
            ran = true;
        });
        // The scene's conversation stopped listening when it went; its cancelled waits end on a later turn.
        kov::test::drainEventLoop();
        QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
        QVERIFY(ran);
    }

    SceneRenderer m_renderer;
};

void TestMainView::keyringNotice_data()
{
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("dismissed");
    QTest::addColumn<bool>("shows");

    QTest::newRow("no notice") << QString() << false << false;
    QTest::newRow("a notice") << AuthModel::keyringUnavailableNotice() << false << true;
    QTest::newRow("a notice closed") << AuthModel::keyringUnavailableNotice() << true << false;
}

void TestMainView::keyringNotice()
{
    QFETCH(QString, notice);
    QFETCH(bool, dismissed);
    QFETCH(bool, shows);
    QCOMPARE(WindowPresentation::showsKeyringNotice(notice, dismissed), shows);
}

// Signed in without a keyring, the window says why the next launch asks to sign in again, until closed.
void TestMainView::keyringNoticeCanBeDismissed()
{
    inScene(u"main-keyring-notice"_s, [](QQuickItem *root) {
        QQuickItem *notice = named(root, u"keyringNotice"_s);
        QVERIFY(notice && notice->isVisible());
        QVERIFY(named(notice, u"dismissKeyringNotice"_s));
        bool saysIt = false;
        for (QQuickItem *item : notice->childItems().value(0)->childItems())
            saysIt = saysIt || item->property("text").toString() == AuthModel::keyringUnavailableNotice();
        QVERIFY(saysIt);
        QMetaObject::invokeMethod(named(notice, u"dismissKeyringNotice"_s), "clicked");
        QVERIFY(!notice->isVisible());
    });
    inScene(u"main-signed-in"_s, [](QQuickItem *root) {
        QQuickItem *notice = named(root, u"keyringNotice"_s);
        QVERIFY(notice && !notice->isVisible());
    });
}

void TestMainView::quitEntryQuits()
{
    inScene(u"main-account-menu"_s, [](QQuickItem *root) {
        QQuickItem *quit = named(root->window()->contentItem(), u"quitEntry"_s);
        QVERIFY(quit && quit->isVisible());
        QCOMPARE(quit->property("text").toString(), u"Quit"_s);
        QCOMPARE(quit->property("shortcutText").toString(), u"Ctrl+Q"_s);
        QSignalSpy quitting(qmlEngine(quit), &QQmlEngine::quit);
        QMetaObject::invokeMethod(quit, "triggered");
        QCOMPARE(quitting.size(), 1);
    });
}

// The host makes the panel of the open kind when it opens, and drops it when it closes.
void TestMainView::panelHostLoadsTheOpenKind()
{
    inScene(u"main-settings"_s, [](QQuickItem *root) {
        QQuickItem *panel = named(root, u"settingsPanel"_s);
        QVERIFY(panel && panel->isVisible());
        QQuickItem *host = named(root, u"panelHost"_s);
        QCOMPARE(host->property("title").toString(), u"Settings"_s);
        QMetaObject::invokeMethod(host, "close");
        QVERIFY(!named(root, u"settingsPanel"_s) || !named(root, u"panelHost"_s)->isVisible());
    });
}

// The window names no panel's view: each kind's view comes from a file of its own, loaded when a panel of the
// kind shows, so that the views of the panels never opened, and all they import, are not loaded with it.
void TestMainView::aPanelsViewLoadsFromItsOwnFileWhenItShows_data()
{
    QTest::addColumn<InspectorPanel::Kind>("kind");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("file");

    using K = InspectorPanel::Kind;
    QTest::newRow("settings") << K::Settings << u"settingsPanel"_s << u"SettingsPanel.qml"_s;
    QTest::newRow("skills") << K::Skills << u"skillsPanel"_s << u"SkillsPanel.qml"_s;
    QTest::newRow("connections") << K::Connections << u"connectionsPanel"_s << u"ConnectionsPanel.qml"_s;
    QTest::newRow("mcp") << K::McpConnections << u"connectionsPanel"_s << u"McpConnectionsPanel.qml"_s;
    QTest::newRow("activity") << K::Activity << u"activityPanel"_s << u"ActivityPanel.qml"_s;
    QTest::newRow("files") << K::Files << u"filesPanel"_s << u"FilesPanel.qml"_s;
    QTest::newRow("usage") << K::Usage << u"usagePanel"_s << u"UsagePanel.qml"_s;
}

void TestMainView::aPanelsViewLoadsFromItsOwnFileWhenItShows()
{
    QFETCH(InspectorPanel::Kind, kind);
    QFETCH(QString, view);
    QFETCH(QString, file);

    inScene(u"main-signed-in"_s, [&](QQuickItem *root) {
        QQuickItem *host = named(root, u"panelHost"_s);
        QVERIFY(host && !host->isVisible());
        QVERIFY(!named(root, u"panelLoader"_s));
        // The host stands in the main view's row of columns.
        QQuickItem *mainView = host->parentItem()->parentItem();
        auto *panels = qvariant_cast<PanelRouter *>(mainView->property("panels"));
        QVERIFY(panels);

        panels->show(InspectorPanel::make(kind));
        QQuickItem *shown = named(root, view);
        QVERIFY(shown && shown->isVisible());
        QQmlContext *context = qmlContext(shown);
        QVERIFY(context);
        QCOMPARE(context->baseUrl().fileName(), file);
        // One view, filling the host's content under its header.
        QQuickItem *loader = shown->parentItem();
        QCOMPARE(loader->objectName(), u"panelLoader"_s);
        int loaders = 0;
        for (const QQuickItem *item : loader->parentItem()->childItems())
            loaders += item->objectName() == loader->objectName();
        QCOMPARE(loaders, 1);
        QCOMPARE(shown->size(), loader->parentItem()->size());
        QVERIFY(!shown->size().isEmpty());
    });
}

// Escape is the header's Close: in the Kov editor, or in a panel above it, it asks before the rename is
// thrown away; kept, every panel stays as it was; confirmed, every panel closes.
void TestMainView::escapeClosesEveryPanelAskingFirst()
{
    inScene(u"main-editor-edit"_s, [](QQuickItem *root) {
        QQuickWindow *window = root->window();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QQuickItem *editorPanel = named(root, u"editorPanel"_s);
        QVERIFY(editorPanel && editorPanel->isVisible());
        auto *editor = editorPanel->property("editor").value<KovEditorModel *>();
        auto *model = editorPanel->property("window").value<MainWindowModel *>();
        QVERIFY(editor && model);
        editor->setName(u"Research Lead"_s);

        // Escape in the editor asks before the rename goes; Escape again answers the question (keep
        // editing), not the panel beneath it.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(model->editorFlow()->confirmsDiscard());
        QQuickItem *keep = named(window->contentItem(), u"dialogCancel"_s);
        QTRY_VERIFY(keep && keep->isVisible());
        QVERIFY(named(root, u"editorPanel"_s));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!model->editorFlow()->confirmsDiscard());
        QCOMPARE(model->panels()->depth(), 1);
        QCOMPARE(editor->name(), u"Research Lead"_s);

        // Files this Kov can read, above the editor: the keyboard goes into it, and Escape there closes the
        // panels as Close does, asking first for the rename beneath.
        model->editorFlow()->openKovPanel(InspectorPanel::Kind::KovFiles);
        QTRY_VERIFY(named(root, u"kovFilesPanel"_s));
        QQuickItem *kovFiles = named(root, u"kovFilesPanel"_s);
        QTRY_VERIFY(window->activeFocusItem() && kovFiles->isAncestorOf(window->activeFocusItem()));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(model->editorFlow()->confirmsDiscard());
        QCOMPARE(model->panels()->depth(), 2);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!model->editorFlow()->confirmsDiscard());
        QCOMPARE(model->panels()->depth(), 2);
        QCOMPARE(editor->name(), u"Research Lead"_s);

        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(model->editorFlow()->confirmsDiscard());
        QQuickItem *discard = named(window->contentItem(), u"dialogConfirm"_s);
        QTRY_VERIFY(discard && discard->isVisible());
        QMetaObject::invokeMethod(discard, "clicked");
        QTRY_VERIFY(!model->panels()->isOpen());
    });
}

// The scene's service refuses a restore: the sidebar says so under its rows until it is dismissed.
void TestMainView::refusedRestoreIsSaid()
{
    inScene(u"main-editor-edit"_s, [](QQuickItem *root) {
        auto *model = named(root, u"editorPanel"_s)->property("window").value<MainWindowModel *>();
        QVERIFY(model);
        QQuickItem *notice = named(root, u"listNotice"_s);
        QVERIFY(notice && !notice->isVisible());
        model->editorFlow()->restore(u"kov_newsletter"_s);
        QTRY_VERIFY(notice->isVisible());
        const QString sentence = named(notice, u"listNoticeText"_s)->property("text").toString();
        QVERIFY(!sentence.isEmpty());
        QCOMPARE(sentence, model->session()->kovList()->errorMessage());
        QMetaObject::invokeMethod(named(notice, u"dismissListNotice"_s), "clicked");
        QVERIFY(!notice->isVisible());
    });
}

namespace {

// Every item of that name, shown or not; a closed menu's entries hang under the menu, outside the visual tree.
QList<QQuickItem *> allNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->objectName() == name)
            found.append(item);
        items.append(item->childItems());
    }
    for (QQuickItem *top : root->childItems()) {
        for (QQuickItem *item : top->findChildren<QQuickItem *>(name)) {
            if (!found.contains(item))
                found.append(item);
        }
    }
    return found;
}

} // namespace

// A control that opens a panel is shown and enabled, in the window and in a block on its own.
void TestMainView::controlsActOrSayWhy_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("offered");

    const QString window = u"conversation-screen-transcript"_s;
    QTest::newRow("Schedule this") << window << u"scheduleButton"_s << true;
    QTest::newRow("Save as skill") << window << u"saveAsSkillButton"_s << true;
    QTest::newRow("Why this reply?") << window << u"showContextButton"_s << true;
    // A block on its own (no window) offers every action as its signal.
    QTest::newRow("Schedule this, block alone") << u"conversation-messages"_s << u"scheduleButton"_s << true;
}

void TestMainView::controlsActOrSayWhy()
{
    QFETCH(QString, scene);
    QFETCH(QString, control);
    QFETCH(bool, offered);

    inScene(scene, [&](QQuickItem *root) {
        const QList<QQuickItem *> found = allNamed(root, control);
        QVERIFY2(!found.isEmpty(), qPrintable(control));
        int live = 0;
        for (QQuickItem *item : found) {
            if (item->isVisible() && item->isEnabled())
                ++live;
        }
        QCOMPARE(live > 0, offered);
    });
}

// A row makes an action of its meta row only when it offers it: a transcript makes rows as they scroll into
// view, and hidden buttons were most of each row. The scene's rows offer each action on some rows, not all.
void TestMainView::rowsMakeOnlyTheActionsTheyOffer_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("somewhereOffered");

    QTest::newRow("Send again") << u"sendAgainButton"_s << false;
    QTest::newRow("Schedule this") << u"scheduleButton"_s << true;
    QTest::newRow("Save as skill") << u"saveAsSkillButton"_s << true;
    QTest::newRow("Why this reply?") << u"showContextButton"_s << true;
}

void TestMainView::rowsMakeOnlyTheActionsTheyOffer()
{
    QFETCH(QString, control);
    QFETCH(bool, somewhereOffered);

    inScene(u"conversation-screen-transcript"_s, [&](QQuickItem *root) {
        const QList<QQuickItem *> rows = allNamed(root, u"messageBlock"_s);
        QVERIFY(rows.size() > 1);
        const QList<QQuickItem *> made = allNamed(root, control);
        QCOMPARE(!made.isEmpty(), somewhereOffered);
        QVERIFY2(made.size() < rows.size(), qPrintable(control));
        for (const QQuickItem *item : made)
            QVERIFY2(item->isVisible(), qPrintable(control));
    });
}

// A user's message makes no reply prose and a reply no command block: each row's text is drawn once.
void TestMainView::rowsMakeOnlyTheTextOfTheirKind()
{
    inScene(u"conversation-screen-transcript"_s, [](QQuickItem *root) {
        const QList<QQuickItem *> rows = allNamed(root, u"messageBlock"_s);
        QVERIFY(rows.size() > 1);
        for (QQuickItem *row : rows)
            QVERIFY2(allNamed(row, u"messageText"_s).size() <= 1, qPrintable(row->property("messageId").toString()));
    });
}

// "Why this reply?" on a reply opens the run's context in the side panel.
void TestMainView::whyThisReplyOpensItsPanel()
{
    inScene(u"conversation-screen-transcript"_s, [](QQuickItem *root) {
        QQuickItem *button = nullptr;
        for (QQuickItem *item : allNamed(root, u"showContextButton"_s)) {
            if (item->isVisible())
                button = item;
        }
        QVERIFY(button);
        QMetaObject::invokeMethod(button, "clicked");
        QTRY_VERIFY(named(root, u"contextPanel"_s));
        QCOMPARE(named(root, u"panelHost"_s)->property("title").toString(), u"Why this reply?"_s);
    });
}

namespace {

// Whether the window's keyboard is on `name` or inside it.
bool focusIsIn(QQuickWindow *window, const QString &name)
{
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName() == name)
            return true;
    }
    return false;
}

bool activate(QQuickWindow *window)
{
    window->requestActivate();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

// Clicking a Kov in the sidebar opens its conversation with the composer ready for typing.
void TestMainView::openingAKovFocusesItsComposer()
{
    inScene(u"conversation-screen-transcript"_s, [](QQuickItem *root) {
        QQuickWindow *window = root->window();
        QVERIFY(activate(window));
        QQuickItem *row = named(root, u"kovRow_kov_triage"_s);
        QVERIFY(row);
        QMetaObject::invokeMethod(row, "clicked");
        QTRY_VERIFY(focusIsIn(window, u"composerTextBox"_s));
    });
}

// Saved with Ctrl+S, a new Kov opens its conversation; what the user types at once, before the conversation
// screen has appeared, lands in its composer.
void TestMainView::textTypedRightAfterSavingANewKovReachesItsComposer()
{
    inScene(u"main-editor-create"_s, [](QQuickItem *root) {
        QQuickWindow *window = root->window();
        QVERIFY(activate(window));
        QQuickItem *name = named(root, u"nameField"_s);
        QTRY_VERIFY(name && name->isVisible());
        name->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        for (const char key : {'H', 'e', 'l', 'l', 'o'})
            QTest::keyClick(window, key);
        QTRY_VERIFY(focusIsIn(window, u"composerTextBox"_s));
        QQuickItem *box = named(root, u"composerTextBox"_s);
        QVERIFY(box);
        QTRY_COMPARE(box->property("text").toString(), u"Hello"_s);
    });
}

// Return on a focused button presses it, whichever look the button has.
void TestMainView::returnPressesAFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Cancel of the Kov editor") << u"cancelButton"_s;
    QTest::newRow("Show Archived") << u"archivedToggle"_s;
    QTest::newRow("the Kov menu") << u"kovMenuButton"_s;
}

void TestMainView::returnPressesAFocusedButton()
{
    QFETCH(QString, button);
    inScene(u"main-editor-edit"_s, [&](QQuickItem *root) {
        QQuickWindow *window = root->window();
        QVERIFY(activate(window));
        QQuickItem *control = named(root, button);
        QVERIFY(control && control->isVisible());
        QSignalSpy pressed(control, SIGNAL(clicked()));
        control->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(pressed.size(), 1);
    });
}

// From the instructions, Tab goes through the rest of the form: the model choices, then Cancel.
void TestMainView::tabReachesTheModelChoicesAndCancel()
{
    inScene(u"main-editor-edit"_s, [](QQuickItem *root) {
        QQuickWindow *window = root->window();
        QVERIFY(activate(window));
        QQuickItem *instructions = named(root, u"instructionsField"_s);
        QVERIFY(instructions);
        instructions->forceActiveFocus(Qt::TabFocusReason);
        bool choices = false;
        bool cancel = false;
        for (int step = 0; step < 30 && !cancel; ++step) {
            QTest::keyClick(window, Qt::Key_Tab);
            choices = choices || focusIsIn(window, u"modelSection"_s);
            cancel = focusIsIn(window, u"cancelButton"_s);
        }
        QVERIFY(choices);
        QVERIFY(cancel);
        QVERIFY(!instructions->property("text").toString().contains(u'\t'));
    });
}

void TestMainView::theInstructionsPlaceholderShowsWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("full width") << QSize(1100, 720);
    QTest::newRow("640 px") << QSize(640, 720);
}

// A new Kov's instructions, once emptied, show their example whole, over as many lines as the field's width
// takes, inside the field's frame: never cut with an ellipsis.
void TestMainView::theInstructionsPlaceholderShowsWhole()
{
    QFETCH(QSize, size);
    inScene(
        u"main-editor-create"_s,
        [](QQuickItem *root) {
            QQuickWindow *window = root->window();
            QVERIFY(activate(window));
            QQuickItem *field = named(root, u"instructionsField"_s);
            QTRY_VERIFY(field && field->isVisible());
            field->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window, Qt::Key_Backspace);
            QTRY_COMPARE(field->property("length").toInt(), 0);
            QQuickItem *frame = field->parentItem();
            while (frame && !QString::fromLatin1(frame->metaObject()->className()).startsWith(u"WorkbenchEditor"_s))
                frame = frame->parentItem();
            QVERIFY(frame);
            QList<QQuickItem *> shown;
            QList<QQuickItem *> items{frame};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeFirst();
                items.append(item->childItems());
                if (item->isVisible() && item->inherits("QQuickText") &&
                    item->property("text").toString() == KovEditorPresentation::instructionsPlaceholder())
                    shown.append(item);
            }
            QCOMPARE(shown.size(), 1);
            QQuickItem *placeholder = shown.constFirst();
            QVERIFY2(!placeholder->property("truncated").toBool(), "the example is cut");
            const QRectF drawn =
                placeholder->mapRectToItem(frame, QRectF(0, 0, placeholder->property("contentWidth").toReal(),
                                                         placeholder->property("contentHeight").toReal()));
            QVERIFY2(QRectF(0, 0, frame->width(), frame->height()).contains(drawn),
                     qPrintable(u"the example stands at %1, %2 to %3, %4 in a frame of %5 by %6"_s.arg(drawn.left())
                                    .arg(drawn.top())
                                    .arg(drawn.right())
                                    .arg(drawn.bottom())
                                    .arg(frame->width())
                                    .arg(frame->height())));
        },
        size);
}

// A menu opened with the mouse takes the arrow keys; a choice that opens nothing leaves the keyboard on
// the menu's button.
void TestMainView::menusTakeTheArrowKeys()
{
    inScene(u"conversation-screen-transcript"_s, [](QQuickItem *root) {
        QQuickWindow *window = root->window();
        QVERIFY(activate(window));
        QQuickItem *button = named(root, u"kovMenuButton"_s);
        QVERIFY(button && button->isVisible());
        QMetaObject::invokeMethod(button, "clicked");
        QObject *menu = button->findChild<QObject *>(u"kovMenu"_s);
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QTest::keyClick(window, Qt::Key_Down);
        QTRY_VERIFY(menu->property("currentIndex").toInt() >= 0);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QTRY_VERIFY(focusIsIn(window, u"kovMenuButton"_s));
    });
}

void TestMainView::aMenuOpenedFromTheKeyboardHighlightsItsFirstEntry_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("key"); // 0: a mouse click
    QTest::addColumn<QString>("entry");

    const QString transcript = u"conversation-screen-transcript"_s;
    const QString signedIn = u"main-signed-in"_s;
    for (const auto &[name, key] : {std::pair{"Space", int(Qt::Key_Space)}, std::pair{"Return", int(Qt::Key_Return)}}) {
        QTest::addRow("Kov menu, %s", name)
            << transcript << u"kovMenuButton"_s << u"kovMenu"_s << key << u"routinesEntry"_s;
        QTest::addRow("create menu, %s", name)
            << signedIn << u"createButton"_s << u"createMenu"_s << key << u"newKovEntry"_s;
        QTest::addRow("account menu, %s", name)
            << signedIn << u"accountButton"_s << u"accountMenu"_s << key << u"settingsEntry"_s;
        QTest::addRow("composer's add menu, %s", name)
            << transcript << u"addButton"_s << u"addMenu"_s << key << u"attachEntry"_s;
        QTest::addRow("skill actions, %s", name)
            << u"skill-detail"_s << u"skillActionsButton"_s << u"skillActionsMenu"_s << key << u"editSkillEntry"_s;
        QTest::addRow("group actions, %s", name)
            << u"main-group-conversation"_s << u"groupMenuButton"_s << u"groupMenu"_s << key << u"groupSettingsEntry"_s;
    }
    // With the mouse nothing is highlighted until an arrow key.
    QTest::newRow("Kov menu, mouse") << transcript << u"kovMenuButton"_s << u"kovMenu"_s << 0 << QString();
    QTest::newRow("account menu, mouse") << signedIn << u"accountButton"_s << u"accountMenu"_s << 0 << QString();
}

// A menu opened from the keyboard highlights its first entry that can be chosen, and Return takes it at once.
void TestMainView::aMenuOpenedFromTheKeyboardHighlightsItsFirstEntry()
{
    QFETCH(QString, scene);
    QFETCH(QString, button);
    QFETCH(QString, menu);
    QFETCH(int, key);
    QFETCH(QString, entry);
    inScene(scene, [&](QQuickItem *root) {
        QQuickWindow *window = root->window();
        QVERIFY(activate(window));
        QQuickItem *opener = named(root, button);
        QVERIFY(opener && opener->isVisible() && opener->isEnabled());
        // A menu is a child of the item that declares it, next to its button.
        QObject *shown = nullptr;
        for (QQuickItem *item = opener; item && !shown; item = item->parentItem())
            shown = item->findChild<QObject *>(menu);
        QVERIFY(shown);
        if (key) {
            opener->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window, Qt::Key(key));
        } else {
            QTest::mouseClick(window, Qt::LeftButton, {},
                              opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2)).toPoint());
        }
        QTRY_VERIFY(shown->property("opened").toBool());
        QQuickItem *current = nullptr;
        QMetaObject::invokeMethod(shown, "itemAt", Q_RETURN_ARG(QQuickItem *, current),
                                  Q_ARG(int, shown->property("currentIndex").toInt()));
        QCOMPARE(current ? current->objectName() : QString(), entry);
        if (entry.isEmpty()) {
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY(!shown->property("visible").toBool());
            return;
        }
        QTRY_VERIFY(current->hasActiveFocus());
        QSignalSpy triggered(current, SIGNAL(triggered()));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(triggered.size(), 1);
        QTRY_VERIFY(!shown->property("visible").toBool());
    });
}

void TestMainView::accountMenuTextsStartInOneColumn_data()
{
    QTest::addColumn<QString>("entry");
    for (const char *entry : {"settingsEntry", "signOutEntry", "signOutForgetEntry", "deleteAccountEntry", "quitEntry"})
        QTest::newRow(entry) << QString::fromLatin1(entry);
}

// An entry without a symbol starts its text where the entries with one (Files, Usage) start theirs.
void TestMainView::accountMenuTextsStartInOneColumn()
{
    QFETCH(QString, entry);
    inScene(u"main-signed-in"_s, [&](QQuickItem *root) {
        QQuickItem *button = named(root, u"accountButton"_s);
        QVERIFY(button);
        QMetaObject::invokeMethod(button, "clicked");
        QObject *menu = nullptr;
        for (QQuickItem *item = button; item && !menu; item = item->parentItem())
            menu = item->findChild<QObject *>(u"accountMenu"_s);
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        const auto textStart = [&](const QString &name) -> std::optional<qreal> {
            QQuickItem *found = nullptr;
            for (int index = 0; index < menu->property("count").toInt() && !found; ++index) {
                QQuickItem *item = nullptr;
                QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
                if (item && item->objectName() == name)
                    found = item;
            }
            if (!found)
                return std::nullopt;
            auto *content = found->property("contentItem").value<QQuickItem *>();
            for (QQuickItem *child : content ? content->childItems() : QList<QQuickItem *>()) {
                if (child->property("text").toString() == found->property("text").toString())
                    return child->mapToScene(QPointF(0, 0)).x();
            }
            return std::nullopt;
        };
        const std::optional<qreal> withSymbol = textStart(u"filesEntry"_s);
        const std::optional<qreal> without = textStart(entry);
        QVERIFY(withSymbol && without);
        QCOMPARE(*without, *withSymbol);
    });
}

// The account menu lists Settings, then one entry per row of the account panels' table in its order, each
// with the row's text and symbol, then the account's own actions.
void TestMainView::accountMenuListsThePanelsOfTheTable()
{
    inScene(u"main-signed-in"_s, [&](QQuickItem *root) {
        QQuickItem *button = named(root, u"accountButton"_s);
        QVERIFY(button);
        QMetaObject::invokeMethod(button, "clicked");
        QObject *menu = nullptr;
        for (QQuickItem *item = button; item && !menu; item = item->parentItem())
            menu = item->findChild<QObject *>(u"accountMenu"_s);
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QList<QQuickItem *> entries;
        for (int index = 0; index < menu->property("count").toInt(); ++index) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
            if (item && !item->objectName().isEmpty())
                entries.append(item);
        }
        const QList<AccountPanelEntry> table = AccountPanelEntries::table();
        QVERIFY(!table.isEmpty());
        QCOMPARE(entries.size(), table.size() + 5);
        QCOMPARE(entries.first()->objectName(), u"settingsEntry"_s);
        for (int row = 0; row < table.size(); ++row) {
            QQuickItem *entry = entries.at(row + 1);
            QCOMPARE(entry->objectName(), table.at(row).name);
            QCOMPARE(entry->property("text").toString(), table.at(row).title);
            QCOMPARE(entry->property("symbol").toString(), table.at(row).symbol);
        }
        QCOMPARE(entries.at(table.size() + 1)->objectName(), u"signOutEntry"_s);
        QCOMPARE(entries.last()->objectName(), u"quitEntry"_s);
    });
}

// Before its sign-in methods are loaded (Settings loads them), the account footer names the account by the
// sign-in on this device, which the launch's check of the session brought up to date; not "Account".
void TestMainView::theFooterNamesTheAccount()
{
    inScene(u"main-signed-in"_s, [](QQuickItem *root) {
        QQuickItem *button = named(root, u"accountButton"_s);
        QVERIFY(button);
        auto *window = button->parentItem()->property("window").value<MainWindowModel *>();
        QVERIFY(window && window->auth());
        QTRY_VERIFY(window->session());
        QVERIFY(window->session()->signInMethods()->methods().isEmpty());
        QVERIFY(window->auth()->hint());
        QCOMPARE(button->property("text").toString(), u"ada@example.com"_s);
        window->session()->signInMethods()->load();
        QTRY_VERIFY(!window->session()->signInMethods()->methods().isEmpty());
        QCOMPARE(button->property("text").toString(), u"ada@example.com"_s);
    });
}

// An address longer than the sidebar is wide is cut short before the menu's symbol, never drawn under it.
void TestMainView::aLongAddressStopsBeforeTheMenuSymbol()
{
    inScene(u"main-signed-in"_s, [](QQuickItem *root) {
        QQuickItem *button = named(root, u"accountButton"_s);
        QVERIFY(button);
        const QString address = u"a.very.long.address.for.the.sidebar.footer.to.show@subdomain.example.com"_s;
        button->setProperty("text", address);
        root->window()->grabWindow();
        QQuickItem *label = nullptr;
        QQuickItem *symbol = nullptr;
        QList<QQuickItem *> items{button};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            items.append(item->childItems());
            if (item->property("text").toString() == address && item != button)
                label = item;
            if (item->property("name").toString() == u"ellipsis.circle"_s)
                symbol = item;
        }
        QVERIFY(label && symbol);
        const qreal labelEnd = label->mapToScene(QPointF(label->width(), 0)).x();
        const qreal symbolStart = symbol->mapToScene(QPointF(0, 0)).x();
        QVERIFY2(labelEnd <= symbolStart,
                 qPrintable(u"the address ends at %1, the symbol starts at %2"_s.arg(labelEnd).arg(symbolStart)));
        QVERIFY(label->property("truncated").toBool());
    });
}

// The file delete confirmation takes the keyboard when it shows; Escape closes it and leaves the panel.
void TestMainView::fileDeleteConfirmationKeepsTheKeyboard()
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "import Kovs\n"
                      "PanelChrome {\n"
                      "    id: chrome\n"
                      "    property int closes: 0\n"
                      "    property int cancels: 0\n"
                      "    title: \"Files\"\n"
                      "    width: 400; height: 400\n"
                      "    onClose: closes += 1\n"
                      "    DeleteFileConfirmation {\n"
                      "        objectName: \"confirmation\"\n"
                      "        visible: false\n"
                      "        width: 360\n"
                      "        title: \"Delete?\"; message: \"Gone for good.\"\n"
                      "        deleteText: \"Delete\"; cancelText: \"Cancel\"\n"
                      "        onCancelled: { chrome.cancels += 1; visible = false; }\n"
                      "    }\n"
                      "}\n",
                      QUrl(u"qrc:/Kovs/test/Confirmation.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *chrome = qobject_cast<QQuickItem *>(object.get());
    QQuickWindow window;
    chrome->setParentItem(window.contentItem());
    window.resize(400, 400);
    window.show();
    QVERIFY(activate(&window));

    QQuickItem *confirmation = named(chrome, u"confirmation"_s);
    confirmation->setVisible(true);
    QTRY_VERIFY(focusIsIn(&window, u"cancelDelete"_s));
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(chrome->property("cancels").toInt(), 1);
    QCOMPARE(chrome->property("closes").toInt(), 0);
    QVERIFY(!confirmation->isVisible());
    object.reset();
}

// Down to half a small screen, with a panel open or not, the conversation's Send, the Kov menu and the
// panel's Close stay inside the window.
void TestMainView::narrowWindowKeepsItsControls_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("controls");

    const QStringList conversation{u"sendButton"_s, u"kovMenuButton"_s};
    const QStringList withPanel{u"kovMenuButton"_s, u"saveButton"_s, u"cancelButton"_s};
    QTest::newRow("conversation, 640") << u"conversation-screen-transcript"_s << 640 << conversation;
    QTest::newRow("conversation, 683") << u"conversation-screen-transcript"_s << 683 << conversation;
    QTest::newRow("editor open, 640") << u"main-editor-edit"_s << 640 << withPanel;
    QTest::newRow("editor open, 683") << u"main-editor-edit"_s << 683 << withPanel;
    QTest::newRow("editor open, 960") << u"main-editor-edit"_s << 960 << withPanel;
}

void TestMainView::narrowWindowKeepsItsControls()
{
    QFETCH(QString, scene);
    QFETCH(int, width);
    QFETCH(QStringList, controls);

    inScene(
        scene,
        [&](QQuickItem *root) {
            for (const QString &name : controls) {
                QQuickItem *control = nullptr;
                for (QQuickItem *item : allNamed(root, name)) {
                    if (item->isVisible())
                        control = item;
                }
                QVERIFY2(control, qPrintable(name));
                const QRectF box = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
                QVERIFY2(box.left() >= 0 && box.right() <= width, qPrintable(name));
            }
        },
        QSize(width, 720));
}

// A save the service refuses says why where the user looks, in view above Save, whatever the form's
// length.
void TestMainView::editorErrorShowsBesideItsButtons()
{
    inScene(
        u"main-editor-edit"_s,
        [](QQuickItem *root) {
            QQuickItem *panel = named(root, u"editorPanel"_s);
            auto *editor = panel->property("editor").value<KovEditorModel *>();
            auto *model = panel->property("window").value<MainWindowModel *>();
            QVERIFY(editor && model);
            editor->setName(u"Research Lead"_s);
            model->editorFlow()->saveEditor();
            QTRY_VERIFY(!editor->errorMessage().isEmpty());
            QQuickItem *error = named(root, u"editorError"_s);
            QTRY_VERIFY(error && error->isVisible());
            QCOMPARE(error->property("text").toString(), editor->errorMessage());
            root->window()->grabWindow(); // lays the panel out as it is drawn
            const QRectF box = error->mapRectToScene(QRectF(0, 0, error->width(), error->height()));
            const QRectF save = named(root, u"saveButton"_s)->mapRectToScene(QRectF(0, 0, 1, 1));
            QVERIFY(box.top() >= 0 && box.bottom() <= save.top());
            QVERIFY(named(root, u"saveButton"_s)->isEnabled()); // another try
        },
        QSize(1100, 440));
}

// The new group's form has its title over it, as the new Kov's has in its panel's header: "New group", a
// heading, above the form's first field.
void TestMainView::theNewGroupHasItsTitleOverItsForm()
{
    inScene(u"main-group-new"_s, [](QQuickItem *root) {
        QQuickItem *view = named(root, u"newGroupView"_s);
        QVERIFY(view && view->isVisible());
        QQuickItem *title = kov::test::showing(view, u"New group"_s);
        QVERIFY(title);
        QQuickItem *field = named(view, u"groupNameField"_s);
        QVERIFY(field);
        const qreal titleBottom = title->mapToScene(QPointF(0, title->height())).y();
        QVERIFY(titleBottom <= field->mapToScene(QPointF(0, 0)).y());
        QVERIFY(title->width() > 0 && title->height() > 0);
    });
}

} // namespace kov::fixtures::tst_mainview

KOVS_TEST_MAIN(kov::fixtures::tst_mainview::TestMainView);

#include "tst_mainview.moc"

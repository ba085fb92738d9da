// A Kov's routines in the signed-in window, over the app model and the models the account session keeps
// and makes, as the running app does: the list reached from the Kov menu, with its states; a new routine
// and "Schedule this" opening the form; the form saying what is wrong, reviewing and saving, which closes
// the form and brings the routine into the list; a row opening the routine's detail, whose Edit opens the
// form on it and whose save comes back to the detail showing the new version.

#include "app/appmodel.h"
#include "conversation/conversationmodel.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "quicktest.h"
#include "schedule/routinedetailscreen.h"
#include "schedule/routineformmodel.h"
#include "schedule/routinesmodel.h"
#include "schedule/routinesscreen.h"
#include "shell/mainwindowpresentation.h"
#include "shell/panelrouter.h"
#include "windowfixture.h"

#include "../kovkit/app/appfixture.h"
#include "asynctest.h"
#include "testmain.h"

#include <QQuickItem>
#include <QTest>

namespace kov::tst_routinewindow {

using namespace Qt::StringLiterals;
using kov::test::AppFixture;
using kov::test::named;
using kov::test::showing;
using K = InspectorPanel::Kind;

namespace {

const QDateTime created(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

Routine routineRecord(const QString &id, const QString &name, bool enabled)
{
    Routine r;
    r.id = id;
    r.kovId = u"kov_1"_s;
    r.conversationId = u"cnv_"_s + id;
    r.enabled = enabled;
    r.definition.name = name;
    r.definition.instructions = u"Do "_s + name;
    r.definition.schedule = Schedule::daily(u"07:00"_s, u"Europe/Berlin"_s);
    r.createdAt = created;
    r.updatedAt = created;
    return r;
}

QList<Routine> routines(int enabled, int paused)
{
    QList<Routine> list;
    for (int i = 0; i < enabled; ++i)
        list.append(routineRecord(u"on%1"_s.arg(i), u"Active %1"_s.arg(i), true));
    for (int i = 0; i < paused; ++i)
        list.append(routineRecord(u"off%1"_s.arg(i), u"Paused %1"_s.arg(i), false));
    return list;
}

bool isShown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = root ? named(root, name) : nullptr;
    return item && item->isVisible();
}

// From the keyboard: a button the form has scrolled out of view is still reached with Tab.
void press(QQuickItem *item)
{
    item->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(item->window(), Qt::Key_Space);
}

void click(QQuickItem *item)
{
    QTest::mouseClick(item->window(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

} // namespace

class TestRoutineWindow : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }
    void cleanup() { kov::test::drainEventLoop(); }

    void theKovMenuOpensTheListInItsState_data();
    void theKovMenuOpensTheListInItsState();
    void aFailedFirstLoadSaysWhyAboveTheEmptySentence();
    void newRoutineOpensAnEmptyForm();
    void aBadBudgetIsMarkedAndItsProblemComesIntoView();
    void scheduleThisOpensTheFormPrefilledAndASaveBringsTheRoutineIn();
    void scheduleThisFromTheComposerTakesTheDraft();
    void aRowOpensTheRoutinesDetailWithItsSummary();
    void editFromTheDetailSavesAndComesBackToTheNewVersion();

private:
    struct Window : kov::test::SignedInWindow
    {
        Kov scout = kov::test::kovRecord(u"kov_1"_s, u"Scout"_s);

        QQuickItem *panel(const QString &name) const { return named(content(), name); }
        Message sent() const
        {
            Message message;
            message.id = u"m1"_s;
            message.conversationId = scout.conversationId;
            message.role = MessageRole::user;
            message.content = u"Sum up the open pull requests"_s;
            message.sequence = 1;
            message.status = MessageStatus::complete;
            message.createdAt = created;
            return message;
        }
    };
    static void open(Window &w);
    // Opens the selected Kov's menu from the keyboard and takes its first entry, "Routines".
    static void chooseRoutinesFromTheKovMenu(Window &w);
    // Kov menu, "Routines", then a click on the row of `routine`, one of `held`: its detail panel shows.
    static void openDetail(Window &w, const QList<Routine> &held, const Routine &routine);
};

void TestRoutineWindow::open(Window &w)
{
    // The Kov's conversation holds one message the user sent.
    Snapshot snapshot;
    snapshot.conversation = {w.scout.conversationId, w.scout.id};
    snapshot.lastSequence = 1;
    snapshot.recentMessages = {w.sent()};
    w.app.api->answer(u"snapshot"_s, snapshot);
    w.open({w.scout});
    if (QTest::currentTestFailed())
        return;
    w.window->sidebar()->select(w.scout.id);
    QTRY_VERIFY(isShown(w.content(), u"kovMenuButton"_s));
}

void TestRoutineWindow::chooseRoutinesFromTheKovMenu(Window &w)
{
    QQuickItem *button = named(w.content(), u"kovMenuButton"_s);
    QObject *menu = nullptr;
    for (QQuickItem *item = button; item && !menu; item = item->parentItem())
        menu = item->findChild<QObject *>(u"kovMenu"_s);
    QVERIFY(menu);
    button->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&w.view->window, Qt::Key_Space);
    QTRY_VERIFY(menu->property("opened").toBool());
    QQuickItem *current = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, current),
                              Q_ARG(int, menu->property("currentIndex").toInt()));
    QCOMPARE(current ? current->objectName() : QString(), u"routinesEntry"_s);
    QCOMPARE(current->property("text").toString(), MainWindowPresentation::routines());
    QTest::keyClick(&w.view->window, Qt::Key_Return);
    QTRY_COMPARE(w.panels->currentKind(), K::Routines);
}

void TestRoutineWindow::openDetail(Window &w, const QList<Routine> &held, const Routine &routine)
{
    w.app.api->answer(u"routines"_s, held);
    w.app.api->answer(u"routine"_s, routine);
    w.app.api->answer(u"occurrences"_s, OccurrencePage{});
    chooseRoutinesFromTheKovMenu(w);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(isShown(w.content(), u"routinesPanel"_s));
    QTRY_VERIFY(showing(w.panel(u"routinesPanel"_s), routine.definition.name));
    QQuickItem *row = showing(w.panel(u"routinesPanel"_s), routine.definition.name);
    while (row && !row->inherits("QQuickAbstractButton"))
        row = row->parentItem();
    QVERIFY(row);
    QVERIFY(row->isEnabled());
    click(row);
    QTRY_COMPARE(w.panels->currentKind(), K::RoutineDetail);
    QTRY_VERIFY(isShown(w.content(), u"routineDetailPanel"_s));
}

// What the list shows once loaded: the empty sentence, whether "New routine" can be pressed, and which
// footer. Paused routines do not count towards the limit; the limit footer names the limit, not the count.
void TestRoutineWindow::theKovMenuOpensTheListInItsState_data()
{
    QTest::addColumn<QList<Routine>>("held");
    QTest::addColumn<bool>("archived");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("canCreate");
    QTest::addColumn<QString>("footer");

    const QString approvals = RoutinesScreen::footerText(0);
    const QString limit = u"This Kov has 5 active routines. Pause or delete one to add another."_s;
    QTest::newRow("none") << QList<Routine>{} << false << true << true << approvals;
    QTest::newRow("five enabled") << routines(5, 0) << false << false << false << limit;
    QTest::newRow("six enabled, still naming five") << routines(6, 0) << false << false << false << limit;
    QTest::newRow("four enabled and three paused") << routines(4, 3) << false << false << true << approvals;
    QTest::newRow("an archived Kov") << routines(1, 0) << true << false << false << approvals;
}

void TestRoutineWindow::theKovMenuOpensTheListInItsState()
{
    QFETCH(QList<Routine>, held);
    QFETCH(bool, archived);
    QFETCH(bool, empty);
    QFETCH(bool, canCreate);
    QFETCH(QString, footer);

    Window w;
    if (archived)
        w.scout.archivedAt = created;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->answer(u"routines"_s, held);
    chooseRoutinesFromTheKovMenu(w);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(isShown(w.content(), u"routinesPanel"_s));
    QQuickItem *panel = w.panel(u"routinesPanel"_s);
    QTRY_VERIFY(!isShown(panel, u"routinesFirstLoad"_s));
    QTRY_VERIFY2(showing(panel, footer), qPrintable(footer));
    QCOMPARE(isShown(panel, u"routinesEmpty"_s), empty);
    if (empty)
        QVERIFY(showing(panel, RoutinesScreen::emptyText(u"Scout"_s)));
    QCOMPARE(named(panel, u"newRoutineButton"_s)->isEnabled(), canCreate);
    // Every routine has its row, enabled ones first.
    for (const Routine &routine : held)
        QVERIFY2(showing(panel, routine.definition.name), qPrintable(routine.definition.name));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// The first load fails: the sentence above the list, and the empty sentence beside it; no spinner left.
void TestRoutineWindow::aFailedFirstLoadSaysWhyAboveTheEmptySentence()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->fail(u"routines"_s, kov::test::networkError());
    chooseRoutinesFromTheKovMenu(w);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(isShown(w.content(), u"routinesPanel"_s));
    QQuickItem *panel = w.panel(u"routinesPanel"_s);
    const QString sentence = kov::test::networkError().userMessage();
    QTRY_VERIFY2(showing(panel, sentence), qPrintable(sentence));
    QVERIFY(isShown(panel, u"routinesEmpty"_s));
    QVERIFY(!isShown(panel, u"routinesFirstLoad"_s));

    // A later load that works clears the sentence; Refresh fetches again.
    w.app.api->answer(u"routines"_s, routines(1, 0));
    QTest::keySequence(&w.view->window, QKeySequence::Refresh);
    QTRY_VERIFY(showing(panel, u"Active 0"_s));
    QVERIFY(!showing(panel, sentence));
}

void TestRoutineWindow::newRoutineOpensAnEmptyForm()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->answer(u"routines"_s, QList<Routine>{});
    chooseRoutinesFromTheKovMenu(w);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(isShown(w.content(), u"newRoutineButton"_s) && named(w.content(), u"newRoutineButton"_s)->isEnabled());
    click(named(w.content(), u"newRoutineButton"_s));
    QTRY_COMPARE(w.panels->currentKind(), K::RoutineForm);
    QCOMPARE(w.panels->currentTitle(), u"New routine"_s);
    QVERIFY(w.panels->canGoBack());
    QTRY_VERIFY(isShown(w.content(), u"routineFormPanel"_s));
    auto *form = qobject_cast<RoutineFormModel *>(w.panels->currentModel());
    QVERIFY(form);
    QVERIFY(form->instructions().isEmpty());
    QTRY_VERIFY(named(w.content(), u"routineNameField"_s)->hasActiveFocus());
    // This build shows no notifications: "Notify me" says so rather than send the user to a switch in Settings.
    QVERIFY(showing(w.panel(u"routineFormPanel"_s),
                    u"This version of Kovs cannot show notifications of routines. Activity shows every result."_s));

    // Cancel closes the form; the list is back.
    click(named(w.content(), u"cancelRoutineButton"_s));
    QTRY_COMPARE(w.panels->currentKind(), K::Routines);
}

// A review that finds the budget wrong marks its field and brings the problems, with Review, into view
// above the pinned footer; a budget put right is no longer marked.
void TestRoutineWindow::aBadBudgetIsMarkedAndItsProblemComesIntoView()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    w.app.api->answer(u"routines"_s, QList<Routine>{});
    chooseRoutinesFromTheKovMenu(w);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(isShown(w.content(), u"newRoutineButton"_s) && named(w.content(), u"newRoutineButton"_s)->isEnabled());
    click(named(w.content(), u"newRoutineButton"_s));
    QTRY_VERIFY(isShown(w.content(), u"routineFormPanel"_s));
    QQuickItem *panel = w.panel(u"routineFormPanel"_s);
    auto *form = qobject_cast<RoutineFormModel *>(w.panels->currentModel());
    QVERIFY(form);
    form->setName(u"Digest"_s);
    form->setInstructions(u"Sum up the day"_s);
    QQuickItem *budget = named(panel, u"budgetField"_s);
    budget->forceActiveFocus(Qt::TabFocusReason);
    for (const QChar c : u"12abc"_s)
        QTest::keyClick(&w.view->window, c.toLatin1());
    QCOMPARE(form->maxTokensText(), u"12abc"_s);
    QVERIFY(!budget->property("invalid").toBool());

    press(named(panel, u"reviewButton"_s));
    QTRY_VERIFY(isShown(panel, u"routineIssues"_s));
    QVERIFY(showing(panel, u"The token budget must be a positive whole number, or empty."_s));
    QVERIFY(budget->property("invalid").toBool());
    QQuickItem *fields = named(panel, u"routineFields"_s);
    QQuickItem *issues = named(panel, u"routineIssues"_s);
    QQuickItem *review = named(panel, u"reviewButton"_s);
    const auto within = [fields](QQuickItem *item) {
        const QRectF shown = item->mapRectToItem(fields, QRectF(0, 0, item->width(), item->height()));
        return shown.top() >= 0 && shown.bottom() <= fields->height();
    };
    // Both once the layout has placed the problems (the first frames may still show them unplaced).
    QTRY_VERIFY(within(issues) && within(review));

    budget->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&w.view->window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : u"1200"_s)
        QTest::keyClick(&w.view->window, c.toLatin1());
    QTRY_VERIFY(!budget->property("invalid").toBool());
    QVERIFY(!isShown(panel, u"routineIssues"_s));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// "Schedule this" on a sent message: the form, prefilled from the message, replaces what was open. Review
// first says what is wrong; once right, the service's next runs show, and a save closes the form and
// brings the routine into the Kov's list.
void TestRoutineWindow::scheduleThisOpensTheFormPrefilledAndASaveBringsTheRoutineIn()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    const Message sent = w.sent();
    w.panels->showSettings();
    QTRY_VERIFY(isShown(w.content(), u"scheduleButton"_s));
    click(named(w.content(), u"scheduleButton"_s));

    QTRY_COMPARE(w.panels->currentKind(), K::RoutineForm);
    QCOMPARE(w.panels->depth(), 1);
    auto *form = qobject_cast<RoutineFormModel *>(w.panels->currentModel());
    QVERIFY(form);
    QCOMPARE(form->instructions(), sent.content);
    QTRY_VERIFY(isShown(w.content(), u"routineFormPanel"_s));
    QQuickItem *panel = w.panel(u"routineFormPanel"_s);
    QCOMPARE(named(panel, u"routineNameField"_s)->property("text").toString(),
             RoutineFormModel::suggestedName(sent.content));

    // No issues before a review; the review shows them and stays in the form.
    form->setName(QString());
    form->setTimezone(u"Nowhere/Atlantis"_s);
    QVERIFY(!isShown(panel, u"routineIssues"_s));
    press(named(panel, u"reviewButton"_s));
    QTRY_VERIFY(isShown(panel, u"routineIssues"_s));
    QVERIFY(showing(panel, u"Give the routine a name."_s));
    QVERIFY(showing(panel, u"Choose a valid time zone."_s));
    QCOMPARE(w.app.api->callCount(u"previewSchedule"_s), 0);

    // Put right, the review asks for the coming runs and shows them.
    form->setName(u"PR digest"_s);
    form->setTimezone(u"Europe/Berlin"_s);
    QTRY_VERIFY(!isShown(panel, u"routineIssues"_s));
    SchedulePreview preview;
    preview.next = {QDateTime(QDate(2026, 12, 15), QTime(6, 0), Qt::UTC)};
    w.app.api->answer(u"previewSchedule"_s, preview);
    press(named(panel, u"reviewButton"_s));
    QTRY_VERIFY(isShown(panel, u"routineReview"_s));
    QVERIFY(!isShown(panel, u"routineFields"_s));
    QVERIFY(showing(panel, u"PR digest"_s));
    QVERIFY(showing(panel, form->summary()->nextRuns.value(0)));
    QCOMPARE(named(panel, u"saveRoutineButton"_s)->property("text").toString(), u"Save and activate"_s);
    QTRY_VERIFY(named(panel, u"saveRoutineButton"_s)->hasActiveFocus());

    // Saved: the form closes and the routine is in the Kov's list.
    Routine saved = routineRecord(u"r_new"_s, u"PR digest"_s, true);
    w.app.api->answer(u"createRoutine"_s, saved);
    press(named(panel, u"saveRoutineButton"_s));
    QTRY_COMPARE(w.panels->depth(), 0);
    QVERIFY(w.app.app->session()->schedule()->routines(w.scout.id)->routine(u"r_new"_s).has_value());
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// "Schedule this…" in the composer's add menu: the form, prefilled with the draft as typed, replaces what
// was open.
void TestRoutineWindow::scheduleThisFromTheComposerTakesTheDraft()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(isShown(w.content(), u"addButton"_s));
    w.app.app->session()->kovs()->conversation(w.scout)->setDraft(u"Check the build every morning"_s);
    w.panels->showSettings();
    QQuickItem *button = named(w.content(), u"addButton"_s);
    QObject *menu = nullptr;
    for (QQuickItem *item = button; item && !menu; item = item->parentItem())
        menu = item->findChild<QObject *>(u"addMenu"_s);
    QVERIFY(menu);
    click(button);
    QTRY_VERIFY(menu->property("opened").toBool());
    auto *entry = menu->findChild<QQuickItem *>(u"scheduleEntry"_s);
    QVERIFY(entry);
    QTRY_VERIFY(entry->isVisible() && entry->isEnabled());
    click(entry);
    QTRY_COMPARE(w.panels->currentKind(), K::RoutineForm);
    QCOMPARE(w.panels->depth(), 1);
    auto *form = qobject_cast<RoutineFormModel *>(w.panels->currentModel());
    QVERIFY(form);
    QCOMPARE(form->instructions(), u"Check the build every morning"_s);
    QTRY_VERIFY(isShown(w.content(), u"routineFormPanel"_s));
}

// Kov menu, "Routines", a row: the routine's detail over the list, on the account's own model of the routine
// (the one live updates reach), with the same summary card the form's review shows; Back returns to the list.
void TestRoutineWindow::aRowOpensTheRoutinesDetailWithItsSummary()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    const QList<Routine> held = routines(2, 1);
    const Routine &chosen = held.at(1);
    openDetail(w, held, chosen);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *panel = w.panel(u"routineDetailPanel"_s);
    QCOMPARE(w.panels->depth(), 2);
    QCOMPARE(w.panels->currentTitle(), chosen.definition.name);
    auto *screen = panel->property("screen").value<RoutineDetailScreen *>();
    QVERIFY(screen);
    QCOMPARE(screen->model(), w.app.app->session()->schedule()->routineDetail(chosen));
    QTRY_VERIFY(showing(panel, u"No runs yet."_s));

    // The summary is the review's card, filled from the saved routine.
    QQuickItem *summary = named(panel, u"routineSummary"_s);
    QVERIFY(summary && summary->isVisible());
    QCOMPARE(named(summary, u"summaryTitle"_s)->property("text").toString(), chosen.definition.name);
    QVERIFY(named(summary, u"summaryFrequency"_s));
    QVERIFY(named(summary, u"summaryNextRuns"_s));
    QVERIFY(showing(summary, chosen.definition.instructions.value_or(QString())));

    w.panels->pop();
    QTRY_COMPARE(w.panels->currentKind(), K::Routines);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// "Edit" on a routine's detail opens the form on that routine, over the detail; once reviewed and saved,
// the form closes and the detail, the list and the panel's title show the new version.
void TestRoutineWindow::editFromTheDetailSavesAndComesBackToTheNewVersion()
{
    Window w;
    open(w);
    if (QTest::currentTestFailed())
        return;
    const QList<Routine> held = routines(1, 0);
    const Routine routine = held.first();
    openDetail(w, held, routine);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *detail = w.panel(u"routineDetailPanel"_s);
    QQuickItem *edit = named(detail, u"editRoutineButton"_s);
    QVERIFY(edit);
    QTRY_VERIFY(edit->isVisible() && edit->isEnabled());
    press(edit);

    QTRY_COMPARE(w.panels->currentKind(), K::RoutineForm);
    QCOMPARE(w.panels->currentTitle(), u"Edit routine"_s);
    QCOMPARE(w.panels->depth(), 3);
    auto *form = qobject_cast<RoutineFormModel *>(w.panels->currentModel());
    QVERIFY(form);
    QCOMPARE(form->name(), routine.definition.name);
    QCOMPARE(form->instructions(), routine.definition.instructions.value_or(QString()));
    QTRY_VERIFY(isShown(w.content(), u"routineFormPanel"_s));
    QQuickItem *panel = w.panel(u"routineFormPanel"_s);

    form->setName(u"Morning digest"_s);
    SchedulePreview preview;
    preview.next = {QDateTime(QDate(2026, 12, 15), QTime(6, 0), Qt::UTC)};
    w.app.api->answer(u"previewSchedule"_s, preview);
    press(named(panel, u"reviewButton"_s));
    QTRY_VERIFY(isShown(panel, u"routineReview"_s));
    QCOMPARE(named(panel, u"saveRoutineButton"_s)->property("text").toString(), u"Save changes"_s);

    Routine saved = routine;
    saved.definition.name = u"Morning digest"_s;
    saved.revision = routine.revision + 1;
    saved.updatedAt = routine.updatedAt.addSecs(60);
    w.app.api->answer(u"updateRoutine"_s, saved);
    press(named(panel, u"saveRoutineButton"_s));
    QTRY_COMPARE(w.panels->currentKind(), K::RoutineDetail);
    QCOMPARE(w.panels->depth(), 2);
    QCOMPARE(w.app.api->callsOf(u"updateRoutine"_s).first().arguments.value(u"name"_s).toString(), u"Morning digest"_s);
    QTRY_VERIFY(isShown(w.content(), u"routineDetailPanel"_s));
    detail = w.panel(u"routineDetailPanel"_s);
    QTRY_COMPARE(named(detail, u"summaryTitle"_s)->property("text").toString(), u"Morning digest"_s);
    QCOMPARE(w.panels->currentTitle(), u"Morning digest"_s);
    QCOMPARE(w.app.app->session()->schedule()->routines(w.scout.id)->routine(routine.id)->definition.name,
             u"Morning digest"_s);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

} // namespace kov::tst_routinewindow

KOVS_TEST_MAIN(kov::tst_routinewindow::TestRoutineWindow);
#include "tst_routinewindow.moc"

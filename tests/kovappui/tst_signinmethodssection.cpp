#include "account/signinmethodsmodel.h"
#include "scenerenderer.h"
#include "scenes.h"
#include "settings/signinmethodspresentation.h"
#include "testmain.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

namespace kov::fixtures::tst_signinmethodssection {

using namespace Qt::StringLiterals;

namespace {

// The first item, depth first, that `matches`.
QQuickItem *findItem(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    if (matches(root))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, matches))
            return found;
    }
    return nullptr;
}

// A visible control or text showing `text` (a field by its placeholder).
QQuickItem *visibleWithText(QQuickItem *root, const QString &text)
{
    return findItem(root, [&](QQuickItem *item) {
        return item->isVisible() &&
               (item->property("text").toString() == text || item->property("placeholderText").toString() == text);
    });
}

bool shows(QQuickItem *root, const QString &text)
{
    return visibleWithText(root, text) != nullptr;
}

// The row of the method with this id.
QQuickItem *row(QQuickItem *section, const QString &id)
{
    return findItem(section, [&](QQuickItem *item) {
        const QVariant methodId = item->property("methodId");
        return methodId.isValid() && methodId.toString() == id;
    });
}

// As a click does: a check box turns over and says it was toggled, then the button says it was clicked.
void click(QQuickItem *button)
{
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    if (button->property("checkable").toBool()) {
        button->setProperty("checked", !button->property("checked").toBool());
        QVERIFY(QMetaObject::invokeMethod(button, "toggled"));
    }
    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}

// Types into a field as the user would: the text changes, then the field says it was edited.
void type(QQuickItem *field, const QString &text)
{
    QVERIFY(field);
    field->setProperty("text", text);
    QVERIFY(QMetaObject::invokeMethod(field, "textEdited"));
}

// Lays the window out and draws it, as the next frame would.
void settle(QQuickItem *item)
{
    QVERIFY(item->window());
    item->window()->grabWindow();
}

} // namespace

// What the sign-in methods section's controls start, driven through the scenes' models over stub services.
class TestSignInMethodsSection : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private Q_SLOTS:
    void confirmationMovesAndStartsOff();
    void removalSendsTheToggleAndClosesTheBox();
    void codeStep();
    void removalInProgress();
    void confirmationSurvivesANewList();
    void addingFailureShowsWithTheForm_data();
    void addingFailureShowsWithTheForm();
    void addEmailFocusesTheField();
    void googleInTheBrowserCanBeCancelled();

private:
    void inScene(const QString &name, const std::function<void(QQuickItem *section, SignInMethodsModel *)> &check)
    {
        bool ran = false;
        const RenderResult result =
            m_renderer.load(sceneSource(name), QSize(420, 720), Appearance::light, [&](QQuickItem *root) {
                QQuickItem *section = findItem(root, [](QQuickItem *item) {
                    return item->property("confirmingId").isValid() &&
                           item->property("methods").value<SignInMethodsModel *>() != nullptr;
                });
                QVERIFY(section);
                check(section, section->property("methods").value<SignInMethodsModel *>());
                ran = true;
            });
        QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
        QVERIFY(ran);
    }

    SceneRenderer m_renderer;
};

// One box at most: opening another row's moves it there, with the toggle off even if it was on.
void TestSignInMethodsSection::confirmationMovesAndStartsOff()
{
    inScene(u"signin-methods"_s, [](QQuickItem *section, SignInMethodsModel *) {
        QVERIFY(!shows(section, u"Remove sign-in method"_s));
        click(visibleWithText(row(section, u"sim_email"_s), u"Remove"_s));
        QVERIFY(shows(section, u"Remove ada@example.com?"_s));
        click(visibleWithText(section, u"Also sign out of every other device"_s));
        QCOMPARE(section->property("everywhere").toBool(), true);

        click(visibleWithText(row(section, u"sim_invite"_s), u"Remove"_s));
        QVERIFY(!shows(section, u"Remove ada@example.com?"_s));
        QVERIFY(shows(section, u"Remove KOVS-…-Q7RT?"_s));
        QVERIFY(shows(section, u"You will no longer be able to sign in with this invite code. It cannot be added "
                               u"again; the owner would have to send you a new one. Your Kovs and history stay in "
                               u"your account."_s));
        QCOMPARE(section->property("everywhere").toBool(), false);
        QQuickItem *toggle = visibleWithText(section, u"Also sign out of every other device"_s);
        QCOMPARE(toggle->property("checked").toBool(), false);

        click(visibleWithText(section, u"Cancel"_s));
        QVERIFY(!shows(section, u"Remove sign-in method"_s));
    });
}

void TestSignInMethodsSection::removalSendsTheToggleAndClosesTheBox()
{
    inScene(u"signin-methods"_s, [](QQuickItem *section, SignInMethodsModel *model) {
        click(visibleWithText(row(section, u"sim_google"_s), u"Remove"_s));
        click(visibleWithText(section, u"Also sign out of every other device"_s));
        click(visibleWithText(section, u"Remove sign-in method"_s));
        QCOMPARE(section->property("confirmingId").toString(), QString());
        QVERIFY(!row(section, u"sim_google"_s));
        QCOMPARE(model->notice(), u"Removed ada.lovelace@gmail.com. Other devices were signed out."_s);
        QVERIFY(shows(section, model->notice()));
    });
}

// "Add" counts digits; Return submits whatever is typed and the model answers; Cancel empties the code.
void TestSignInMethodsSection::codeStep()
{
    inScene(u"signin-methods-email-code"_s, [](QQuickItem *section, SignInMethodsModel *model) {
        QQuickItem *field = visibleWithText(section, u"Six-digit code"_s);
        QQuickItem *add = visibleWithText(section, u"Add"_s);
        QVERIFY(field && add);
        type(field, u"12345"_s);
        QVERIFY(!add->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(field, "accepted"));
        QCOMPARE(model->errorMessage(), u"Enter the six-digit code from the email."_s);
        // With the form just used, not under the list.
        QQuickItem *stepError =
            findItem(section, [](QQuickItem *item) { return item->objectName() == u"stepError"_s; });
        QVERIFY(stepError && stepError->isVisible());
        QCOMPARE(stepError->property("text").toString(), model->errorMessage());
        QVERIFY(!findItem(section, [](QQuickItem *item) { return item->objectName() == u"listError"_s; })->isVisible());

        type(field, u"123 456"_s);
        QVERIFY(add->isEnabled());
        QCOMPARE(section->property("code").toString(), u"123 456"_s);

        // Cancel empties the code; the step opened again starts empty.
        QQuickItem *cancel = findItem(section, [&](QQuickItem *item) {
            return item->isVisible() && item->property("text").toString() == u"Cancel"_s &&
                   item->parentItem()->parentItem() == add->parentItem()->parentItem();
        });
        click(cancel);
        QVERIFY(!model->isAddingEmail());
        click(visibleWithText(section, u"Add an email address"_s));
        QVERIFY(model->isAddingEmail());
        QCOMPARE(section->property("code").toString(), QString());
        QVERIFY(shows(section, u"Email address"_s));
    });
}

// The removed row waits in place of its Remove; nothing else can start meanwhile.
void TestSignInMethodsSection::removalInProgress()
{
    inScene(u"signin-methods-removing"_s, [](QQuickItem *section, SignInMethodsModel *model) {
        QCOMPARE(model->removingId(), u"sim_google"_s);
        QQuickItem *removing = row(section, u"sim_google"_s);
        QVERIFY(!visibleWithText(removing, u"Remove"_s));
        QQuickItem *busy = findItem(
            removing, [](QQuickItem *item) { return item->isVisible() && item->property("running").toBool(); });
        QVERIFY(busy);
        QQuickItem *label = visibleWithText(removing, u"ada.lovelace@gmail.com"_s);
        QVERIFY(busy->mapToScene({0, 0}).x() > label->mapToScene({0, 0}).x());
        QVERIFY(!visibleWithText(row(section, u"sim_email"_s), u"Remove"_s)->isEnabled());
        QVERIFY(!visibleWithText(section, u"Add a Google account"_s)->isEnabled());
        QVERIFY(!visibleWithText(section, u"Add an email address"_s)->isEnabled());
    });
}

// The rows are made anew when the list changes; an open box stays open, laid out in its row.
void TestSignInMethodsSection::confirmationSurvivesANewList()
{
    inScene(u"signin-methods"_s, [](QQuickItem *section, SignInMethodsModel *model) {
        click(visibleWithText(row(section, u"sim_google"_s), u"Remove"_s));
        model->remove(u"sim_invite"_s, false);
        QVERIFY(!row(section, u"sim_invite"_s));
        settle(section);
        QQuickItem *question = visibleWithText(section, u"Remove ada.lovelace@gmail.com?"_s);
        QVERIFY(question);
        QQuickItem *next = visibleWithText(row(section, u"sim_apple"_s), u"Apple ID (hidden address)"_s);
        QVERIFY(next->mapToScene({0, 0}).y() > question->mapToScene({0, 0}).y() + 40);
    });
}

// A failed addition shows where the user added; a failure of the list's own operations stays under the list.
void TestSignInMethodsSection::addingFailureShowsWithTheForm_data()
{
    QTest::addColumn<bool>("fromAdding");
    QTest::addColumn<bool>("emailStep");
    QTest::addColumn<int>("place");

    using Place = SignInMethodsPresentation::MessagePlace;
    QTest::newRow("a removal") << false << false << int(Place::List);
    QTest::newRow("a removal while the e-mail step is open") << false << true << int(Place::List);
    QTest::newRow("the e-mail step") << true << true << int(Place::EmailStep);
    QTest::newRow("Google") << true << false << int(Place::AddForm);
}

void TestSignInMethodsSection::addingFailureShowsWithTheForm()
{
    QFETCH(bool, fromAdding);
    QFETCH(bool, emailStep);
    QFETCH(int, place);
    QCOMPARE(int(SignInMethodsPresentation::messagePlace(u"Nothing was added."_s, fromAdding, emailStep)), place);
    QCOMPARE(SignInMethodsPresentation::messagePlace(QString(), fromAdding, emailStep),
             SignInMethodsPresentation::MessagePlace::None);
}

void TestSignInMethodsSection::addEmailFocusesTheField()
{
    inScene(u"signin-methods"_s, [](QQuickItem *section, SignInMethodsModel *) {
        settle(section);
        click(visibleWithText(section, u"Add an email address"_s));
        settle(section);
        QQuickItem *active = section->window()->activeFocusItem();
        QVERIFY(active);
        QCOMPARE(active->property("placeholderText").toString(), u"Email address"_s);
    });
}

// Adding Google waits in the browser with Cancel, which ends it as cancelled: nothing was added.
void TestSignInMethodsSection::googleInTheBrowserCanBeCancelled()
{
    inScene(u"signin-methods-google-waiting"_s, [](QQuickItem *section, SignInMethodsModel *model) {
        settle(section);
        QVERIFY(model->isWaitingForBrowser());
        QVERIFY(shows(section, u"Finish adding your Google account in your browser."_s));
        QQuickItem *cancel = findItem(section, [](QQuickItem *item) {
            return item->objectName() == u"cancelBrowserSignIn"_s && item->isVisible();
        });
        QVERIFY(cancel);
        click(cancel);
        QCoreApplication::processEvents(); // the wait ends on a later turn of the event loop
        QVERIFY(!model->isWaitingForBrowser());
        QCOMPARE(model->notice(), u"Nothing was added."_s);
        QVERIFY(shows(section, u"Nothing was added."_s));
        QVERIFY(!cancel->isVisible());
    });
}

} // namespace kov::fixtures::tst_signinmethodssection

KOVS_TEST_MAIN(kov::fixtures::tst_signinmethodssection::TestSignInMethodsSection);

#include "tst_signinmethodssection.moc"

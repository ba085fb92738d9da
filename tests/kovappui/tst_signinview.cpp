#include "account/signinmodel.h"
#include "networking/signinmessages.h"
#include "scenerenderer.h"
#include "scenes.h"
#include "testmain.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace kov::fixtures::tst_signinview {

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

// A control or text showing `text` (a field by its placeholder), visible or not.
QQuickItem *withText(QQuickItem *root, const QString &text)
{
    return findItem(root, [&](QQuickItem *item) {
        return item->property("text").toString() == text || item->property("placeholderText").toString() == text;
    });
}

bool shows(QQuickItem *root, const QString &text)
{
    return findItem(root, [&](QQuickItem *item) {
               return item->isVisible() && item->property("text").toString() == text;
           }) != nullptr;
}

QQuickItem *named(QQuickItem *root, const QString &name)
{
    return findItem(root, [&](QQuickItem *item) { return item->objectName() == name; });
}

// What a control says: a button its text, a field its placeholder.
QString label(QQuickItem *item)
{
    const QString placeholder = item->property("placeholderText").toString();
    return placeholder.isEmpty() ? item->property("text").toString() : placeholder;
}

// The controls Tab reaches from `start`, in order, until it comes back.
QStringList tabOrder(QQuickItem *start)
{
    QStringList labels{label(start)};
    for (QQuickItem *item = start->nextItemInFocusChain(true); item && item != start && labels.size() < 20;
         item = item->nextItemInFocusChain(true))
        labels.append(label(item));
    return labels;
}

// Lays the window out and draws it, as the next frame would, and runs what was queued for after it.
void settle(QQuickItem *item)
{
    item->window()->grabWindow();
    QCoreApplication::processEvents();
}

QQuickItem *signInView(QQuickItem *root)
{
    return findItem(root, [](QQuickItem *item) { return item->property("model").value<SignInModel *>() != nullptr; });
}

} // namespace

// What the sign-in screen's controls start, driven through the scenes' models over stub services.
class TestSignInView : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private Q_SLOTS:
    void notYouDropsTheLastUsedMark_data();
    void notYouDropsTheLastUsedMark();
    void returnSubmitsWhileTheButtonIsDisabled();
    void useDifferentAddressEmptiesTheCode();
    void googleButtonStartsTheSignIn();
    void aRevealedFieldTakesTheKeyboard_data();
    void aRevealedFieldTakesTheKeyboard();
    void theCodeFieldSaysWhatItTakesWhileItHasTheKeys();
    void returnPressesTheFocusedControl();
    void tabFollowsTheOrderShown_data();
    void tabFollowsTheOrderShown();
    void browserSignInCanBeCancelled();
    void theOtherStepsAreMadeWhenTheyFirstShow();
    void whatIsHiddenIsNotMade_data();
    void whatIsHiddenIsNotMade();
    void configurationLoadShowsASpinner();
    void unreachableServiceIsNamedAndRetriedByKeyboard();

private:
    void inScene(const QString &name, const std::function<void(QQuickItem *view, SignInModel *model)> &check)
    {
        bool ran = false;
        const RenderResult result =
            m_renderer.load(sceneSource(name), QSize(1100, 720), Appearance::light, [&](QQuickItem *root) {
                QQuickItem *view = signInView(root);
                QVERIFY(view);
                check(view, view->property("model").value<SignInModel *>());
                ran = true;
            });
        QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
        QVERIFY(ran);
    }

    SceneRenderer m_renderer;
};

// The mark and the line go with the hint, whether the rows keep their order or move back to the screen's.
void TestSignInView::notYouDropsTheLastUsedMark_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("hintLine");

    QTest::newRow("order stays") << u"signin-last-used-google"_s << u"Last signed in with Google"_s;
    QTest::newRow("rows move") << u"signin-invite"_s << u"Last signed in with Invite code"_s;
}

void TestSignInView::notYouDropsTheLastUsedMark()
{
    QFETCH(QString, scene);
    QFETCH(QString, hintLine);
    inScene(scene, [&](QQuickItem *view, SignInModel *) {
        QVERIFY(shows(view, u"Last used"_s));
        QVERIFY(shows(view, hintLine));
        QQuickItem *notYou = withText(view, u"Not you?"_s);
        QVERIFY(notYou);
        QMetaObject::invokeMethod(notYou, "clicked");
        QVERIFY(!shows(view, u"Last used"_s));
        QVERIFY(!shows(view, u"Not you?"_s));
        QVERIFY(shows(view, u"Continue with Google"_s));
        QVERIFY(shows(view, u"Continue with invite code"_s)); // the open entry closed with the hint
    });
}

void TestSignInView::returnSubmitsWhileTheButtonIsDisabled()
{
    inScene(u"signin-masked-hint"_s, [](QQuickItem *view, SignInModel *model) {
        QQuickItem *field = withText(view, u"Email address"_s);
        QVERIFY(field);
        QVERIFY(field->isVisible());
        field->setProperty("text", u"   "_s);
        QMetaObject::invokeMethod(field, "textEdited");
        QCOMPARE(model->emailAddress(), u"   "_s);
        QVERIFY(!withText(view, u"Email me a sign-in link"_s)->isEnabled());

        QMetaObject::invokeMethod(field, "accepted");
        QCOMPARE(model->displayError(), SignInMessages::invalidEmail());
        QVERIFY(shows(view, SignInMessages::invalidEmail()));
    });
}

void TestSignInView::useDifferentAddressEmptiesTheCode()
{
    inScene(u"signin-email-error"_s, [](QQuickItem *view, SignInModel *model) {
        QVERIFY(model->hasPending());
        QCOMPARE(view->property("code").toString(), u"123 457"_s);
        QVERIFY(withText(view, u"Sign in"_s)->isEnabled());

        QMetaObject::invokeMethod(withText(view, u"Use a different address"_s), "clicked");
        QVERIFY(view->property("code").toString().isEmpty());
        QVERIFY(!model->hasPending());
        QVERIFY(!shows(view, u"Check your email"_s));
        QQuickItem *field = withText(view, u"Email address"_s);
        QVERIFY(field && field->isVisible());
        QCOMPARE(field->property("text").toString(), u"ada@example.com"_s);
    });
}

// The scenes' browser is closed by the user at once: a notice in the messages, not an error.
void TestSignInView::googleButtonStartsTheSignIn()
{
    inScene(u"signin-last-used-google"_s, [](QQuickItem *view, SignInModel *model) {
        QMetaObject::invokeMethod(withText(view, u"Continue with Google"_s), "clicked");
        QCOMPARE(model->displayInfo(), SignInMessages::cancelled());
        QVERIFY(model->displayError().isEmpty());
        QVERIFY(shows(view, SignInMessages::cancelled()));
    });
}

// Each step that shows a field puts the keyboard in it, so what the user types next is not lost.
void TestSignInView::aRevealedFieldTakesTheKeyboard_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("address"); // typed before the click
    QTest::addColumn<QString>("focused");

    QTest::newRow("the screen opens on its first method")
        << u"signin-last-used-google"_s << QString() << QString() << u"Continue with Google"_s;
    QTest::newRow("the screen opens in the last-used address field")
        << u"signin-email-focused"_s << QString() << QString() << u"Email address"_s;
    QTest::newRow("Continue with email") << u"signin-no-hint"_s << u"Continue with email"_s << QString()
                                         << u"Email address"_s;
    QTest::newRow("Continue with invite code")
        << u"signin-no-hint"_s << u"Continue with invite code"_s << QString() << u"Invite code"_s;
    QTest::newRow("the code step") << u"signin-email-focused"_s << u"Email me a sign-in link"_s << u"ada@example.com"_s
                                   << u"Six-digit code"_s;
    QTest::newRow("Use a different address")
        << u"signin-email-error"_s << u"Use a different address"_s << QString() << u"Email address"_s;
}

void TestSignInView::aRevealedFieldTakesTheKeyboard()
{
    QFETCH(QString, scene);
    QFETCH(QString, click);
    QFETCH(QString, address);
    QFETCH(QString, focused);
    inScene(scene, [&](QQuickItem *view, SignInModel *model) {
        settle(view);
        if (!address.isEmpty())
            model->setEmailAddress(address);
        if (!click.isEmpty()) {
            QQuickItem *button = withText(view, click);
            QVERIFY(button && button->isVisible() && button->isEnabled());
            QMetaObject::invokeMethod(button, "clicked");
            settle(view);
        }
        QQuickItem *active = view->window()->activeFocusItem();
        QVERIFY(active);
        QCOMPARE(label(active), focused);
    });
}

// The code step's field, which has the keys from the start, says what goes in it: the style hides a centred
// field's placeholder while it has the keys, and the field showed nothing at all.
void TestSignInView::theCodeFieldSaysWhatItTakesWhileItHasTheKeys()
{
    inScene(u"signin-email-focused"_s, [&](QQuickItem *view, SignInModel *model) {
        settle(view);
        model->setEmailAddress(u"ada@example.com"_s);
        QMetaObject::invokeMethod(withText(view, u"Email me a sign-in link"_s), "clicked");
        settle(view);
        QQuickItem *field = named(view, u"codeField"_s);
        QVERIFY(field && field->hasActiveFocus());
        QQuickItem *said = findItem(view, [](QQuickItem *item) {
            return item->isVisible() && item->opacity() > 0 && item->property("text").toString() == u"Six-digit code"_s;
        });
        QVERIFY(said);
        const QRectF box = said->mapRectToScene(QRectF(0, 0, said->width(), said->height()));
        QVERIFY(!box.isEmpty());
        QVERIFY(box.bottom() <= field->mapToScene(QPointF(0, field->height())).y());
    });
}

// The screen has no default button, but Return presses the control that has the keys, as Space does; when that
// control goes with what it did ("Not you?"), the keys stay on the screen.
void TestSignInView::returnPressesTheFocusedControl()
{
    inScene(u"signin-last-used-google"_s, [&](QQuickItem *view, SignInModel *model) {
        QQuickWindow *window = view->window();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        settle(view);
        QQuickItem *email = withText(view, u"Continue with email"_s);
        QVERIFY(email && email->isVisible());
        email->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Return);
        settle(view);
        QVERIFY(model->showsEmailField());
        QCOMPARE(label(window->activeFocusItem()), u"Email address"_s);

        QQuickItem *notYou = withText(view, u"Not you?"_s);
        QVERIFY(notYou && notYou->isVisible());
        notYou->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Return);
        settle(view);
        QVERIFY(!shows(view, u"Not you?"_s));
        QQuickItem *active = window->activeFocusItem();
        QVERIFY(active && active->isVisible());
        QVERIFY2(findItem(view, [&](QQuickItem *item) { return item == active; }), qPrintable(label(active)));
        QVERIFY(active->inherits("QQuickAbstractButton") || active->inherits("QQuickTextInput"));
    });
}

// The rows stand in the list's order, and Tab walks them in that order, also after they move: with e-mail
// last used and shown first, from the address field to Google, then the invite code; after "Not you?" the
// rows go back to the screen's order.
void TestSignInView::tabFollowsTheOrderShown_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("notYou");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("e-mail last used, shown first")
        << u"signin-email-focused"_s << false
        << QStringList{u"Email address"_s, u"Continue with Google"_s, u"Continue with invite code"_s};
    QTest::newRow("the rows move back on Not you?")
        << u"signin-invite"_s << true
        << QStringList{u"Continue with Google"_s, u"Continue with email"_s, u"Continue with invite code"_s};
}

void TestSignInView::tabFollowsTheOrderShown()
{
    QFETCH(QString, scene);
    QFETCH(bool, notYou);
    QFETCH(QStringList, order);
    inScene(scene, [&](QQuickItem *view, SignInModel *) {
        settle(view);
        if (notYou) {
            QMetaObject::invokeMethod(withText(view, u"Not you?"_s), "clicked");
            settle(view);
        }
        qreal above = -1;
        for (const QString &text : order) {
            QQuickItem *item = withText(view, text);
            QVERIFY2(item && item->isVisible(), qPrintable(text));
            const qreal top = item->mapToScene(QPointF(0, 0)).y();
            QVERIFY2(top > above, qPrintable(text));
            above = top;
        }
        // A send button that waits for an address is disabled and takes no focus.
        QCOMPARE(tabOrder(withText(view, order.first())).mid(0, order.size()), order);
    });
}

// While Google waits in the browser the methods are disabled; Cancel ends the wait as the user's own
// cancellation, and the methods come back.
void TestSignInView::browserSignInCanBeCancelled()
{
    inScene(u"signin-google-waiting"_s, [](QQuickItem *view, SignInModel *model) {
        settle(view);
        QVERIFY(model->isWaitingForBrowser());
        QVERIFY(shows(view, u"Finish signing in with Google in your browser."_s));
        QVERIFY(!withText(view, u"Continue with Google"_s)->isEnabled());
        QQuickItem *cancel = named(view, u"cancelBrowserSignIn"_s);
        QVERIFY(cancel && cancel->isVisible());
        QCOMPARE(view->window()->activeFocusItem(), cancel);

        QMetaObject::invokeMethod(cancel, "clicked");
        QCoreApplication::processEvents(); // the wait ends on a later turn of the event loop
        QVERIFY(!model->isWaitingForBrowser());
        QCOMPARE(model->displayInfo(), SignInMessages::cancelled());
        QVERIFY(shows(view, SignInMessages::cancelled()));
        QVERIFY(!cancel->isVisible());
        QVERIFY(withText(view, u"Continue with Google"_s)->isEnabled());
    });
}

// The screen draws its first frame sooner when it makes only what it shows: the code step and the browser's
// wait are made the first time they show, then kept.
void TestSignInView::theOtherStepsAreMadeWhenTheyFirstShow()
{
    inScene(u"signin-email-focused"_s, [](QQuickItem *view, SignInModel *model) {
        settle(view);
        QVERIFY(!model->hasPending());
        QVERIFY(!named(view, u"codeField"_s));
        QVERIFY(!named(view, u"cancelBrowserSignIn"_s));

        model->setEmailAddress(u"ada@example.com"_s);
        QMetaObject::invokeMethod(withText(view, u"Email me a sign-in link"_s), "clicked");
        settle(view);
        QVERIFY(model->hasPending());
        QQuickItem *field = named(view, u"codeField"_s);
        QVERIFY(field && field->isVisible());
        QCOMPARE(view->window()->activeFocusItem(), field);
        QVERIFY(!named(view, u"cancelBrowserSignIn"_s));

        QMetaObject::invokeMethod(withText(view, u"Use a different address"_s), "clicked");
        settle(view);
        QVERIFY(!model->hasPending());
        QCOMPARE(named(view, u"codeField"_s), field);
        QVERIFY(!field->isVisible());
        QCOMPARE(label(view->window()->activeFocusItem()), u"Email address"_s);
    });
}

// What the screen does not show when it opens is not made for its first frame: a control by its object name
// or its text.
void TestSignInView::whatIsHiddenIsNotMade_data()
{
    QTest::addColumn<QString>("part");

    QTest::newRow("the code step") << u"codeField"_s;
    QTest::newRow("the browser's wait") << u"cancelBrowserSignIn"_s;
    QTest::newRow("the configuration notice") << u"configTryAgain"_s;
    QTest::newRow("the last sign-in's line") << u"Not you?"_s;
    QTest::newRow("the sign-in's spinner") << u"Signing in"_s;
}

void TestSignInView::whatIsHiddenIsNotMade()
{
    QFETCH(QString, part);
    inScene(u"signin-no-hint"_s, [&](QQuickItem *view, SignInModel *model) {
        settle(view);
        QVERIFY(!model->hasPending() && !model->isWaitingForBrowser() && !model->configFailed());
        QVERIFY(model->hintLine().isEmpty());
        QVERIFY(!named(view, part));
        QVERIFY(!withText(view, part));
    });
}

// Until the first configuration arrives the screen says it is loading, with a spinner that draws.
void TestSignInView::configurationLoadShowsASpinner()
{
    inScene(u"signin-loading"_s, [](QQuickItem *view, SignInModel *model) {
        QVERIFY(model->isLoadingConfig());
        QQuickItem *loading = named(view, u"configLoading"_s);
        QVERIFY(loading && loading->isVisible());
        QVERIFY(shows(view, u"Loading sign-in methods"_s));
        QQuickItem *spinner = loading->childItems().value(0);
        QVERIFY(spinner && spinner->width() >= 16);
        const QImage frame = view->window()->grabWindow();
        const QRect area = spinner->mapRectToScene(QRectF(0, 0, spinner->width(), spinner->height())).toRect();
        QVERIFY2(SceneRenderer::hasContent(frame.copy(area)), "the spinner drew nothing");
        // A quarter arc in the full colour on a faint ring. The arc turns, so it covers at most two of the
        // four quarters; the ring shows in every quarter, fainter.
        const QImage drawn = frame.copy(area);
        const QColor background = drawn.pixelColor(drawn.rect().center());
        const int half = drawn.width() / 2;
        QList<int> strongest;
        for (const QRect &quarter : {QRect(0, 0, half, half), QRect(half, 0, half, half), QRect(0, half, half, half),
                                     QRect(half, half, half, half)}) {
            int most = 0;
            for (int y = quarter.top(); y <= quarter.bottom(); ++y) {
                for (int x = quarter.left(); x <= quarter.right(); ++x) {
                    const QColor pixel = drawn.pixelColor(x, y);
                    most = std::max(most, std::abs(pixel.red() - background.red()) +
                                              std::abs(pixel.green() - background.green()) +
                                              std::abs(pixel.blue() - background.blue()));
                }
            }
            strongest.append(most);
        }
        std::sort(strongest.begin(), strongest.end());
        QVERIFY2(strongest.first() > 0, "a quarter of the ring is missing");
        QVERIFY2(strongest.last() > 2 * strongest.first(), "the arc is no stronger than the ring");
    });
}

// A first start against no service: the notice names the address tried and the way to another one, and
// "Try again" is reached with Tab and pressed with Space, which loads the methods again.
void TestSignInView::unreachableServiceIsNamedAndRetriedByKeyboard()
{
    QTest::ignoreMessage(QtInfoMsg, "Kovs could not load the sign-in methods from https://api.kovs.example (no "
                                    "answer from that address).");
    inScene(u"signin-config-failed"_s, [](QQuickItem *view, SignInModel *model) {
        settle(view);
        QVERIFY(model->configFailed());
        QVERIFY(shows(view, u"Other sign-in methods could not be loaded. Check your connection."_s));
        QQuickItem *help = named(view, u"configFailedHelp"_s);
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->property("text").toString(),
                 u"Kovs tried https://api.kovs.example. To use another service, set the KOV_API_URL environment "
                 u"variable or KovAPIBaseURL in the kovs.conf file, then start Kovs again."_s);
        QCOMPARE(help->property("textFormat").toInt(), int(Qt::PlainText));

        QQuickItem *tryAgain = named(view, u"configTryAgain"_s);
        QVERIFY(tryAgain && tryAgain->isVisible() && tryAgain->isEnabled());
        // With no method listed, it is the one control; the screen itself sets no focus.
        view->forceActiveFocus();
        for (int step = 0; step < 20 && view->window()->activeFocusItem() != tryAgain; ++step)
            QTest::keyClick(view->window(), Qt::Key_Tab);
        QCOMPARE(view->window()->activeFocusItem(), tryAgain);
        QTest::ignoreMessage(QtInfoMsg, "Kovs could not load the sign-in methods from https://api.kovs.example (no "
                                        "answer from that address).");
        QTest::keyClick(view->window(), Qt::Key_Space);
        QTRY_VERIFY(!model->isLoadingConfig());
        QVERIFY(model->configFailed());
    });
}

} // namespace kov::fixtures::tst_signinview

KOVS_TEST_MAIN(kov::fixtures::tst_signinview::TestSignInView);

#include "tst_signinview.moc"

#include "account/signinmodel.h"
#include "networking/signinmessages.h"
#include "records/signin.h"
#include "scenerenderer.h"
#include "scenes.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace kov::fixtures {

namespace {

QUrl sceneSource(const QString &name)
{
    for (const Scene &scene : registeredScenes()) {
        if (scene.name == name)
            return scene.source;
    }
    return {};
}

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

QQuickItem *signInView(QQuickItem *root)
{
    return findItem(root, [](QQuickItem *item) { return item->property("model").value<SignInModel *>() != nullptr; });
}

} // namespace

// What the sign-in screen's controls start, driven through the scenes' models over stub services.
class TestSignInView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notYouDropsTheLastUsedMark_data();
    void notYouDropsTheLastUsedMark();
    void returnSubmitsWhileTheButtonIsDisabled();
    void useDifferentAddressEmptiesTheCode();
    void googleButtonStartsTheSignIn();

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
        QCOMPARE(model->displayError(), SignInMessages::invalidEmail);
        QVERIFY(shows(view, SignInMessages::invalidEmail));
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
        QCOMPARE(model->displayInfo(), SignInMessages::cancelled);
        QVERIFY(model->displayError().isEmpty());
        QVERIFY(shows(view, SignInMessages::cancelled));
    });
}

} // namespace kov::fixtures

int main(int argc, char *argv[])
{
    kov::fixtures::SceneRenderer::prepareRendering();
    QGuiApplication app(argc, argv);
    kov::fixtures::TestSignInView test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signinview.moc"

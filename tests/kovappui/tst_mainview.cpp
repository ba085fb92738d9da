#include "account/authmodel.h"
#include "presentation/windowpresentation.h"
#include "quicktest.h"
#include "scenerenderer.h"
#include "scenes.h"
#include "testmain.h"

#include <QGuiApplication>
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

private:
    void inScene(const QString &name, const std::function<void(QQuickItem *root)> &check)
    {
        bool ran = false;
        const RenderResult result =
            m_renderer.load(sceneSource(name), QSize(1100, 720), Appearance::light, [&](QQuickItem *root) {
                check(root);
                ran = true;
            });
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
        QCOMPARE(panel->property("title").toString(), u"Settings"_s);
        QMetaObject::invokeMethod(panel, "close");
        QVERIFY(!named(root, u"settingsPanel"_s) || !named(root, u"panelHost"_s)->isVisible());
    });
}

} // namespace kov::fixtures::tst_mainview

KOVS_TEST_MAIN(kov::fixtures::tst_mainview::TestMainView);

#include "tst_mainview.moc"

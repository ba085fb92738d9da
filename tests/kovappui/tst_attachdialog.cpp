// "Attach file…" where the desktop offers no file chooser of its own: Qt Quick's own dialog opens in the
// user's home folder (not the folder the app was started from), lists there only the files its filter names,
// and shows its filter whole.

#include "asynctest.h"
#include "quicktest.h"
#include "scenerenderer.h"
#include "theme/theme.h"

#include "../kovkit/conversation/conversationfixture.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace tst_attachdialog {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

// Every item below `root` for which `match` holds, breadth first.
QList<QQuickItem *> itemsWhere(QQuickItem *root, const std::function<bool(QQuickItem *)> &match)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (match(item))
            found.append(item);
        items.append(item->childItems());
    }
    return found;
}

} // namespace

class TestAttachDialog : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private slots:
    void opensInTheHomeFolderWithItsFilterWhole();
};

void TestAttachDialog::opensInTheHomeFolderWithItsFilterWhole()
{
    // A home folder with a file the filter names and a text file it does not, and a working folder elsewhere.
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    for (const QString &name : {u"quarterly.csv"_s, u"server.log"_s}) {
        QFile file(home.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("2026-12-15 started\n");
        file.close();
    }
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldWorking = QDir::currentPath();
    qputenv("HOME", home.path().toLocal8Bit());
    QDir::setCurrent(elsewhere.path());
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        QDir::setCurrent(oldWorking);
    });

    QmlProblems::install();
    const auto uninstall = qScopeGuard([] { QmlProblems::uninstall(); });
    Theme theme(nullptr);
    Theme::provideInstance(&theme);
    const auto unprovide = qScopeGuard([] { Theme::provideInstance(nullptr); });
    ConversationFixture fixture;
    ConversationModel &model = fixture.make();
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/Kovs/Conversation/Composer.qml"_s));
    std::unique_ptr<QObject> composer(component.createWithInitialProperties(
        {{u"conversation"_s, QVariant::fromValue(static_cast<QObject *>(&model))}}));
    QVERIFY2(composer, qPrintable(component.errorString()));
    QQuickWindow window;
    auto *root = qobject_cast<QQuickItem *>(composer.get());
    root->setParentItem(window.contentItem());
    root->setWidth(900);
    window.resize(900, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The dialog is made when the attach entry opens it, inside the composer's window.
    QVERIFY(!composer->findChild<QObject *>(u"attachDialog"_s));
    QObject *attach = composer->findChild<QObject *>(u"attachEntry"_s);
    QVERIFY(attach);
    QVERIFY(QMetaObject::invokeMethod(attach, "triggered"));
    QObject *dialog = composer->findChild<QObject *>(u"attachDialog"_s);
    QVERIFY(dialog);
    QCOMPARE(dialog->property("parentWindow").value<QWindow *>(), &window);
    QVERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(home.path()));

    // The dialog lists the home folder, with the file its filter names and without the other.
    const auto listing = [&](const QString &name) {
        return itemsWhere(window.contentItem(), [&name](QQuickItem *item) {
            return item->isVisible() && item->property("text").toString() == name;
        });
    };
    QTRY_VERIFY2(!listing(u"quarterly.csv"_s).isEmpty(), "the home folder's file is not listed");
    // The folder is read apart from the filter's setting: on a busy machine a first listing may come unfiltered.
    QTRY_VERIFY2(listing(u"server.log"_s).isEmpty(), "a file the filter does not name is listed");

    // The filter shows whole: its text fits its box.
    const QList<QQuickItem *> filters = itemsWhere(
        window.contentItem(), [](QQuickItem *item) { return item->isVisible() && item->inherits("QQuickComboBox"); });
    QCOMPARE(filters.size(), 1);
    auto *text = filters.first()->property("contentItem").value<QQuickItem *>();
    QVERIFY(text);
    QVERIFY2(text->property("contentWidth").toReal() <=
                 text->width() - text->property("leftPadding").toReal() - text->property("rightPadding").toReal() + 0.5,
             qPrintable(u"%1 is wider than %2"_s.arg(text->property("contentWidth").toReal()).arg(text->width())));
    QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join(u'\n')));

    // The dialog's items go before their window, and what they leave for later is let run.
    QMetaObject::invokeMethod(dialog, "close");
    composer.reset();
    kov::test::drainEventLoop();
}

} // namespace tst_attachdialog

KOVS_TEST_MAIN(tst_attachdialog::TestAttachDialog);

#include "tst_attachdialog.moc"

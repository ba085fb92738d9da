#include "scenerenderer.h"
#include "scenes.h"
#include "testmain.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

namespace kov::fixtures::tst_screens {

using namespace Qt::StringLiterals;

namespace {

QString appearanceName(Appearance appearance)
{
    return appearance == Appearance::dark ? u"dark"_s : u"light"_s;
}

// Texts of the shared parts may carry words from the service: none of them may read markup.
QStringList markupReadingTexts(QQuickItem *root)
{
    QStringList found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        items.append(item->childItems());
        if (qstrcmp(item->metaObject()->className(), "QQuickText") != 0)
            continue;
        if (item->property("textFormat").toInt() != 0) { // Text.PlainText
            const QQmlContext *context = qmlContext(item);
            found.append(u"a Text of %1 showing \"%2\""_s.arg(context ? context->baseUrl().fileName() : u"?"_s,
                                                              item->property("text").toString()));
        }
    }
    return found;
}

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private Q_SLOTS:
    void moduleFilesLoadCleanly_data();
    void moduleFilesLoadCleanly();
    void scenesRender_data();
    void scenesRender();
    void appearanceReachesTheScreen();

private:
    SceneRenderer m_renderer;
};

void TestScreens::moduleFilesLoadCleanly_data()
{
    QTest::addColumn<QUrl>("source");
    QDirIterator files(u":/Kovs"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        QTest::newRow(qPrintable(path)) << QUrl(u"qrc"_s + path);
        ++count;
    }
    QVERIFY2(count >= 8, "the module's QML files are not in the resources");
}

// Every file of the module compiles, creates and draws without one warning; a file that needs required
// properties is created by its scene instead.
void TestScreens::moduleFilesLoadCleanly()
{
    QFETCH(QUrl, source);
    QStringList markup;
    const RenderResult result = m_renderer.load(source, QSize(480, 360), Appearance::light, [&](QQuickItem *root) {
        if (source.path().startsWith(u"/Kovs/Theme/"_s))
            markup = markupReadingTexts(root);
    });
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    QVERIFY2(markup.isEmpty(), qPrintable(u"texts that read markup: "_s + markup.join(u", "_s)));
}

void TestScreens::scenesRender_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<Appearance>("appearance");
    for (const Scene &scene : registeredScenes()) {
        for (Appearance appearance : {Appearance::light, Appearance::dark}) {
            QTest::addRow("%s-%s", qPrintable(scene.name), qPrintable(appearanceName(appearance)))
                << scene << appearance;
        }
    }
}

void TestScreens::scenesRender()
{
    QFETCH(Scene, scene);
    QFETCH(Appearance, appearance);

    const RenderResult result = m_renderer.render(scene.source, scene.size, appearance);
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    QCOMPARE(result.image.size(), scene.size);
    QVERIFY2(SceneRenderer::hasContent(result.image), "the scene drew a single colour");
}

void TestScreens::appearanceReachesTheScreen()
{
    const Scene &scene = registeredScenes().constFirst();
    const QImage light = m_renderer.render(scene.source, scene.size, Appearance::light).image;
    const QImage dark = m_renderer.render(scene.source, scene.size, Appearance::dark).image;
    QCOMPARE(light.pixelColor(0, 0), tokenColor(ColorToken::canvas, Appearance::light));
    QCOMPARE(dark.pixelColor(0, 0), tokenColor(ColorToken::canvas, Appearance::dark));
}

} // namespace kov::fixtures::tst_screens

KOVS_TEST_MAIN(kov::fixtures::tst_screens::TestScreens);

#include "tst_screens.moc"

#include "scenerenderer.h"
#include "scenes.h"
#include "testmain.h"

#include <QDirIterator>
#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

namespace kov::fixtures::tst_screens {

using namespace Qt::StringLiterals;

namespace {

QString appearanceName(Appearance appearance)
{
    return appearance == Appearance::dark ? u"dark"_s : u"light"_s;
}

// The texts that the module's files declare (a Text or a text style of the theme; the controls' own labels
// and placeholders are Qt's) below `root`, whose format `reads` says reads markup.
QStringList textsReading(QQuickItem *root, const std::function<bool(int)> &reads)
{
    QStringList found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        items.append(item->childItems());
        const QQmlContext *context = qmlContext(item);
        if (!item->inherits("QQuickText") || !context || !context->baseUrl().toString().startsWith(u"qrc:/Kovs/"_s))
            continue;
        if (reads(item->property("textFormat").toInt()))
            found.append(
                u"a Text of %1 showing \"%2\""_s.arg(context->baseUrl().fileName(), item->property("text").toString()));
    }
    return found;
}

// Texts of the shared parts may carry words from the service: none of them may read markup.
QStringList markupReadingTexts(QQuickItem *root)
{
    return textsReading(root, [](int format) { return format != 0; }); // Text.PlainText
}

// A screen's text reads markup only where it says so (escaped rich text): one left in Qt's default format
// guesses from the words it shows, a user's or the service's among them.
QStringList guessingTexts(QQuickItem *root)
{
    return textsReading(root, [](int format) { return format == 2; }); // Text.AutoText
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
        // Named without ":/": Qt Test cannot be told to run one row whose name starts with a colon.
        QTest::newRow(qPrintable(path.mid(2))) << QUrl(u"qrc"_s + path);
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
        if (source.path().startsWith(u"/Kovs/Theme/"_s) || source.path().startsWith(u"/Kovs/Shell/"_s))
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

    QStringList guessing;
    const RenderResult result = m_renderer.render(scene.source, scene.size, appearance, {},
                                                  [&](QQuickItem *root) { guessing = guessingTexts(root); });
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    QCOMPARE(result.image.size(), scene.size);
    QVERIFY2(SceneRenderer::hasContent(result.image), "the scene drew a single colour");
    QVERIFY2(guessing.isEmpty(), qPrintable(u"texts that guess their format: "_s + guessing.join(u", "_s)));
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

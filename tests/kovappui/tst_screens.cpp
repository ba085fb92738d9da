#include "scenerenderer.h"
#include "scenes.h"
#include "testmain.h"

#include <QColor>
#include <QDirIterator>
#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <utility>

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

// The form controls below `root` that the style draws in the palette's colours (a choice box, a number box,
// its step buttons) and that show light on the dark canvas or dark text on it: the desktop's palette is light
// whatever the appearance.
QStringList controlsDrawnLight(QQuickItem *root)
{
    const auto light = [](const QVariant &color) { return color.value<QColor>().lightnessF() > 0.5; };
    const auto fill = [](const QVariant &item) {
        auto *drawn = item.value<QQuickItem *>();
        return drawn && drawn->isVisible() && drawn->inherits("QQuickRectangle") ? drawn->property("color")
                                                                                 : QVariant();
    };
    QStringList found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        items.append(item->childItems());
        if (!item->isVisible() || !(item->inherits("QQuickComboBox") || item->inherits("QQuickSpinBox")))
            continue;
        const QString name = item->property("displayText").toString();
        QList<std::pair<QString, QVariant>> fills{{u"its fill"_s, fill(item->property("background"))}};
        if (item->inherits("QQuickSpinBox"))
            for (const char *button : {"up", "down"})
                if (auto *stepper = item->property(button).value<QObject *>())
                    fills.append({QString::fromLatin1(button) + u" button"_s, fill(stepper->property("indicator"))});
        for (const auto &[part, color] : fills)
            if (color.isValid() && light(color))
                found.append(u"%1 \"%2\": %3 %4"_s.arg(QString::fromLatin1(item->metaObject()->className()), name, part,
                                                       color.value<QColor>().name()));
        const auto *content = item->property("contentItem").value<QQuickItem *>();
        const QVariant text = content ? content->property("color") : QVariant();
        if (text.isValid() && !light(text))
            found.append(u"%1 \"%2\": its text %3"_s.arg(QString::fromLatin1(item->metaObject()->className()), name,
                                                         text.value<QColor>().name()));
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
    QStringList light;
    const RenderResult result = m_renderer.render(scene.source, scene.size, appearance, {}, [&](QQuickItem *root) {
        guessing = guessingTexts(root);
        if (appearance == Appearance::dark)
            light = controlsDrawnLight(root);
    });
    QVERIFY2(result.ok(), qPrintable(result.problems.join(u'\n')));
    QCOMPARE(result.image.size(), scene.size);
    QVERIFY2(SceneRenderer::hasContent(result.image), "the scene drew a single colour");
    QVERIFY2(guessing.isEmpty(), qPrintable(u"texts that guess their format: "_s + guessing.join(u", "_s)));
    QVERIFY2(light.isEmpty(), qPrintable(u"controls drawn light in dark: "_s + light.join(u", "_s)));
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

#include "testmain.h"
#include "theme/icons.h"
#include "theme/palette.h"
#include "theme/portalappearance.h"
#include "theme/svgicon.h"
#include "theme/theme.h"
#include "theme/typescale.h"

#include <QDBusVariant>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>

#include <cmath>
#include <memory>
#include <vector>

namespace kov::tst_theme {

using namespace Qt::StringLiterals;

using OptionalAppearance = std::optional<Appearance>;

class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokens_data();
    void tokens();
    void primaryButtonColours_data();
    void primaryButtonColours();
    void choiceListRowsRead_data();
    void choiceListRowsRead();
    void avatarPalette_data();
    void avatarPalette();
    void colorSchemeValue_data();
    void colorSchemeValue();
    void portalIgnoresOtherSettings();
    void resolution_data();
    void resolution();
    void settingText_data();
    void settingText();
    void savedChoiceOverridesDesktop();
    void typeScale_data();
    void typeScale();
    void iconTable_data();
    void iconTable();
    void everyDrawingIsTintable();
    void iconDrawing_data();
    void iconDrawing();
    void iconsShareDrawings();
    void drawnIcon_data();
    void drawnIcon();
};

void TestTheme::tokens_data()
{
    QTest::addColumn<ColorToken>("token");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("light");
    QTest::addColumn<QString>("dark");

    QTest::newRow("canvas") << ColorToken::canvas << u"canvas"_s << u"#f2f2ef"_s << u"#17171a"_s;
    QTest::newRow("surface") << ColorToken::surface << u"surface"_s << u"#ffffff"_s << u"#1f1f23"_s;
    QTest::newRow("inset") << ColorToken::inset << u"inset"_s << u"#f6f6f3"_s << u"#141417"_s;
    QTest::newRow("hairline") << ColorToken::hairline << u"hairline"_s << u"#dadad5"_s << u"#33333a"_s;
    QTest::newRow("text") << ColorToken::text << u"text"_s << u"#1b1b1e"_s << u"#ececee"_s;
    QTest::newRow("muted") << ColorToken::muted << u"muted"_s << u"#6a6a72"_s << u"#8a8a93"_s;
    QTest::newRow("ember") << ColorToken::ember << u"ember"_s << u"#d9681e"_s << u"#ee8a3c"_s;
    QTest::newRow("emberText") << ColorToken::emberText << u"emberText"_s << u"#a84e0c"_s << u"#ee8a3c"_s;
    QTest::newRow("signal") << ColorToken::signal << u"signal"_s << u"#17756c"_s << u"#4fc1b5"_s;
    QTest::newRow("pass") << ColorToken::pass << u"pass"_s << u"#2e7d32"_s << u"#7bc67e"_s;
    QTest::newRow("alert") << ColorToken::alert << u"alert"_s << u"#c62828"_s << u"#ef6b63"_s;
    QTest::newRow("onEmber") << ColorToken::onEmber << u"onEmber"_s << u"#ffffff"_s << u"#ffffff"_s;
}

// Each token in both appearances, through the pure table and through the property QML reads.
void TestTheme::tokens()
{
    QFETCH(ColorToken, token);
    QFETCH(QString, property);
    QFETCH(QString, light);
    QFETCH(QString, dark);

    QCOMPARE(tokenColor(token, Appearance::light).name(), light);
    QCOMPARE(tokenColor(token, Appearance::dark).name(), dark);
    QCOMPARE(tokenColor(token, Appearance::dark).alpha(), 255);

    Theme theme(nullptr);
    const QByteArray name = property.toLatin1();
    QCOMPARE(theme.property(name.constData()).value<QColor>().name(), light);
    theme.setAppearanceSetting(AppearanceSetting::dark);
    QCOMPARE(theme.property(name.constData()).value<QColor>().name(), dark);
}

void TestTheme::primaryButtonColours_data()
{
    QTest::addColumn<Appearance>("appearance");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<ColorToken>("label");
    QTest::addColumn<ColorToken>("fill");

    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const char *name = appearance == Appearance::dark ? "dark" : "light";
        QTest::addRow("%s, enabled", name) << appearance << true << ColorToken::onEmber << ColorToken::ember;
        QTest::addRow("%s, disabled", name) << appearance << false << ColorToken::muted << ColorToken::hairline;
    }
}

// The prominent button's label and fill: white on the accent while it can be pressed, the muted text on the
// hairline fill while it cannot. A disabled one kept its white label on the dimmed accent, which on the dark
// surface read as enabled.
void TestTheme::primaryButtonColours()
{
    QFETCH(Appearance, appearance);
    QFETCH(bool, enabled);
    QFETCH(ColorToken, label);
    QFETCH(ColorToken, fill);

    Theme theme(nullptr);
    theme.setAppearanceSetting(appearance == Appearance::dark ? AppearanceSetting::dark : AppearanceSetting::light);
    Theme::provideInstance(&theme);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nimport Kovs.Theme\nPrimaryButton { text: \"Save\"; enabled: ") +
                          (enabled ? "true" : "false") + " }\n",
                      QUrl());
    std::unique_ptr<QObject> created(component.create());
    Theme::provideInstance(nullptr);
    auto *button = qobject_cast<QQuickItem *>(created.get());
    QVERIFY2(button, qPrintable(component.errorString()));

    const auto *text = button->property("contentItem").value<QQuickItem *>();
    QVERIFY(text);
    QCOMPARE(text->property("color").value<QColor>().name(), tokenColor(label, appearance).name());
    QCOMPARE(text->opacity(), 1.0);
    const auto *background = button->property("background").value<QQuickItem *>();
    QVERIFY(background);
    // The fill comes first, the focus ring over it.
    const QList<QQuickItem *> drawn = background->childItems();
    QVERIFY(!drawn.isEmpty());
    const QQuickItem *filled = drawn.first();
    QCOMPARE(filled->property("color").value<QColor>().name(), tokenColor(fill, appearance).name());
    QCOMPARE(filled->opacity(), 1.0);
}

namespace {

// How far apart two colours stand to the eye, as the web's contrast guidelines measure it: 1 (the same) to 21.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

void TestTheme::choiceListRowsRead_data()
{
    QTest::addColumn<Appearance>("appearance");
    // The box's model, as the forms give it: texts, records named by a role, a list model.
    QTest::addColumn<QByteArray>("model");
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const char *name = appearance == Appearance::dark ? "dark" : "light";
        QTest::addRow("%s, texts", name) << appearance << QByteArray("model: [\"Daily\", \"Weekly\", \"Monthly\"]");
        QTest::addRow("%s, records", name)
            << appearance
            << QByteArray(
                   "textRole: \"label\"; model: [{label: \"Daily\"}, {label: \"Weekly\"}, {label: \"Monthly\"}]");
        QTest::addRow("%s, a list model", name)
            << appearance
            << QByteArray("textRole: \"label\"; model: ListModel { ListElement { label: \"Daily\" } "
                          "ListElement { label: \"Weekly\" } ListElement { label: \"Monthly\" } }");
    }
}

// A choice box's list, opened and walked with the keyboard: the row the keys are on, and the others, draw
// their text readably on what is under it, in light and in dark. In dark the style drew the highlighted row in
// the desktop's light palette under the theme's light text (the routine form's Repeat and Time zone, the skill
// editor's input type).
void TestTheme::choiceListRowsRead()
{
    QFETCH(Appearance, appearance);
    QFETCH(QByteArray, model);

    Theme theme(nullptr);
    theme.setAppearanceSetting(appearance == Appearance::dark ? AppearanceSetting::dark : AppearanceSetting::light);
    Theme::provideInstance(&theme);
    const auto provided = qScopeGuard([] { Theme::provideInstance(nullptr); });
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Kovs.Theme\nChoiceBox { width: 200; " + model + " }\n", QUrl());
    std::unique_ptr<QObject> created(component.create());
    auto *box = qobject_cast<QQuickItem *>(created.get());
    QVERIFY2(box, qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(320, 320);
    box->setParentItem(window.contentItem());
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    box->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Space);
    auto *popup = box->property("popup").value<QObject *>();
    QVERIFY(popup);
    QTRY_VERIFY(popup->property("opened").toBool());
    QTest::keyClick(&window, Qt::Key_Down);
    QCOMPARE(box->property("highlightedIndex").toInt(), 1);
    auto *list = popup->property("contentItem").value<QQuickItem *>();
    QVERIFY(list);
    QQuickItem *highlighted = nullptr;
    QTRY_VERIFY((highlighted = list->property("currentItem").value<QQuickItem *>()));
    QTRY_VERIFY(highlighted->property("highlighted").toBool());
    window.grabWindow();

    const auto textOf = [](QQuickItem *row) {
        return row->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
    };
    const auto *popupFill = popup->property("background").value<QQuickItem *>();
    QVERIFY(popupFill);
    const QColor under = popupFill->property("color").value<QColor>();
    const auto *rowFill = highlighted->property("background").value<QQuickItem *>();
    QVERIFY(rowFill && rowFill->isVisible());
    const QColor highlight = rowFill->property("color").value<QColor>();
    const double onHighlight = contrast(textOf(highlighted), highlight.alpha() == 0 ? under : highlight);
    QVERIFY2(onHighlight >= 4.5, qPrintable(u"text %1 on the highlighted row's %2: %3 to 1"_s
                                                .arg(textOf(highlighted).name(), highlight.name())
                                                .arg(onHighlight)));
    // A row the keys are not on shows the list's own fill.
    QQuickItem *other = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, other), Q_ARG(int, 0));
    QVERIFY(other);
    const double onList = contrast(textOf(other), under);
    QVERIFY2(onList >= 4.5,
             qPrintable(u"text %1 on the list's %2: %3 to 1"_s.arg(textOf(other).name(), under.name()).arg(onList)));
}

void TestTheme::avatarPalette_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("color");

    QTest::newRow("first") << 0 << u"#e0675a"_s;
    QTest::newRow("last") << 7 << u"#bf6fc4"_s;
    QTest::newRow("wraps") << 8 << u"#e0675a"_s;
    QTest::newRow("lowest bits") << 13 << u"#4f9ad6"_s;
    QTest::newRow("negative stays inside") << -1 << u"#bf6fc4"_s;
    QTest::newRow("large") << 2147483647 << u"#bf6fc4"_s;
}

void TestTheme::avatarPalette()
{
    QFETCH(int, index);
    QFETCH(QString, color);
    QCOMPARE(Theme(nullptr).avatarColor(index).name(), color);
}

void TestTheme::colorSchemeValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<OptionalAppearance>("expected");

    const auto wrapped = [](const QVariant &v) { return QVariant::fromValue(QDBusVariant(v)); };
    QTest::newRow("1 is dark") << QVariant(1u) << OptionalAppearance(Appearance::dark);
    QTest::newRow("2 is light") << QVariant(2u) << OptionalAppearance(Appearance::light);
    QTest::newRow("0 is no preference") << QVariant(0u) << OptionalAppearance();
    QTest::newRow("unknown number") << QVariant(3u) << OptionalAppearance();
    QTest::newRow("signed number") << QVariant(1) << OptionalAppearance(Appearance::dark);
    QTest::newRow("wrapped once (SettingChanged)") << wrapped(2u) << OptionalAppearance(Appearance::light);
    QTest::newRow("wrapped twice (Read)") << wrapped(wrapped(1u)) << OptionalAppearance(Appearance::dark);
    QTest::newRow("text is not a scheme") << QVariant(u"1"_s) << OptionalAppearance();
    QTest::newRow("boolean is not a scheme") << QVariant(true) << OptionalAppearance();
    QTest::newRow("nothing") << QVariant() << OptionalAppearance();
}

void TestTheme::colorSchemeValue()
{
    QFETCH(QVariant, value);
    QFETCH(OptionalAppearance, expected);
    QCOMPARE(appearanceFromColorScheme(value), expected);
}

void TestTheme::portalIgnoresOtherSettings()
{
    PortalAppearance portal;
    QSignalSpy changed(&portal, &PortalAppearance::appearanceChanged);

    portal.handleSettingChanged(u"org.freedesktop.appearance"_s, u"accent-color"_s, QDBusVariant(1u));
    portal.handleSettingChanged(u"org.gnome.desktop.interface"_s, u"color-scheme"_s, QDBusVariant(1u));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(portal.appearance(), OptionalAppearance());

    portal.handleSettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QDBusVariant(1u));
    portal.handleSettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QDBusVariant(1u));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(portal.appearance(), OptionalAppearance(Appearance::dark));

    portal.handleSettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QDBusVariant(0u));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(portal.appearance(), OptionalAppearance());
}

void TestTheme::resolution_data()
{
    QTest::addColumn<AppearanceSetting>("setting");
    QTest::addColumn<OptionalAppearance>("desktop");
    QTest::addColumn<Appearance>("expected");

    QTest::newRow("system, desktop dark")
        << AppearanceSetting::system << OptionalAppearance(Appearance::dark) << Appearance::dark;
    QTest::newRow("system, desktop light")
        << AppearanceSetting::system << OptionalAppearance(Appearance::light) << Appearance::light;
    QTest::newRow("system, no preference") << AppearanceSetting::system << OptionalAppearance() << Appearance::light;
    QTest::newRow("light beats dark desktop")
        << AppearanceSetting::light << OptionalAppearance(Appearance::dark) << Appearance::light;
    QTest::newRow("dark beats light desktop")
        << AppearanceSetting::dark << OptionalAppearance(Appearance::light) << Appearance::dark;
    QTest::newRow("dark without desktop") << AppearanceSetting::dark << OptionalAppearance() << Appearance::dark;
}

void TestTheme::resolution()
{
    QFETCH(AppearanceSetting, setting);
    QFETCH(OptionalAppearance, desktop);
    QFETCH(Appearance, expected);

    QCOMPARE(resolveAppearance(setting, desktop), expected);

    Theme theme(nullptr);
    theme.setDesktopAppearance(desktop);
    theme.setAppearanceSetting(setting);
    QCOMPARE(theme.appearance(), expected);
    QCOMPARE(theme.isDark(), expected == Appearance::dark);
}

void TestTheme::settingText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AppearanceSetting>("setting");
    QTest::addColumn<QString>("written");

    QTest::newRow("system") << u"system"_s << AppearanceSetting::system << u"system"_s;
    QTest::newRow("light") << u"light"_s << AppearanceSetting::light << u"light"_s;
    QTest::newRow("dark") << u"dark"_s << AppearanceSetting::dark << u"dark"_s;
    QTest::newRow("missing") << QString() << AppearanceSetting::system << u"system"_s;
    QTest::newRow("other case") << u"Dark"_s << AppearanceSetting::system << u"system"_s;
    QTest::newRow("unknown") << u"auto"_s << AppearanceSetting::system << u"system"_s;
}

void TestTheme::settingText()
{
    QFETCH(QString, text);
    QFETCH(AppearanceSetting, setting);
    QFETCH(QString, written);
    QCOMPARE(appearanceSettingFromText(text), setting);
    QCOMPARE(appearanceSettingText(setting), written);
}

// The user's choice is read from the settings file, beats the desktop, and is written back when changed.
void TestTheme::savedChoiceOverridesDesktop()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(u"kovs.ini"_s), QSettings::IniFormat);
    settings.setValue(u"appearance"_s, u"dark"_s);

    Theme theme(nullptr);
    theme.setDesktopAppearance(Appearance::light);
    QSignalSpy appearanceChanged(&theme, &Theme::appearanceChanged);
    QSignalSpy settingChanged(&theme, &Theme::appearanceSettingChanged);

    theme.useSettings(&settings);
    QCOMPARE(theme.appearanceSettingText(), u"dark"_s);
    QVERIFY(theme.isDark());
    QCOMPARE(appearanceChanged.count(), 1);

    // The desktop changing does nothing while a choice is set.
    theme.setDesktopAppearance(Appearance::dark);
    theme.setDesktopAppearance(Appearance::light);
    QCOMPARE(appearanceChanged.count(), 1);

    theme.setProperty("appearanceSetting", u"system"_s);
    QCOMPARE(settings.value(u"appearance"_s).toString(), u"system"_s);
    QVERIFY(!theme.isDark());
    QCOMPARE(appearanceChanged.count(), 2);
    QCOMPARE(settingChanged.count(), 2);

    // Following the desktop again; the same value twice changes nothing.
    theme.setDesktopAppearance(Appearance::dark);
    theme.setDesktopAppearance(Appearance::dark);
    QVERIFY(theme.isDark());
    QCOMPARE(appearanceChanged.count(), 3);

    theme.setAppearanceSetting(AppearanceSetting::system);
    QCOMPARE(settingChanged.count(), 2);
}

void TestTheme::typeScale_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<qreal>("body");
    QTest::addColumn<qreal>("display");
    QTest::addColumn<qreal>("footnote");

    QFont points;
    points.setPointSizeF(13);
    QFont pixels;
    pixels.setPixelSize(16);
    QFont small;
    small.setPointSizeF(8);
    QFont huge;
    huge.setPointSizeF(200);

    QTest::newRow("points") << points << 13.0 << 34.0 << 10.5;
    QTest::newRow("pixels") << pixels << 12.0 << 12.0 * 34 / 13 << 12.0 * 10.5 / 13;
    QTest::newRow("small text keeps a floor") << small << 8.0 << 8.0 * 34 / 13 << 7.5;
    QTest::newRow("absurd size is capped") << huge << 48.0 << 48.0 * 34 / 13 << 48.0 * 10.5 / 13;
}

void TestTheme::typeScale()
{
    QFETCH(QFont, font);
    QFETCH(qreal, body);
    QFETCH(qreal, display);
    QFETCH(qreal, footnote);

    const TypeScale scale = typeScaleFor(font);
    QCOMPARE(scale.body, body);
    QCOMPARE(scale.display, display);
    QCOMPARE(scale.footnote, footnote);
    QVERIFY(scale.caption <= scale.footnote && scale.footnote <= scale.callout && scale.callout <= scale.body);
    QVERIFY(scale.body < scale.title3 && scale.title3 < scale.display);

    Theme theme(nullptr);
    QSignalSpy changed(&theme, &Theme::fontsChanged);
    theme.setSystemFont(font);
    QCOMPARE(theme.bodySize(), body);
    theme.setSystemFont(font);
    QVERIFY(changed.count() <= 1);
}

void TestTheme::iconTable_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("file");

    QTest::newRow("plain") << u"envelope"_s << u"envelope"_s;
    QTest::newRow("dotted") << u"xmark.circle.fill"_s << u"xmark-circle-fill"_s;
    QTest::newRow("outline and fill differ") << u"checkmark.circle"_s << u"checkmark-circle"_s;
    QTest::newRow("unknown") << u"flag.checkered"_s << u"placeholder"_s;
    QTest::newRow("empty") << QString() << u"placeholder"_s;
    QTest::newRow("case matters") << u"Envelope"_s << u"placeholder"_s;
    QTest::newRow("no path tricks") << u"../theme"_s << u"placeholder"_s;
}

void TestTheme::iconTable()
{
    QFETCH(QString, symbol);
    QFETCH(QString, file);
    QCOMPARE(iconFileName(symbol), file);
    QCOMPARE(Theme(nullptr).icon(symbol), QUrl(u"qrc:/Kovs/Theme/icons/"_s + file + u".svg"_s));
}

// Every symbol in the table has a bundled drawing that parses and takes its colour from the item.
void TestTheme::everyDrawingIsTintable()
{
    QStringList symbols = knownIconSymbols();
    symbols.append(u"placeholder-of-unknown"_s);
    QVERIFY(symbols.size() > 40);
    for (const QString &symbol : std::as_const(symbols)) {
        QFile file(u":"_s + iconUrl(symbol).path());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(symbol));
        const QByteArray svg = file.readAll();
        QVERIFY2(svg.contains("currentColor"), qPrintable(symbol));
        const QByteArray tinted = tintedSvg(svg, QColor(0x12, 0x34, 0x56));
        QVERIFY2(!tinted.contains("currentColor") && tinted.contains("#123456"), qPrintable(symbol));
        QSvgRenderer renderer(tinted);
        QVERIFY2(renderer.isValid(), qPrintable(symbol));
        QCOMPARE(renderer.defaultSize(), QSize(24, 24));
    }
}

void TestTheme::iconDrawing_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<QColor>("centre"); // over the window's white

    QTest::newRow("opaque") << QColor(0x12, 0x34, 0x56) << 24.0 << QColor(0x12, 0x34, 0x56);
    QTest::newRow("small") << QColor(Qt::red) << 12.0 << QColor(Qt::red);
    QTest::newRow("half clear") << QColor(0, 0, 0xff, 0x80) << 24.0 << QColor(0x7f, 0x7f, 0xff);
}

// An icon in a window draws its file in its colour (the colour's alpha as opacity), fitted to its size and
// nothing outside the drawing; a new colour is drawn on the next frame.
void TestTheme::iconDrawing()
{
    QFETCH(QColor, color);
    QFETCH(qreal, size);
    QFETCH(QColor, centre);

    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(64, 64);
    SvgIcon icon(window.contentItem());
    icon.setPosition(QPointF(8, 8));
    icon.setSize(QSizeF(size, size));
    icon.setSource(iconUrl(u"stop.fill"));
    icon.setColor(color);
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    const QPoint middle(8 + int(size / 2), 8 + int(size / 2));

    QImage frame = window.grabWindow();
    QVERIFY2(near(frame.pixelColor(middle), centre), qPrintable(frame.pixelColor(middle).name()));
    QCOMPARE(frame.pixelColor(QPoint(8 + int(size) + 4, 8 + int(size) + 4)), QColor(Qt::white));
    QCOMPARE(frame.pixelColor(QPoint(2, 2)), QColor(Qt::white));

    icon.setColor(QColor(0, 0x80, 0));
    frame = window.grabWindow();
    QVERIFY2(near(frame.pixelColor(middle), QColor(0, 0x80, 0)), qPrintable(frame.pixelColor(middle).name()));
}

// A window shows the same symbols many times over: icons of one file, colour and size draw it once between
// them, and a different colour or size is a drawing of its own.
void TestTheme::iconsShareDrawings()
{
    QQuickWindow window;
    window.resize(200, 64);
    const QUrl source = iconUrl(u"xmark.circle.fill");
    const QColor colour(0x21, 0x43, 0x65);
    std::vector<std::unique_ptr<SvgIcon>> icons;
    const auto add = [&](qreal x, const QColor &color, qreal size) {
        auto icon = std::make_unique<SvgIcon>(window.contentItem());
        icon->setPosition(QPointF(x, 4));
        icon->setSize(QSizeF(size, size));
        icon->setSource(source);
        icon->setColor(color);
        icons.push_back(std::move(icon));
    };
    const int before = SvgIcon::drawingsMade();
    for (int i = 0; i < 6; ++i)
        add(i * 20, colour, 17);
    window.grabWindow();
    QCOMPARE(SvgIcon::drawingsMade() - before, 1);

    add(140, colour.lighter(), 17);
    add(160, colour, 19);
    window.grabWindow();
    QCOMPARE(SvgIcon::drawingsMade() - before, 3);
}

void TestTheme::drawnIcon_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("task list") << 16;
    QTest::newRow("switcher") << 64;
}

// The window's icon: the file drawn at the size asked for, in the file's own colours (this file's
// `currentColor` is left black), filling the middle and clear at the corners.
void TestTheme::drawnIcon()
{
    QFETCH(int, size);
    const QIcon icon = kov::drawnIcon(iconUrl(u"stop.fill"));
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    QCOMPARE(image.pixelColor(size / 2, size / 2), QColor(Qt::black));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

} // namespace kov::tst_theme

KOVS_TEST_MAIN(kov::tst_theme::TestTheme);
#include "tst_theme.moc"

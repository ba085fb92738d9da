#include "theme.h"

#include "icons.h"
#include "portalappearance.h"
#include "storage/appsettings.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJSEngine>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace kov {

namespace {
const QString appearanceKey = u"appearance"_s;
}

QPointer<Theme> Theme::s_provided;

Theme::Theme(QObject *parent)
    : QObject(parent)
{
    setSystemFont(QGuiApplication::font());
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

Theme::~Theme() = default;

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    if (s_provided) {
        QJSEngine::setObjectOwnership(s_provided, QJSEngine::CppOwnership);
        return s_provided;
    }
    auto *theme = new Theme(nullptr);
    QSettings *settings = appSettings().release();
    settings->setParent(theme);
    theme->useSettings(settings);
    theme->followDesktop();
    return theme;
}

void Theme::provideInstance(Theme *theme)
{
    s_provided = theme;
}

void Theme::useSettings(QSettings *settings)
{
    m_settings = settings;
    if (!settings)
        return;
    const AppearanceSetting saved = appearanceSettingFromText(settings->value(appearanceKey).toString());
    if (saved != m_setting) {
        m_setting = saved;
        Q_EMIT appearanceSettingChanged();
        updateAppearance();
    }
}

void Theme::followDesktop()
{
    if (m_portal)
        return;
    m_portal = new PortalAppearance(this);
    connect(m_portal, &PortalAppearance::appearanceChanged, this,
            [this] { setDesktopAppearance(m_portal->appearance()); });
    m_portal->start();
    setDesktopAppearance(m_portal->appearance());
}

void Theme::setDesktopAppearance(std::optional<Appearance> appearance)
{
    if (appearance == m_desktop)
        return;
    m_desktop = appearance;
    updateAppearance();
}

void Theme::setAppearanceSetting(AppearanceSetting setting)
{
    if (setting == m_setting)
        return;
    m_setting = setting;
    if (m_settings)
        m_settings->setValue(appearanceKey, kov::appearanceSettingText(setting));
    Q_EMIT appearanceSettingChanged();
    updateAppearance();
}

void Theme::updateAppearance()
{
    const Appearance resolved = resolveAppearance(m_setting, m_desktop);
    if (resolved == m_appearance)
        return;
    m_appearance = resolved;
    Q_EMIT appearanceChanged();
}

void Theme::setSystemFont(const QFont &font)
{
    const TypeScale scale = typeScaleFor(font);
    const QString mono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    if (scale == m_typeScale && mono == m_monoFamily)
        return;
    m_typeScale = scale;
    m_monoFamily = mono;
    Q_EMIT fontsChanged();
}

bool Theme::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationFontChange && watched == QCoreApplication::instance())
        setSystemFont(QGuiApplication::font());
    return QObject::eventFilter(watched, event);
}

QUrl Theme::icon(const QString &name) const
{
    return iconUrl(name);
}

} // namespace kov

#include "moc_theme.cpp"

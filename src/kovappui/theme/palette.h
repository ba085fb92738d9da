#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

// The design system's colour logic, free of any window or engine so tests can table it.
namespace kov {

enum class Appearance { light, dark };

// What the user chose in the settings ("appearance" key): follow the desktop or force one appearance.
enum class AppearanceSetting { system, light, dark };

enum class ColorToken { canvas, surface, inset, hairline, text, muted, ember, emberText, signal, pass, alert, onEmber };

struct TokenColors
{
    QRgb light = 0;
    QRgb dark = 0;
};

TokenColors tokenColors(ColorToken token);
QColor tokenColor(ColorToken token, Appearance appearance);

// The avatar palette is the same in both appearances; any index, negative ones included, picks an entry.
QColor avatarColor(qint64 index);

// Unknown or empty texts read as `system`, so a hand-edited settings file never breaks the theme.
AppearanceSetting appearanceSettingFromText(QStringView text);
QString appearanceSettingText(AppearanceSetting setting);

// `desktop` is the desktop's colour scheme, absent when it has no preference or cannot be asked.
Appearance resolveAppearance(AppearanceSetting setting, std::optional<Appearance> desktop);

} // namespace kov

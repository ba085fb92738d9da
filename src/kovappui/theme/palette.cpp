#include "palette.h"

#include <array>

using namespace Qt::StringLiterals;

namespace kov {

TokenColors tokenColors(ColorToken token)
{
    switch (token) {
    case ColorToken::canvas: return {0xFFF2F2EF, 0xFF17171A};
    case ColorToken::surface: return {0xFFFFFFFF, 0xFF1F1F23};
    case ColorToken::inset: return {0xFFF6F6F3, 0xFF141417};
    case ColorToken::hairline: return {0xFFDADAD5, 0xFF33333A};
    case ColorToken::text: return {0xFF1B1B1E, 0xFFECECEE};
    case ColorToken::muted: return {0xFF6A6A72, 0xFF8A8A93};
    case ColorToken::ember: return {0xFFD9681E, 0xFFEE8A3C};
    case ColorToken::emberText: return {0xFFA84E0C, 0xFFEE8A3C};
    case ColorToken::signal: return {0xFF17756C, 0xFF4FC1B5};
    case ColorToken::pass: return {0xFF2E7D32, 0xFF7BC67E};
    case ColorToken::alert: return {0xFFC62828, 0xFFEF6B63};
    case ColorToken::onEmber: return {0xFFFFFFFF, 0xFFFFFFFF};
    }
    return {};
}

QColor tokenColor(ColorToken token, Appearance appearance)
{
    const TokenColors colors = tokenColors(token);
    return QColor::fromRgb(appearance == Appearance::dark ? colors.dark : colors.light);
}

QColor avatarColor(qint64 index)
{
    static constexpr std::array<QRgb, 8> palette{0xFFE0675A, 0xFFE8964A, 0xFFD9B84A, 0xFF7DBB6B,
                                                 0xFF3FB5A0, 0xFF4F9AD6, 0xFF7A78DC, 0xFFBF6FC4};
    // The lowest three bits: a negative index still lands inside the palette.
    return QColor::fromRgb(palette[static_cast<std::size_t>(index & 7)]);
}

AppearanceSetting appearanceSettingFromText(QStringView text)
{
    if (text == u"light")
        return AppearanceSetting::light;
    if (text == u"dark")
        return AppearanceSetting::dark;
    return AppearanceSetting::system;
}

QString appearanceSettingText(AppearanceSetting setting)
{
    switch (setting) {
    case AppearanceSetting::light: return u"light"_s;
    case AppearanceSetting::dark: return u"dark"_s;
    case AppearanceSetting::system: break;
    }
    return u"system"_s;
}

Appearance resolveAppearance(AppearanceSetting setting, std::optional<Appearance> desktop)
{
    switch (setting) {
    case AppearanceSetting::light: return Appearance::light;
    case AppearanceSetting::dark: return Appearance::dark;
    case AppearanceSetting::system: break;
    }
    return desktop.value_or(Appearance::light);
}

} // namespace kov

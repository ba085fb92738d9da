#include "typescale.h"

#include <QFontMetricsF>

#include <algorithm>

namespace kov {

TypeScale typeScaleFor(const QFont &systemFont)
{
    // A font given in pixels has no point size; 96 dpi is what Qt assumes for that conversion.
    qreal body = systemFont.pointSizeF();
    if (body <= 0 && systemFont.pixelSize() > 0)
        body = systemFont.pixelSize() * 0.75;
    if (body <= 0)
        body = 10;
    body = std::clamp(body, 6.0, 48.0);

    // Ratios of the desktop text styles to body text. Small styles keep a floor: below about 7.5 points
    // most Linux fonts stop being legible.
    const auto small = [body](qreal ratio) { return std::max(body * ratio, std::min(body, 7.5)); };
    TypeScale scale;
    scale.body = body;
    scale.display = body * 34.0 / 13.0;
    scale.title3 = body * 15.0 / 13.0;
    scale.callout = small(12.0 / 13.0);
    scale.footnote = small(10.5 / 13.0);
    scale.caption = small(10.0 / 13.0);
    return scale;
}

void openTypeScaleFonts(const QFont &systemFont)
{
    const TypeScale scale = typeScaleFor(systemFont);
    for (const qreal size : {scale.display, scale.title3, scale.body, scale.callout, scale.footnote, scale.caption}) {
        for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold}) {
            QFont font = systemFont;
            font.setPointSizeF(size);
            font.setWeight(weight);
            // The height opens the font for any script, a word shaped opens it for Latin text.
            const QFontMetricsF metrics(font);
            metrics.height();
            metrics.horizontalAdvance(QStringLiteral("Kovs"));
        }
    }
}

} // namespace kov

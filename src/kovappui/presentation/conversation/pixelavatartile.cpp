#include "pixelavatartile.h"

#include "core/pixelavatar.h"
#include "theme/palette.h"

#include <QPainter>
#include <QPainterPath>

namespace kov {

PixelAvatarTile::PixelAvatarTile(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(20, 20);
}

void PixelAvatarTile::setSeed(const QString &seed)
{
    if (seed == m_seed)
        return;
    m_seed = seed;
    Q_EMIT seedChanged();
    update();
}

void PixelAvatarTile::paint(QPainter *painter)
{
    const PixelAvatar avatar(m_seed);
    const qreal side = std::min(width(), height());
    const QRectF bounds(0, 0, side, side);
    QPainterPath clip;
    clip.addRoundedRect(bounds, side * 0.28, side * 0.28);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(clip);
    painter->fillRect(bounds, avatarColor(avatar.backgroundIndex()));

    const qreal cell = side / 6;
    const qreal inset = cell * 0.05;
    const qreal origin = (side - cell * PixelAvatar::gridSize) / 2;
    const QColor foreground = avatarColor(avatar.foregroundIndex());
    for (int row = 0; row < PixelAvatar::gridSize; ++row) {
        for (int column = 0; column < PixelAvatar::gridSize; ++column) {
            if (avatar.filled(row, column)) {
                painter->fillRect(
                    QRectF(origin + column * cell + inset, origin + row * cell + inset, cell * 0.9, cell * 0.9),
                    foreground);
            }
        }
    }
}

} // namespace kov

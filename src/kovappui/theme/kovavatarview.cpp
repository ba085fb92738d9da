#include "kovavatarview.h"

#include "core/pixelavatar.h"
#include "palette.h"

#include <QPainter>
#include <QPainterPath>

namespace kov {

KovAvatarView::KovAvatarView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void KovAvatarView::setSeed(const QString &seed)
{
    if (seed == m_seed)
        return;
    m_seed = seed;
    Q_EMIT seedChanged();
    update();
}

void KovAvatarView::paint(QPainter *painter)
{
    const qreal size = qMin(width(), height());
    if (size <= 0)
        return;
    const PixelAvatar avatar(m_seed);
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), size * 0.28, size * 0.28);
    painter->setClipPath(clip);
    painter->fillRect(QRectF(0, 0, size, size), avatarColor(avatar.backgroundIndex()));

    // Five cells of a sixth each, centred: half a cell of margin on every side.
    const qreal cell = size / 6;
    const qreal inset = cell * 0.05;
    const QColor foreground = avatarColor(avatar.foregroundIndex());
    for (int row = 0; row < PixelAvatar::gridSize; ++row) {
        for (int column = 0; column < PixelAvatar::gridSize; ++column) {
            if (!avatar.filled(row, column))
                continue;
            const QRectF rect(cell / 2 + column * cell + inset, cell / 2 + row * cell + inset, cell * 0.9, cell * 0.9);
            painter->fillRect(rect, foreground);
        }
    }
}

} // namespace kov

#include "moc_kovavatarview.cpp"

#include "svgicon.h"

#include "icons.h"

#include <QCache>
#include <QFile>
#include <QIconEngine>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QSGImageNode>
#include <QSvgRenderer>
#include <QtMath>

#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QByteArray readSvg(const QUrl &source)
{
    QString path;
    if (source.scheme() == u"qrc")
        path = u":"_s + source.path();
    else if (source.isLocalFile())
        path = source.toLocalFile();
    else
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString drawingKey(const QUrl &source, const QColor &color, const QSize &pixels)
{
    return source.toString() + u'|' + color.name(QColor::HexArgb) + u'|' + QString::number(pixels.width()) + u'x' +
           QString::number(pixels.height());
}

// The drawings made so far. Scenes are synchronised on the render thread, one window at a time each.
struct Drawings
{
    QMutex mutex;
    // Bounded by bytes: a symbol at every size a window ever gave it should not pile up.
    QCache<QString, QImage> images{4 * 1024 * 1024};
    int made = 0;
};

Drawings &drawings()
{
    static Drawings kept;
    return kept;
}

QImage draw(const QUrl &source, const QColor &color, const QSize &pixels)
{
    QByteArray svg = readSvg(source);
    if (svg.isEmpty())
        svg = readSvg(iconUrl(u"")); // a missing file draws the placeholder rather than nothing
    QSvgRenderer renderer(tintedSvg(svg, color));
    if (!renderer.isValid())
        return {};
    const QSizeF fitted = QSizeF(renderer.defaultSize()).scaled(QSizeF(pixels), Qt::KeepAspectRatio);
    if (fitted.isEmpty())
        return {};
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setOpacity(color.alphaF());
        renderer.render(
            &painter,
            QRectF(QPointF((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2), fitted));
    }
    // A copy holds the pixels alone: the painted image keeps the paint engine it was drawn with.
    return canvas.copy();
}

class DrawnIconEngine : public QIconEngine
{
public:
    explicit DrawnIconEngine(QUrl source)
        : m_source(std::move(source))
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->drawImage(rect, SvgIcon::drawing(m_source, Qt::black, rect.size()));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return QPixmap::fromImage(SvgIcon::drawing(m_source, Qt::black, size));
    }

    QIconEngine *clone() const override { return new DrawnIconEngine(m_source); }

private:
    QUrl m_source;
};

} // namespace

QIcon drawnIcon(const QUrl &source)
{
    return QIcon(new DrawnIconEngine(source));
}

SvgIcon::SvgIcon(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

SvgIcon::~SvgIcon() = default;

void SvgIcon::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    update();
    Q_EMIT sourceChanged();
}

void SvgIcon::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

QImage SvgIcon::drawing(const QUrl &source, const QColor &color, const QSize &pixels)
{
    if (pixels.isEmpty())
        return {};
    const QString key = drawingKey(source, color, pixels);
    Drawings &kept = drawings();
    const QMutexLocker lock(&kept.mutex);
    if (const QImage *found = kept.images.object(key))
        return *found;
    QImage image = draw(source, color, pixels);
    ++kept.made;
    kept.images.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    return image;
}

int SvgIcon::drawingsMade()
{
    Drawings &kept = drawings();
    const QMutexLocker lock(&kept.mutex);
    return kept.made;
}

QSGNode *SvgIcon::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    const QString key = pixels.isEmpty() ? QString() : drawingKey(m_source, m_color, pixels);
    auto *image = static_cast<QSGImageNode *>(node);
    if (image && key == m_shown) {
        image->setRect(boundingRect());
        return image;
    }
    const QImage drawn = drawing(m_source, m_color, pixels);
    if (drawn.isNull()) {
        delete image;
        m_shown.clear();
        return nullptr;
    }
    if (!image) {
        image = window()->createImageNode();
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
    }
    image->setTexture(window()->createTextureFromImage(drawn));
    image->setRect(boundingRect());
    m_shown = key;
    return image;
}

void SvgIcon::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void SvgIcon::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        update();
}

} // namespace kov

#include "moc_svgicon.cpp"

#include "remoteicon.h"

#include "remoteiconloader.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace kov {

RemoteIcon::RemoteIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RemoteIcon::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    const int generation = ++m_generation;
    setImage({});
    if (source.isEmpty())
        return;
    RemoteIconLoader::shared()->load(QUrl(source, QUrl::StrictMode), this, [this, generation](const QImage &image) {
        if (generation == m_generation)
            setImage(image);
    });
}

void RemoteIcon::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void RemoteIcon::setImage(const QImage &image)
{
    const bool wasReady = ready();
    m_image = image;
    if (wasReady != ready())
        Q_EMIT readyChanged();
    update();
}

void RemoteIcon::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    const QRectF bounds(0, 0, width(), height());
    QPainterPath clip;
    clip.addRoundedRect(bounds, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    QSizeF fitted = m_image.size().toSizeF();
    fitted.scale(bounds.size(), Qt::KeepAspectRatio);
    const QRectF target(bounds.center().x() - fitted.width() / 2, bounds.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height());
    painter->drawImage(target, m_image);
}

} // namespace kov

#include "moc_remoteicon.cpp"

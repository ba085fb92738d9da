#include "svgicon.h"

#include "icons.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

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

} // namespace

SvgIcon::SvgIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

SvgIcon::~SvgIcon() = default;

void SvgIcon::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    reload();
    Q_EMIT sourceChanged();
}

void SvgIcon::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    reload();
    Q_EMIT colorChanged();
}

void SvgIcon::reload()
{
    QByteArray svg = readSvg(m_source);
    if (svg.isEmpty())
        svg = readSvg(iconUrl(u"")); // a missing file draws the placeholder rather than nothing
    auto renderer = std::make_unique<QSvgRenderer>(tintedSvg(svg, m_color));
    m_renderer = renderer->isValid() ? std::move(renderer) : nullptr;
    update();
}

void SvgIcon::paint(QPainter *painter)
{
    if (!m_renderer)
        return;
    const QSizeF natural = m_renderer->defaultSize();
    QSizeF fitted = natural.scaled(size(), Qt::KeepAspectRatio);
    if (fitted.isEmpty())
        return;
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setOpacity(m_color.alphaF());
    m_renderer->render(painter, target);
}

} // namespace kov

#include "moc_svgicon.cpp"

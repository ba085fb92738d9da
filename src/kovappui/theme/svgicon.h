#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSvgRenderer;

namespace kov {

// Draws one single-colour SVG of the bundled set in a given colour (the file's `currentColor`), centred
// and scaled to fit. Icon.qml wraps it with the symbol table; screens use Icon, not this.
class SvgIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit SvgIcon(QQuickItem *parent = nullptr);
    ~SvgIcon() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void colorChanged();

private:
    void reload();

    QUrl m_source;
    QColor m_color = Qt::black;
    std::unique_ptr<QSvgRenderer> m_renderer;
};

} // namespace kov

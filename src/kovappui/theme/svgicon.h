#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kov {

// Draws one single-colour SVG of the bundled set in a given colour (the file's `currentColor`), centred
// and scaled to fit. Icon.qml wraps it with the symbol table; screens use Icon, not this.
//
// A drawing is made once per file, colour and size in pixels and shared by every icon that shows it: a
// window shows the same few symbols many times over, and an icon that parsed and painted its own kept a
// parsed file, a painted image and that image's paint engine each.
class SvgIcon : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
public:
    explicit SvgIcon(QQuickItem *parent = nullptr);
    ~SvgIcon() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The file drawn in `color` at `pixels`, the one kept for every icon that shows it (made on first
    // use); a file that cannot be read draws the placeholder, one that cannot be drawn gives a null image.
    static QImage drawing(const QUrl &source, const QColor &color, const QSize &pixels);
    // How many drawings were made so far, each a parse and a paint of a file.
    static int drawingsMade();

Q_SIGNALS:
    void sourceChanged();
    void colorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    QUrl m_source;
    QColor m_color = Qt::black;
    // What the scene shows now (read and written while the scene is synchronised).
    QString m_shown;
};

// An icon drawn from an SVG file through SvgIcon's drawings (in its own colours: a file without
// `currentColor` is drawn as it is), at whatever sizes it is asked for. The window's icon is made this way:
// a QIcon of an SVG file looks for Qt's icon engine plugins and loads one, milliseconds before the first
// frame that only the desktop's task list ever needs.
QIcon drawnIcon(const QUrl &source);

} // namespace kov

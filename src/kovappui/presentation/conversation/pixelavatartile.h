#pragma once

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// A Kov's pixel avatar: the seed's mirrored 5 by 5 pattern on its background colour, each cell drawn at
// nine tenths of a sixth of the side, clipped to a square with corners of 0.28 of the side. Decorative.
class PixelAvatarTile : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString seed READ seed WRITE setSeed NOTIFY seedChanged)

public:
    explicit PixelAvatarTile(QQuickItem *parent = nullptr);

    QString seed() const { return m_seed; }
    void setSeed(const QString &seed);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void seedChanged();

private:
    QString m_seed;
};

} // namespace kov

#pragma once

// A Kov's seeded pixel avatar: a 5 by 5 grid drawn from the seed (a Kov id) in two colours of the avatar
// palette, in a square with rounded corners. Decoration only: assistive technology skips it.

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class KovAvatarView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString seed READ seed WRITE setSeed NOTIFY seedChanged FINAL)

public:
    explicit KovAvatarView(QQuickItem *parent = nullptr);

    QString seed() const { return m_seed; }
    void setSeed(const QString &seed);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void seedChanged();

private:
    QString m_seed;
};

} // namespace kov

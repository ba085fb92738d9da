#pragma once

// Says a sentence to assistive technologies without moving the focus: the item is a live region whose
// text changes and which posts an alert for each sentence, the same sentence twice included. Qt 6.4 has
// no announcement event of its own.

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class Announcer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    // The last sentence; the item's accessible name follows it.
    Q_PROPERTY(QString text READ text NOTIFY textChanged FINAL)

public:
    explicit Announcer(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    Q_INVOKABLE void announce(const QString &text);

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
};

} // namespace kov

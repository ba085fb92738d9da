#pragma once

// Tells a conversation model what read reporting needs from the screen: when the conversation is shown and
// hidden, and whether its window is the key window (the active one: another window of the app that takes
// the keyboard makes it count as not key, though it stays visible). Put it inside the conversation screen.
//
// The model is any object with the invokable methods viewDidAppear(), viewDidDisappear() and
// setWindowActive(bool).

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QWindow;

namespace kov {

class ReadActivityTracker : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QObject *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged FINAL)

public:
    explicit ReadActivityTracker(QQuickItem *parent = nullptr);
    ~ReadActivityTracker() override;

    QObject *model() const { return m_model; }
    void setModel(QObject *model);
    bool isShown() const { return m_shown; }

    // Key exactly while the window is the application's active window.
    static bool isKey(const QWindow *window);

Q_SIGNALS:
    void modelChanged();
    void shownChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void update();
    void setShown(bool shown);
    void reportKey();
    void call(const char *method) const;

    QPointer<QObject> m_model;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_windowConnection;
    bool m_complete = false;
    bool m_shown = false;
};

} // namespace kov

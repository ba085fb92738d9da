#pragma once

// The side panels of the main window: a stack of panels, the last one shown, with Back to the one beneath
// and Close for all of them.

#include "inspectorpanel.h"
#include "shownpanelmodel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class PanelRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged FINAL)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY stackChanged FINAL)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stackChanged FINAL)
    // The shown panel's id and title; empty while none is open.
    Q_PROPERTY(QString currentId READ currentId NOTIFY stackChanged FINAL)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY stackChanged FINAL)
    // Which content the panel host loads: the shown panel's kind, None while none is open.
    Q_PROPERTY(kov::InspectorPanel::Kind currentKind READ currentKind NOTIFY stackChanged FINAL)
    // The model the shown panel carries; null when it carries none.
    Q_PROPERTY(QObject *currentModel READ currentModel NOTIFY stackChanged FINAL)
    // The shown panel as a list of at most one row: what the panel host makes its view from.
    Q_PROPERTY(kov::ShownPanelModel *shown READ shown CONSTANT FINAL)
    // The selected Kov (or group) whose panels may be open; empty while nothing is selected.
    Q_PROPERTY(QString currentKovId READ currentKovId WRITE setCurrentKovId NOTIFY currentKovIdChanged FINAL)

public:
    explicit PanelRouter(QObject *parent = nullptr);

    // In opening order; the last one is shown. Setting an equal stack notifies nothing; panels of kinds
    // without a screen are left out.
    QList<InspectorPanel> stack() const { return m_stack; }
    void setStack(const QList<InspectorPanel> &stack);

    // Opens `panel` on top of the stack; a panel already on the stack is added again. A kind without a
    // screen opens nothing.
    void push(const InspectorPanel &panel);
    // Makes `panel` the only open panel, closing whatever was open.
    void show(const InspectorPanel &panel);
    // Back: removes the shown panel; nothing on an empty stack.
    Q_INVOKABLE void pop();
    // Removes the panels with that id wherever they are on the stack; nothing when there is none.
    Q_INVOKABLE void closePanel(const QString &id);
    // Close: empties the stack.
    Q_INVOKABLE void closeAll();
    // "Settings…": the account settings become the only open panel.
    Q_INVOKABLE void showSettings();
    // Opens a panel of a kind that carries no payload (Settings, Skills, Connections, …) as the only one;
    // nothing for another kind.
    Q_INVOKABLE void showAccountPanel(kov::InspectorPanel::Kind kind);
    // The panel `id`, wherever it is on the stack, titled anew when its kind is titled by its content.
    void retitle(const QString &id, const QString &name);

    std::optional<InspectorPanel> current() const;
    int depth() const { return int(m_stack.size()); }
    bool isOpen() const { return !m_stack.isEmpty(); }
    bool canGoBack() const { return m_stack.size() > 1; }
    QString currentId() const;
    QString currentTitle() const;
    InspectorPanel::Kind currentKind() const;
    QObject *currentModel() const;
    ShownPanelModel *shown() const { return m_shown; }

    QString currentKovId() const { return m_currentKovId; }
    // A change of the selection closes every panel that belongs to a Kov; the others stay.
    void setCurrentKovId(const QString &kovId);

Q_SIGNALS:
    void stackChanged();
    void currentKovIdChanged();

private:
    void stackWasChanged();

    QList<InspectorPanel> m_stack;
    QString m_currentKovId;
    ShownPanelModel *m_shown;
};

} // namespace kov

#pragma once

#include "core/listmodel.h"
#include "inspectorpanel.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

// The shown panel as a list of at most one row, for the window's panel host: its view is made when the
// row comes and goes with it. Another panel (another id) is a remove of the old row before the insert of
// the new one, so the old view goes before the new is made; the same panel with another title or Back is
// a change of those roles only.
struct ShownPanel
{
    InspectorPanel panel;
    bool canGoBack = false;

    friend bool operator==(const ShownPanel &a, const ShownPanel &b)
    {
        return a.panel == b.panel && a.canGoBack == b.canGoBack && a.panel.title() == b.panel.title() &&
               a.panel.model() == b.panel.model();
    }
};

// The list of the shown panel described above, which the router keeps in step with its stack.
class ShownPanelModel : public ListModel<ShownPanel>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The shown panel of a panel router.")

public:
    // Not "id" and "model": QML keeps those words for its own.
    enum Role {
        KindRole = Qt::UserRole + 1, // the panel's kind (InspectorPanel.Kind)
        PanelIdRole,                 // the panel's id
        TitleRole,                   // the title of its header
        BackRole,                    // whether a panel lies beneath (Back)
        PanelModelRole,              // the model the panel's screen shows, or null
        ViewRole,                    // the file of its kind's view, relative to the Kovs module
    };
    Q_ENUM(Role)

    explicit ShownPanelModel(QObject *parent = nullptr);

    // The shown panel, or none.
    void setShown(const std::optional<ShownPanel> &shown);

protected:
    QVariant roleData(const ShownPanel &row, int role) const override;
};

} // namespace kov

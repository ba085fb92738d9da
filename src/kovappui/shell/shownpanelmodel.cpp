#include "shownpanelmodel.h"

namespace kov {

ShownPanelModel::ShownPanelModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const ShownPanel &row) { return row.panel.id(); }, parent)
{}

void ShownPanelModel::setShown(const std::optional<ShownPanel> &shown)
{
    store().replaceAll(shown ? QList<ShownPanel>{*shown} : QList<ShownPanel>{});
}

QVariant ShownPanelModel::roleData(const ShownPanel &row, int role) const
{
    switch (role) {
    case KindRole: return QVariant::fromValue(row.panel.kind());
    case PanelIdRole: return row.panel.id();
    case TitleRole: return row.panel.title();
    case BackRole: return row.canGoBack;
    case PanelModelRole: return QVariant::fromValue(row.panel.model());
    case ViewRole: return InspectorPanel::view(row.panel.kind());
    default: return {};
    }
}

} // namespace kov

#include "moc_shownpanelmodel.cpp"

#include "mcpargumentlistmodel.h"

namespace kov {

McpArgumentListModel::McpArgumentListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const McpArgument &row) { return row.key; }, parent)
{}

QVariant McpArgumentListModel::roleData(const McpArgument &row, int role) const
{
    switch (Role(role)) {
    case KeyRole: return row.key;
    case TextRole: return row.text;
    case IsNestedRole: return row.isNested;
    }
    return {};
}

} // namespace kov

#include "moc_mcpargumentlistmodel.cpp"

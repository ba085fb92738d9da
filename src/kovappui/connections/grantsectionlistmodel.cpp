#include "grantsectionlistmodel.h"

#include "connections/connectionsfeature.h"
#include "connections/connectionspresentation.h"
#include "connections/connectiontexts.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

GrantSectionListModel::GrantSectionListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const GrantSectionItem &row) { return row.connectionId; }, parent)
{}

GrantSectionItem GrantSectionListModel::section(const KovGrantsModel &grants, const Connection &connection)
{
    const QString &id = connection.id;
    const KovGrantsModel::Draft draft = grants.draft(id);
    GrantSectionItem item;
    item.connectionId = id;
    item.accountLabel = connection.accountLabel;
    item.statusLine = ConnectionTexts::statusLine(connection);
    item.enabled = draft.enabled;
    item.hasGrant = grants.grant(id).has_value();
    item.toggleLocked = !connection.isConnected() && !item.hasGrant;
    item.loadingRepositories = grants.isLoadingRepositories(id);
    item.repositoriesLoaded = grants.repositories(id).has_value();
    item.repositoriesTitle = QCoreApplication::translate("kov::KovConnectionsScreen", "Repositories (%1 chosen)")
                                 .arg(draft.repositories.size());
    const QList<KovGrantsModel::RepositoryName> names = grants.repositoryNames(id);
    item.showsNoRepository = names.isEmpty() && !item.loadingRepositories;
    for (const KovGrantsModel::RepositoryName &name : names)
        item.repositories.append(QVariantMap{{u"name"_s, name.name},
                                             {u"chosen"_s, draft.repositories.contains(name.name)},
                                             {u"available"_s, name.isAvailable}});
    for (const GitHubOperation operation : allGitHubOperations)
        item.operations.append(QVariantMap{{u"operation"_s, wireText(operation)},
                                           {u"label"_s, label(operation)},
                                           {u"on"_s, draft.operations.contains(wireText(operation))}});
    item.validation = grants.validationMessage(id).value_or(QString());
    item.error = grants.error(id);
    item.busy = grants.isSaving(id);
    item.canSave = grants.canSave(id);
    return item;
}

void GrantSectionListModel::setModel(const KovGrantsModel *grants)
{
    QList<GrantSectionItem> rows;
    if (grants) {
        const QList<Connection> connections = grants->connections();
        for (const Connection &connection : connections)
            rows.append(section(*grants, connection));
    }
    store().replaceAll(std::move(rows));
}

QVariant GrantSectionListModel::roleData(const GrantSectionItem &row, int role) const
{
    switch (Role(role)) {
    case ConnectionIdRole: return row.connectionId;
    case AccountLabelRole: return row.accountLabel;
    case StatusLineRole: return row.statusLine;
    case GrantEnabledRole: return row.enabled;
    case ToggleLockedRole: return row.toggleLocked;
    case LoadingRepositoriesRole: return row.loadingRepositories;
    case RepositoriesLoadedRole: return row.repositoriesLoaded;
    case RepositoriesTitleRole: return row.repositoriesTitle;
    case ShowsNoRepositoryRole: return row.showsNoRepository;
    case RepositoriesRole: return row.repositories;
    case OperationsRole: return row.operations;
    case ValidationRole: return row.validation;
    case ErrorRole: return row.error;
    case HasGrantRole: return row.hasGrant;
    case BusyRole: return row.busy;
    case CanSaveRole: return row.canSave;
    }
    return {};
}

} // namespace kov

#include "moc_grantsectionlistmodel.cpp"

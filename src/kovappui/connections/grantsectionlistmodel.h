#pragma once

#include "connections/kovgrantsmodel.h"
#include "core/listmodel.h"
#include "records/githubconnection.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One connection's grant section, as the Kov connections panel draws it.
struct GrantSectionItem
{
    QString connectionId;
    QString accountLabel;
    QString statusLine;        // "GitHub · Expired"
    bool enabled = false;      // the draft lets the Kov use the account
    bool toggleLocked = false; // not connected and no saved grant: it cannot be turned on
    bool loadingRepositories = false;
    bool repositoriesLoaded = false;
    QString repositoriesTitle; // "Repositories (2 chosen)"
    bool showsNoRepository = false;
    QVariantList repositories; // {name, chosen, available}
    QVariantList operations;   // {operation, label, on}
    QString validation;
    QString error;
    bool hasGrant = false;
    bool busy = false;
    bool canSave = false;
    friend bool operator==(const GrantSectionItem &, const GrantSectionItem &) = default;
};

// A Kov's connected accounts as sections of its connections panel, each with what the draft grants it.
class GrantSectionListModel : public ListModel<GrantSectionItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The grant sections of a Kov's connections panel.")

public:
    enum Role {
        ConnectionIdRole = Qt::UserRole + 1,
        AccountLabelRole,
        StatusLineRole,
        GrantEnabledRole,
        ToggleLockedRole,
        LoadingRepositoriesRole,
        RepositoriesLoadedRole,
        RepositoriesTitleRole,
        ShowsNoRepositoryRole,
        RepositoriesRole,
        OperationsRole,
        ValidationRole,
        ErrorRole,
        HasGrantRole,
        BusyRole,
        CanSaveRole,
    };
    Q_ENUM(Role)

    explicit GrantSectionListModel(QObject *parent = nullptr);
    void setModel(const KovGrantsModel *grants);

    // One section as the model reads now.
    static GrantSectionItem section(const KovGrantsModel &grants, const Connection &connection);

protected:
    QVariant roleData(const GrantSectionItem &row, int role) const override;
};

} // namespace kov

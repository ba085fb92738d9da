#pragma once

// Groups for one signed-in account: its list of groups, and the group editor a screen asks for.

#include "account/accountcontext.h"
#include "groups/groupeditormodel.h"

#include <QObject>

#include <memory>

namespace kov {

class GroupsAPI;
class GroupsModel;
struct KovGroup;

class GroupsFeature : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("groups/groupsmodel.h")
    Q_PROPERTY(kov::GroupsModel *groups READ groups CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<GroupsAPI> api;
    };

    GroupsFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~GroupsFeature() override;

    GroupsModel *groups() const { return m_groups; }

    // A new editor for one screen; the caller owns it. Its members are chosen from the account's Kovs.
    GroupEditorModel *makeEditor(GroupEditorModel::Mode mode);

    // The account ended: the list stops.
    void stop();

Q_SIGNALS:
    // A group was taken into the list, with the copy as stored.
    void groupApplied(const kov::KovGroup &group);
    // A group left the list, with its last stored copy.
    void groupRemoved(const kov::KovGroup &group);

private:
    AccountContext m_context;
    Services m_services;
    GroupsModel *m_groups = nullptr;
};

} // namespace kov

#pragma once

// The editor of one group of Kovs: the unsaved new group, or the settings of an existing one.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/account.h"
#include "records/group.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class GroupsAPI;

class GroupEditorModel : public QObject
{
    Q_OBJECT

public:
    // A new group, or the edit of an existing one (the baseline of the edit).
    class Mode
    {
    public:
        static Mode create() { return Mode(std::nullopt); }
        static Mode edit(KovGroup group) { return Mode(std::move(group)); }

        bool isCreate() const { return !m_group.has_value(); }
        // The edited group; nothing for a new group.
        const std::optional<KovGroup> &group() const { return m_group; }

        friend bool operator==(const Mode &, const Mode &) = default;

    private:
        explicit Mode(std::optional<KovGroup> group)
            : m_group(std::move(group))
        {}

        std::optional<KovGroup> m_group;
    };

    struct Services
    {
        std::shared_ptr<GroupsAPI> api;
        // Sent with the create, so that a repeated create makes one group.
        QString operationId;
    };

    GroupEditorModel(AccountContext context, Services services, Mode mode, QObject *parent = nullptr);
    ~GroupEditorModel() override;

    const Mode &mode() const { return m_mode; }

    // Cancels every running task; the model stays usable.
    void stop();

private:
    AccountContext m_account;
    Services m_services;
    Mode m_mode;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov

#pragma once

// The account's daily spend ceiling: how many tokens the account's Kovs may use per day.

#include "account/accountcontext.h"
#include "core/taskscope.h"

#include <QObject>

#include <memory>

namespace kov {

class ScheduleAPI;

class BudgetModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<ScheduleAPI> api; // required
    };

    BudgetModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~BudgetModel() override;

    // Cancels every running task; the model stays usable.
    void stop();

private:
    AccountContext m_account;
    Services m_services;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov

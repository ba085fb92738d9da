#pragma once

// Memory for one signed-in account: the models a memory screen asks for (a Kov's memory).

#include "account/accountcontext.h"

#include <QObject>

#include <memory>

namespace kov {

class KovMemoryModel;
class SkillsMemoryAPI;
struct Kov;

class MemoryFeature : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
    };

    MemoryFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~MemoryFeature() override;

    // A new model for one screen; the caller owns it.
    KovMemoryModel *makeKovMemory(const Kov &kov);

    // The account ended: the feature's models stop.
    void stop();

private:
    AccountContext m_context;
    Services m_services;
};

} // namespace kov

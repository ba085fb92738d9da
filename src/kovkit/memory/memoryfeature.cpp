#include "memory/memoryfeature.h"

#include "memory/kovmemorymodel.h"
#include "records/account.h"

namespace kov {

MemoryFeature::MemoryFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{}

MemoryFeature::~MemoryFeature() = default;

KovMemoryModel *MemoryFeature::makeKovMemory(const Kov &kov)
{
    auto *model = new KovMemoryModel(m_context, {m_services.api}, kov.id);
    model->kovName = kov.name;
    return model;
}

void MemoryFeature::stop()
{
    // Its screens' models are their screens' own.
}

} // namespace kov

#include "moc_memoryfeature.cpp"

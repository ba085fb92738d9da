#include "storage/pendingemailflowstore.h"

#include <QMutexLocker>

namespace kov {

InMemoryPendingEmailFlowStore::InMemoryPendingEmailFlowStore(std::optional<PendingEmailFlow> flow)
    : m_flow(std::move(flow))
{}

QCoro::Task<std::optional<PendingEmailFlow>> InMemoryPendingEmailFlowStore::load()
{
    QMutexLocker locker(&m_lock);
    // A copy: QCoro 0.8 moves from an lvalue given to co_return, which would empty the store.
    co_return std::optional<PendingEmailFlow>(m_flow);
}

QCoro::Task<> InMemoryPendingEmailFlowStore::save(PendingEmailFlow flow)
{
    QMutexLocker locker(&m_lock);
    m_flow = std::move(flow);
    co_return;
}

QCoro::Task<> InMemoryPendingEmailFlowStore::clear()
{
    QMutexLocker locker(&m_lock);
    m_flow.reset();
    co_return;
}

// ----------------------------------------------------------------------------------------------------

KeychainPendingEmailFlowStore::KeychainPendingEmailFlowStore(QString service, QString account)
    : m_item{std::move(service), std::move(account)}
{}

// The operations copy the item's names, so they do not depend on the store outliving them.

QCoro::Task<std::optional<PendingEmailFlow>> KeychainPendingEmailFlowStore::load()
{
    const KeychainItem item = m_item;
    const KeychainResult result = co_await readKeychainItem(item);
    if (result.status != KeychainResult::Status::ok)
        co_return std::nullopt;
    try {
        co_return Coding::decodeBytes<PendingEmailFlow>(result.data);
    } catch (const DecodingError &) {
        co_return std::nullopt;
    }
}

QCoro::Task<> KeychainPendingEmailFlowStore::save(PendingEmailFlow flow)
{
    const KeychainItem item = m_item;
    QByteArray bytes;
    try {
        bytes = Coding::encodeBytes(flow);
    } catch (const EncodingError &) {
        co_return;
    }
    co_await removeKeychainItem(item);
    co_await writeKeychainItem(item, bytes);
}

QCoro::Task<> KeychainPendingEmailFlowStore::clear()
{
    const KeychainItem item = m_item;
    co_await removeKeychainItem(item);
}

template <>
struct Fields<PendingEmailFlow>
{
    static constexpr auto list = std::tuple{
        required("flowId", &PendingEmailFlow::flowId),
        required("verifier", &PendingEmailFlow::verifier),
        required("email", &PendingEmailFlow::email),
        required("expiresAt", &PendingEmailFlow::expiresAt),
    };
};
KOV_DEFINE_RECORD(PendingEmailFlow);

} // namespace kov

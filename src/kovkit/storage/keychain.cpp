#include "storage/keychain.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace kov {

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Starts the job and waits for its end. The job is ours: it is deleted once we have read it.
QCoro::Task<KeychainResult> run(std::unique_ptr<QKeychain::Job, DeleteLater> job, bool readsData)
{
    job->setAutoDelete(false);
    // A keyring that cannot be reached must never turn into a plaintext settings file.
    job->setInsecureFallback(false);
    job->start(); // queued: the job runs on a later turn of the event loop, after we wait for it
    co_await qCoro(job.get(), &QKeychain::Job::finished);

    KeychainResult result;
    result.code = int(job->error());
    switch (job->error()) {
    case QKeychain::NoError:
        result.status = KeychainResult::Status::ok;
        if (readsData)
            result.data = static_cast<QKeychain::ReadPasswordJob *>(job.get())->binaryData();
        break;
    case QKeychain::EntryNotFound: result.status = KeychainResult::Status::notFound; break;
    default:
        result.status = KeychainResult::Status::unreachable;
        result.detail = job->errorString();
        break;
    }
    co_return result;
}

} // namespace

QCoro::Task<KeychainResult> readKeychainItem(KeychainItem item)
{
    std::unique_ptr<QKeychain::Job, DeleteLater> job(new QKeychain::ReadPasswordJob(item.service));
    job->setKey(item.account);
    co_return co_await run(std::move(job), true);
}

QCoro::Task<KeychainResult> writeKeychainItem(KeychainItem item, QByteArray data)
{
    auto *write = new QKeychain::WritePasswordJob(item.service);
    std::unique_ptr<QKeychain::Job, DeleteLater> job(write);
    job->setKey(item.account);
    write->setBinaryData(data);
    co_return co_await run(std::move(job), false);
}

QCoro::Task<KeychainResult> removeKeychainItem(KeychainItem item)
{
    std::unique_ptr<QKeychain::Job, DeleteLater> job(new QKeychain::DeletePasswordJob(item.service));
    job->setKey(item.account);
    co_return co_await run(std::move(job), false);
}

} // namespace kov

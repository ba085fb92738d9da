#include "storage/keychain.h"

#include <QCoro/QCoroSignal>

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

QCoro::Task<KeychainResult> desktopKeychain(KeychainOperation operation, KeychainItem item, QByteArray data)
{
    switch (operation) {
    case KeychainOperation::read: {
        std::unique_ptr<QKeychain::Job, DeleteLater> job(new QKeychain::ReadPasswordJob(item.service));
        job->setKey(item.account);
        co_return co_await run(std::move(job), true);
    }
    case KeychainOperation::write: {
        auto *write = new QKeychain::WritePasswordJob(item.service);
        std::unique_ptr<QKeychain::Job, DeleteLater> job(write);
        job->setKey(item.account);
        write->setBinaryData(data);
        co_return co_await run(std::move(job), false);
    }
    case KeychainOperation::remove: break;
    }
    std::unique_ptr<QKeychain::Job, DeleteLater> job(new QKeychain::DeletePasswordJob(item.service));
    job->setKey(item.account);
    co_return co_await run(std::move(job), false);
}

// The keyring is used from the GUI thread only.
KeychainBackend &backend()
{
    static KeychainBackend current;
    return current;
}

bool &foundUnreachable()
{
    static bool unreachable = false;
    return unreachable;
}

QCoro::Task<KeychainResult> ask(KeychainOperation operation, KeychainItem item, QByteArray data)
{
    if (foundUnreachable()) {
        KeychainResult result;
        result.status = KeychainResult::Status::unreachable;
        result.detail = QStringLiteral("The keyring was found unreachable earlier in this run.");
        co_return result;
    }
    const KeychainBackend asked = backend() ? backend() : KeychainBackend(desktopKeychain);
    KeychainResult result = co_await asked(operation, std::move(item), std::move(data));
    if (result.status == KeychainResult::Status::unreachable)
        foundUnreachable() = true;
    co_return result;
}

} // namespace

QCoro::Task<KeychainResult> readKeychainItem(KeychainItem item)
{
    return ask(KeychainOperation::read, std::move(item), {});
}

QCoro::Task<KeychainResult> writeKeychainItem(KeychainItem item, QByteArray data)
{
    return ask(KeychainOperation::write, std::move(item), std::move(data));
}

QCoro::Task<KeychainResult> removeKeychainItem(KeychainItem item)
{
    return ask(KeychainOperation::remove, std::move(item), {});
}

void setKeychainBackend(KeychainBackend asked)
{
    backend() = std::move(asked);
    foundUnreachable() = false;
}

} // namespace kov

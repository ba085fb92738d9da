#include "storage/keychain.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <memory>

namespace kov {

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// The keyring's jobs run on a thread of their own. QtKeychain's Secret Service backend holds a conversation of a
// dozen messages with the keyring for one read, each answer handled on the thread of the job: on the GUI
// thread that waited for its event loop, so the launch's read began only once the window was made, and the
// sign-in screen came some 40 ms after the window's first frame. Here it runs while the window loads.
QThread *keyringThread()
{
    static QThread *const thread = [] {
        auto *started = new QThread;
        started->setObjectName(QStringLiteral("Keyring"));
        started->start();
        // Ended with the application's event loop: a job still running there when Qt's own objects go at exit
        // would reach them.
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, started, [started] {
                started->quit();
                started->wait();
            });
        return started;
    }();
    return thread;
}

// Starts the job on the keyring's thread and waits here for its end. The job is ours: it is deleted once we have
// read it (on its thread).
QCoro::Task<KeychainResult> run(std::unique_ptr<QKeychain::Job, DeleteLater> job, bool readsData)
{
    job->setAutoDelete(false);
    // A keyring that cannot be reached must never turn into a plaintext settings file.
    job->setInsecureFallback(false);
    auto finished = std::make_shared<QPromise<void>>();
    const QFuture<void> done = finished->future();
    finished->start();
    QObject::connect(job.get(), &QKeychain::Job::finished, job.get(), [finished] { finished->finish(); });
    job->moveToThread(keyringThread());
    QMetaObject::invokeMethod(job.get(), &QKeychain::Job::start, Qt::QueuedConnection);
    // The job is left alone from its end: what it holds is read here once the future says so.
    co_await done;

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

// The keyring is asked from the GUI thread only (its jobs then run on their own thread).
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

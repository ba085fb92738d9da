#pragma once

// Icons that a reply's connection suggestions name by address. They load only over https, through a
// network manager of their own that carries no credentials of the account (no bearer token, no cookies),
// behind a disk cache and a small memory cache.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace kov {

class RemoteIconLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 diskCacheBytes = 50'000'000;
    static constexpr qint64 memoryCacheBytes = 8'000'000;
    static constexpr qint64 maxIconBytes = 2'000'000; // a larger answer is no icon
    static constexpr int transferTimeoutMs = 20'000;

    // `manager` null: a manager of the loader's own with a disk cache in the user's cache folder.
    explicit RemoteIconLoader(QNetworkAccessManager *manager = nullptr, QObject *parent = nullptr);
    ~RemoteIconLoader() override;

    // The process's loader, made on first use.
    static RemoteIconLoader *shared();

    // Only an absolute https address with a host is ever fetched.
    static bool isLoadable(const QUrl &url);

    QNetworkAccessManager *manager() const { return m_manager; }

    // Calls `done` with the picture, or a null image when the address is refused or the load fails; always
    // on a later turn of the event loop, and never after `context` is gone.
    void load(const QUrl &url, QObject *context, std::function<void(const QImage &)> done);

private:
    struct Waiter
    {
        QPointer<QObject> context;
        std::function<void(const QImage &)> done;
    };

    void finish(const QUrl &url, QNetworkReply *reply);

    QNetworkAccessManager *m_manager = nullptr;
    QCache<QUrl, QImage> m_memory;
    QHash<QUrl, QList<Waiter>> m_waiting; // one request per address, however many icons show it
};

} // namespace kov

#include "remoteiconloader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QImage decoded(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // A small picture: an absurd declared size is refused before anything is allocated for it.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > 2048 || size.height() > 2048))
        return {};
    return reader.read();
}

} // namespace

RemoteIconLoader::RemoteIconLoader(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_memory(static_cast<int>(memoryCacheBytes))
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        auto *cache = new QNetworkDiskCache(m_manager);
        cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/remote-icons"_s);
        cache->setMaximumCacheSize(diskCacheBytes);
        m_manager->setCache(cache);
    }
}

RemoteIconLoader::~RemoteIconLoader() = default;

RemoteIconLoader *RemoteIconLoader::shared()
{
    static QPointer<RemoteIconLoader> loader;
    if (!loader)
        loader = new RemoteIconLoader(nullptr, QCoreApplication::instance());
    return loader;
}

bool RemoteIconLoader::isLoadable(const QUrl &url)
{
    return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty();
}

void RemoteIconLoader::load(const QUrl &url, QObject *context, std::function<void(const QImage &)> done)
{
    const auto later = [context, done](const QImage &image) {
        QTimer::singleShot(0, context, [done, image] { done(image); });
    };
    if (!isLoadable(url)) {
        later({});
        return;
    }
    if (const QImage *cached = m_memory.object(url)) {
        later(*cached);
        return;
    }
    auto waiting = m_waiting.find(url);
    if (waiting != m_waiting.end()) {
        waiting->append({context, std::move(done)});
        return;
    }
    m_waiting.insert(url, {{context, std::move(done)}});

    // Built here, field by field: nothing of the account's requests (bearer token, cookies) comes along.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply *reply = m_manager->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxIconBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finish(url, reply); });
}

void RemoteIconLoader::finish(const QUrl &url, QNetworkReply *reply)
{
    reply->deleteLater();
    QImage image;
    // A redirect away from https ends in an error: the request's policy refuses less safe redirects.
    if (reply->error() == QNetworkReply::NoError)
        image = decoded(reply->readAll());
    if (!image.isNull()) {
        const qint64 cost = image.sizeInBytes();
        if (cost <= memoryCacheBytes)
            m_memory.insert(url, new QImage(image), static_cast<int>(cost));
    }
    const QList<Waiter> waiters = m_waiting.take(url);
    for (const Waiter &waiter : waiters) {
        if (waiter.context)
            waiter.done(image);
    }
}

} // namespace kov

#include "moc_remoteiconloader.cpp"

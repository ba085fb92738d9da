#pragma once

// Icons that a reply's connection suggestions name by address. They load only over https, through a
// network manager of their own that carries no credentials of the account (no bearer token, no cookies),
// behind a disk cache and a small memory cache.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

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

// Draws a remote icon scaled to fit, clipped to a rounded square; draws nothing until it has loaded.
class RemoteIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    explicit RemoteIcon(QQuickItem *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool ready() const { return !m_image.isNull(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void radiusChanged();
    void readyChanged();

private:
    void setImage(const QImage &image);

    QString m_source;
    qreal m_radius = 0;
    QImage m_image;
    int m_generation = 0; // an older load's answer is dropped
};

} // namespace kov

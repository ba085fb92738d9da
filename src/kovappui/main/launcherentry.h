#pragma once

// The launcher's count on the app's icon: the freedesktop launcher-entry signal
// (com.canonical.Unity.LauncherEntry.Update) on the session bus, which docks and task bars that know it
// show as a badge. Without a session bus nothing is sent.

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace kov {

class LauncherEntry : public QObject
{
    Q_OBJECT

public:
    // Sends one update: the app's URI and the changed properties.
    using Send = std::function<void(const QString &appUri, const QVariantMap &properties)>;

    // Over the session bus.
    explicit LauncherEntry(QObject *parent = nullptr);
    explicit LauncherEntry(Send send, QObject *parent = nullptr);
    // Clears the count it showed.
    ~LauncherEntry() override;

    // "application://kovs.desktop": the desktop entry the launcher matches.
    static QString appUri();
    // The properties of one count: the count, shown only when above 0.
    static QVariantMap properties(int count);

    // Sends the count when it differs from the last one sent.
    void setCount(int count);

private:
    static void sendOverSessionBus(const QString &appUri, const QVariantMap &properties);

    Send m_send;
    std::optional<int> m_sent;
};

} // namespace kov

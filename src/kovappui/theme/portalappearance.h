#pragma once

#include "palette.h"

#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <optional>

namespace kov {

// The freedesktop colour-scheme value (1 dark, 2 light, 0 or anything else no preference). Accepts the
// value as the portal sends it, wrapped in one or more D-Bus variants.
std::optional<Appearance> appearanceFromColorScheme(const QVariant &value);

// Follows the desktop's colour scheme through the settings portal, where a session bus and a portal exist.
// Without them it stays at "no preference" and never complains.
class PortalAppearance : public QObject
{
    Q_OBJECT
public:
    explicit PortalAppearance(QObject *parent = nullptr);

    // Subscribes to changes and reads the current value. The read waits briefly so the first window
    // already opens in the right appearance instead of flashing light first.
    void start();

    std::optional<Appearance> appearance() const { return m_appearance; }

public Q_SLOTS:
    // The portal's SettingChanged signal; settings other than the colour scheme are ignored.
    void handleSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

Q_SIGNALS:
    void appearanceChanged();

private:
    void apply(std::optional<Appearance> appearance);

    std::optional<Appearance> m_appearance;
};

} // namespace kov

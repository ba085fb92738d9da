#pragma once

// The user's notifications switch, which survives restarts. Absent means off.

#include <QMutex>
#include <QSettings>
#include <QString>

#include <memory>

namespace kov {

class PushSettingsStore
{
public:
    virtual ~PushSettingsStore() = default;

    virtual bool isEnabled() const = 0;
    // A failed write leaves the earlier value; nothing is reported.
    virtual void setEnabled(bool enabled) = 0;
};

// The switch as a Boolean under one settings key; a value that reads as no Boolean is off.
class SettingsPushSettings final : public PushSettingsStore
{
public:
    // Without settings: the application's own (appSettings()).
    explicit SettingsPushSettings(std::unique_ptr<QSettings> settings = nullptr,
                                  QString key = QStringLiteral("kov.push.enabled"));

    bool isEnabled() const override;
    void setEnabled(bool enabled) override;

private:
    mutable QMutex m_lock;
    std::unique_ptr<QSettings> m_settings;
    QString m_key;
};

class InMemoryPushSettings final : public PushSettingsStore
{
public:
    explicit InMemoryPushSettings(bool enabled = false);

    bool isEnabled() const override;
    void setEnabled(bool enabled) override;

private:
    mutable QMutex m_lock;
    bool m_value;
};

} // namespace kov

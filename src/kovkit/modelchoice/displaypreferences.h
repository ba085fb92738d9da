#pragma once

// The installation's display setting for models: whether each reply is captioned with the model or models
// that produced it. It belongs to the installation, not to an account: read once at start, written back
// on every assignment, so it survives sign-out and relaunch.

#include <QObject>
#include <QSettings>
#include <QString>

#include <memory>

namespace kov {

// Where the setting lives. Failures are swallowed: an absent or unreadable value reads as off.
class DisplayPreferencesStore
{
public:
    virtual ~DisplayPreferencesStore() = default;

    virtual bool showModelOnReplies() const = 0;
    virtual void setShowModelOnReplies(bool value) = 0;
};

// The setting as a Boolean under "kov.display.showModelOnReplies".
class SettingsDisplayPreferencesStore : public DisplayPreferencesStore
{
public:
    // Without settings: the application's own (appSettings()).
    explicit SettingsDisplayPreferencesStore(std::unique_ptr<QSettings> settings = nullptr);

    bool showModelOnReplies() const override;
    void setShowModelOnReplies(bool value) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

class InMemoryDisplayPreferencesStore : public DisplayPreferencesStore
{
public:
    explicit InMemoryDisplayPreferencesStore(bool showModelOnReplies = false);

    bool showModelOnReplies() const override;
    void setShowModelOnReplies(bool value) override;

private:
    bool m_showModelOnReplies;
};

class DisplayPreferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showModelOnReplies READ showModelOnReplies WRITE setShowModelOnReplies NOTIFY
                   showModelOnRepliesChanged FINAL)

public:
    // "kov.display.showModelOnReplies"
    static QString showModelKey();

    // Reads the setting from `store` once, now; off on a fresh installation.
    explicit DisplayPreferences(std::shared_ptr<DisplayPreferencesStore> store, QObject *parent = nullptr);
    ~DisplayPreferences() override;

    bool showModelOnReplies() const { return m_showModelOnReplies; }
    // Writes the value to the store every time, the same value too; notifies only when it changes.
    void setShowModelOnReplies(bool value);

Q_SIGNALS:
    void showModelOnRepliesChanged();

private:
    std::shared_ptr<DisplayPreferencesStore> m_store;
    bool m_showModelOnReplies = false;
};

} // namespace kov

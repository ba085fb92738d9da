#pragma once

// The stable id of this installation of the app, sent with every device registration and with sign-out. It
// is made at the first request and then stays: sign-out, account changes and clearing the account cache do
// not change it.

#include <QMutex>
#include <QSettings>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class InstallationIDStore
{
public:
    virtual ~InstallationIDStore() = default;

    // The id, made and kept on first use. Never fails towards the caller.
    virtual std::optional<QString> installationId() const = 0;

    // A new id: "inst_" and a random UUID in lower case, 41 characters in all.
    static QString makeId();
};

// The id under one settings key. A missing or empty value is replaced by a new id, which is stored and given
// (also when the settings cannot be written: the id then lasts for this run).
class SettingsInstallationIDStore final : public InstallationIDStore
{
public:
    // Without settings: the application's own (appSettings()).
    explicit SettingsInstallationIDStore(std::unique_ptr<QSettings> settings = nullptr,
                                         QString key = QStringLiteral("kov.installationId"),
                                         std::function<QString()> make = &InstallationIDStore::makeId);

    std::optional<QString> installationId() const override;

private:
    // Held for the whole read-or-make, so two first calls give the same id and the maker runs once.
    mutable QMutex m_lock;
    std::unique_ptr<QSettings> m_settings;
    QString m_key;
    std::function<QString()> m_make;
};

// A fixed id.
class InMemoryInstallationIDStore final : public InstallationIDStore
{
public:
    explicit InMemoryInstallationIDStore(QString id);

    std::optional<QString> installationId() const override { return m_id; }

private:
    QString m_id;
};

} // namespace kov

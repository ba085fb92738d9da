#pragma once

// What this device remembers of its last sign-in, so the sign-in screen can offer the same method again.
// It survives sign-out; masking drops the full address and keeps only "j•••@example.com".

#include "core/coding.h"
#include "records/signin.h"

#include <QDateTime>
#include <QMutex>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

struct SignInHint
{
    QString method; // "apple", "google", "email", "invite", or any other provider name, carried unchanged
    QDateTime usedAt;
    std::optional<QString> email;       // the full address, lower-cased, until the hint is masked
    std::optional<QString> maskedLabel; // the service's label of the method, or a masked address
    friend bool operator==(const SignInHint &, const SignInHint &) = default;

    // The provider named by `method`; nothing for any other name.
    std::optional<SignInProvider> kind() const;
    // The masked form of `email`; else the masked form of `maskedLabel` when it looks like an address (holds
    // "@"); else nothing. Never a full address.
    std::optional<QString> maskedAddress() const;
    // Without the full address: the label becomes the masked address when there was one.
    SignInHint masked() const;
};
KOV_DECLARE_RECORD(SignInHint);

// Every failure is swallowed: a failed read gives nothing, a failed write leaves no trace.
class SignInHintStore
{
public:
    virtual ~SignInHintStore() = default;

    virtual std::optional<SignInHint> load() = 0;
    virtual void save(const SignInHint &hint) = 0;
    virtual void clear() = 0;
};

// The hint as the record's JSON bytes under one settings key.
class SettingsSignInHintStore : public SignInHintStore
{
public:
    // Without settings: the application's own (appSettings()).
    explicit SettingsSignInHintStore(std::unique_ptr<QSettings> settings = nullptr,
                                     QString key = QStringLiteral("kov.signInHint"));

    std::optional<SignInHint> load() override;
    void save(const SignInHint &hint) override;
    void clear() override;

private:
    QMutex m_lock;
    std::unique_ptr<QSettings> m_settings;
    QString m_key;
};

class InMemorySignInHintStore : public SignInHintStore
{
public:
    explicit InMemorySignInHintStore(std::optional<SignInHint> hint = std::nullopt);

    std::optional<SignInHint> load() override;
    void save(const SignInHint &hint) override;
    void clear() override;

private:
    QMutex m_lock;
    std::optional<SignInHint> m_hint;
};

} // namespace kov

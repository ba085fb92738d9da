#include "storage/signinhintstore.h"

#include "storage/appsettings.h"

#include <QMutexLocker>

namespace kov {

std::optional<SignInProvider> SignInHint::kind() const
{
    return enumFromWireText<SignInProvider>(method);
}

std::optional<QString> SignInHint::maskedAddress() const
{
    if (email && !email->isEmpty())
        return EmailMask::mask(*email);
    // The service's label of a Google or e-mail method may be the full address; masking is idempotent
    // ("j•••@x" stays "j•••@x"), so a label already masked shows as it is and a full one never shows.
    if (maskedLabel && maskedLabel->contains(u'@'))
        return EmailMask::mask(*maskedLabel);
    return std::nullopt;
}

SignInHint SignInHint::masked() const
{
    SignInHint out = *this;
    if (email && !email->isEmpty())
        out.maskedLabel = EmailMask::mask(*email);
    out.email.reset();
    return out;
}

// ----------------------------------------------------------------------------------------------------

SettingsSignInHintStore::SettingsSignInHintStore(std::unique_ptr<QSettings> settings, QString key)
    : m_settings(settings ? std::move(settings) : appSettings())
    , m_key(std::move(key))
{}

std::optional<SignInHint> SettingsSignInHintStore::load()
{
    QMutexLocker locker(&m_lock);
    const QVariant value = m_settings->value(m_key);
    if (!value.isValid())
        return std::nullopt;
    try {
        return Coding::decodeBytes<SignInHint>(value.toByteArray());
    } catch (const DecodingError &) {
        return std::nullopt; // left in place; the next save replaces it
    }
}

void SettingsSignInHintStore::save(const SignInHint &hint)
{
    QMutexLocker locker(&m_lock);
    try {
        m_settings->setValue(m_key, Coding::encodeBytes(hint));
    } catch (const EncodingError &) {
    }
}

void SettingsSignInHintStore::clear()
{
    QMutexLocker locker(&m_lock);
    m_settings->remove(m_key);
}

// ----------------------------------------------------------------------------------------------------

InMemorySignInHintStore::InMemorySignInHintStore(std::optional<SignInHint> hint)
    : m_hint(std::move(hint))
{}

std::optional<SignInHint> InMemorySignInHintStore::load()
{
    QMutexLocker locker(&m_lock);
    return m_hint;
}

void InMemorySignInHintStore::save(const SignInHint &hint)
{
    QMutexLocker locker(&m_lock);
    m_hint = hint;
}

void InMemorySignInHintStore::clear()
{
    QMutexLocker locker(&m_lock);
    m_hint.reset();
}

template <>
struct Fields<SignInHint>
{
    static constexpr auto list = std::tuple{
        required("method", &SignInHint::method),
        required("usedAt", &SignInHint::usedAt),
        optional("email", &SignInHint::email),
        optional("maskedLabel", &SignInHint::maskedLabel),
    };
};
KOV_DEFINE_RECORD(SignInHint);

} // namespace kov

#include "modelchoice/displaypreferences.h"

#include "storage/appsettings.h"

namespace kov {

QString DisplayPreferences::showModelKey()
{
    return QStringLiteral("kov.display.showModelOnReplies");
}

SettingsDisplayPreferencesStore::SettingsDisplayPreferencesStore(std::unique_ptr<QSettings> settings)
    : m_settings(settings ? std::move(settings) : appSettings())
{}

bool SettingsDisplayPreferencesStore::showModelOnReplies() const
{
    // An ini file gives the text "true" back; toBool() reads it as the Boolean it was.
    return m_settings->value(DisplayPreferences::showModelKey(), false).toBool();
}

void SettingsDisplayPreferencesStore::setShowModelOnReplies(bool value)
{
    m_settings->setValue(DisplayPreferences::showModelKey(), value);
}

InMemoryDisplayPreferencesStore::InMemoryDisplayPreferencesStore(bool showModelOnReplies)
    : m_showModelOnReplies(showModelOnReplies)
{}

bool InMemoryDisplayPreferencesStore::showModelOnReplies() const
{
    return m_showModelOnReplies;
}

void InMemoryDisplayPreferencesStore::setShowModelOnReplies(bool value)
{
    m_showModelOnReplies = value;
}

// ----------------------------------------------------------------------------------------------------

DisplayPreferences::DisplayPreferences(std::shared_ptr<DisplayPreferencesStore> store, QObject *parent)
    : QObject(parent)
    , m_store(store ? std::move(store) : std::make_shared<InMemoryDisplayPreferencesStore>())
    , m_showModelOnReplies(m_store->showModelOnReplies())
{}

DisplayPreferences::~DisplayPreferences() = default;

void DisplayPreferences::setShowModelOnReplies(bool value)
{
    const bool changed = value != m_showModelOnReplies;
    m_showModelOnReplies = value;
    m_store->setShowModelOnReplies(value);
    if (changed)
        Q_EMIT showModelOnRepliesChanged();
}

} // namespace kov

#include "moc_displaypreferences.cpp"

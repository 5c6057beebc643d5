/*
 * Stores preferences through QSettings under a fixed organisation and application name.
 */
#include "platform/x11/SettingsUserDefaults.hpp"

namespace qm {

SettingsUserDefaults::SettingsUserDefaults() : settings_(QStringLiteral("Quillmoor"), QStringLiteral("Quillmoor")) { }

bool SettingsUserDefaults::contains(const QString& key) const { return settings_.contains(key); }

QVariant SettingsUserDefaults::value(const QString& key) const { return settings_.value(key); }

void SettingsUserDefaults::setValue(const QString& key, const QVariant& value)
{
    settings_.setValue(key, value);
    // Written out now; otherwise QSettings would hold the change until the event loop runs or it
    // is destroyed.
    settings_.sync();
}

void SettingsUserDefaults::remove(const QString& key)
{
    settings_.remove(key);
    settings_.sync();
}

} // namespace qm

#include "platform/x11/QSettingsPreferenceStore.hpp"

namespace qm {

QSettingsPreferenceStore::QSettingsPreferenceStore()
    : settings_(QStringLiteral("Quillmoor"), QStringLiteral("Quillmoor"))
{ }

bool QSettingsPreferenceStore::contains(const QString& key) const { return settings_.contains(key); }

QVariant QSettingsPreferenceStore::value(const QString& key) const { return settings_.value(key); }

void QSettingsPreferenceStore::setValue(const QString& key, const QVariant& value)
{
    settings_.setValue(key, value);
    settings_.sync();
}

void QSettingsPreferenceStore::remove(const QString& key)
{
    settings_.remove(key);
    settings_.sync();
}

} // namespace qm

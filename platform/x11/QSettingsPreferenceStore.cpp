#include "platform/x11/QSettingsPreferenceStore.hpp"

#include "core/Storage/PrivateFiles.hpp"

#include <QFileInfo>

namespace qm {

QSettingsPreferenceStore::QSettingsPreferenceStore()
    : settings_(QStringLiteral("Quillmoor"), QStringLiteral("Quillmoor"))
{
    // QSettings makes the folder and the file with the umask's modes, but keeps the mode of
    // a file that is there: both are made private before its first write.
    const QString file = settings_.fileName();
    const QString folder = QFileInfo(file).path();
    if (!PrivateFiles::ensureFolder(folder)) {
        PrivateFiles::makePrivate(folder);
        PrivateFiles::ensureFile(file);
        PrivateFiles::makePrivate(file);
    }
}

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

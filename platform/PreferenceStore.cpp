#include "platform/PreferenceStore.hpp"

namespace qm {

bool PreferenceStore::boolValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool) {
        return v.toBool();
    }
    // QSettings' INI files give Booleans back as the texts "true" and "false".
    if (v.typeId() == QMetaType::QString) {
        return v.toString() == QLatin1String("true");
    }
    return false;
}

} // namespace qm

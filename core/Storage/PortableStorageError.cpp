/*
 * Builds the user-facing sentence for a backup error; only the schema message varies, ending in
 * the found version, so 7 gives "version: 7."
 */
#include "core/Storage/PortableStorageError.hpp"

namespace qm {

QString PortableStorageError::description() const
{
    switch (kind_) {
    case Kind::unsupportedSchemaVersion:
        return QStringLiteral("Unsupported Quillmoor backup schema version: ") + QString::number(version_)
            + QLatin1Char('.');
    case Kind::unreadableBackupFile:
        return QStringLiteral("The selected backup file could not be read.");
    }
    // Reached only if kind_ holds a value outside the enumeration.
    return {};
}

} // namespace qm

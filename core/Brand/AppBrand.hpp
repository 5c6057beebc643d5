#pragma once

#include <QString>
#include <QUrl>

namespace qm {

// Product constants and the application folder that roots every stored file.
namespace AppBrand {

inline const QString codename = QStringLiteral("Quillmoor");
inline const QString displayName = QStringLiteral("Quillmoor");
inline const QString supportFolderName = QStringLiteral("Quillmoor");
inline const QString backupFileExtension = QStringLiteral(".quillmoor-backup.json");
inline const QString clipboardDatabaseFilename = QStringLiteral("clipboard.sqlite3");
inline const QString publisherName = QStringLiteral("Quillmoor Labs");
inline const QString supportEmail = QStringLiteral("support@quillmoor.app");
const QUrl& websiteURL();

// $XDG_DATA_HOME/Quillmoor/ (normally ~/.local/share/Quillmoor/), computed on every
// call and never created here. Always ends with "/".
QString defaultApplicationSupportURL();

} // namespace AppBrand
} // namespace qm

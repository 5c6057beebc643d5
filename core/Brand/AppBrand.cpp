/*
 * Supplies the website address and the data folder's path, falling back to a folder under home.
 */
#include "core/Brand/AppBrand.hpp"

#include <QDir>
#include <QStandardPaths>

namespace qm::AppBrand {

const QUrl& websiteURL()
{
    static const QUrl url(QStringLiteral("https://quillmoor.app"));
    return url;
}

QString defaultApplicationSupportURL()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    // cleanPath drops a trailing slash, so it is added afterwards.
    return QDir::cleanPath(base + u'/' + supportFolderName) + u'/';
}

} // namespace qm::AppBrand

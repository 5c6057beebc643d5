#include "platform/FileDialogs.hpp"

namespace qm {

QString SaveFileRequest::withRequiredSuffix(const QString& path) const
{
    if (requiredSuffix.isEmpty() || path.endsWith(QLatin1Char('.') + requiredSuffix, Qt::CaseInsensitive)) {
        return path;
    }
    return path + QLatin1Char('.') + requiredSuffix;
}

} // namespace qm

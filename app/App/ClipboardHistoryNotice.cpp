#include "app/App/ClipboardHistoryNotice.hpp"

#include "core/Brand/AppBrand.hpp"

#include <QFileInfo>

namespace qm {

std::optional<StorageProblem> clipboardHistoryNotice(const ClipboardDBResult<ClipboardDB::Opening>& opened)
{
    if (!opened)
        return StorageProblem{StorageProblem::Kind::historyUnavailable, AppBrand::clipboardDatabaseFilename};
    if (!opened->setAsidePath)
        return std::nullopt;
    const QString aside = QFileInfo(*opened->setAsidePath).fileName();
    const QString name = aside.endsWith(ClipboardDB::corruptSuffix) ? aside.chopped(ClipboardDB::corruptSuffix.size())
                                                                     : AppBrand::clipboardDatabaseFilename;
    return StorageProblem::setAside(name, aside);
}

} // namespace qm

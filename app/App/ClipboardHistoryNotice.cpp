#include "app/App/ClipboardHistoryNotice.hpp"

#include "core/Brand/AppBrand.hpp"

#include <QFileInfo>

namespace qm {

std::optional<StorageProblem> clipboardHistoryNotice(const ClipboardDBResult<ClipboardDB::Opening>& opened)
{
    if (!opened)
        return StorageProblem{AppBrand::clipboardDatabaseFilename, std::nullopt,
                              QStringLiteral("Clipboard history is off: its database cannot be opened")};
    if (!opened->setAsidePath)
        return std::nullopt;
    const QString aside = QFileInfo(*opened->setAsidePath).fileName();
    const QString name = aside.endsWith(ClipboardDB::corruptSuffix) ? aside.chopped(ClipboardDB::corruptSuffix.size())
                                                                     : AppBrand::clipboardDatabaseFilename;
    return StorageProblem{name, aside, {}};
}

} // namespace qm

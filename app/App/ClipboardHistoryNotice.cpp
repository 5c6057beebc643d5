#include "app/App/ClipboardHistoryNotice.hpp"

#include <QFileInfo>

namespace qm {

std::optional<QString> clipboardHistoryNotice(const ClipboardDBResult<ClipboardDB::Opening>& opened)
{
    if (!opened)
        return QStringLiteral("Clipboard history is off: its database cannot be opened");
    if (opened->setAsidePath)
        return QStringLiteral("Clipboard history was damaged; it is kept as %1")
            .arg(QFileInfo(*opened->setAsidePath).fileName());
    return std::nullopt;
}

} // namespace qm

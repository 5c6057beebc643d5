#include "app/App/ClipboardHistoryNotice.hpp"

#include "core/I18n/LocalizationManager.hpp"

#include <QFileInfo>

namespace qm {

std::optional<QString> clipboardHistoryNotice(const ClipboardDBResult<ClipboardDB::Opening>& opened,
                                              const LocalizationManager& texts)
{
    if (!opened)
        return texts.string(QStringLiteral("ui.clipboard_history.off"));
    if (opened->setAsidePath)
        return texts.string(QStringLiteral("ui.clipboard_history.set_aside"),
                            {{QStringLiteral("file"), QFileInfo(*opened->setAsidePath).fileName()}});
    return std::nullopt;
}

} // namespace qm

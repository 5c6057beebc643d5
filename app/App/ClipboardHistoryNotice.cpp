/*
 * Turns the outcome of opening the clipboard database into at most one message for the user: it
 * could not be opened, or a file was set aside.
 */
#include "app/App/ClipboardHistoryNotice.hpp"

#include "core/Brand/AppBrand.hpp"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm {

std::optional<StorageProblem> clipboardHistoryNotice(const ClipboardDBResult<ClipboardDB::Opening>& opened)
{
    if (!opened)
        return StorageProblem{StorageProblem::Kind::historyUnavailable, AppBrand::clipboardDatabaseFilename};
    if (!opened->setAsidePath)
        return std::nullopt;
    const QString aside = QFileInfo(*opened->setAsidePath).fileName();
    // "<name>.corrupt", or "<name>.<n>.corrupt" beside earlier copies.
    static const QRegularExpression copySuffix(QStringLiteral("(\\.[0-9]+)?\\.corrupt$"));
    // "history.db.2.corrupt" matches from ".2.corrupt", leaving "history.db"; a name without such
    // an ending falls back to the standard database filename.
    const QRegularExpressionMatch copy = copySuffix.match(aside);
    const QString name = copy.hasMatch() ? aside.first(copy.capturedStart()) : AppBrand::clipboardDatabaseFilename;
    return StorageProblem::setAside(name, aside);
}

} // namespace qm

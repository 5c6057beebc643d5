/*
 * Keeps one entry for each file whose last try failed, behind one mutex, so that an entry's
 * presence is itself the failing state: a failed try creates or updates it, a success erases it,
 * and failure() copies the reason out.
 */
#include "core/Storage/SaveFailureLog.hpp"

#include <QLoggingCategory>

namespace qm {
namespace {

Q_LOGGING_CATEGORY(lcSaves, "quillmoor.storage")

} // namespace

void SaveFailureLog::note(const QString& filename, const std::optional<StorageError>& error)
{
    std::lock_guard lock(mutex_);
    const auto found = failing_.find(filename);
    if (!error) {
        if (found == failing_.end())
            return;
        qCInfo(lcSaves).noquote()
            << QStringLiteral("%1 saved after %2 failed tries").arg(filename).arg(found->second.tries);
        failing_.erase(found);
        return;
    }
    // An entry already there keeps its old reason and count, so the two reasons can be compared
    // before the new one replaces it.
    auto [at, first] = failing_.try_emplace(filename, Failing{*error});
    Failing& failing = at->second;
    ++failing.tries;
    if (!first && failing.error.description == error->description)
        return;
    failing.error = *error;
    qCWarning(lcSaves).noquote() << error->description;
}

std::optional<StorageError> SaveFailureLog::failure(const QString& filename) const
{
    std::lock_guard lock(mutex_);
    const auto found = failing_.find(filename);
    if (found == failing_.end())
        return std::nullopt;
    return found->second.error;
}

} // namespace qm

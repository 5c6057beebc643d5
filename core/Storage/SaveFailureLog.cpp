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
    Failing& failing = failing_[filename];
    ++failing.tries;
    if (failing.reason == error->description)
        return;
    failing.reason = error->description;
    qCWarning(lcSaves).noquote() << error->description;
}

} // namespace qm

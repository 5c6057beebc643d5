/*
 * Turns a storage problem into a localized sentence by choosing a text key for its kind and
 * filling in the file names.
 */
#include "app/App/StorageProblemNotice.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm {
namespace {

QString keyFor(StorageProblem::Kind kind)
{
    // There is no default branch, so a compiler that checks enum switches can point out a new kind
    // without a key.
    switch (kind) {
    case StorageProblem::Kind::setAside:
        return QStringLiteral("ui.storage.set_aside");
    case StorageProblem::Kind::notAFile:
        return QStringLiteral("ui.storage.not_a_file");
    case StorageProblem::Kind::unreadable:
        return QStringLiteral("ui.storage.unreadable");
    case StorageProblem::Kind::folderNotWritable:
        return QStringLiteral("ui.storage.folder_not_writable");
    case StorageProblem::Kind::notKept:
        return QStringLiteral("ui.storage.not_kept");
    case StorageProblem::Kind::historyUnavailable:
        return QStringLiteral("ui.clipboard_history.off");
    case StorageProblem::Kind::historyNotWritten:
        return QStringLiteral("ui.clipboard_history.not_recorded");
    }
    // Reached only by a value outside the listed kinds; the lookup then gets an empty key.
    return {};
}

} // namespace

QString storageProblemNotice(const LocalizationManager& localization, const StorageProblem& problem)
{
    // Both names are passed whatever the kind, so the choice of key alone decides the wording.
    return localization.string(keyFor(problem.kind),
                               {{QStringLiteral("file"), problem.filename}, {QStringLiteral("copy"), problem.setAsideAs}});
}

} // namespace qm

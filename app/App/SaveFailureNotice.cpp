/*
 * Words a failed save in two layers: problem joins the file name and the reason into one sentence,
 * and message sets that sentence inside another that tells what becomes of the change. Both pick
 * text keys from the StorageError and let the LocalizationManager fill in the values.
 */
#include "app/App/SaveFailureNotice.hpp"

#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/PortableStorage.hpp"

namespace qm::SaveFailureNotice {

namespace {

QString reasonKey(StorageError::Cause cause)
{
    switch (cause) {
    case StorageError::Cause::denied:
        return QStringLiteral("ui.storage.save_reason.denied");
    case StorageError::Cause::readOnly:
        return QStringLiteral("ui.storage.save_reason.read_only");
    case StorageError::Cause::diskFull:
        return QStringLiteral("ui.storage.save_reason.disk_full");
    case StorageError::Cause::notAFile:
        return QStringLiteral("ui.storage.save_reason.not_a_file");
    case StorageError::Cause::tooLarge:
        return QStringLiteral("ui.storage.save_reason.too_large");
    case StorageError::Cause::other:
        break;
    }
    // Reached for the cause other, and for a value outside the enumeration, so the reason is never
    // empty.
    return QStringLiteral("ui.storage.save_reason.refused");
}

QString outcomeKey(const StorageError& error)
{
    // Asked before the cause, so a file that is too large but may still be saved later gets the
    // text about trying again.
    if (error.mayBeSavedLater())
        return QStringLiteral("ui.settings.change_kept_trying");
    if (error.cause == StorageError::Cause::tooLarge)
        return QStringLiteral("ui.storage.change_lost_unless_room");
    return QStringLiteral("ui.storage.change_lost");
}

} // namespace

QString problem(const LocalizationManager& texts, const StorageError& error)
{
    const QString reason = texts.string(reasonKey(error.cause),
                                        {{QStringLiteral("size"), PortableStorage::fileSizeLimitText(error.filename)}});
    return texts.string(
        QStringLiteral("ui.storage.save_failed"),
        {{QStringLiteral("file"), texts.leftToRight(error.filename)}, {QStringLiteral("reason"), reason}});
}

QString message(const LocalizationManager& texts, const StorageError& error)
{
    return texts.string(outcomeKey(error), {{QStringLiteral("problem"), problem(texts, error)}});
}

} // namespace qm::SaveFailureNotice

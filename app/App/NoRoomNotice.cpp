#include "app/App/NoRoomNotice.hpp"

#include "app/App/SoftWarningToastManager.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/PortableStorage.hpp"

namespace qm {

namespace {

constexpr double noRoomToastSeconds = 6.0;

} // namespace

QString NoRoomNotice::message(const LocalizationManager& texts, const QString& filename)
{
    // The settings are a few hundred bytes but for the applications kept out of the
    // clipboard history: what to remove is named, as the user could not tell it otherwise.
    const bool settings = filename == PortableStorage::appSettingsFilename;
    return texts.string(settings ? QStringLiteral("ui.storage.no_room_settings") : QStringLiteral("ui.storage.no_room"),
                        {{QStringLiteral("file"), texts.leftToRight(filename)},
                         {QStringLiteral("size"), PortableStorage::fileSizeLimitText(filename)}});
}

void NoRoomNotice::show(SoftWarningToastManager& toast, const LocalizationManager& texts, const QString& filename)
{
    toast.showMessage(message(texts, filename), QStringLiteral("exclamationmark.triangle"), true, noRoomToastSeconds);
}

} // namespace qm

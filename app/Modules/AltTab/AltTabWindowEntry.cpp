/*
 * Holds one window's changeable state and signals its views when that changes.
 */
#include "app/Modules/AltTab/AltTabWindowEntry.hpp"

namespace qm {

AltTabWindowEntry::AltTabWindowEntry(Fields fields) : fields_(std::move(fields)), iconRead_(!fields_.appIcon.isNull())
{ }

void AltTabWindowEntry::setAppIcon(QImage icon)
{
    // Set even when the icon is null, so an entry whose icon could not be found is not asked about
    // again.
    iconRead_ = true;
    fields_.appIcon = std::move(icon);
    emit appIconChanged();
}

void AltTabWindowEntry::setMinimized(bool minimized)
{
    if (fields_.isMinimized != minimized) {
        fields_.isMinimized = minimized;
        emit isMinimizedChanged(minimized);
    }
}

void AltTabWindowEntry::setThumbnail(QImage thumbnail)
{
    thumbnail_ = std::move(thumbnail);
    emit thumbnailChanged();
}

} // namespace qm

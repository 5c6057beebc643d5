/*
 * Fills the width and height, as digits without group separators, into one localized pattern,
 * which decides their order and the unit.
 */
#include "app/App/PixelSizeText.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm::PixelSizeText {

QString of(QSize pixels, const LocalizationManager& texts)
{
    return texts.string(QStringLiteral("ui.pixel_size"), {{QStringLiteral("width"), QString::number(pixels.width())},
                                                          {QStringLiteral("height"), QString::number(pixels.height())}});
}

} // namespace qm::PixelSizeText

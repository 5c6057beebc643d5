/*
 * Lays out one reusable row: city and identifier at the leading side, a trash button pushed to the
 * far end. The labels start empty and showZone fills them, as often as the row is reused. The row
 * does not remember its zone, so whoever connects to removeButton() has to know which one it
 * shows.
 */
#include "app/Modules/MicroUtilities/ZoneSettingsRow.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QHBoxLayout>

namespace qm {

ZoneSettingsRow::ZoneSettingsRow(const QString& removeTip, QWidget* parent)
    : QWidget(parent)
    , city_(new QuietLabel(QString(), 13, QFont::Medium, &QuietAppearance::primary, this))
    , identifier_(new QuietLabel(QString(), 11.5, QFont::Normal, &QuietAppearance::secondary, this))
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 3, 0, 3);
    // A city's name reads in its own script's direction whatever the page's.
    for (QuietLabel* label : {city_, identifier_}) {
        label->setOwnDirection(true);
        line->addWidget(label);
    }
    line->addStretch(1);
    auto* remove = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), this);
    remove->setSymbol(QStringLiteral("trash"), 12);
    remove->setSymbolColor(&QuietPalette::critical);
    remove->setToolTip(removeTip);
    line->addWidget(remove);
    remove_ = remove;
}

void ZoneSettingsRow::showZone(const WorldClockZone& zone)
{
    // Both labels are set together, so nothing of the city shown before remains.
    city_->setText(zone.cityName);
    identifier_->setText(zone.timeZoneIdentifier);
}

} // namespace qm

/*
 * Builds the module's settings page from three cards, for opening the studio, for the rates and
 * for the zones, and keeps the last two in step with the store. Clicks go to the runtime or its
 * store and do not touch the labels; the store's change signals then lead to refreshRates or
 * showZones, which read the whole state again. Changes made elsewhere, such as in the studio, thus
 * show up by the same path. The handlers check runtime_ before using it, so the page stays
 * harmless without a runtime.
 */
#include "app/Modules/MicroUtilities/MicroUtilitiesSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/ZoneSettingsRow.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/RecycledRowColumn.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

MicroUtilitiesSettingsView::MicroUtilitiesSettingsView(MicroUtilitiesModuleRuntime& runtime, QWidget* parent)
    : QWidget(parent), runtime_(&runtime), texts_(runtime.context().localization())
{
    setLayoutDirection(runtime.context().localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // The cards come before the connections and the first refresh, because refreshRates and
    // showZones write to labels, a button and a row column that the card builders create.
    column->addWidget(buildLauncherCard());
    column->addWidget(buildRatesCard());
    column->addWidget(buildZonesCard());
    column->addStretch(1);

    MicroUtilitiesStore& store = runtime.store();
    // The status line and the button depend on all three values together, so one slot serves the
    // three signals and it does not matter which arrives first.
    for (auto changed : {&MicroUtilitiesStore::rateStatusNoteChanged, &MicroUtilitiesStore::isLiveRatesChanged,
                         &MicroUtilitiesStore::isRefreshingRatesChanged}) {
        connect(&store, changed, this, &MicroUtilitiesSettingsView::refreshRates);
    }
    connect(&store, &MicroUtilitiesStore::zonesChanged, this, &MicroUtilitiesSettingsView::showZones);
    // The status and the zones heading are built with empty texts; these two calls give them their
    // first content.
    refreshRates();
    showZones();
}

QWidget* MicroUtilitiesSettingsView::buildLauncherCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(12);
    column->addWidget(
        new QuietLabel(text("module.utilities.studio"), 14, QFont::DemiBold, &QuietAppearance::primary, card));
    auto* description = new QuietLabel(text("module.utilities.settings.studio_detail"), 11.5, QFont::Normal,
                                       &QuietAppearance::secondary, card);
    description->setWordWrap(true);
    column->addWidget(description);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    auto* open =
        new QuietButton(QuietButtonStyle::Variant::primary, text("module.utilities.settings.open_studio"), card);
    open->setSymbol(QStringLiteral("square.grid.2x2"), 12);
    connect(open, &QAbstractButton::clicked, this, [this] {
        if (runtime_) {
            // This is the toggling openStudio, so the button closes a studio that already shows
            // the calculator.
            runtime_->openStudio(UtilityStudioTab::calculator);
        }
    });
    openStudio_ = open;
    buttons->addWidget(open);
    auto* pick = new QuietButton(QuietButtonStyle::Variant::secondary, text("module.utilities.settings.pick"), card);
    pick->setSymbol(QStringLiteral("eyedropper"), 12);
    connect(pick, &QAbstractButton::clicked, this, [this] {
        if (runtime_) {
            runtime_->pickColor();
        }
    });
    pickColor_ = pick;
    buttons->addWidget(pick);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return card;
}

QWidget* MicroUtilitiesSettingsView::buildRatesCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* row = card->horizontal(8);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(
        new QuietLabel(text("module.utilities.settings.rates"), 14, QFont::DemiBold, &QuietAppearance::primary, card));
    rateStatus_ = new QuietLabel(QString(), 11.5, QFont::Normal, &QuietAppearance::secondary, card);
    // With the width ignored, a long note does not widen the card; the label takes the space that
    // the row's stretch leaves beside the button.
    rateStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A failure note runs long in some languages: it wraps rather than losing its end.
    rateStatus_->setWordWrap(true);
    texts->addWidget(rateStatus_);
    row->addLayout(texts, 1);
    refresh_ =
        new QuietButton(QuietButtonStyle::Variant::secondary, text("module.utilities.settings.refresh_now"), card);
    refresh_->setSymbol(QStringLiteral("arrow.clockwise"), 12);
    // The click changes nothing on the page itself. The button is disabled and renamed by
    // refreshRates when the store reports that a refresh is running.
    connect(refresh_, &QAbstractButton::clicked, this, [this] {
        if (runtime_) {
            runtime_->store().refreshFrankfurterRates();
        }
    });
    row->addWidget(refresh_, 0, Qt::AlignVCenter);
    return card;
}

QWidget* MicroUtilitiesSettingsView::buildZonesCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(10);
    auto* header = new QHBoxLayout();
    zonesHeading_ = new QuietLabel(QString(), 14, QFont::DemiBold, &QuietAppearance::primary, card);
    header->addWidget(zonesHeading_);
    header->addStretch(1);
    auto* reset = new QuietButton(QuietButtonStyle::Variant::ghost, text("module.utilities.settings.reset"), card);
    connect(reset, &QAbstractButton::clicked, this, [this] {
        if (runtime_) {
            runtime_->store().resetDefaultZones();
        }
    });
    reset_ = reset;
    header->addWidget(reset);
    column->addLayout(header);
    // The column takes two callbacks: the first makes a row, the second fills a row with the item
    // it is to show. A row can show different items over time, so its remove button is bound to
    // the row, and the item is looked up at the click instead of being captured here.
    zoneRows_ = new RecycledRowColumn(
        [this](QWidget* parent) -> QWidget* {
            auto* row = new ZoneSettingsRow(text("module.utilities.remove"), parent);
            connect(row->removeButton(), &QAbstractButton::clicked, this, [this, row] { removeZoneOf(row); });
            return row;
        },
        [this](QWidget* row, int item) {
            // The list may have changed a moment before the count it tells the rows.
            if (runtime_ && item < runtime_->store().zones().size()) {
                // The cast holds because the callback above makes nothing but ZoneSettingsRow.
                static_cast<ZoneSettingsRow*>(row)->showZone(runtime_->store().zones().at(item));
            }
        },
        0, card);
    column->addWidget(zoneRows_);
    return card;
}

// A note takes precedence over the live flag: with a note present its text is shown even when live
// rates are loaded, and without one the flag chooses between the two standard texts.
QString MicroUtilitiesSettingsView::rateStatusText(const std::optional<QString>& note, bool isLiveRates,
                                                   const LocalizationManager& texts)
{
    if (note) {
        return *note;
    }
    return texts.string(isLiveRates ? QStringLiteral("module.utilities.settings.live_loaded")
                                    : QStringLiteral("module.utilities.settings.offline_active"));
}

QString MicroUtilitiesSettingsView::text(const char* key) const { return texts_.string(QString::fromLatin1(key)); }

void MicroUtilitiesSettingsView::refreshRates()
{
    if (!runtime_) {
        return;
    }
    const MicroUtilitiesStore& store = runtime_->store();
    // Reads everything from the store again instead of taking values from the signal, so repeated
    // calls do no harm.
    rateStatus_->setText(rateStatusText(store.rateStatusNote(), store.isLiveRates(), texts_));
    const bool refreshing = store.isRefreshingRates();
    refresh_->setText(text(refreshing ? "module.utilities.refreshing" : "module.utilities.settings.refresh_now"));
    // Disabled while a refresh runs, so that a second one cannot be asked for from here.
    refresh_->setEnabled(!refreshing);
}

// Puts the same count into the heading and the row column, so the two agree; the rows fetch their
// zones through the fill callback given to the column.
void MicroUtilitiesSettingsView::showZones()
{
    if (!runtime_) {
        return;
    }
    const qsizetype count = runtime_->store().zones().size();
    zonesHeading_->setText(texts_.string(QStringLiteral("module.utilities.settings.zones"),
                                         {{QStringLiteral("count"), QString::number(count)}}));
    zoneRows_->setItemCount(static_cast<int>(count));
    // No gap under the heading for an empty list.
    zoneRows_->setVisible(count > 0);
}

// Turns the clicked row into its present item and then into that zone's id, since the store
// removes by id. The row is not taken away here: the store's zonesChanged signal leads back to
// showZones, which sets the new count.
void MicroUtilitiesSettingsView::removeZoneOf(const QWidget* row)
{
    const int item = zoneRows_->itemOf(row);
    // A negative item stands for a row without a place in the list, and there is then no zone to
    // look up.
    if (!runtime_ || item < 0) {
        return;
    }
    runtime_->store().removeZone(runtime_->store().zones().at(item).id);
}

int MicroUtilitiesSettingsView::zoneRowCount() const { return zoneRows_->itemCount(); }

QAbstractButton* MicroUtilitiesSettingsView::zoneDeleteButton(int index) const
{
    auto* row = static_cast<ZoneSettingsRow*>(zoneRows_->revealRow(index));
    // The null test comes after the cast, which keeps a null pointer null, so an index without a
    // row gives a null button.
    return row ? row->removeButton() : nullptr;
}

QString MicroUtilitiesSettingsView::shownRateStatus() const { return rateStatus_->text(); }

QAbstractButton* MicroUtilitiesSettingsView::refreshButton() const { return refresh_; }

QString MicroUtilitiesSettingsView::zonesHeading() const { return zonesHeading_->text(); }

} // namespace qm

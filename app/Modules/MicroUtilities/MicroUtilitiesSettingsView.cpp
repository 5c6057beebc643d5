#include "app/Modules/MicroUtilities/MicroUtilitiesSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/MicroUtilities/LaterRemoval.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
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
    column->addWidget(buildLauncherCard());
    column->addWidget(buildRatesCard());
    column->addWidget(buildZonesCard());
    column->addStretch(1);

    MicroUtilitiesStore& store = runtime.store();
    for (auto changed : {&MicroUtilitiesStore::rateStatusNoteChanged, &MicroUtilitiesStore::isLiveRatesChanged,
                         &MicroUtilitiesStore::isRefreshingRatesChanged}) {
        connect(&store, changed, this, &MicroUtilitiesSettingsView::refreshRates);
    }
    connect(&store, &MicroUtilitiesStore::zonesChanged, this, &MicroUtilitiesSettingsView::rebuildZones);
    refreshRates();
    rebuildZones();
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
    rateStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A failure note runs long in some languages: it wraps rather than losing its end.
    rateStatus_->setWordWrap(true);
    texts->addWidget(rateStatus_);
    row->addLayout(texts, 1);
    refresh_ =
        new QuietButton(QuietButtonStyle::Variant::secondary, text("module.utilities.settings.refresh_now"), card);
    refresh_->setSymbol(QStringLiteral("arrow.clockwise"), 12);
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
    zoneRows_ = new QVBoxLayout();
    zoneRows_->setSpacing(0);
    column->addLayout(zoneRows_);
    return card;
}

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
    rateStatus_->setText(rateStatusText(store.rateStatusNote(), store.isLiveRates(), texts_));
    const bool refreshing = store.isRefreshingRates();
    refresh_->setText(text(refreshing ? "module.utilities.refreshing" : "module.utilities.settings.refresh_now"));
    refresh_->setEnabled(!refreshing);
}

void MicroUtilitiesSettingsView::rebuildZones()
{
    if (!runtime_) {
        return;
    }
    for (QWidget* row : std::as_const(zoneRowWidgets_)) {
        removeLater(zoneRows_, row);
    }
    zoneRowWidgets_.clear();
    zoneDeletes_.clear();
    const QList<WorldClockZone>& zones = runtime_->store().zones();
    zonesHeading_->setText(texts_.string(QStringLiteral("module.utilities.settings.zones"),
                                         {{QStringLiteral("count"), QString::number(zones.size())}}));
    for (const WorldClockZone& zone : zones) {
        auto* row = new QWidget(zoneRows_->parentWidget());
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 3, 0, 3);
        for (QuietLabel* label : {new QuietLabel(zone.cityName, 13, QFont::Medium, &QuietAppearance::primary, row),
                                  new QuietLabel(zone.timeZoneIdentifier, 11.5, QFont::Normal,
                                                 &QuietAppearance::secondary, row)}) {
            label->setOwnDirection(true);
            line->addWidget(label);
        }
        line->addStretch(1);
        auto* remove = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), row);
        remove->setSymbol(QStringLiteral("trash"), 12);
        remove->setSymbolColor(&QuietPalette::critical);
        remove->setToolTip(text("module.utilities.remove"));
        const QUuid id = zone.id;
        connect(remove, &QAbstractButton::clicked, this, [this, id] {
            if (runtime_) {
                runtime_->store().removeZone(id);
            }
        });
        line->addWidget(remove);
        zoneRows_->addWidget(row);
        zoneRowWidgets_ << row;
        zoneDeletes_ << remove;
    }
}

QString MicroUtilitiesSettingsView::shownRateStatus() const { return rateStatus_->text(); }

QAbstractButton* MicroUtilitiesSettingsView::refreshButton() const { return refresh_; }

QString MicroUtilitiesSettingsView::zonesHeading() const { return zonesHeading_->text(); }

} // namespace qm

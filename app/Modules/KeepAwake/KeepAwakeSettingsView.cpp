/*
 * Builds the keep-awake page once and then redraws it from the runtime through a single refresh().
 * Clicks never change the page directly: the button, the chips and the display switch call the
 * runtime, whose change signals lead back into refresh(). The constructor has to create the status
 * row, the chips and the display row before it first calls refresh(), because that method uses
 * their pointers without a null check. The runtime and the localization are held by reference and
 * must outlive the page.
 */
#include "app/Modules/KeepAwake/KeepAwakeSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/KeepAwake/KeepAwakeModuleRuntime.hpp"
#include "app/Modules/KeepAwake/KeepAwakePresetChip.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

KeepAwakeSettingsView::KeepAwakeSettingsView(KeepAwakeModuleRuntime& runtime, LocalizationManager& localization,
                                             QWidget* parent)
    : QWidget(parent), runtime_(runtime), localization_(localization)
{
    // Set on the page itself, because Qt hands the direction down to child widgets; the rows and
    // chips built below then run right to left without settings of their own.
    setLayoutDirection(localization.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    auto* card = new QuietCard(14, 10, this);
    QVBoxLayout* column = card->vertical(14);
    column->addWidget(buildStatusRow());
    column->addWidget(new QuietDivider(0.45, card));
    column->addWidget(buildPresets());
    column->addWidget(new QuietDivider(0.45, card));
    displayRow_ = new QuietToggleRow(QStringLiteral("display"),
                                     localization.string(QStringLiteral("module.keepawake.display_sleep.title")),
                                     localization.string(QStringLiteral("module.keepawake.display_sleep.detail")),
                                     runtime.preventDisplaySleep(), card);
    // The switch writes to the runtime, and refresh() sets it again from the value the runtime
    // holds, so the runtime has the last word on what it shows.
    connect(displayRow_, &QuietToggleRow::toggled, this, [this](bool on) { runtime_.setPreventDisplaySleep(on); });
    column->addWidget(displayRow_);
    page->addWidget(card);
    page->addStretch(1);

    // One slot serves the whole page: state, remaining time, preset, display setting and language
    // each redraw everything, so no signal needs to know which widgets depend on it.
    connect(&runtime, &KeepAwakeModuleRuntime::isActiveChanged, this, &KeepAwakeSettingsView::refresh);
    connect(&runtime, &KeepAwakeModuleRuntime::remainingPresetSecondsChanged, this, &KeepAwakeSettingsView::refresh);
    connect(&runtime, &KeepAwakeModuleRuntime::selectedPresetChanged, this, &KeepAwakeSettingsView::refresh);
    connect(&runtime, &KeepAwakeModuleRuntime::preventDisplaySleepChanged, this, &KeepAwakeSettingsView::refresh);
    connect(&localization, &LocalizationManager::resolvedLanguageChanged, this, &KeepAwakeSettingsView::refresh);
    // Fills in what the builders left blank, such as the title, the detail line and the button
    // text, before the first change signal arrives.
    refresh();
}

QWidget* KeepAwakeSettingsView::buildStatusRow()
{
    // The widgets made here belong to their Qt parents; the members are plain pointers that
    // refresh() uses later and nobody deletes by hand.
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    stateIcon_ = new SymbolView(QStringLiteral("cup.and.saucer"), 15, &QuietAppearance::primary, box);
    row->addWidget(stateIcon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QuietLabel({}, 13.5, QFont::DemiBold, &QuietAppearance::primary, box);
    detail_ = new QuietLabel({}, 12, QFont::Normal, &QuietAppearance::secondary, box);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    toggle_ = new QuietButton(QuietButtonStyle::Variant::primary, QString(), box);
    // The runtime is asked at the moment of the click, so the choice does not depend on what the
    // button shows. Turning on takes the preset currently selected, the one whose chip is marked.
    connect(toggle_, &QAbstractButton::clicked, this, [this] {
        if (runtime_.isActive())
            runtime_.deactivate(true);
        else
            runtime_.activate(runtime_.selectedPreset());
    });
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
    return box;
}

QWidget* KeepAwakeSettingsView::buildPresets()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new QuietLabel(localization_.string(QStringLiteral("module.keepawake.presets_heading")), 12,
                                     QFont::DemiBold, &QuietAppearance::secondary, box));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The chips are appended in the order of KeepAwakePresets::all, and refresh() pairs chip i
    // with preset i. Skipping or reordering a preset here would mark the wrong chip.
    for (KeepAwakePreset preset : KeepAwakePresets::all) {
        auto* chip = new KeepAwakePresetChip(KeepAwakePresets::title(preset, localization_), box);
        // The preset is captured by value because the loop variable is gone by the time of a
        // click. The chip does not mark itself; the mark follows from selectedPreset() in
        // refresh().
        connect(chip, &QAbstractButton::clicked, this, [this, preset] { runtime_.activate(preset); });
        row->addWidget(chip);
        chips_ << chip;
    }
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

void KeepAwakeSettingsView::refresh()
{
    const bool active = runtime_.isActive();
    stateIcon_->setSymbolName(active ? QStringLiteral("cup.and.saucer.fill") : QStringLiteral("cup.and.saucer"));
    // Both branches are wrapped in ColorFunction because a lambda and a function pointer have no
    // common type for the conditional operator.
    stateIcon_->setColor(active ? QuietAppearance::ColorFunction([](const QPalette&) { return QColor(Qt::white); })
                                : QuietAppearance::ColorFunction(&QuietAppearance::primary));
    stateIcon_->setTile(
        QSize(36, 36), 18,
        active ? QuietAppearance::colorOf(&QuietPalette::accent)
               : QuietAppearance::ColorFunction([](const QPalette& p) { return QuietAppearance::primaryAt(p, 0.08); }));

    // Serves twice: as the whole title while idle, and as the value of the "module" placeholder in
    // the active title.
    const QString moduleTitle = localization_.string(QStringLiteral("module.keepawake.title"));
    title_->setText(active ? localization_.string(QStringLiteral("module.keepawake.status.active"),
                                                  {{QStringLiteral("module"), moduleTitle}})
                           : moduleTitle);
    if (active) {
        detail_->setText(runtime_.remainingText());
        detail_->setColor(QuietAppearance::colorOf(&QuietPalette::accent));
        detail_->setFont(QuietAppearance::font(12));
    } else {
        detail_->setText(localization_.string(QStringLiteral("module.keepawake.status.idle_detail")));
        detail_->setColor(&QuietAppearance::secondary);
        detail_->setFont(QuietAppearance::font(11.5));
    }
    // Text and font size have both changed (12 while active, 11.5 while idle), so the layout is
    // told to ask for the label's size again.
    detail_->updateGeometry();

    // The button names what the next click does, not the current state: active gives "turn_off"
    // with the stop symbol, idle gives "activate" with the play symbol and the primary look.
    toggle_->setText(localization_.string(active ? QStringLiteral("module.keepawake.button.turn_off")
                                                 : QStringLiteral("module.keepawake.button.activate")));
    toggle_->setSymbol(active ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"), 11);
    toggle_->setVariant(active ? QuietButtonStyle::Variant::secondary : QuietButtonStyle::Variant::primary);

    // The selected preset stays marked while idle too, as it is the one the button would start.
    for (qsizetype i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(KeepAwakePresets::all[static_cast<std::size_t>(i)] == runtime_.selectedPreset());
    displayRow_->setOn(runtime_.preventDisplaySleep());
}

QString KeepAwakeSettingsView::titleText() const { return title_->text(); }

QString KeepAwakeSettingsView::detailText() const { return detail_->text(); }

} // namespace qm

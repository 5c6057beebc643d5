/*
 * Builds a preset's row once and refills it for each preset it is given. The constructor makes the
 * child widgets with empty texts, lays them out and connects them; showPreset then copies the
 * preset into preset_ and hands its parts to the children. The connections read preset_ only when
 * they fire, so showPreset must run before the row's signals mean anything. The row alters no
 * stored preset: edits and clicks leave it as signals.
 */
#include "app/Modules/Tessel/TesselPresetRow.hpp"

#include "app/App/HotkeyRecorderView.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/Modules/Tessel/TesselTexts.hpp"
#include "app/UI/DesignSystem/MiniGridGlyph.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/RowText.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

// Each child gets the row as parent, so Qt deletes it with the row and the raw pointers need no
// destructor. The warning and the tooltips are looked up once here, and showPreset does not set
// them again.
TesselPresetRow::TesselPresetRow(const LocalizationManager& texts, HotkeyManager* hotkeyManager, QWidget* parent)
    : QWidget(parent)
    , glyph_(new MiniGridGlyph(MiniGridGlyph::Fractions{}, this))
    , name_(new QuietLabel(QString(), 12.5, QFont::Medium, &QuietAppearance::primary, this))
    , subtitle_(new QuietLabel(QString(), 11, QFont::Normal, &QuietAppearance::secondary, this))
    , inactive_(new QWidget(this))
    , recorder_(new HotkeyRecorderView(texts, QString(), QString(), hotkeyManager, {}, this))
    , apply_(new QuietButton(QuietButtonStyle::Variant::ghost, QString(), this))
    , delete_(new QuietButton(QuietButtonStyle::Variant::ghost, QString(), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->setSpacing(12);
    glyph_->setFixedSize(24, 17);
    layout->addWidget(glyph_);
    auto* lines = new QVBoxLayout();
    lines->setSpacing(1);
    subtitle_->setObjectName(QStringLiteral("subtitle"));
    // The preset's name and its readout, written the same in every language.
    for (QuietLabel* label : {name_, subtitle_}) {
        label->setOwnDirection(true);
        lines->addWidget(label);
    }
    // The text stays stored; the row says it does nothing right now.
    inactive_->setObjectName(QStringLiteral("inactiveShortcut"));
    // Icon and text share one container, so a single setVisible switches both, and the column
    // gives a hidden container no room.
    auto* line = new QHBoxLayout(inactive_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), 10, &QuietPalette::warning, inactive_));
    line->addWidget(new QuietLabel(texts.string(QStringLiteral("module.tessel.settings.shortcut_inactive")), 10.5,
                                   QFont::Medium, &QuietPalette::warning, inactive_));
    line->addStretch(1);
    lines->addWidget(inactive_);
    // The stretch of 1 gives spare width to the text column, which keeps the recorder and buttons
    // at the trailing edge.
    layout->addLayout(lines, 1);

    // The row says it under the subtitle; the recorder does not say it again.
    recorder_->setShowsRefusals(false);
    connect(recorder_, &HotkeyRecorderView::shortcutDisplayChanged, this,
            [this](const QString& text) { emit hotkeyChanged(preset_.id, HotkeyDescriptor::parse(text)); });
    layout->addWidget(recorder_);

    apply_->setSymbol(QStringLiteral("play.fill"), 11);
    apply_->setToolTip(texts.string(QStringLiteral("module.tessel.settings.snap_frontmost")));
    apply_->setObjectName(QStringLiteral("apply"));
    // The signal passes a reference to preset_ itself: a directly connected slot that calls
    // showPreset on this row changes the value it was handed.
    connect(apply_, &QAbstractButton::clicked, this, [this] { emit applyRequested(preset_); });
    layout->addWidget(apply_);
    delete_->setSymbol(QStringLiteral("trash"), 11.5);
    delete_->setSymbolColor(&QuietAppearance::secondary);
    delete_->setToolTip(texts.string(QStringLiteral("module.tessel.settings.delete_preset")));
    delete_->setObjectName(QStringLiteral("delete"));
    connect(delete_, &QAbstractButton::clicked, this, [this] { emit deleteRequested(preset_.id); });
    layout->addWidget(delete_);
}

void TesselPresetRow::showPreset(const TesselPreset& preset, bool inactive)
{
    // Set before the recorder is bound, so a hotkeyChanged emitted from then on carries the new
    // preset's id.
    preset_ = preset;
    glyph_->setFractions(MiniGridGlyph::fractionsOf(preset));
    name_->setText(RowText::shown(preset.name));
    subtitle_->setText(TesselTexts::presetRowSubtitle(preset));
    // Set on every call, since a reused row may still show the previous preset's warning.
    inactive_->setVisible(inactive);
    // What the recorder records, writes or clears comes as its changed text, once.
    recorder_->bindTo(TesselPresets::hotkeyID(preset), preset.hotkey.value_or(QString()), {});
}

QString TesselPresetRow::subtitle() const { return subtitle_->text(); }

// Asks relative to the row, so the answer holds even while the row or its page is not on screen;
// isVisible() would then be false.
bool TesselPresetRow::showsInactiveShortcut() const { return inactive_->isVisibleTo(this); }

} // namespace qm

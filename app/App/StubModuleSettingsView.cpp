/*
 * Builds a settings page once from a module's catalog entry and refills its texts whenever the
 * resolved language changes. The constructor lays out the widgets without words, and retranslate()
 * is the single place that sets them. The button reaches the runtime through a guarded pointer, so
 * a page that outlives its runtime still displays and translates, but its button does nothing.
 */
#include "app/App/StubModuleSettingsView.hpp"

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleCatalog.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

// Sized in pixels, not points, so the size does not depend on the screen's dots per inch; the
// family stays the application's default.
QFont pixelFont(int pixels, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

// The id is copied from the runtime, because retranslate() needs it even after the runtime is
// gone.
StubModuleSettingsView::StubModuleSettingsView(ModuleRuntimeProtocol& runtime, LocalizationManager& texts,
                                               QWidget* parent)
    : QWidget(parent), moduleID_(runtime.moduleID()), runtime_(&runtime), texts_(texts)
{
    const ModuleDescriptor& entry = ModuleCatalog::descriptor(moduleID_);

    // The card belongs to the page and the widgets inside to the card, so Qt's parent chain frees
    // them all.
    auto* card = new QuietCard(14, 10, this);
    QVBoxLayout* column = card->vertical(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* symbol = new SymbolView(
        entry.sfSymbol, 16, [](const QPalette& p) { return QuietPalette::accent(p); }, card);
    title_ = new QLabel(card);
    title_->setFont(pixelFont(14, QFont::DemiBold));
    header->addWidget(symbol);
    // The stretch gives the title all the width the symbol leaves.
    header->addWidget(title_, 1);
    column->addLayout(header);

    subtitle_ = new QLabel(card);
    subtitle_->setFont(pixelFont(12, QFont::Normal));
    subtitle_->setWordWrap(true);
    // A palette role instead of a fixed colour, so the text follows a change of palette.
    subtitle_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(subtitle_);

    column->addWidget(new QuietDivider(0.5, card));

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    // Kept as a QuietButton here for setSymbol(); the member holds only the base type. Its text
    // stays empty until retranslate().
    auto* run = new QuietButton(QuietButtonStyle::Variant::secondary, QString(), card);
    run->setSymbol(QStringLiteral("play.fill"), 12);
    runButton_ = run;
    actions->addWidget(run);
    column->addLayout(actions);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    // Takes up the spare height, so the card stays at the top instead of being stretched.
    outer->addStretch(1);

    connect(runButton_, &QAbstractButton::clicked, this, [this] {
        if (runtime_)
            runtime_->triggerPrimaryAction();
    });
    connect(&texts_, &LocalizationManager::resolvedLanguageChanged, this, &StubModuleSettingsView::retranslate);
    // Comes last, as it uses both labels and the button without checking them for null.
    retranslate();
}

void StubModuleSettingsView::retranslate()
{
    const ModuleDescriptor& entry = ModuleCatalog::descriptor(moduleID_);
    const LocalizationManager& texts = texts_;
    title_->setText(texts.string(entry.titleKey));
    subtitle_->setText(texts.string(entry.subtitleKey));
    runButton_->setText(texts.string(QStringLiteral("ui.command_palette.hint_enter")));
}

} // namespace qm

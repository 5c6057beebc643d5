#include "app/App/StubModuleSettingsView.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Modules/ModuleCatalog.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

QFont pixelFont(int pixels, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

StubModuleSettingsView::StubModuleSettingsView(ModuleID id, AppCoordinator* coordinator, QWidget* parent)
    : QWidget(parent), moduleID_(id), coordinator_(coordinator)
{
    const ModuleDescriptor& entry = ModuleCatalog::descriptor(id);

    auto* card = new QuietCard(14, 10, this);
    QVBoxLayout* column = card->vertical(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* symbol = new SymbolView(
        entry.sfSymbol, 16, [](const QPalette& p) { return QuietPalette::accent(p); }, card);
    title_ = new QLabel(card);
    title_->setFont(pixelFont(14, QFont::DemiBold));
    header->addWidget(symbol);
    header->addWidget(title_, 1);
    column->addLayout(header);

    subtitle_ = new QLabel(card);
    subtitle_->setFont(pixelFont(12, QFont::Normal));
    subtitle_->setWordWrap(true);
    subtitle_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(subtitle_);

    column->addWidget(new QuietDivider(0.5, card));

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* run = new QuietButton(QuietButtonStyle::Variant::secondary, QString(), card);
    run->setSymbol(QStringLiteral("play.fill"), 12);
    runButton_ = run;
    actions->addWidget(run);
    column->addLayout(actions);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    outer->addStretch(1);

    connect(runButton_, &QAbstractButton::clicked, this, [this] {
        if (coordinator_)
            coordinator_->runtime(moduleID_).triggerPrimaryAction();
    });
    if (coordinator_)
        connect(&coordinator_->localization(), &LocalizationManager::resolvedLanguageChanged, this,
                &StubModuleSettingsView::retranslate);
    retranslate();
}

void StubModuleSettingsView::retranslate()
{
    const ModuleDescriptor& entry = ModuleCatalog::descriptor(moduleID_);
    if (!coordinator_) {
        title_->setText(rawValue(moduleID_));
        return;
    }
    LocalizationManager& texts = coordinator_->localization();
    title_->setText(texts.string(entry.titleKey));
    subtitle_->setText(texts.string(entry.subtitleKey));
    runButton_->setText(texts.string(QStringLiteral("ui.command_palette.hint_enter")));
}

} // namespace qm

#include "app/App/StubModuleSettingsView.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/SymbolIcons.hpp"
#include "core/Modules/ModuleCatalog.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("stubModuleCard"));
    card->setStyleSheet(QStringLiteral("#stubModuleCard { border: 1px solid palette(mid); border-radius: 10px;"
                                       " background: palette(base); }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* symbol = new QLabel(card);
    symbol->setPixmap(symbolIcon(entry.sfSymbol).pixmap(16, 16));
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

    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 64);"));
    column->addWidget(divider);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    runButton_ = new QPushButton(symbolIcon(QStringLiteral("play.fill")), QString(), card);
    actions->addWidget(runButton_);
    column->addLayout(actions);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    outer->addStretch(1);

    connect(runButton_, &QPushButton::clicked, this, [this] {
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

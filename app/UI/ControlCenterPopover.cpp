#include "app/UI/ControlCenterPopover.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/SymbolIcons.hpp"
#include "core/Brand/AppBrand.hpp"
#include "core/Modules/ModuleRegistry.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

ControlCenterPopover::ControlCenterPopover(AppCoordinator& coordinator, QWidget* parent)
    : QWidget(parent), coordinator_(coordinator)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    title_ = new QLabel(AppBrand::displayName, this);
    QFont font = title_->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    title_->setFont(font);
    paletteButton_ = new QPushButton(symbolIcon(QStringLiteral("command")), QString(), this);
    paletteButton_->setObjectName(QStringLiteral("paletteButton"));
    settingsButton_ = new QPushButton(symbolIcon(QStringLiteral("gearshape")), QString(), this);
    settingsButton_->setObjectName(QStringLiteral("settingsButton"));
    header->addWidget(title_, 1);
    header->addWidget(paletteButton_);
    header->addWidget(settingsButton_);
    column->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    tiles_ = new QWidget(scroll);
    tilesLayout_ = new QVBoxLayout(tiles_);
    tilesLayout_->setContentsMargins(0, 0, 0, 0);
    tilesLayout_->setSpacing(6);
    scroll->setWidget(tiles_);
    column->addWidget(scroll, 1);

    connect(paletteButton_, &QPushButton::clicked, this, [this] { coordinator_.toggleCommandPalette(); });
    connect(settingsButton_, &QPushButton::clicked, this, [this] { coordinator_.openSettings(); });
    connect(&coordinator_.moduleRegistry(), &ModuleRegistry::enabledModulesChanged, this, &ControlCenterPopover::rebuild);
    connect(&coordinator_, &AppCoordinator::cachedSettingsChanged, this, &ControlCenterPopover::rebuild);
    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this,
            &ControlCenterPopover::rebuild);
    rebuild();
}

void ControlCenterPopover::rebuild()
{
    LocalizationManager& texts = coordinator_.localization();
    paletteButton_->setToolTip(texts.string(QStringLiteral("ui.command_palette.placeholder")));
    settingsButton_->setToolTip(texts.string(QStringLiteral("ui.settings.title")));

    while (QLayoutItem* item = tilesLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater(); // may be the tile whose click led here
        }
        delete item;
    }
    ModuleRegistry& registry = coordinator_.moduleRegistry();
    for (const ModuleDescriptor& descriptor : registry.descriptors()) {
        if (!registry.isEnabled(descriptor.id))
            continue;
        const QString shortcut = coordinator_.hotkeyDisplay(descriptor.id);
        auto* tile = new QPushButton(symbolIcon(descriptor.sfSymbol),
                                     texts.string(descriptor.titleKey) +
                                         (shortcut.isEmpty() ? QString() : QStringLiteral("   ") + shortcut),
                                     tiles_);
        tile->setObjectName(QStringLiteral("tile.") + rawValue(descriptor.id));
        tile->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
        const ModuleID id = descriptor.id;
        connect(tile, &QPushButton::clicked, this, [this, id] {
            if (coordinator_.onCloseControlCenterPopover)
                coordinator_.onCloseControlCenterPopover();
            coordinator_.runtime(id).triggerPrimaryAction();
        });
        tilesLayout_->addWidget(tile);
    }
    tilesLayout_->addStretch(1);
}

} // namespace qm

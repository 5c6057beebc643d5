#include "app/UI/ControlCenterPopover.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/UI/ControlCenter/CompactActionTile.hpp"
#include "app/UI/ControlCenter/OneThingPill.hpp"
#include "app/UI/ControlCenter/QuickControlTile.hpp"
#include "app/UI/ControlCenter/QuickLinksSection.hpp"
#include "app/UI/ControlCenter/RecentClipboardSection.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleRegistry.hpp"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

namespace {

QString text(AppCoordinator& coordinator, const char* key)
{
    return coordinator.localization().string(QString::fromLatin1(key));
}

QGridLayout* makeGrid(QWidget* host, int spacing)
{
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(spacing);
    grid->setVerticalSpacing(spacing);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

// Reuses the tiles in place while the same modules are shown (hover and focus survive a
// countdown tick); rebuilds them when the set changes.
template <typename Tile>
void syncTiles(QGridLayout* grid, QList<Tile*>& tiles, const QList<ControlTileModel>& models, QWidget* host,
               const std::function<void(ModuleID)>& onTap)
{
    bool sameModules = tiles.size() == models.size();
    for (qsizetype i = 0; sameModules && i < tiles.size(); ++i)
        sameModules = tiles.at(i)->tile().moduleID == models.at(i).moduleID;
    if (sameModules) {
        for (qsizetype i = 0; i < tiles.size(); ++i)
            tiles.at(i)->setTile(models.at(i));
        return;
    }
    for (Tile* tile : std::as_const(tiles)) {
        grid->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    tiles.clear();
    for (qsizetype i = 0; i < models.size(); ++i) {
        auto* tile = new Tile(models.at(i), host);
        const ModuleID id = models.at(i).moduleID;
        QObject::connect(tile, &Tile::clicked, host, [onTap, id] { onTap(id); });
        grid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
        tiles.append(tile);
    }
}

} // namespace

ControlCenterPopover::ControlCenterPopover(AppCoordinator& coordinator, QWidget* parent)
    : GlassBackground(Material::popover, BlendingMode::behindWindow, State::active, parent)
    , coordinator_(coordinator)
    , appName_(new QuietLabel({}, 14, QFont::DemiBold, &QuietAppearance::primary, this))
    , subtitle_(new QuietLabel({}, 11, QFont::Normal, &QuietAppearance::secondary, this))
    , paletteButton_(new QuietButton(QuietButtonStyle::Variant::secondary, {}, this))
    , settingsButton_(new QuietButton(QuietButtonStyle::Variant::ghost, {}, this))
    , scroll_(new QScrollArea(this))
    , oneThing_(new OneThingPill(coordinator, this))
    , quickGrid_(new QWidget(this))
    , quickLayout_(makeGrid(quickGrid_, 10))
    , actionGrid_(new QWidget(this))
    , actionLayout_(makeGrid(actionGrid_, 8))
    , quickLinks_(new QuickLinksSection(coordinator, this))
    , clipboard_(new RecentClipboardSection(coordinator, this))
    , invitation_(nullptr)
    , count_(new QuietLabel({}, 10.5, QFont::Medium, &QuietAppearance::tertiary, this))
    , quitButton_(new QuietButton(QuietButtonStyle::Variant::ghost, {}, this))
{
    setObjectName(QStringLiteral("controlCenterContent"));
    setFixedWidth(popoverWidth);

    const QPointer<AppCoordinator> weak(&coordinator_);
    invitation_ = new QuietEmptyState(
        QStringLiteral("square.grid.2x2"), {}, {}, QString(),
        [weak] {
            if (!weak)
                return;
            weak->moduleRegistry().enableAll();
            weak->startEnabledModules();
            weak->refreshControlCenterData();
        },
        this);

    // Header.
    paletteButton_->setSymbol(QStringLiteral("magnifyingglass"), 11);
    paletteButton_->setLabelFont(QuietAppearance::font(10.5, QFont::Medium));
    paletteButton_->setContentSpacing(5);
    settingsButton_->setSymbol(QStringLiteral("gearshape"), 13.5);
    settingsButton_->setLabelFrame(QSize(26, 26));
    connect(paletteButton_, &QuietButton::clicked, this, [weak] {
        if (weak && weak->onCloseControlCenterPopover)
            weak->onCloseControlCenterPopover();
        if (weak && weak->onToggleCommandPalette)
            weak->onToggleCommandPalette();
    });
    connect(settingsButton_, &QuietButton::clicked, this, [weak] {
        if (weak)
            weak->openSettings(SettingsDestination::overview());
    });
    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    titles->addWidget(appName_);
    titles->addWidget(subtitle_);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->setSpacing(10);
    header->addLayout(titles, 1);
    header->addWidget(paletteButton_, 0, Qt::AlignVCenter);
    header->addWidget(settingsButton_, 0, Qt::AlignVCenter);

    // Sections.
    auto* content = new QWidget;
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(16, 2, 16, 2);
    sections->setSpacing(12);
    for (QWidget* section :
         {static_cast<QWidget*>(oneThing_), quickGrid_, actionGrid_, static_cast<QWidget*>(quickLinks_),
          static_cast<QWidget*>(clipboard_), static_cast<QWidget*>(invitation_)})
        sections->addWidget(section);
    sections->addStretch(1);
    scroll_->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on; the glass shows through
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setMaximumHeight(scrollMaxHeight);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);

    // Footer.
    quitButton_->setSymbol(QStringLiteral("power"), 11);
    quitButton_->setLabelFrame(QSize(24, 22));
    connect(quitButton_, &QuietButton::clicked, this, [] { QCoreApplication::quit(); });
    auto* footerRow = new QHBoxLayout;
    footerRow->setContentsMargins(16, 0, 16, 0);
    footerRow->setSpacing(8);
    footerRow->addStretch(1);
    footerRow->addWidget(count_, 0, Qt::AlignVCenter);
    footerRow->addWidget(quitButton_, 0, Qt::AlignVCenter);
    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(8);
    footer->addWidget(new QuietDivider(0.45, this));
    footer->addLayout(footerRow);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 14);
    column->setSpacing(12);
    column->addLayout(header);
    column->addWidget(scroll_, 1);
    column->addLayout(footer);

    auto refreshAll = [this] { refresh(); };
    connect(&coordinator_, &AppCoordinator::oneThingChanged, this, &ControlCenterPopover::refreshSections);
    connect(&coordinator_, &AppCoordinator::pinnedQuickLinksChanged, this, refreshAll);
    connect(&coordinator_, &AppCoordinator::recentClipboardItemsChanged, this, refreshAll);
    connect(&coordinator_, &AppCoordinator::cachedSettingsChanged, this, refreshAll);
    connect(&coordinator_, &AppCoordinator::isKeepAwakeActiveChanged, this, &ControlCenterPopover::refreshTiles);
    connect(&coordinator_, &AppCoordinator::keepAwakeRemainingSecondsChanged, this,
            &ControlCenterPopover::refreshTiles);
    connect(&coordinator_, &AppCoordinator::runtimesChanged, this, [this] {
        watchRuntimes();
        refresh();
    });
    connect(&coordinator_.moduleRegistry(), &ModuleRegistry::enabledModulesChanged, this, refreshAll);
    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this, refreshAll);

    watchRuntimes();
    refresh();
}

ControlCenterPopover::~ControlCenterPopover()
{
    for (const QMetaObject::Connection& watch : std::as_const(runtimeWatches_))
        disconnect(watch);
}

void ControlCenterPopover::watchRuntimes()
{
    for (const QMetaObject::Connection& watch : std::as_const(runtimeWatches_))
        disconnect(watch);
    runtimeWatches_.clear();
    for (ModuleRuntimeProtocol* runtime : coordinator_.runtimes())
        runtimeWatches_.append(connect(runtime, &ModuleRuntimeProtocol::controlCenterStateChanged, this,
                                       &ControlCenterPopover::refreshTiles));
}

void ControlCenterPopover::tapTile(ModuleID id)
{
    const QPointer<AppCoordinator> weak(&coordinator_);
    if (coordinator_.onCloseControlCenterPopover)
        coordinator_.onCloseControlCenterPopover();
    if (weak)
        weak->runtime(id).triggerPrimaryAction();
}

void ControlCenterPopover::applyTexts()
{
    setLayoutDirection(coordinator_.localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    appName_->setText(text(coordinator_, "app.name"));
    subtitle_->setText(text(coordinator_, "ui.control_center.title"));
    paletteButton_->setText(coordinator_.hotkeyDisplay(ModuleID::quicklink));
    paletteButton_->setToolTip(text(coordinator_, "ui.control_center.open_palette"));
    settingsButton_->setToolTip(text(coordinator_, "ui.control_center.settings"));
    settingsButton_->setAccessibleName(text(coordinator_, "ui.control_center.settings"));
    quitButton_->setToolTip(text(coordinator_, "ui.control_center.quit"));
    quitButton_->setAccessibleName(text(coordinator_, "ui.control_center.quit"));
    invitation_->setTexts(text(coordinator_, "ui.control_center.active_modules"), text(coordinator_, "app.tagline"),
                          text(coordinator_, "ui.control_center.enable_all"));
}

void ControlCenterPopover::refreshTiles()
{
    const auto onTap = [this](ModuleID id) { tapTile(id); };
    syncTiles(quickLayout_, quickTiles_, ControlCenterTiles::buildQuickTiles(coordinator_), quickGrid_, onTap);
    syncTiles(actionLayout_, actionTiles_, ControlCenterTiles::buildActionTiles(coordinator_), actionGrid_, onTap);
    quickGrid_->setVisible(!quickTiles_.isEmpty());
    actionGrid_->setVisible(!actionTiles_.isEmpty());

    const ModuleRegistry& registry = coordinator_.moduleRegistry();
    invitation_->setVisible(quickTiles_.isEmpty() && actionTiles_.isEmpty() && !registry.isEnabled(ModuleID::quicklink)
                            && !registry.isEnabled(ModuleID::clipboard));
}

void ControlCenterPopover::refreshSections()
{
    const ModuleRegistry& registry = coordinator_.moduleRegistry();
    oneThing_->setVisible(registry.isEnabled(ModuleID::quicknotes));
    quickLinks_->setVisible(registry.isEnabled(ModuleID::quicklink) && !coordinator_.pinnedQuickLinks().isEmpty());
    clipboard_->setVisible(registry.isEnabled(ModuleID::clipboard));
    paletteButton_->setVisible(registry.isEnabled(ModuleID::quicklink));
    count_->setText(QString::asprintf("%lld/%lld", static_cast<long long>(registry.enabledModules().size()),
                                      static_cast<long long>(registry.descriptors().size())));
}

void ControlCenterPopover::refresh()
{
    applyTexts();
    refreshTiles();
    refreshSections();
    quickLinks_->refresh();
    clipboard_->refresh();
}

void ControlCenterPopover::showEvent(QShowEvent* event)
{
    GlassBackground::showEvent(event);
    // Each showing reloads the data and puts the stored text back into the draft.
    coordinator_.refreshControlCenterData();
    oneThing_->resetDraft();
    refresh();
}

} // namespace qm

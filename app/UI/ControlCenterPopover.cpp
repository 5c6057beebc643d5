/*
 * Builds the popover's widgets once and then keeps them in step with the coordinator. The
 * constructor lays out the fixed frame, connects the signals and ends with watchRuntimes,
 * rebuildSections and refresh, the same three steps that run when the set of runtimes changes. A
 * full refresh goes through texts, sections and tiles, while a state change in one runtime takes
 * the shorter path of refreshTiles alone. Tile taps and the palette button close the popover
 * before they act, and hold the coordinator through a QPointer across that call.
 */
#include "app/UI/ControlCenterPopover.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/UI/ControlCenter/CompactActionTile.hpp"
#include "app/UI/ControlCenter/ModuleSectionHost.hpp"
#include "app/UI/ControlCenter/QuickControlTile.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietScrollBar.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleRegistry.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace qm {

namespace {

QString text(AppCoordinator& coordinator, const char* key)
{
    return coordinator.localization().string(QString::fromLatin1(key));
}

// Both columns get the same stretch, so neither is favoured when the host's width is shared out.
// syncTiles counts on there being two of them.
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
    // The sizes are compared first and the loop stops at the first difference, so models.at(i)
    // stays in range. Order counts: the same modules in another order are rebuilt. Two empty lists
    // count as the same.
    bool sameModules = tiles.size() == models.size();
    for (qsizetype i = 0; sameModules && i < tiles.size(); ++i)
        sameModules = tiles.at(i)->tile().moduleID == models.at(i).moduleID;
    if (sameModules) {
        for (qsizetype i = 0; i < tiles.size(); ++i)
            tiles.at(i)->setTile(models.at(i));
        return;
    }
    // A tile's own click can lead here, through an action that changes its module's state, so the
    // tile is not deleted on the spot. Until the event loop does that, it is hidden and out of the
    // grid, leaving its cell free for the new tile.
    for (Tile* tile : std::as_const(tiles)) {
        grid->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    tiles.clear();
    for (qsizetype i = 0; i < models.size(); ++i) {
        auto* tile = new Tile(models.at(i), host);
        // The click handler outlives this call and the models list with it, so it keeps its own
        // copies of the id and of onTap.
        const ModuleID id = models.at(i).moduleID;
        QObject::connect(tile, &Tile::clicked, host, [onTap, id] { onTap(id); });
        // Filled row by row: indexes 0 and 1 make row 0, and index 5 lands in row 2, column 1.
        grid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
        tiles.append(tile);
    }
}

} // namespace

// Members are initialised in the order the header declares them, so each grid widget must stay
// declared before its layout: makeGrid needs the finished host. invitation_ starts as null and is
// made in the body, where the weak pointer its handler captures exists.
ControlCenterPopover::ControlCenterPopover(AppCoordinator& coordinator, QWidget* parent)
    : GlassBackground(Material::popover, BlendingMode::behindWindow, State::active, parent)
    , coordinator_(coordinator)
    , appName_(new QuietLabel({}, 14, QFont::DemiBold, &QuietAppearance::primary, this))
    , subtitle_(new QuietLabel({}, 11, QFont::Normal, &QuietAppearance::secondary, this))
    , paletteButton_(new QuietButton(QuietButtonStyle::Variant::secondary, {}, this))
    , settingsButton_(new QuietButton(QuietButtonStyle::Variant::ghost, {}, this))
    , scroll_(new QScrollArea(this))
    , topSections_(new QWidget(this))
    , quickGrid_(new QWidget(this))
    , quickLayout_(makeGrid(quickGrid_, 10))
    , actionGrid_(new QWidget(this))
    , actionLayout_(makeGrid(actionGrid_, 8))
    , bottomSections_(new QWidget(this))
    , invitation_(nullptr)
    , count_(new QuietLabel({}, 10.5, QFont::Medium, &QuietAppearance::tertiary, this))
    , quitButton_(new QuietButton(QuietButtonStyle::Variant::ghost, {}, this))
{
    setObjectName(QStringLiteral("controlCenterContent"));
    setFixedWidth(popoverWidth);
    // A shortcut reads left to right in every language.
    paletteButton_->setLayoutDirection(Qt::LeftToRight);

    // The click handlers below copy this pointer and test it on each click, so a click after the
    // coordinator is gone does nothing.
    const QPointer<AppCoordinator> weak(&coordinator_);
    invitation_ = new QuietEmptyState(
        QStringLiteral("square.grid.2x2"), {}, {}, QString(),
        [weak] {
            if (weak)
                weak->enableAllAvailableModules();
        },
        this);

    // Header.
    paletteButton_->setSymbol(QStringLiteral("magnifyingglass"), 11);
    paletteButton_->setLabelFont(QuietAppearance::font(10.5, QFont::Medium));
    paletteButton_->setContentSpacing(5);
    settingsButton_->setSymbol(QStringLiteral("gearshape"), 13.5);
    settingsButton_->setLabelFrame(QSize(26, 26));
    connect(paletteButton_, &QuietButton::clicked, this, [weak] {
        if (weak)
            weak->closeControlCenter();
        // Tested a second time because the coordinator may have gone away during the close.
        if (weak)
            weak->toggleCommandPalette();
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
    // The stacks start empty. rebuildSections reaches them through holder->layout(), so both must
    // be in place before it first runs.
    for (QWidget* holder : {topSections_, bottomSections_}) {
        auto* stack = new QVBoxLayout(holder);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
    }
    // This is the order from top to bottom. Adding a section also moves it from the popover into
    // the scrolled content widget.
    for (QWidget* section :
         {topSections_, quickGrid_, actionGrid_, bottomSections_, static_cast<QWidget*>(invitation_)})
        sections->addWidget(section);
    // Takes up spare height, so short content stays together at the top.
    sections->addStretch(1);
    // content was made without a parent; from here on the scroll area owns it. Its layout is set
    // beforehand, as QScrollArea expects.
    scroll_->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on; the glass shows through
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // What lies below the fold (quick links, recent clipboard items) shows that it is there.
    QuietScrollBar::install(scroll_);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The bar takes its width from the margin on its side (the left one in a right-to-left
    // language), so the tiles keep theirs.
    sectionsLayout_ = sections;
    // The range changes when the content outgrows the viewport or fits again, which is when the
    // bar comes or goes.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ControlCenterPopover::fitMarginsToBar);
    scroll_->setMaximumHeight(scrollMaxHeight);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);

    // Footer.
    quitButton_->setSymbol(QStringLiteral("power"), 11);
    quitButton_->setLabelFrame(QSize(24, 22));
    connect(quitButton_, &QuietButton::clicked, &coordinator_, &AppCoordinator::quit);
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
    connect(&coordinator_, &AppCoordinator::cachedSettingsChanged, this, refreshAll);
    // Here the runtimes themselves are replaced, so the connections and sections taken from the
    // old ones go first. refresh comes last because it walks the new sections_.
    connect(&coordinator_, &AppCoordinator::runtimesChanged, this, [this] {
        watchRuntimes();
        rebuildSections();
        refresh();
    });
    connect(&coordinator_.moduleRegistry(), &ModuleRegistry::enabledModulesChanged, this, refreshAll);
    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this, refreshAll);

    watchRuntimes();
    rebuildSections();
    refresh();
}

// QObject would cut these connections too, but only after this class's own part is destroyed.
// Ending them here keeps a runtime that signals during the teardown from calling refreshTiles on a
// half-destroyed popover.
ControlCenterPopover::~ControlCenterPopover()
{
    for (const QMetaObject::Connection& watch : std::as_const(runtimeWatches_))
        disconnect(watch);
}

// Drops the old connections before making new ones; otherwise a runtime that stays would be
// connected twice and refresh the tiles twice for one change. Disconnecting a handle whose runtime
// is already destroyed just returns false.
void ControlCenterPopover::watchRuntimes()
{
    for (const QMetaObject::Connection& watch : std::as_const(runtimeWatches_))
        disconnect(watch);
    runtimeWatches_.clear();
    for (ModuleRuntimeProtocol* runtime : coordinator_.runtimes())
        runtimeWatches_.append(connect(runtime, &ModuleRuntimeProtocol::controlCenterStateChanged, this,
                                       &ControlCenterPopover::refreshTiles));
}

// Asks every registered module for its sections, whether it is enabled or not. refreshSections
// then tells each host the state of its module, so a call to this must be followed by refresh, and
// turning a module on or off needs no rebuild.
void ControlCenterPopover::rebuildSections()
{
    // Deleting a host also takes it out of its holder's layout, so both stacks are empty before
    // they are filled again.
    for (ModuleSectionHost* host : std::as_const(sections_))
        delete host;
    sections_.clear();
    for (const ModuleDescriptor& descriptor : coordinator_.moduleRegistry().descriptors()) {
        ModuleRuntimeProtocol& runtime = coordinator_.runtime(descriptor.id);
        for (const auto& [slot, holder] :
             {std::pair{ControlCenterSlot::top, topSections_}, std::pair{ControlCenterSlot::bottom, bottomSections_}}) {
            std::unique_ptr<QWidget> section = runtime.makeControlCenterSection(slot);
            // A module may have nothing for a slot; then no host is made and the slot takes no
            // room.
            if (!section)
                continue;
            // The section's ownership passes to the host. sections_ keeps plain pointers, which is
            // why the list is cleared whenever the hosts are deleted.
            auto* host = new ModuleSectionHost(descriptor.id, std::move(section), holder);
            holder->layout()->addWidget(host);
            sections_.append(host);
        }
    }
}

// Returns the first match. A module with a section in both slots gives its top one, because
// rebuildSections adds top before bottom.
QWidget* ControlCenterPopover::moduleSection(ModuleID id) const
{
    for (ModuleSectionHost* host : sections_)
        if (host->moduleID() == id)
            return host->section();
    return nullptr;
}

// After the close only the local weak pointer and the id, passed by value, are used. No member is
// read, so this also holds if closing destroys the popover.
void ControlCenterPopover::tapTile(ModuleID id)
{
    const QPointer<AppCoordinator> weak(&coordinator_);
    coordinator_.closeControlCenter();
    if (weak)
        weak->runtime(id).triggerPrimaryAction();
}

void ControlCenterPopover::fitMarginsToBar()
{
    const QScrollBar* bar = scroll_->verticalScrollBar();
    // With a bar 6 wide, the margin on its side drops from 16 to 10, and 10 + 6 leaves the tiles
    // their width. A bar wider than 16 brings the margin to 0 and takes the rest from the tiles. A
    // maximum of 0 means there is nothing to scroll.
    const int barSide = bar->maximum() > 0 ? std::max(16 - bar->sizeHint().width(), 0) : 16;
    if (layoutDirection() == Qt::RightToLeft)
        sectionsLayout_->setContentsMargins(barSide, 2, 16, 2);
    else
        sectionsLayout_->setContentsMargins(16, 2, barSide, 2);
}

void ControlCenterPopover::applyTexts()
{
    // The direction is set before the margins are fitted, because fitMarginsToBar reads it to
    // choose the side.
    setLayoutDirection(coordinator_.localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    fitMarginsToBar();
    appName_->setText(text(coordinator_, "app.name"));
    subtitle_->setText(text(coordinator_, "ui.control_center.title"));
    // Without a shortcut the label is made from an empty string; refreshSections hides the button
    // in that case.
    paletteButton_->setText(ShortcutText::forDisplay(coordinator_.commandPaletteShortcut().value_or(QString())));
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
    // syncTiles connects this only to tiles it creates. The connections have the grid widget as
    // their context and the popover owns that widget, so they end before `this` becomes invalid.
    const auto onTap = [this](ModuleID id) { tapTile(id); };
    syncTiles(quickLayout_, quickTiles_, ControlCenterTiles::buildQuickTiles(coordinator_), quickGrid_, onTap);
    syncTiles(actionLayout_, actionTiles_, ControlCenterTiles::buildActionTiles(coordinator_), actionGrid_, onTap);
    // An empty grid left visible would still cost the column its 12 px of spacing.
    quickGrid_->setVisible(!quickTiles_.isEmpty());
    actionGrid_->setVisible(!actionTiles_.isEmpty());

    const ModuleRegistry& registry = coordinator_.moduleRegistry();
    // Asks the registry rather than the widgets, since a child widget does not count as visible
    // while the popover is closed.
    const bool anySection = std::any_of(sections_.begin(), sections_.end(), [&registry](ModuleSectionHost* host) {
        return registry.isEnabled(host->moduleID());
    });
    // One enabled module with a section is enough to hide the invitation, even when it has no
    // tile.
    invitation_->setVisible(quickTiles_.isEmpty() && actionTiles_.isEmpty() && !anySection);
}

void ControlCenterPopover::refreshSections()
{
    const ModuleRegistry& registry = coordinator_.moduleRegistry();
    for (ModuleSectionHost* host : std::as_const(sections_))
        host->setModuleEnabled(registry.isEnabled(host->moduleID()));
    paletteButton_->setVisible(coordinator_.commandPaletteShortcut().has_value());
    // Enabled modules over registered ones: three enabled out of eight reads "3/8".
    count_->setText(QString::asprintf("%lld/%lld", static_cast<long long>(registry.enabledModules().size()),
                                      static_cast<long long>(registry.descriptors().size())));
}

void ControlCenterPopover::refresh()
{
    applyTexts();
    refreshSections();
    refreshTiles();
}

void ControlCenterPopover::showEvent(QShowEvent* event)
{
    GlassBackground::showEvent(event);
    // Each showing reloads what the modules show, from the top.
    coordinator_.refreshControlCenterData();
    // Called directly, so the popover is up to date even if the reload above sends no signal.
    refresh();
    scroll_->verticalScrollBar()->setValue(0);
}

} // namespace qm

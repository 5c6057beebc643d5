#include "app/UI/SettingsWindowView.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietScrollBar.hpp"
#include "app/UI/Settings/GeneralPage.hpp"
#include "app/UI/Settings/ModulePage.hpp"
#include "app/UI/Settings/OverviewPage.hpp"
#include "app/UI/Settings/PermissionsPage.hpp"
#include "app/UI/Settings/SettingsSidebarDelegate.hpp"
#include "app/UI/Settings/SettingsSidebarModel.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleRegistry.hpp"

#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

namespace qm {

namespace {

// The detail column's backdrop, under every page.
class Canvas final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QuietPalette::canvasBackground(QuietAppearance::appearancePalette(this)));
    }
};

} // namespace

SettingsWindowView::SettingsWindowView(AppCoordinator& coordinator, QWidget* parent)
    : QWidget(parent)
    , coordinator_(coordinator)
    , model_(new SettingsSidebarModel(coordinator, this))
    , sidebar_(new QListView)
    , splitter_(new QSplitter(Qt::Horizontal, this))
    , detail_(new QScrollArea)
    , column_(new QWidget)
    , columnLayout_(new QVBoxLayout(column_))
{
    setObjectName(QStringLiteral("settingsWindowView"));
    setMinimumSize(820, 560);

    // Sidebar.
    sidebarHost_ = new GlassBackground(GlassBackground::Material::sidebar, GlassBackground::BlendingMode::behindWindow,
                                       GlassBackground::State::followsWindowActiveState);
    sidebarHost_->setMinimumWidth(sidebarMinimumWidth);
    sidebarHost_->setMaximumWidth(sidebarMaximumWidth);
    auto* sidebarLayout = new QVBoxLayout(sidebarHost_);
    sidebarLayout->setContentsMargins(0, 10, 0, 10);
    sidebarLayout->addWidget(sidebar_);
    sidebar_->setModel(model_);
    sidebar_->setItemDelegate(new SettingsSidebarDelegate(sidebar_));
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setSelectionMode(QAbstractItemView::SingleSelection);
    sidebar_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sidebar_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row heights follow the width: a title longer than its row wraps.
    sidebar_->setWordWrap(true);
    QuietScrollBar::install(sidebar_);
    sidebar_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    sidebar_->setMouseTracking(true);
    sidebar_->viewport()->setAttribute(Qt::WA_Hover);
    sidebar_->viewport()->setAutoFillBackground(false);
    sidebar_->setAutoFillBackground(false);
    QPalette sidebarPalette = sidebar_->palette();
    sidebarPalette.setColor(QPalette::Base, Qt::transparent);
    sidebar_->setPalette(sidebarPalette);
    connect(sidebar_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SettingsWindowView::selectFromSidebar);

    // Detail column: pages stack their blocks 14 apart, 20 in from every edge, never wider than 740.
    // The column fills the canvas's height, its last stretch holding the blocks at the top: a
    // widget placed by alignment is given at most 524,287 pixels, less than a long list needs.
    auto* canvas = new QWidget;
    auto* canvasLayout = new QHBoxLayout(canvas);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    canvasLayout->addWidget(column_, 1);
    canvasLayout->addStretch(0);
    column_->setMaximumWidth(pageMaximumWidth);
    columnLayout_->setContentsMargins(20, 20, 20, 20);
    columnLayout_->setSpacing(14);
    columnLayout_->addStretch(1);
    detail_->setWidget(canvas);
    canvas->setAutoFillBackground(false); // setWidget turned it on
    detail_->setWidgetResizable(true);
    detail_->setFrameShape(QFrame::NoFrame);
    detail_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from the sidebar to the page's controls; the area itself would be a stop
    // that shows nothing.
    detail_->setFocusPolicy(Qt::NoFocus);
    QuietScrollBar::install(detail_);

    // The backdrop sits behind the whole column, scroll bar included.
    backdrop_ = new Canvas;
    auto* backdropLayout = new QVBoxLayout(backdrop_);
    backdropLayout->setContentsMargins(0, 0, 0, 0);
    backdropLayout->addWidget(detail_);
    detail_->viewport()->setAutoFillBackground(false);

    splitter_->addWidget(sidebarHost_);
    splitter_->addWidget(backdrop_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(1);
    arrangeColumns();

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(splitter_);

    connect(&coordinator_, &AppCoordinator::selectedSettingsDestinationChanged, this,
            &SettingsWindowView::showSelection);
    connect(&coordinator_.moduleRegistry(), &ModuleRegistry::enabledModulesChanged, model_,
            &SettingsSidebarModel::refresh);
    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this, [this] {
        applyTexts();
        rebuildPage();
    });
    applyTexts();
    showSelection();
}

void SettingsWindowView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        arrangeColumns();
    QWidget::changeEvent(event);
}

void SettingsWindowView::arrangeColumns()
{
    // QSplitter mirrors its columns one pixel too far, the sidebar past the window's edge
    // in a right-to-left language: it lays them out left to right, in reading order.
    const Qt::LayoutDirection direction = layoutDirection();
    splitter_->setLayoutDirection(Qt::LeftToRight);
    sidebarHost_->setLayoutDirection(direction);
    backdrop_->setLayoutDirection(direction);
    const bool sidebarFirst = splitter_->indexOf(sidebarHost_) == 0;
    if (sidebarFirst == (direction == Qt::RightToLeft)) {
        QList<int> sizes = splitter_->sizes();
        std::reverse(sizes.begin(), sizes.end());
        splitter_->insertWidget(0, splitter_->widget(1));
        splitter_->setSizes(sizes);
    }
}

void SettingsWindowView::applyTexts()
{
    setLayoutDirection(coordinator_.localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    model_->refresh();
    fitSidebar();
}

void SettingsWindowView::fitSidebar()
{
    // As wide as its longest title needs within its bounds; a title longer still wraps.
    const int wanted = std::clamp(SettingsSidebarDelegate::oneLineRowWidth(*model_)
                                      + sidebar_->verticalScrollBar()->sizeHint().width(),
                                  sidebarIdealWidth, sidebarMaximumWidth);
    const int columns = (splitter_->isVisible() ? splitter_->width() : openingSize.width()) - splitter_->handleWidth();
    QList<int> sizes = {wanted, columns - wanted};
    if (splitter_->indexOf(sidebarHost_) != 0)
        std::reverse(sizes.begin(), sizes.end());
    splitter_->setSizes(sizes);
    sidebar_->doItemsLayout();
}

void SettingsWindowView::selectFromSidebar()
{
    if (syncing_)
        return;
    const QModelIndexList selected = sidebar_->selectionModel()->selectedRows();
    std::optional<SettingsDestination> destination;
    if (!selected.isEmpty())
        destination = model_->entries().at(selected.first().row()).destination;
    coordinator_.setSelectedSettingsDestination(destination);
}

void SettingsWindowView::showSelection()
{
    const std::optional<SettingsDestination>& selected = coordinator_.selectedSettingsDestination();
    syncing_ = true;
    const int row = model_->rowOf(selected);
    // The current row follows too, so the arrow keys move on from the page shown.
    if (row >= 0)
        sidebar_->selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
    else
        sidebar_->selectionModel()->clearSelection();
    syncing_ = false;
    if (row >= 0)
        sidebar_->scrollTo(model_->index(row));

    const SettingsDestination destination = selected.value_or(SettingsDestination::overview());
    if (page_ != nullptr && destination == shown_)
        return;
    shown_ = destination;
    rebuildPage();
    // Another page opens at its top, wherever the page before it was scrolled to.
    detail_->verticalScrollBar()->setValue(0);
}

void SettingsWindowView::rebuildPage()
{
    if (page_ != nullptr) {
        columnLayout_->removeWidget(page_);
        page_->hide();
        page_->deleteLater();
    }
    switch (shown_.kind()) {
    case SettingsDestination::Kind::overview:
        page_ = new OverviewPage(coordinator_, column_);
        break;
    case SettingsDestination::Kind::general:
        page_ = new GeneralPage(coordinator_, column_);
        break;
    case SettingsDestination::Kind::permissions:
        page_ = new PermissionsPage(coordinator_, column_);
        break;
    case SettingsDestination::Kind::module:
        page_ = new ModulePage(coordinator_, *shown_.moduleID(), column_);
        break;
    }
    columnLayout_->insertWidget(0, page_);
    page_->show();
}

} // namespace qm

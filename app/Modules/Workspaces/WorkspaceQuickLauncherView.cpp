#include "app/Modules/Workspaces/WorkspaceQuickLauncherView.hpp"

#include "app/Modules/Workspaces/WorkspaceQuickLauncherRowDelegate.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/UI/DesignSystem/KeyHintText.hpp"
#include "app/UI/DesignSystem/PaintedRowsModel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietListView.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int padding = 16;

} // namespace

WorkspaceQuickLauncherView::WorkspaceQuickLauncherView(QList<WorkspaceProfile> profiles,
                                                       const LocalizationManager& localization, ProfileHandler onLaunch,
                                                       std::function<void()> onManage, std::function<void()> onCancel,
                                                       int selectedIndex, QWidget* parent)
    : GlassBackground(Material::hudWindow, BlendingMode::behindWindow, State::active, parent)
    , profiles_(std::move(profiles))
    , onLaunch_(std::move(onLaunch))
    , onManage_(std::move(onManage))
    , onCancel_(std::move(onCancel))
    , selectedIndex_(selectedIndex)
{
    setObjectName(QStringLiteral("workspaceQuickLauncherView"));
    setCornerRadius(16);
    setFocusPolicy(Qt::StrongFocus);
    setLayoutDirection(localization.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    setFixedSize(static_cast<int>(WorkspacesModuleRuntime::panelWidth),
                 static_cast<int>(WorkspacesModuleRuntime::panelHeight(profiles_.size())));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolView(QStringLiteral("square.stack.3d.up"), 14, &QuietAppearance::primary, this));
    header->addWidget(new QuietLabel(localization.string(QStringLiteral("module.workspaces.title")), 14,
                                     QFont::DemiBold, &QuietAppearance::primary, this));
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(new QuietDivider(0.45, this));

    model_ = new PaintedRowsModel([this](int row) { return profiles_.at(row).name; }, this);
    list_ = new QuietListView(this);
    list_->setModel(model_);
    list_->setItemDelegate(new WorkspaceQuickLauncherRowDelegate(profiles_, *model_, localization, list_));
    list_->setUniformItemSizes(true); // rows are laid out without reading them
    // Every row is a button.
    list_->viewport()->setCursor(Qt::PointingHandCursor);
    connect(list_, &QAbstractItemView::entered, this,
            [this](const QModelIndex& index) { setSelectedIndex(index.row()); });
    connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() < profiles_.size())
            onLaunch_(profiles_.at(index.row()));
    });
    model_->resetRows(static_cast<int>(profiles_.size()));
    column->addWidget(list_, 1);
    column->addWidget(new QuietDivider(0.45, this));

    auto* footer = new QHBoxLayout;
    manage_ = new QuietButton(QuietButtonStyle::Variant::ghost,
                              localization.string(QStringLiteral("module.workspaces.launcher.manage")), this);
    manage_->setFocusPolicy(Qt::NoFocus);
    connect(manage_, &QAbstractButton::clicked, this, [this] { onManage_(); });
    footer->addWidget(manage_);
    auto* hints = new QuietLabel(KeyHintText::breakingBetweenHints(
                                     localization.string(QStringLiteral("module.workspaces.launcher.hints"),
                                                         {{QStringLiteral("launch"), ShortcutText::forDisplay(u"↩")},
                                                          {QStringLiteral("close"), ShortcutText::forDisplay(u"⎋")}})),
                                 10.5, QFont::Normal, &QuietAppearance::tertiary, this);
    // Long hints wrap between hints, the lines kept at the trailing edge.
    hints->setWordWrap(true);
    hints->setAlignment(Qt::AlignTrailing);
    footer->addWidget(hints, 1);
    column->addLayout(footer);
    model_->setHighlightedRow(effectiveSelection());
}

int WorkspaceQuickLauncherView::effectiveSelection() const
{
    const auto count = static_cast<int>(profiles_.size());
    return count == 0 ? 0 : std::clamp(selectedIndex_, 0, count - 1);
}

void WorkspaceQuickLauncherView::setSelectedIndex(int index)
{
    if (selectedIndex_ == index)
        return;
    selectedIndex_ = index;
    model_->setHighlightedRow(effectiveSelection());
    emit selectedIndexChanged(index);
}

int WorkspaceQuickLauncherView::highlightedRow() const { return model_->highlightedRow(); }

QAbstractItemView* WorkspaceQuickLauncherView::list() const { return list_; }

QRect WorkspaceQuickLauncherView::rowRect(int row) const { return list_->visualRect(model_->index(row)); }

bool WorkspaceQuickLauncherView::handleKey(const QKeyEvent& event)
{
    const auto count = static_cast<int>(profiles_.size());
    const int s = effectiveSelection();
    switch (event.key()) {
    case Qt::Key_Escape:
        onCancel_();
        return true;
    case Qt::Key_Up:
        if (count == 0)
            return false;
        setSelectedIndex((s - 1 + count) % count);
        return true;
    case Qt::Key_Down:
        if (count == 0)
            return false;
        setSelectedIndex((s + 1) % count);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (count == 0)
            return false;
        onLaunch_(profiles_.at(s));
        return true;
    default:
        break;
    }
    // Digits pick rows by position; "0" never reaches this.
    const QString text = event.text();
    if (text.size() != 1 || text.at(0) < u'1' || text.at(0) > u'9')
        return false;
    const int k = text.at(0).digitValue();
    if (k > count)
        return false;
    onLaunch_(profiles_.at(k - 1));
    return true;
}

void WorkspaceQuickLauncherView::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(*event))
        event->accept();
    else
        GlassBackground::keyPressEvent(event);
}

} // namespace qm

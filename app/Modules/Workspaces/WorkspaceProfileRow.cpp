/*
 * Builds one settings row for a workspace profile and turns clicks on its buttons into signals
 * that carry that profile. The constructor lays out the widgets and connects the buttons once,
 * with name, shortcut and counts still empty. Each later showProfile call stores a profile and
 * refreshes the texts and the parts that depend on its position. The row changes nothing in the
 * profile itself; moving, editing, launching and deleting are left to whoever receives the
 * signals.
 */
#include "app/Modules/Workspaces/WorkspaceProfileRow.hpp"

#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/UI/DesignSystem/CapsuleLabel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/RowText.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

namespace {

// The button gets an empty text and shows a symbol alone, so callers give it an accessible name
// themselves.
QuietButton* symbolButton(QuietButtonStyle::Variant variant, const QString& symbol, double size, QWidget* parent)
{
    auto* button = new QuietButton(variant, QString(), parent);
    button->setSymbol(symbol, size);
    return button;
}

} // namespace

WorkspaceProfileRow::WorkspaceProfileRow(const LocalizationManager& texts, QWidget* parent)
    : QWidget(parent)
    , name_(new QuietLabel(QString(), 13, QFont::DemiBold, &QuietAppearance::primary, this))
    , hotkey_(new CapsuleLabel(QFont::Medium, 0.06, this))
    , counts_(new QuietLabel(QString(), 11, QFont::Normal, &QuietAppearance::secondary, this))
    , up_(symbolButton(QuietButtonStyle::Variant::ghost, QStringLiteral("chevron.up"), 11, this))
    , down_(symbolButton(QuietButtonStyle::Variant::ghost, QStringLiteral("chevron.down"), 11, this))
    , divider_(new QuietDivider(0.3, this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    // The content line and the divider share a column without margins or spacing, so the divider
    // runs the full width of the row.
    outer->addLayout(layout);
    // The line between this profile and the next.
    outer->addWidget(divider_);

    auto* tile =
        new SymbolView(QStringLiteral("square.stack.3d.up"), 14, QuietAppearance::colorOf(&QuietPalette::accent), this);
    tile->setTile(QSize(34, 34), 8, QuietAppearance::colorOf(&QuietPalette::accent, 0.13));
    layout->addWidget(tile);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    name_->setOwnDirection(true);
    title->addWidget(name_);
    hotkey_->setObjectName(QStringLiteral("hotkeyCapsule"));
    title->addWidget(hotkey_);
    title->addStretch(1);
    lines->addLayout(title);
    counts_->setWordWrap(true);
    lines->addWidget(counts_);
    // The stretch of 1 gives the text column the spare width, which pushes the buttons to the
    // trailing edge.
    layout->addLayout(lines, 1);

    up_->setAccessibleName(texts.string(QStringLiteral("module.workspaces.settings.move_up")));
    down_->setAccessibleName(texts.string(QStringLiteral("module.workspaces.settings.move_down")));
    // The lambdas read profile_ when clicked, not when connected, so a row reused for another
    // profile reports the new one without reconnecting. The offset is -1 for up and 1 for down.
    connect(up_, &QAbstractButton::clicked, this, [this] { emit moveRequested(profile_, -1); });
    connect(down_, &QAbstractButton::clicked, this, [this] { emit moveRequested(profile_, 1); });
    auto* pair = new QHBoxLayout;
    pair->setSpacing(4);
    pair->addWidget(up_);
    pair->addWidget(down_);
    layout->addLayout(pair);

    auto* edit = symbolButton(QuietButtonStyle::Variant::secondary, QStringLiteral("slider.horizontal.3"), 12, this);
    edit->setToolTip(texts.string(QStringLiteral("module.workspaces.edit")));
    edit->setAccessibleName(edit->toolTip());
    connect(edit, &QAbstractButton::clicked, this, [this] { emit editRequested(profile_); });
    layout->addWidget(edit);

    auto* launch = new QuietButton(QuietButtonStyle::Variant::primary,
                                   texts.string(QStringLiteral("module.workspaces.settings.launch")), this);
    launch->setSymbol(QStringLiteral("play.fill"), 11);
    connect(launch, &QAbstractButton::clicked, this, [this] { emit launchRequested(profile_); });
    layout->addWidget(launch);

    auto* remove = symbolButton(QuietButtonStyle::Variant::ghost, QStringLiteral("trash"), 11.5, this);
    remove->setSymbolColor(&QuietAppearance::secondary);
    remove->setAccessibleName(texts.string(QStringLiteral("module.workspaces.settings.delete")));
    connect(remove, &QAbstractButton::clicked, this, [this] { emit deleteRequested(profile_); });
    layout->addWidget(remove);
}

// The index counts from 0. With a total of 3, index 0 can only move down, index 1 both ways and
// index 2 only up, without a divider below. A single profile has both arrows disabled and no
// divider. Call this again when the order or total changes, as the row keeps neither.
void WorkspaceProfileRow::showProfile(const WorkspaceProfile& profile, const QString& counts, int index, int total)
{
    profile_ = profile;
    name_->setText(RowText::shown(profile.name));
    // A hot key that is present but empty counts as none. The capsule's text is then cleared as
    // well as hidden, so nothing stays from the profile shown before.
    const bool keyed = profile.hotkey && !profile.hotkey->isEmpty();
    hotkey_->setText(keyed ? ShortcutText::forDisplay(*profile.hotkey) : QString());
    hotkey_->setVisible(keyed);
    counts_->setText(counts);
    up_->setEnabled(index > 0);
    down_->setEnabled(index < total - 1);
    divider_->setVisible(index < total - 1);
}

QString WorkspaceProfileRow::countsText() const { return counts_->text(); }

// Visibility is asked relative to the row, so the answer is right even while the row itself or its
// page is not on screen.
QString WorkspaceProfileRow::hotkeyText() const { return hotkey_->isVisibleTo(this) ? hotkey_->text() : QString(); }

// Extends the runtime's counts line with the number of window layouts. It is static so that a
// caller can word the text first and then hand it to showProfile.
QString WorkspaceProfileRow::countsOf(const WorkspaceProfile& profile, const LocalizationManager& texts)
{
    return WorkspacesModuleRuntime::countsLine(profile, texts) + QStringLiteral(" · ")
        + texts.plural(QStringLiteral("module.workspaces.count.layouts"), profile.windowLayouts.size());
}

} // namespace qm

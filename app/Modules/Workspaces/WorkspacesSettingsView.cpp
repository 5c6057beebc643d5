/*
 * Shows the saved profiles on the settings page, with a banner while accessibility permission is
 * missing, and opens the sheet that edits them. The page keeps no list of its own: rows are filled
 * by index from the runtime's current profiles. A click on a row goes to the runtime or to the
 * editor sheet, the runtime changes its list and emits profilesChanged, and the rows are refreshed
 * on the next turn of the event loop. New and captured profiles exist just in the sheet until it
 * saves them through upsertProfile.
 */
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"
#include "app/Modules/Workspaces/WorkspaceProfileRow.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/UI/DesignSystem/FieldRowLayout.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/RecycledRowColumn.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/IsoDate.hpp"
#include "platform/DesktopLauncher.hpp"

#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QTimer>
#include <QVBoxLayout>

namespace qm {

namespace {

// What a row counts: it words them the same for the same numbers.
struct ProfileCounts {
    qsizetype apps, urls, files, layouts;
    bool operator==(const ProfileCounts&) const = default;
};

// Has to cover the same four fields as the equality above, since equal keys must have equal
// hashes.
size_t qHash(const ProfileCounts& counts, size_t seed = 0)
{
    return qHashMulti(seed, counts.apps, counts.urls, counts.files, counts.layouts);
}

} // namespace

WorkspacesSettingsView::WorkspacesSettingsView(WorkspacesModuleRuntime& runtime, QWidget* parent)
    : QWidget(parent), runtime_(runtime)
{
    ModuleContext& context = runtime.context();
    const LocalizationManager& texts = context.localization();
    setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    // Built before the permission signal is connected further down, because that handler uses
    // banner_. It is always created and then just shown or hidden, so its place at the top is
    // kept.
    banner_ = buildBanner();
    page->addWidget(banner_);

    auto* card = new QuietCard(14, 10, this);
    QVBoxLayout* column = card->vertical(12);
    // The buttons go under the title when it would not fit on one line beside them.
    auto* header = new FieldRowLayout(6);
    auto* heading = new QWidget(card);
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(6);
    headingRow->addWidget(
        new SymbolView(QStringLiteral("square.stack.3d.up"), 13.5, &QuietAppearance::primary, heading), 0,
        Qt::AlignTop);
    // A long title wraps rather than crowd out the buttons beside it.
    auto* headingText = new QuietLabel(texts.string(QStringLiteral("module.workspaces.settings.profiles")), 13.5,
                                       QFont::DemiBold, &QuietAppearance::primary, heading);
    headingText->setWordWrap(true);
    headingRow->addWidget(headingText, 1);
    header->addWidget(heading);
    capture_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                               texts.string(QStringLiteral("module.workspaces.settings.capture")), card);
    capture_->setSymbol(QStringLiteral("camera.metering.matrix"), 12);
    connect(capture_, &QAbstractButton::clicked, this, &WorkspacesSettingsView::captureOpenWindows);
    const QString newName = texts.string(QStringLiteral("module.workspaces.settings.new"));
    new_ = new QuietButton(QuietButtonStyle::Variant::primary, newName, card);
    new_->setSymbol(QStringLiteral("plus"), 12);
    // Captures the text by value, since the local string is gone by the time the button is
    // clicked.
    connect(new_, &QAbstractButton::clicked, this, [this, newName] { newProfile(newName); });
    header->addWidget(capture_);
    header->addWidget(new_);
    column->addLayout(header);
    column->addWidget(new QuietDivider(0.45, card));
    empty_ = new QuietEmptyState(
        QStringLiteral("square.stack.3d.up"), texts.string(QStringLiteral("module.workspaces.settings.empty_title")),
        texts.string(QStringLiteral("module.workspaces.settings.empty_detail")),
        texts.string(QStringLiteral("module.workspaces.settings.create")),
        [this, example = texts.string(QStringLiteral("module.workspaces.settings.example_name"))] {
            newProfile(example);
        },
        card);
    column->addWidget(empty_);
    // The rows hold the lines between them.
    rows_ = new RecycledRowColumn([this](QWidget* parent) { return makeRow(parent); },
                                  [this](QWidget* row, int item) {
                                      // The list is fetched anew for each fill and not captured,
                                      // so a reused row shows the profile that is at that index
                                      // now.
                                      const QList<WorkspaceProfile>& profiles = runtime_.profiles();
                                      // A list shorter since is shown whole again on the next turn.
                                      if (item >= profiles.size())
                                          return;
                                      const WorkspaceProfile& profile = profiles.at(item);
                                      static_cast<WorkspaceProfileRow*>(row)->showProfile(
                                          profile,
                                          WorkspaceProfileRow::countsOf(profile, runtime_.context().localization()),
                                          item, static_cast<int>(profiles.size()));
                                  },
                                  0, card);
    // A row is as high as its counts wrap to, their length standing for how they wrap
    // (worded once for each set of counts), and the last has no line under it.
    rows_->setKind([this, lengths = QHash<ProfileCounts, qsizetype>()](int item) mutable {
        const QList<WorkspaceProfile>& profiles = runtime_.profiles();
        const WorkspaceProfile& profile = profiles.at(item);
        const ProfileCounts counts{profile.apps.size(), profile.urls.size(), profile.files.size(),
                                   profile.windowLayouts.size()};
        auto length = lengths.constFind(counts);
        if (length == lengths.cend()) {
            length = lengths.insert(counts,
                                    WorkspaceProfileRow::countsOf(profile, runtime_.context().localization()).size());
        }
        // An empty shortcut string counts as none here, the same as an absent one.
        const bool keyed = profile.hotkey && !profile.hotkey->isEmpty();
        const bool last = item == profiles.size() - 1;
        // Packs three facts into one number without overlap. A text of 24 characters gives 96, or
        // 98 with a shortcut, 97 as the last row and 99 as both; 25 characters start at 100.
        return static_cast<int>(*length) * 4 + (keyed ? 2 : 0) + (last ? 1 : 0);
    });
    column->addWidget(rows_);
    page->addWidget(card);
    page->addStretch(1);

    // Goes through scheduleRebuild and not rebuild, because the change often starts from a click
    // in one of the rows.
    connect(&runtime_, &WorkspacesModuleRuntime::profilesChanged, this, &WorkspacesSettingsView::scheduleRebuild);
    connect(&context.permissionManager(), &PermissionManager::isAccessibilityGrantedChanged, this,
            [this](bool granted) { banner_->setVisible(!granted); });
    // The signal above reports changes, so the state at opening has to be read once here.
    banner_->setVisible(!context.permissionManager().isAccessibilityGranted());
    // Called directly, so the page is filled when the constructor returns instead of one turn
    // later.
    rebuild();
}

WorkspacesSettingsView::~WorkspacesSettingsView() = default;

QWidget* WorkspacesSettingsView::buildBanner()
{
    ModuleContext& context = runtime_.context();
    auto* card = new QuietCard(14, 10, this);
    QHBoxLayout* row = card->horizontal(12);
    // The color is passed as a lookup into the palette for the warning tone, where the labels
    // beside it use the primary and secondary ones.
    row->addWidget(
        new SymbolView(QStringLiteral("hand.raised"), 15, QuietAppearance::colorOf(&QuietPalette::warning), card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QuietLabel(context.localization().string(QStringLiteral("ui.permissions.accessibility")), 13,
                                    QFont::DemiBold, &QuietAppearance::primary, card));
    auto* explanation =
        new QuietLabel(context.localization().string(QStringLiteral("module.workspaces.settings.accessibility_hint")),
                       11.5, QFont::Normal, &QuietAppearance::secondary, card);
    // The explanation takes the width left beside the icon and the button, and wraps instead of
    // widening the page.
    explanation->setWordWrap(true);
    texts->addWidget(explanation);
    row->addLayout(texts, 1);
    auto* grant = new QuietButton(QuietButtonStyle::Variant::secondary,
                                  context.localization().string(QStringLiteral("ui.permissions.grant")), card);
    // Captures the context and not the view; the context outlives the runtime. Both steps run on
    // each click: the system prompt is requested first, then the settings page is opened.
    connect(grant, &QAbstractButton::clicked, this, [&context] {
        context.permissionManager().requestAccessibilityPrompt();
        context.permissionManager().openAccessibilitySettings();
    });
    row->addWidget(grant);
    return card;
}

// Asks whether the banner would show if this view did. Plain isVisible() would be false as long as
// the page itself is hidden, whatever the permission.
bool WorkspacesSettingsView::showsAccessibilityBanner() const { return banner_->isVisibleTo(this); }

WorkspaceEditorSheet* WorkspacesSettingsView::editorSheet() const { return sheet_; }

int WorkspacesSettingsView::rowCount() const { return rows_->itemCount(); }

WorkspaceProfileRow* WorkspacesSettingsView::shownRow(int row) const
{
    // The cast holds because makeRow creates the widgets of rows_. The widget may be filled with
    // another profile later, so use the result at once and do not keep it.
    return static_cast<WorkspaceProfileRow*>(rows_->revealRow(row));
}

QAbstractButton* WorkspacesSettingsView::rowButton(int row, const QString& symbol) const
{
    const WorkspaceProfileRow* shown = shownRow(row);
    // Null when the row cannot be revealed. The button is found by its symbol name, which does not
    // change with the language as its text would.
    return shown ? QuietButton::withSymbol(*shown, symbol) : nullptr;
}

QString WorkspacesSettingsView::rowHotkeyText(int row) const
{
    const WorkspaceProfileRow* shown = shownRow(row);
    return shown ? shown->hotkeyText() : QString();
}

QString WorkspacesSettingsView::rowCountsText(int row) const
{
    const WorkspaceProfileRow* shown = shownRow(row);
    return shown ? shown->countsText() : QString();
}

void WorkspacesSettingsView::showEvent(QShowEvent* event)
{
    // Both calls work through signals: a changed permission reaches the banner, and a changed file
    // reaches scheduleRebuild through profilesChanged. If the file is as last read, the rows are
    // left alone.
    QWidget::showEvent(event);
    // A grant made meanwhile hides the banner; the list is what the file holds.
    runtime_.context().permissionManager().refreshStatus();
    runtime_.reloadProfiles();
}

void WorkspacesSettingsView::scheduleRebuild()
{
    // Several changes within one turn lead to a single rebuild.
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    // A move or delete emits profilesChanged while the clicked row is still handling its signal,
    // so the rows are refreshed after that call has returned. With `this` as context, the timer
    // does nothing once the view is destroyed.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change that arrives during it schedules another one and
        // is not lost.
        rebuildPending_ = false;
        rebuild();
    });
}

void WorkspacesSettingsView::rebuild()
{
    const auto total = static_cast<int>(runtime_.profiles().size());
    empty_->setVisible(total == 0);
    rows_->setVisible(total > 0);
    // Set even when the number is the same, since a move or an edit changes what the rows show
    // without changing how many there are.
    rows_->setItemCount(total);
}

WorkspaceProfileRow* WorkspacesSettingsView::makeRow(QWidget* parent)
{
    // Connected once per widget, not per profile. The signals carry the profile, so the
    // connections stay right when the row is filled with another one.
    auto* row = new WorkspaceProfileRow(runtime_.context().localization(), parent);
    // Each acts on the profile the row shows when clicked.
    QPointer<WorkspacesModuleRuntime> runtime(&runtime_);
    // Passes the id and not the row's index, so the runtime finds the profile at its present
    // place, or does nothing if it has gone.
    connect(row, &WorkspaceProfileRow::moveRequested, this, [runtime](const WorkspaceProfile& profile, int offset) {
        if (runtime)
            runtime->moveProfile(profile.id, offset);
    });
    connect(row, &WorkspaceProfileRow::editRequested, this, &WorkspacesSettingsView::edit);
    // Launches the profile as the row holds it, without looking it up again by id.
    connect(row, &WorkspaceProfileRow::launchRequested, this, [runtime](const WorkspaceProfile& profile) {
        if (runtime)
            runtime->launchWorkspace(profile);
    });
    connect(row, &WorkspaceProfileRow::deleteRequested, this, [runtime](const WorkspaceProfile& profile) {
        if (runtime)
            runtime->deleteProfile(profile.id);
    });
    return row;
}

void WorkspacesSettingsView::newProfile(const QString& name)
{
    WorkspaceProfile profile;
    // The fresh id is what makes upsertProfile append this profile when the sheet saves it. If it
    // is never saved, nothing has to be undone.
    profile.id = QUuid::createUuid();
    profile.schemaVersion = 1;
    profile.name = name;
    profile.updatedAt = IsoDate::nowUtc();
    edit(profile);
}

void WorkspacesSettingsView::captureOpenWindows()
{
    const LocalizationManager& texts = runtime_.context().localization();
    // The number is the count plus one: with three profiles the suggested name carries 4. After a
    // deletion a name can come up again, which does no harm because profiles are told apart by id.
    edit(runtime_.captureSnapshotProfile(
        texts.string(QStringLiteral("module.workspaces.settings.captured_name"),
                     {{QStringLiteral("number"), texts.number(runtime_.profiles().size() + 1)}})));
}

void WorkspacesSettingsView::edit(const WorkspaceProfile& profile)
{
    // A sheet still around is discarded, so this view has at most one editor in use.
    if (sheet_)
        sheet_->deleteLater();
    ModuleContext& context = runtime_.context();
    QPointer<WorkspacesModuleRuntime> runtime(&runtime_);
    // The save callback passes on upsertProfile's answer, which is false when the file has no
    // room. With the runtime gone it answers true, although nothing is stored. The sheet gets its
    // own copy of the weak pointer, so neither callback touches a destroyed runtime.
    sheet_ = new WorkspaceEditorSheet(
        profile,
        WorkspaceEditorSheet::Services{context.hotkeyManager(), context.fileDialogs(),
                                       context.platform().launcher->applications(), *context.platform().launcher,
                                       QDir::homePath(), context.toastManager(), context.localization(),
                                       context.applicationNames()},
        [runtime](const WorkspaceProfile& saved) { return !runtime || runtime->upsertProfile(saved); },
        [runtime] {
            // A shortcut cleared in the sheet lost its registration at once: give it back.
            if (runtime && runtime->isRunning())
                runtime->registerProfileHotkeys();
        },
        this);
    // Closing the sheet also destroys it; without this, closed sheets would pile up as children of
    // the page.
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->open();
}

} // namespace qm

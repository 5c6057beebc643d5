#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/UI/DesignSystem/FieldRowLayout.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/IsoDate.hpp"
#include "platform/DesktopLauncher.hpp"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace qm {

namespace {

// The profile's shortcut on a faint capsule.
class HotkeyCapsule final : public QuietLabel {
public:
    HotkeyCapsule(const QString& text, QWidget* parent)
        : QuietLabel(text, 10.5, QFont::Medium, &QuietAppearance::secondary, parent)
    {
        setContentsMargins(6, 2, 6, 2);
        setObjectName(QStringLiteral("hotkeyCapsule"));
        setOwnDirection(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, QuietAppearance::primaryAt(QuietAppearance::appearancePalette(this), 0.06));
        painter.end();
        QuietLabel::paintEvent(event);
    }
};

QuietButton* symbolButton(QuietButtonStyle::Variant variant, const QString& symbol, double size, QWidget* parent)
{
    auto* button = new QuietButton(variant, QString(), parent);
    button->setSymbol(symbol, size);
    return button;
}

QString fullCounts(const WorkspaceProfile& profile, const LocalizationManager& texts)
{
    return WorkspacesModuleRuntime::countsLine(profile, texts) + QStringLiteral(" · ")
        + texts.plural(QStringLiteral("module.workspaces.count.layouts"), profile.windowLayouts.size());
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
    rows_ = new QVBoxLayout;
    rows_->setSpacing(0);
    column->addLayout(rows_);
    page->addWidget(card);
    page->addStretch(1);

    connect(&runtime_, &WorkspacesModuleRuntime::profilesChanged, this, &WorkspacesSettingsView::scheduleRebuild);
    connect(&context.permissionManager(), &PermissionManager::isAccessibilityGrantedChanged, this,
            [this](bool granted) { banner_->setVisible(!granted); });
    banner_->setVisible(!context.permissionManager().isAccessibilityGranted());
    rebuild();
}

WorkspacesSettingsView::~WorkspacesSettingsView() = default;

QWidget* WorkspacesSettingsView::buildBanner()
{
    ModuleContext& context = runtime_.context();
    auto* card = new QuietCard(14, 10, this);
    QHBoxLayout* row = card->horizontal(12);
    row->addWidget(
        new SymbolView(QStringLiteral("hand.raised"), 15, QuietAppearance::colorOf(&QuietPalette::warning), card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QuietLabel(context.localization().string(QStringLiteral("ui.permissions.accessibility")), 13,
                                    QFont::DemiBold, &QuietAppearance::primary, card));
    auto* explanation =
        new QuietLabel(context.localization().string(QStringLiteral("module.workspaces.settings.accessibility_hint")),
                       11.5, QFont::Normal, &QuietAppearance::secondary, card);
    explanation->setWordWrap(true);
    texts->addWidget(explanation);
    row->addLayout(texts, 1);
    auto* grant = new QuietButton(QuietButtonStyle::Variant::secondary,
                                  context.localization().string(QStringLiteral("ui.permissions.grant")), card);
    connect(grant, &QAbstractButton::clicked, this, [&context] {
        context.permissionManager().requestAccessibilityPrompt();
        context.permissionManager().openAccessibilitySettings();
    });
    row->addWidget(grant);
    return card;
}

bool WorkspacesSettingsView::showsAccessibilityBanner() const { return banner_->isVisibleTo(this); }

WorkspaceEditorSheet* WorkspacesSettingsView::editorSheet() const { return sheet_; }

int WorkspacesSettingsView::rowCount() const { return static_cast<int>(rowWidgets_.size()); }

QAbstractButton* WorkspacesSettingsView::rowButton(int row, const QString& symbol) const
{
    for (auto* button : rowWidgets_.at(row)->findChildren<QuietButton*>()) {
        if (button->symbolName() == symbol)
            return button;
    }
    return nullptr;
}

QString WorkspacesSettingsView::rowHotkeyText(int row) const
{
    const auto* capsule = rowWidgets_.at(row)->findChild<QuietLabel*>(QStringLiteral("hotkeyCapsule"));
    return capsule ? capsule->text() : QString();
}

QString WorkspacesSettingsView::rowCountsText(int row) const
{
    return rowWidgets_.at(row)->property("countsLine").toString();
}

void WorkspacesSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A grant made meanwhile hides the banner; the list is what the file holds.
    runtime_.context().permissionManager().refreshStatus();
    runtime_.reloadProfiles();
}

void WorkspacesSettingsView::scheduleRebuild()
{
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
        rebuildPending_ = false;
        rebuild();
    });
}

void WorkspacesSettingsView::rebuild()
{
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    rowWidgets_.clear();
    const QList<WorkspaceProfile>& profiles = runtime_.profiles();
    empty_->setVisible(profiles.isEmpty());
    const auto total = static_cast<int>(profiles.size());
    for (int i = 0; i < total; ++i) {
        QWidget* row = profileRow(profiles.at(i), i, total);
        rows_->addWidget(row);
        rowWidgets_.append(row);
        if (i < total - 1)
            rows_->addWidget(new QuietDivider(0.3, this));
    }
}

QWidget* WorkspacesSettingsView::profileRow(const WorkspaceProfile& profile, int index, int total)
{
    auto* row = new QWidget(this);
    const QString counts = fullCounts(profile, runtime_.context().localization());
    row->setProperty("countsLine", counts);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);

    auto* tile =
        new SymbolView(QStringLiteral("square.stack.3d.up"), 14, QuietAppearance::colorOf(&QuietPalette::accent), row);
    tile->setTile(QSize(34, 34), 8, QuietAppearance::colorOf(&QuietPalette::accent, 0.13));
    layout->addWidget(tile);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    auto* name = new QuietLabel(profile.name, 13, QFont::DemiBold, &QuietAppearance::primary, row);
    name->setOwnDirection(true);
    title->addWidget(name);
    if (profile.hotkey && !profile.hotkey->isEmpty())
        title->addWidget(new HotkeyCapsule(ShortcutText::forDisplay(*profile.hotkey), row));
    title->addStretch(1);
    texts->addLayout(title);
    auto* countsLine = new QuietLabel(counts, 11, QFont::Normal, &QuietAppearance::secondary, row);
    countsLine->setWordWrap(true);
    texts->addWidget(countsLine);
    layout->addLayout(texts, 1);

    QPointer<WorkspacesModuleRuntime> runtime(&runtime_);
    const QUuid id = profile.id;
    auto* up = symbolButton(QuietButtonStyle::Variant::ghost, QStringLiteral("chevron.up"), 11, row);
    auto* down = symbolButton(QuietButtonStyle::Variant::ghost, QStringLiteral("chevron.down"), 11, row);
    up->setEnabled(index > 0);
    down->setEnabled(index < total - 1);
    const LocalizationManager& strings = runtime_.context().localization();
    up->setAccessibleName(strings.string(QStringLiteral("module.workspaces.settings.move_up")));
    down->setAccessibleName(strings.string(QStringLiteral("module.workspaces.settings.move_down")));
    connect(up, &QAbstractButton::clicked, this, [runtime, id] {
        if (runtime)
            runtime->moveProfile(id, -1);
    });
    connect(down, &QAbstractButton::clicked, this, [runtime, id] {
        if (runtime)
            runtime->moveProfile(id, 1);
    });
    auto* pair = new QHBoxLayout;
    pair->setSpacing(4);
    pair->addWidget(up);
    pair->addWidget(down);
    layout->addLayout(pair);

    auto* edit = symbolButton(QuietButtonStyle::Variant::secondary, QStringLiteral("slider.horizontal.3"), 12, row);
    edit->setToolTip(strings.string(QStringLiteral("module.workspaces.edit")));
    edit->setAccessibleName(edit->toolTip());
    connect(edit, &QAbstractButton::clicked, this, [this, profile] { this->edit(profile); });
    layout->addWidget(edit);

    auto* launch = new QuietButton(QuietButtonStyle::Variant::primary,
                                   strings.string(QStringLiteral("module.workspaces.settings.launch")), row);
    launch->setSymbol(QStringLiteral("play.fill"), 11);
    connect(launch, &QAbstractButton::clicked, this, [runtime, profile] {
        if (runtime)
            runtime->launchWorkspace(profile);
    });
    layout->addWidget(launch);

    auto* remove = symbolButton(QuietButtonStyle::Variant::ghost, QStringLiteral("trash"), 11.5, row);
    remove->setSymbolColor(&QuietAppearance::secondary);
    remove->setAccessibleName(strings.string(QStringLiteral("module.workspaces.settings.delete")));
    connect(remove, &QAbstractButton::clicked, this, [runtime, id] {
        if (runtime)
            runtime->deleteProfile(id);
    });
    layout->addWidget(remove);
    return row;
}

void WorkspacesSettingsView::newProfile(const QString& name)
{
    WorkspaceProfile profile;
    profile.id = QUuid::createUuid();
    profile.schemaVersion = 1;
    profile.name = name;
    profile.updatedAt = IsoDate::nowUtc();
    edit(profile);
}

void WorkspacesSettingsView::captureOpenWindows()
{
    const LocalizationManager& texts = runtime_.context().localization();
    edit(runtime_.captureSnapshotProfile(
        texts.string(QStringLiteral("module.workspaces.settings.captured_name"),
                     {{QStringLiteral("number"), texts.number(runtime_.profiles().size() + 1)}})));
}

void WorkspacesSettingsView::edit(const WorkspaceProfile& profile)
{
    if (sheet_)
        sheet_->deleteLater();
    ModuleContext& context = runtime_.context();
    QPointer<WorkspacesModuleRuntime> runtime(&runtime_);
    sheet_ = new WorkspaceEditorSheet(
        profile,
        WorkspaceEditorSheet::Services{context.hotkeyManager(), context.fileDialogs(),
                                       context.platform().launcher->applications(), *context.platform().launcher,
                                       QDir::homePath(), context.toastManager(), context.localization()},
        [runtime](const WorkspaceProfile& saved) { return !runtime || runtime->upsertProfile(saved); },
        [runtime] {
            // A shortcut cleared in the sheet lost its registration at once: give it back.
            if (runtime && runtime->isRunning())
                runtime->registerProfileHotkeys();
        },
        this);
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->open();
}

} // namespace qm

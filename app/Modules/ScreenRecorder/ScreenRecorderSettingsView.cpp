/*
 * Builds the recorder's settings page and keeps its widgets in step with the runtime, which holds
 * the values shown. A click or a choice calls into the runtime; what the page shows comes back
 * through refresh(), which rereads the runtime and the permission manager when one of their change
 * signals arrives. A language change goes through retitle(), which renews texts and ends in
 * refresh(). The runtime sits in a guarded pointer, so the handlers that use it and both update
 * methods check it first and do nothing once it is gone.
 */
#include "app/Modules/ScreenRecorder/ScreenRecorderSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/Modules/ScreenRecorder/RecorderSegmentedPicker.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

namespace qm {

namespace {

// Segment i of the frame rate picker stands for fpsChoices[i], so this order decides both the
// labels and the value stored. Choosing segment 1 stores 15, and refresh() turns 15 back into
// index 1.
constexpr std::array<int, 3> fpsChoices{10, 15, 24};

// The stretch between label and picker pushes the picker to the trailing edge. The picker arrives
// without a parent; the row adopts it and from then on deletes it.
QWidget* pickerRow(const QString& label, RecorderSegmentedPicker* picker, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QuietLabel(label, 13, QFont::Medium, &QuietAppearance::primary, row));
    layout->addStretch(1);
    picker->setParent(row);
    layout->addWidget(picker);
    return row;
}

} // namespace

// Widgets come first, connections second and retitle() last, because retitle() and refresh() write
// through the member pointers without null checks. Labels and buttons created with an empty text
// get theirs from that last call.
ScreenRecorderSettingsView::ScreenRecorderSettingsView(ScreenRecorderModuleRuntime& runtime, QWidget* parent)
    : QWidget(parent), runtime_(&runtime)
{
    ModuleContext& context = runtime.context();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);

    auto* card = new QuietCard(14, 10, this);
    auto* stack = card->vertical(12);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new QuietLabel({}, 13.5, QFont::DemiBold, &QuietAppearance::primary, card);
    subtitle_ = new QuietLabel({}, 11.5, QFont::Normal, &QuietAppearance::secondary, card);
    // Beside the record button a long subtitle takes a second line.
    subtitle_->setWordWrap(true);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    // The stretch factor gives the titles the width that the record button leaves free.
    header->addLayout(titles, 1);
    record_ = new QuietButton(QuietButtonStyle::Variant::primary, {}, card);
    header->addWidget(record_);
    stack->addLayout(header);
    stack->addWidget(new QuietDivider(0.45, card));
    const LocalizationManager& texts = runtime.context().localization();
    cursor_ = new QuietToggleRow(
        QStringLiteral("cursorarrow"), texts.string(QStringLiteral("module.recorder.settings.cursor")),
        texts.string(QStringLiteral("module.recorder.settings.cursor_detail")), runtime.includeCursor(), card);
    stack->addWidget(cursor_);
    stack->addWidget(new QuietDivider(0.45, card));
    format_ = new RecorderSegmentedPicker({QStringLiteral("GIF"), QStringLiteral("MP4")}, 150);
    stack->addWidget(pickerRow(texts.string(QStringLiteral("module.recorder.settings.format")), format_, card));
    QStringList rates;
    for (int fps : fpsChoices) {
        rates << texts.string(QStringLiteral("module.recorder.fps"), {{QStringLiteral("count"), QString::number(fps)}});
    }
    fps_ = new RecorderSegmentedPicker(rates, 196);
    stack->addWidget(pickerRow(texts.string(QStringLiteral("module.recorder.settings.gif_fps")), fps_, card));
    page->addWidget(card);

    auto* permission = new QuietCard(14, 10, this);
    auto* row = permission->horizontal(10);
    permissionSymbol_ =
        new SymbolView(QStringLiteral("rectangle.dashed.badge.record"), 14, &QuietPalette::warning, permission);
    permissionSymbol_->setFrameWidth(22);
    row->addWidget(permissionSymbol_);
    permissionTitle_ = new QuietLabel({}, 13, QFont::Medium, &QuietAppearance::primary, permission);
    row->addWidget(permissionTitle_);
    row->addStretch(1);
    // The checkmark and its label share one container, so refresh() can swap them for the grant
    // button with a single setVisible call on either side.
    granted_ = new QWidget(permission);
    auto* grantedRow = new QHBoxLayout(granted_);
    grantedRow->setContentsMargins(0, 0, 0, 0);
    grantedRow->setSpacing(4);
    grantedRow->addWidget(
        new SymbolView(QStringLiteral("checkmark.circle.fill"), 12, &QuietPalette::positive, granted_));
    grantedLabel_ = new QuietLabel({}, 12, QFont::Medium, &QuietPalette::positive, granted_);
    grantedRow->addWidget(grantedLabel_);
    row->addWidget(granted_);
    grant_ = new QuietButton(QuietButtonStyle::Variant::secondary, {}, permission);
    row->addWidget(grant_);
    page->addWidget(permission);
    page->addStretch(1);

    // One button serves both actions. The state is read at the moment of the click, not taken from
    // what the button last showed.
    connect(record_, &QAbstractButton::clicked, this, [this] {
        if (runtime_) {
            runtime_->isRecording() ? runtime_->stopAndPresentExport() : runtime_->startRecordingFlow();
        }
    });
    connect(cursor_, &QuietToggleRow::toggled, this, [this](bool on) {
        if (runtime_) {
            runtime_->setIncludeCursor(on);
        }
    });
    // The segment number indexes allRecorderExportFormats, so that array must keep the order of
    // the picker's labels, GIF then MP4. refresh() relies on the same order when it maps gif to 0
    // and anything else to 1.
    connect(format_, &RecorderSegmentedPicker::segmentChosen, this, [this](int i) {
        if (runtime_) {
            runtime_->setDefaultFormat(allRecorderExportFormats[static_cast<std::size_t>(i)]);
        }
    });
    connect(fps_, &RecorderSegmentedPicker::segmentChosen, this, [this](int i) {
        if (runtime_) {
            runtime_->setDefaultGIFFPS(fpsChoices[static_cast<std::size_t>(i)]);
        }
    });
    PermissionManager& permissions = context.permissionManager();
    // The manager is captured by reference, not through a guarded pointer, so it must live as long
    // as this button can be clicked. The system settings open whatever the prompt brings; nothing
    // here branches on its result.
    connect(grant_, &QAbstractButton::clicked, this, [&permissions] {
        permissions.requestScreenRecordingPrompt();
        permissions.refreshStatus();
        permissions.openScreenRecordingSettings();
    });
    // Qt drops these connections when either end is destroyed, so the view has nothing to
    // disconnect itself.
    connect(&runtime, &ScreenRecorderModuleRuntime::isRecordingChanged, this, &ScreenRecorderSettingsView::refresh);
    connect(&runtime, &ScreenRecorderModuleRuntime::preferencesChanged, this, &ScreenRecorderSettingsView::refresh);
    connect(&permissions, &PermissionManager::isScreenRecordingGrantedChanged, this,
            &ScreenRecorderSettingsView::refresh);
    connect(&context.localization(), &LocalizationManager::resolvedLanguageChanged, this,
            &ScreenRecorderSettingsView::retitle);
    retitle();
}

// Ends in refresh() because the record button's text depends on the language as well as on the
// recording state, and only refresh() sets it.
void ScreenRecorderSettingsView::retitle()
{
    if (!runtime_) {
        return;
    }
    LocalizationManager& l = runtime_->context().localization();
    title_->setText(l.string(QStringLiteral("module.recorder.title")));
    subtitle_->setText(l.string(QStringLiteral("module.recorder.subtitle")));
    permissionTitle_->setText(l.string(QStringLiteral("ui.permissions.screen_recording")));
    grantedLabel_->setText(l.string(QStringLiteral("ui.permissions.granted")));
    grant_->setText(l.string(QStringLiteral("ui.permissions.grant")));
    // Set on the page, the direction passes down to child widgets that have none of their own,
    // which mirrors the rows for right-to-left languages.
    setLayoutDirection(l.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    refresh();
}

// Writes the whole state rather than just what changed, so the connected signals can call it in
// any order and more than once.
void ScreenRecorderSettingsView::refresh()
{
    if (!runtime_) {
        return;
    }
    const bool recording = runtime_->isRecording();
    record_->setText(runtime_->context().localization().string(recording
                                                                   ? QStringLiteral("module.recorder.settings.stop")
                                                                   : QStringLiteral("module.recorder.settings.start")));
    record_->setSymbol(recording ? QStringLiteral("stop.fill") : QStringLiteral("record.circle"), 12);
    cursor_->setOn(runtime_->includeCursor());
    format_->setSelectedIndex(runtime_->defaultFormat() == RecorderExportFormat::gif ? 0 : 1);
    // Stays empty when the stored rate is not among the choices: 15 gives index 1, while 12
    // matches nothing and hands the picker an empty optional instead of a wrong segment.
    std::optional<int> fps;
    for (std::size_t i = 0; i < fpsChoices.size(); ++i) {
        if (fpsChoices[i] == runtime_->defaultGIFFPS()) {
            fps = static_cast<int>(i);
        }
    }
    fps_->setSelectedIndex(fps);
    // One flag drives all three widgets, so the granted mark and the grant button never show
    // together.
    const bool granted = runtime_->context().permissionManager().isScreenRecordingGranted();
    permissionSymbol_->setColor(granted ? &QuietPalette::positive : &QuietPalette::warning);
    granted_->setVisible(granted);
    grant_->setVisible(!granted);
}

} // namespace qm

/*
 * Builds the switcher's settings page and keeps it in step with the module runtime, which holds
 * the preferences themselves. The constructor builds a permission card and a preferences card,
 * then subscribes to the permission manager, the module context and the runtime, and fills in what
 * depends on them. A toggle travels from its row to a runtime setter, and the runtime's change
 * signals travel back to the row, so a preference changed elsewhere shows here too. Grants are
 * shown by hiding or showing rows that exist from the start, not by rebuilding them.
 */
#include "app/Modules/AltTab/AltTabSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

AltTabSettingsView::AltTabSettingsView(AltTabModuleRuntime& runtime, QWidget* parent)
    : QWidget(parent), runtime_(runtime)
{
    ModuleContext& context = runtime.context();
    // Direction and card texts are read while the view is built; later signals renew only the
    // shortcut sentence, the rows' states and their visibility.
    setLayoutDirection(context.localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    permissionCard_ = buildPermissionCard();
    column->addWidget(permissionCard_);
    column->addWidget(buildPreferencesCard());
    column->addStretch(1);

    PermissionManager& permissions = context.permissionManager();
    connect(&permissions, &PermissionManager::isAccessibilityGrantedChanged, this,
            &AltTabSettingsView::refreshPermissions);
    connect(&permissions, &PermissionManager::isScreenRecordingGrantedChanged, this,
            &AltTabSettingsView::refreshPermissions);
    connect(&context, &ModuleContext::cachedSettingsChanged, this, &AltTabSettingsView::refreshSentence);
    // The rows must exist by now, because connecting to a null receiver makes no connection. The
    // opposite direction, row to runtime, is connected in buildPreferencesCard.
    connect(&runtime, &AltTabModuleRuntime::releaseOptionToSwitchChanged, releaseRow_, &QuietToggleRow::setOn);
    connect(&runtime, &AltTabModuleRuntime::includeMinimizedWindowsChanged, minimizedRow_, &QuietToggleRow::setOn);
    connect(&runtime, &AltTabModuleRuntime::showLiveThumbnailsChanged, thumbnailsRow_, &QuietToggleRow::setOn);
    // The signals above report later changes only, so the first state is set by hand. Until then
    // the sentence is empty and both permission rows count as visible.
    refreshPermissions();
    refreshSentence();
}

void AltTabSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A grant can change in the system settings while this page is hidden, so the status is
    // renewed at each showing. The rows are then set directly, which does not depend on a change
    // signal arriving.
    runtime_.context().permissionManager().refreshStatus();
    refreshPermissions();
}

// `accessibility` alone decides which grant the button asks for; symbol and sentence are only
// displayed, so a caller must pass a matching set.
QWidget* AltTabSettingsView::permissionRow(const QString& symbol, const QString& sentence, bool accessibility,
                                           QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new SymbolView(symbol, 12, &QuietAppearance::secondary, row), 0, Qt::AlignVCenter);
    auto* text = new QuietLabel(sentence, 12, QFont::Normal, &QuietAppearance::secondary, row);
    text->setWordWrap(true);
    line->addWidget(text, 1);
    auto* grant =
        new QuietButton(QuietButtonStyle::Variant::secondary,
                        runtime_.context().localization().string(QStringLiteral("ui.permissions.grant")), row);
    // The flag is captured by value because the click comes long after this function has returned.
    connect(grant, &QAbstractButton::clicked, this, [this, accessibility] {
        PermissionManager& permissions = runtime_.context().permissionManager();
        if (accessibility) {
            permissions.requestAccessibilityPrompt();
            permissions.refreshStatus();
            permissions.openAccessibilitySettings();
        } else {
            permissions.requestScreenRecordingPrompt();
            permissions.refreshStatus();
            permissions.openScreenRecordingSettings();
        }
    });
    line->addWidget(grant, 0, Qt::AlignVCenter);
    return row;
}

// Both rows are made whatever is granted now; refreshPermissions picks the visible ones, so a
// grant withdrawn later needs no new widgets.
QuietCard* AltTabSettingsView::buildPermissionCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(10);
    const LocalizationManager& texts = runtime_.context().localization();
    accessibilityRow_ =
        permissionRow(QStringLiteral("hand.raised"),
                      texts.string(QStringLiteral("module.alttab.settings.accessibility_sentence")), true, card);
    screenRecordingRow_ =
        permissionRow(QStringLiteral("rectangle.dashed.badge.record"),
                      texts.string(QStringLiteral("module.alttab.settings.screen_recording_sentence")), false, card);
    column->addWidget(accessibilityRow_);
    column->addWidget(screenRecordingRow_);
    return card;
}

void AltTabSettingsView::refreshPermissions()
{
    const PermissionManager& permissions = runtime_.context().permissionManager();
    accessibilityRow_->setVisible(!permissions.isAccessibilityGranted());
    screenRecordingRow_->setVisible(!permissions.isScreenRecordingGranted());
    // The card goes only when both rows do, which avoids an empty frame. With accessibility
    // granted and screen recording missing, the first row hides while the second row and the card
    // stay.
    permissionCard_->setVisible(!permissions.isAccessibilityGranted() || !permissions.isScreenRecordingGranted());
}

QuietCard* AltTabSettingsView::buildPreferencesCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(10);
    const LocalizationManager& texts = runtime_.context().localization();
    const auto text = [&texts](const char* key) { return texts.string(QString::fromLatin1(key)); };
    releaseRow_ =
        new QuietToggleRow(QStringLiteral("option"), text("module.alttab.settings.release.title"),
                           text("module.alttab.settings.release.detail"), runtime_.releaseOptionToSwitch(), card);
    minimizedRow_ = new QuietToggleRow(
        QStringLiteral("rectangle.compress.vertical"), text("module.alttab.settings.minimized.title"),
        text("module.alttab.settings.minimized.detail"), runtime_.includeMinimizedWindows(), card);
    thumbnailsRow_ =
        new QuietToggleRow(QStringLiteral("photo.on.rectangle"), text("module.alttab.settings.thumbnails.title"),
                           text("module.alttab.settings.thumbnails.detail"), runtime_.showLiveThumbnails(), card);
    // Connected after the rows have received their starting values, so building the page cannot
    // reach the setters, which write to the settings file even for an unchanged value.
    connect(releaseRow_, &QuietToggleRow::toggled, &runtime_, &AltTabModuleRuntime::setReleaseOptionToSwitch);
    connect(minimizedRow_, &QuietToggleRow::toggled, &runtime_, &AltTabModuleRuntime::setIncludeMinimizedWindows);
    connect(thumbnailsRow_, &QuietToggleRow::toggled, &runtime_, &AltTabModuleRuntime::setShowLiveThumbnails);
    for (QuietToggleRow* row : {releaseRow_, minimizedRow_, thumbnailsRow_}) {
        column->addWidget(row);
        // The last row gets a divider as well: it separates the preferences from the open button's
        // line below.
        column->addWidget(new QuietDivider(0.45, card));
    }

    auto* open = new QHBoxLayout;
    open->setSpacing(12);
    sentence_ = new QuietLabel({}, 12, QFont::Normal, &QuietAppearance::secondary, card);
    sentence_->setWordWrap(true);
    open->addWidget(sentence_, 1);
    auto* button = new QuietButton(QuietButtonStyle::Variant::primary, text("module.alttab.settings.open"), card);
    // Passes true because no Alt press started this session, so releasing Alt must not commit it.
    connect(button, &QAbstractButton::clicked, this, [this] { runtime_.openSwitcher(true); });
    openButton_ = button;
    open->addWidget(button, 0, Qt::AlignVCenter);
    column->addLayout(open);
    return card;
}

QString AltTabSettingsView::openSentence() const { return sentence_->text(); }

void AltTabSettingsView::refreshSentence()
{
    // The shortcut is fetched anew at each call and put in the text's `shortcut` placeholder, so
    // running this on cachedSettingsChanged is enough to show a changed hot key.
    sentence_->setText(runtime_.context().localization().string(
        QStringLiteral("module.alttab.settings.open_sentence"),
        {{QStringLiteral("shortcut"), ShortcutText::forDisplay(runtime_.context().hotkeyDisplay(ModuleID::alttab))}}));
}

} // namespace qm

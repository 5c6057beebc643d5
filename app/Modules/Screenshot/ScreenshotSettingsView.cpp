/*
 * Builds the module's settings page from two cards, one that starts captures and one that shows
 * recognition, pins and the screen permission. The build methods create the widgets and keep
 * pointers to those that change; the two refresh methods then fill these in from the managers.
 * Signals from the pin manager and the permission manager call the same refresh methods later, so
 * the view stores no count or permission of its own. The remaining methods report what the page
 * shows.
 */
#include "app/Modules/Screenshot/ScreenshotSettingsView.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/Modules/Screenshot/PinnedImageManager.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/UI/DesignSystem/FlowLayout.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

namespace {

SymbolView* rowSymbol(const QString& name, QColor (*color)(const QPalette&), QWidget* parent)
{
    // The symbols differ in width; one frame width for all of them makes the titles of the rows
    // start at the same place.
    auto* symbol = new SymbolView(name, 14, color, parent);
    symbol->setFrameWidth(22);
    return symbol;
}

} // namespace

ScreenshotSettingsView::ScreenshotSettingsView(ScreenshotModuleRuntime& runtime, QWidget* parent)
    : QWidget(parent), runtime_(runtime)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // The cards come before the connections and the refresh calls, which use the labels and
    // buttons created in buildStatusCard().
    column->addWidget(buildCaptureCard());
    column->addWidget(buildStatusCard());
    column->addStretch(1);
    PermissionManager& permissions = runtime_.context().permissionManager();
    connect(&permissions, &PermissionManager::isScreenRecordingGrantedChanged, this,
            &ScreenshotSettingsView::refreshPermission);
    connect(&runtime_.pinManager(), &PinnedImageManager::activeCountChanged, this,
            &ScreenshotSettingsView::refreshPins);
    // The signals tell only of later changes, so the present state has to be fetched once here.
    refreshPins();
    refreshPermission();
}

QWidget* ScreenshotSettingsView::buildCaptureCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(12);
    column->addWidget(
        new QuietLabel(runtime_.context().localization().string(QStringLiteral("module.screenshot.title")), 13.5,
                       QFont::DemiBold, &QuietAppearance::primary, card));
    // Long titles go on to a second row rather than out of the card.
    auto* buttonsBox = new QWidget(card);
    auto* row = new FlowLayout(10, 10, buttonsBox);
    row->setContentsMargins(0, 0, 0, 0);
    const LocalizationManager& texts = runtime_.context().localization();
    // Each row ties a title, a symbol and a look to a method of the runtime. A further capture
    // needs only a row here, provided its method takes no arguments and returns nothing.
    const struct {
        QString title;
        const char* symbol;
        QuietButtonStyle::Variant variant;
        void (ScreenshotModuleRuntime::*action)();
    } captures[] = {
        {texts.string(QStringLiteral("module.screenshot.settings.capture_annotate")), "camera.viewfinder",
         QuietButtonStyle::Variant::primary, &ScreenshotModuleRuntime::captureRegion},
        {texts.string(QStringLiteral("module.screenshot.settings.capture_ocr")), "text.viewfinder",
         QuietButtonStyle::Variant::secondary, &ScreenshotModuleRuntime::captureAndOCR},
        {texts.string(QStringLiteral("module.screenshot.settings.capture_pin")), "pin",
         QuietButtonStyle::Variant::secondary, &ScreenshotModuleRuntime::captureAndPin},
    };
    for (const auto& c : captures) {
        auto* button = new QuietButton(c.variant, c.title, buttonsBox);
        button->setSymbol(QString::fromLatin1(c.symbol), 12);
        // The action is copied into the lambda, because the table and c are gone by the time of a
        // click.
        connect(button, &QAbstractButton::clicked, this, [this, action = c.action] { (runtime_.*action)(); });
        row->addWidget(button);
        // button() searches this list, so a button that is not appended cannot be found by its
        // title.
        buttons_.append(button);
    }
    column->addWidget(buttonsBox);
    return card;
}

QWidget* ScreenshotSettingsView::buildStatusCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(10);
    const LocalizationManager& localization = runtime_.context().localization();

    auto* recognition = new QHBoxLayout;
    recognition->setSpacing(10);
    recognition->addWidget(rowSymbol(QStringLiteral("text.viewfinder"), &QuietPalette::slateBlue, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QuietLabel(localization.string(QStringLiteral("module.screenshot.settings.ocr_title")), 13,
                                    QFont::Medium, &QuietAppearance::primary, card));
    auto* languages = new QuietLabel(localization.string(QStringLiteral("module.screenshot.settings.ocr_languages")),
                                     11.5, QFont::Normal, &QuietAppearance::secondary, card);
    languages->setWordWrap(true);
    texts->addWidget(languages);
    // The stretch gives the texts all the width left beside the symbol, and the list of languages
    // wraps within it.
    recognition->addLayout(texts, 1);
    column->addLayout(recognition);
    column->addWidget(new QuietDivider(0.45, card));

    auto* pins = new QHBoxLayout;
    pins->setSpacing(10);
    pins->addWidget(rowSymbol(QStringLiteral("pin"), &QuietPalette::accent, card));
    pins->addWidget(new QuietLabel(localization.string(QStringLiteral("module.screenshot.settings.pins_title")), 13,
                                   QFont::Medium, &QuietAppearance::primary, card));
    pins->addStretch(1);
    // Left empty here: refreshPins() sets the number once the cards are built.
    pinCount_ = new QuietLabel(QString(), 12, QFont::DemiBold, &QuietAppearance::secondary, card);
    pins->addWidget(pinCount_);
    closeAll_ = new QuietButton(QuietButtonStyle::Variant::subtle,
                                localization.string(QStringLiteral("module.screenshot.settings.close_all")), card);
    // The button does not hide itself; refreshPins() does that when the manager reports the new
    // count.
    connect(closeAll_, &QAbstractButton::clicked, this, [this] { runtime_.pinManager().closeAll(); });
    pins->addWidget(closeAll_);
    buttons_.append(closeAll_);
    column->addLayout(pins);
    column->addWidget(new QuietDivider(0.45, card));

    auto* permission = new QHBoxLayout;
    permission->setSpacing(10);
    // The warning colour is only the starting one; refreshPermission() sets the colour that fits
    // the state.
    permissionSymbol_ = rowSymbol(QStringLiteral("rectangle.dashed.badge.record"), &QuietPalette::warning, card);
    permission->addWidget(permissionSymbol_);
    permission->addWidget(new QuietLabel(localization.string(QStringLiteral("ui.permissions.screen_recording")), 13,
                                         QFont::Medium, &QuietAppearance::primary, card));
    permission->addStretch(1);
    // The mark and its label share one widget, so a single setVisible() shows or hides both.
    auto* granted = new QWidget(card);
    auto* grantedRow = new QHBoxLayout(granted);
    grantedRow->setContentsMargins(0, 0, 0, 0);
    grantedRow->setSpacing(4);
    grantedRow->addWidget(
        new SymbolView(QStringLiteral("checkmark.circle.fill"), 12, &QuietPalette::positive, granted));
    grantedRow->addWidget(new QuietLabel(localization.string(QStringLiteral("ui.permissions.granted")), 12,
                                         QFont::Medium, &QuietPalette::positive, granted));
    grantedLabel_ = granted;
    permission->addWidget(granted);
    grant_ = new QuietButton(QuietButtonStyle::Variant::secondary,
                             localization.string(QStringLiteral("ui.permissions.grant")), card);
    // The status is refreshed after the prompt, so that an answer given there can be picked up.
    // The settings open whatever the prompt returned, unlike in a capture, which opens them only
    // after a refusal.
    connect(grant_, &QAbstractButton::clicked, this, [this] {
        PermissionManager& permissions = runtime_.context().permissionManager();
        permissions.requestScreenRecordingPrompt();
        permissions.refreshStatus();
        permissions.openScreenRecordingSettings();
    });
    permission->addWidget(grant_);
    buttons_.append(grant_);
    column->addLayout(permission);
    return card;
}

void ScreenshotSettingsView::refreshPins()
{
    // The count is read from the manager and not taken from the signal, so the constructor can
    // call this too. At 0 the number still shows, but the button to close all is hidden.
    const int count = runtime_.pinManager().activeCount();
    pinCount_->setText(runtime_.context().localization().number(count));
    closeAll_->setVisible(count > 0);
}

void ScreenshotSettingsView::refreshPermission()
{
    // Exactly one of the two is shown: the granted mark or the button that asks for the
    // permission.
    const bool granted = runtime_.context().permissionManager().isScreenRecordingGranted();
    permissionSymbol_->setColor(granted ? QuietAppearance::colorOf(&QuietPalette::positive)
                                        : QuietAppearance::colorOf(&QuietPalette::warning));
    grantedLabel_->setVisible(granted);
    grant_->setVisible(!granted);
}

QAbstractButton* ScreenshotSettingsView::button(const QString& title) const
{
    // The title must equal the translated text in full, so it depends on the UI language. Hidden
    // buttons are found as well, the first match wins, and an unknown title gives nullptr.
    for (QAbstractButton* b : buttons_) {
        if (b->text() == title) {
            return b;
        }
    }
    return nullptr;
}

QString ScreenshotSettingsView::pinCountText() const { return pinCount_->text(); }

// isVisibleTo() tells whether the button would show if this view did, so the answer is right even
// before the view is on screen, when isVisible() would be false.
bool ScreenshotSettingsView::showsCloseAll() const { return closeAll_->isVisibleTo(this); }

bool ScreenshotSettingsView::showsPermissionGranted() const { return grantedLabel_->isVisibleTo(this); }

} // namespace qm

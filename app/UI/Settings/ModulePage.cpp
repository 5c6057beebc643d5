#include "app/UI/Settings/ModulePage.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "app/UI/Settings/ModuleHeaderBar.hpp"
#include "app/UI/Settings/StatusLine.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Modules/ModuleRegistry.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

QString ModulePage::registrationID() const { return coordinator_.runtime(moduleID_).hotkeyID(); }

ModulePage::ModulePage(AppCoordinator& coordinator, ModuleID moduleID, QWidget* parent)
    : QWidget(parent)
    , coordinator_(coordinator)
    , moduleID_(moduleID)
    , header_(new ModuleHeaderBar(coordinator, moduleID, this))
    , recorder_(nullptr)
    , warning_(new StatusLine(11, this))
{
    const LocalizationManager& texts = coordinator.localization();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    page->addWidget(header_);

    auto* shortcutCard = new QuietCard(14, 10, this);
    QVBoxLayout* shortcutColumn = shortcutCard->vertical(8);
    auto* shortcutRow = new QHBoxLayout;
    shortcutRow->setSpacing(12);
    auto* keyboard = new SymbolView(QStringLiteral("keyboard"), 14, QuietAppearance::colorOf(&QuietPalette::slateBlue),
                                    shortcutCard);
    keyboard->setFrameWidth(22);
    shortcutRow->addWidget(keyboard, 0, Qt::AlignVCenter);
    shortcutRow->addWidget(new QuietLabel(texts.string(QStringLiteral("ui.settings.shortcuts")), 13, QFont::Medium,
                                          &QuietAppearance::primary, shortcutCard),
                           1);
    recorder_ = new HotkeyRecorderView(
        registrationID(), coordinator.hotkeyDisplay(moduleID), &coordinator.hotkeyManager(),
        [this](const std::optional<HotkeyDescriptor>& descriptor) { commit(descriptor); }, shortcutCard);
    shortcutRow->addWidget(recorder_, 0, Qt::AlignVCenter);
    shortcutColumn->addLayout(shortcutRow);
    shortcutColumn->addWidget(warning_);
    page->addWidget(shortcutCard);

    connect(recorder_, &HotkeyRecorderView::shortcutDisplayChanged, this, &ModulePage::storeText);
    connect(&coordinator.hotkeyManager(), &HotkeyManager::registrationRefused, this,
            [this](const QString& id, const QString& shortcut, const QString& reason) {
                if (id == registrationID())
                    showRefusal(shortcut, reason);
            });

    // A refusal made before the page existed (at start-up) shows as well.
    if (const auto refused = coordinator.hotkeyManager().refusal(registrationID()))
        showRefusal(refused->displayString, refused->reason);

    std::unique_ptr<QWidget> own = coordinator.runtime(moduleID).makeSettingsView();
    if (own) {
        settingsView_ = own.release();
        settingsView_->setParent(this);
        page->addWidget(settingsView_);
    }
}

void ModulePage::storeText(const QString& text)
{
    if (syncing_)
        return;
    // The binding's write: the text as parsed (none when empty or unreadable).
    coordinator_.updateModuleHotkey(moduleID_, HotkeyDescriptor::parse(text));
}

void ModulePage::commit(const std::optional<HotkeyDescriptor>& descriptor)
{
    warning_->setVisible(false);
    if (descriptor) {
        coordinator_.updateModuleHotkey(moduleID_, descriptor);
        showStoredText();
        checkRegistration(*descriptor);
        return;
    }
    // Cleared: the module falls back to its catalogue shortcut, which an enabled module
    // takes again at once rather than at its next start.
    const std::optional<HotkeyDescriptor> fallback =
        HotkeyDescriptor::parse(ModuleCatalog::descriptor(moduleID_).defaultShortcutDisplay);
    coordinator_.updateModuleHotkey(moduleID_, fallback);
    showStoredText();
    if (fallback)
        checkRegistration(*fallback);
}

void ModulePage::checkRegistration(const HotkeyDescriptor& descriptor)
{
    if (!coordinator_.moduleRegistry().isEnabled(moduleID_))
        return; // stored now, registered when the module is enabled
    const auto held = coordinator_.hotkeyManager().registeredShortcuts().constFind(registrationID());
    const bool taken = held != coordinator_.hotkeyManager().registeredShortcuts().constEnd()
        && held->keyCode == descriptor.keyCode && held->modifiers == descriptor.modifiers;
    if (!taken && warning_->isHidden())
        showRefusal(descriptor.displayString, {});
}

void ModulePage::showRefusal(const QString& shortcut, const QString& reason)
{
    const LocalizationManager& texts = coordinator_.localization();
    QString message = texts.string(QStringLiteral("ui.settings.shortcut_not_registered"),
                                   {{QStringLiteral("shortcut"), ShortcutText::forDisplay(shortcut)}});
    if (!reason.isEmpty())
        message += QStringLiteral(" (") + reason + QLatin1Char(')');
    warning_->show(QStringLiteral("exclamationmark.triangle"), message,
                   QuietAppearance::colorOf(&QuietPalette::warning));
}

void ModulePage::showStoredText()
{
    syncing_ = true;
    recorder_->setShortcutDisplay(coordinator_.hotkeyDisplay(moduleID_));
    syncing_ = false;
}

} // namespace qm

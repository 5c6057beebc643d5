/*
 * Lays out a module's settings page and carries its shortcut between the recorder and the
 * coordinator. The recorder reports in two ways, as changed text (storeText) and as a finished
 * descriptor (commit), and both end in updateModuleHotkey. The way back is showStoredText, guarded
 * by syncing_ so that showing a text does not store it again. Separately, showRefusal follows the
 * hotkey manager and fills or hides the warning line.
 */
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

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

// Asked of the runtime at each call, so the recorder and the refusal lookup use one and the same
// id. The constructor's body calls it too, which works because coordinator_ and moduleID_ are
// initialised before the body runs.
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
    // Built here and not in the initialiser list, since it needs its card as parent. The callback
    // captures this, and the recorder is a descendant of the page, so it does not outlive it.
    recorder_ = new HotkeyRecorderView(
        texts, registrationID(), coordinator.hotkeyDisplay(moduleID), &coordinator.hotkeyManager(),
        [this](const std::optional<HotkeyDescriptor>& descriptor) { commit(descriptor); }, shortcutCard);
    shortcutRow->addWidget(recorder_, 0, Qt::AlignVCenter);
    shortcutColumn->addLayout(shortcutRow);
    shortcutColumn->addWidget(warning_);
    page->addWidget(shortcutCard);

    // The warning under the recorder says it; the recorder does not say it again.
    recorder_->setShowsRefusals(false);
    connect(recorder_, &HotkeyRecorderView::shortcutDisplayChanged, this, &ModulePage::storeText);
    // Also a refusal made before the page existed (at start-up); gone once it works.
    connect(&coordinator.hotkeyManager(), &HotkeyManager::refusalsChanged, this, &ModulePage::showRefusal);
    showRefusal();

    std::unique_ptr<QWidget> own = coordinator.runtime(moduleID).makeSettingsView();
    if (own) {
        // The view passes from the unique_ptr to Qt's parent ownership. Without release, the
        // pointer would delete it at the end of the constructor while the page still held it.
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
    // Cleared: the empty text is stored and shown, and nothing is registered for it.
    coordinator_.updateModuleHotkey(moduleID_, descriptor);
    // Read back after the update, so the recorder shows what the coordinator holds for the module
    // and not the descriptor that was passed in.
    showStoredText();
}

void ModulePage::showRefusal()
{
    const HotkeyManager& hotkeys = coordinator_.hotkeyManager();
    const auto refused = hotkeys.refusal(registrationID());
    if (!refused) {
        warning_->setVisible(false);
        return;
    }
    const LocalizationManager& texts = coordinator_.localization();
    const QString shortcut = ShortcutText::forDisplay(refused->displayString);
    QString message;
    // A holder within the application is named and nothing more is said. Otherwise the text is
    // built up: the sentence, the reason in brackets if there is one, as in " (denied)", and the
    // advice on a second line.
    if (refused->heldBy) {
        message = texts.string(QStringLiteral("ui.settings.shortcut_in_use"),
                               {{QStringLiteral("shortcut"), shortcut},
                                {QStringLiteral("module"), hotkeys.ownerName(*refused->heldBy)}});
    } else {
        message = texts.string(QStringLiteral("ui.settings.shortcut_not_registered"),
                               {{QStringLiteral("shortcut"), shortcut}});
        if (!refused->reason.isEmpty())
            message += QStringLiteral(" (") + refused->reason + QLatin1Char(')');
        // A line of its own: each language ends its sentences in its own way.
        message += QChar(QChar::LineSeparator) + texts.string(QStringLiteral("ui.settings.shortcut_refused_advice"));
    }
    warning_->show(QStringLiteral("exclamationmark.triangle"), message,
                   QuietAppearance::colorOf(&QuietPalette::warning));
}

void ModulePage::showStoredText()
{
    // The recorder may answer setShortcutDisplay with shortcutDisplayChanged, which leads to
    // storeText. The flag makes that call return at once, so a displayed text is not parsed and
    // written back.
    syncing_ = true;
    recorder_->setShortcutDisplay(coordinator_.hotkeyDisplay(moduleID_));
    syncing_ = false;
}

} // namespace qm

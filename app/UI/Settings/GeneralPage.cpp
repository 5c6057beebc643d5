/*
 * Builds the general settings page, with one card for preferences and one for backups, and keeps
 * both in step with the coordinator. Actions go from the controls to the coordinator; results come
 * back as change signals, which all lead to refresh. Since refresh rereads the state it shows, no
 * signal has to carry a value. It also switches the backup buttons through
 * setBackupButtonsEnabled, which remembers the keyboard focus when an operation starts and
 * restores it when the operation ends.
 */
#include "app/UI/Settings/GeneralPage.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/UI/DesignSystem/FlowLayout.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "app/UI/Settings/LanguagePicker.hpp"
#include "app/UI/Settings/StatusLine.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

// Creates the controls that refresh or a signal needs later as members; headings, dividers and
// icons are local and live on through their Qt parents. The coordinator is kept by reference and
// must outlive the page.
GeneralPage::GeneralPage(AppCoordinator& coordinator, QWidget* parent)
    : QWidget(parent)
    , coordinator_(coordinator)
    , picker_(new LanguagePicker(coordinator.localization(), this))
    , resolved_(new QuietLabel({}, 11.5, QFont::Normal, &QuietAppearance::secondary, this))
    , launchAtLogin_(new QuietToggleRow(
          QStringLiteral("sunrise"), coordinator.localization().string(QStringLiteral("ui.settings.launch_at_login")),
          std::nullopt, coordinator.launchAtLogin(), this))
    , launchStatus_(new StatusLine(12, this))
    , export_(new QuietButton(QuietButtonStyle::Variant::secondary,
                              coordinator.localization().string(QStringLiteral("ui.backup.export")), this))
    , import_(new QuietButton(QuietButtonStyle::Variant::secondary,
                              coordinator.localization().string(QStringLiteral("ui.backup.import")), this))
    , backupStatus_(new StatusLine(12, this))
{
    const LocalizationManager& texts = coordinator.localization();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    page->addWidget(new QuietLabel(texts.string(QStringLiteral("ui.settings.general")), 20, QFont::DemiBold,
                                   &QuietAppearance::primary, this));

    // Preferences.
    auto* preferences = new QuietCard(14, 10, this);
    QVBoxLayout* preferenceRows = preferences->vertical(12);
    auto* language = new QHBoxLayout;
    language->setSpacing(12);
    auto* globe =
        new SymbolView(QStringLiteral("globe"), 15, QuietAppearance::colorOf(&QuietPalette::slateBlue), preferences);
    globe->setFrameWidth(22);
    language->addWidget(globe, 0, Qt::AlignVCenter);
    auto* languageTexts = new QVBoxLayout;
    languageTexts->setSpacing(2);
    languageTexts->addWidget(new QuietLabel(texts.string(QStringLiteral("ui.settings.language")), 13, QFont::Medium,
                                            &QuietAppearance::primary, preferences));
    languageTexts->addWidget(resolved_);
    // The texts take the spare width, which keeps the picker at the far edge of the row.
    language->addLayout(languageTexts, 1);
    language->addWidget(picker_, 0, Qt::AlignVCenter);
    preferenceRows->addLayout(language);
    preferenceRows->addWidget(new QuietDivider(0.45, preferences));
    preferenceRows->addWidget(launchAtLogin_);
    preferenceRows->addWidget(launchStatus_);
    page->addWidget(preferences);

    // Backup.
    auto* backup = new QuietCard(14, 10, this);
    QVBoxLayout* backupRows = backup->vertical(12);
    auto* backupHeader = new QHBoxLayout;
    backupHeader->setSpacing(10);
    backupHeader->addWidget(new SymbolView(QStringLiteral("externaldrive.badge.timemachine"), 15,
                                           QuietAppearance::colorOf(&QuietPalette::accent), backup));
    backupHeader->addWidget(new QuietLabel(texts.string(QStringLiteral("ui.backup.title")), 14, QFont::DemiBold,
                                           &QuietAppearance::primary, backup),
                            1);
    backupRows->addLayout(backupHeader);
    // A long title puts the second button on a row of its own rather than past the card.
    auto* buttonsBox = new QWidget(backup);
    auto* buttons = new FlowLayout(10, 10, buttonsBox);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(export_);
    buttons->addWidget(import_);
    backupRows->addWidget(buttonsBox);
    backupRows->addWidget(backupStatus_);
    page->addWidget(backup);

    connect(picker_, &LanguagePicker::languageChosen, this,
            [this](AppLanguage language) { coordinator_.setLanguage(language); });
    // The switch only passes the wish on; what it finally shows is read back from the coordinator
    // in refresh.
    connect(launchAtLogin_, &QuietToggleRow::toggled, this, [this](bool on) { coordinator_.setLaunchAtLogin(on); });
    // Neither button disables itself here. That follows from the coordinator's importing and
    // exporting signals, so an operation begun elsewhere greys them out as well.
    connect(export_, &QuietButton::clicked, this, [this] { coordinator_.exportBackupViaPanel(this); });
    connect(import_, &QuietButton::clicked, this, [this] { coordinator_.importBackupViaPanel(this); });
    // The message and its error flag change through separate signals, and each one triggers a full
    // refresh. Whichever comes last leaves the text and its colour matching.
    connect(&coordinator_, &AppCoordinator::backupStatusMessageChanged, this, &GeneralPage::refresh);
    connect(&coordinator_, &AppCoordinator::launchAtLoginErrorChanged, this, &GeneralPage::refresh);
    connect(&coordinator_, &AppCoordinator::backupStatusIsErrorChanged, this, &GeneralPage::refresh);
    connect(&coordinator_, &AppCoordinator::isImportingBackupChanged, this, &GeneralPage::refresh);
    connect(&coordinator_, &AppCoordinator::isExportingBackupChanged, this, &GeneralPage::refresh);
    connect(&coordinator_, &AppCoordinator::launchAtLoginChanged, this, &GeneralPage::refresh);
    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this, &GeneralPage::refresh);
    // Sets the language name, the switch and both status lines for the first time, as the signals
    // report only later changes. A page opened during a backup starts with its buttons disabled.
    refresh();
}

// Takes everything from the coordinator and keeps no copy of its state, so repeated calls are
// harmless. The focus is protected from them by the early return in setBackupButtonsEnabled.
void GeneralPage::refresh()
{
    resolved_->setText(displayName(coordinator_.localization().resolvedLanguage()));
    // Puts the switch back to the coordinator's value, for instance when a change asked for did
    // not take effect.
    launchAtLogin_->setOn(coordinator_.launchAtLogin());

    // Hides the line as soon as there is no error, so an old failure does not stay beside a switch
    // that works again.
    if (const auto& error = coordinator_.launchAtLoginError())
        launchStatus_->show(QStringLiteral("exclamationmark.triangle"), *error,
                            QuietAppearance::colorOf(&QuietPalette::critical));
    else
        launchStatus_->setVisible(false);

    // One backup operation at a time; the status line says which is under way.
    const bool importing = coordinator_.isImportingBackup();
    const bool exporting = coordinator_.isExportingBackup();
    setBackupButtonsEnabled(!importing && !exporting);
    // Progress comes before any message, so the result of an earlier backup is covered while a new
    // one runs. With both flags set, the import text would win.
    if (importing || exporting) {
        backupStatus_->show(QStringLiteral("arrow.clockwise"),
                            coordinator_.localization().string(importing
                                                                   ? QStringLiteral("ui.settings.importing_backup")
                                                                   : QStringLiteral("ui.settings.exporting_backup")),
                            QuietAppearance::colorOf(&QuietAppearance::secondary));
    } else if (const auto& message = coordinator_.backupStatusMessage()) {
        // The flag decides both icon and colour: a triangle in the critical colour for a failure,
        // a check mark in the positive one otherwise.
        const bool isError = coordinator_.backupStatusIsError();
        backupStatus_->show(isError ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("checkmark.circle"),
                            *message,
                            QuietAppearance::colorOf(isError ? &QuietPalette::critical : &QuietPalette::positive));
    } else {
        backupStatus_->setVisible(false);
    }
}

// Switches both buttons together and carries the keyboard focus across the operation. Disabling
// notes where the focus was and where it went; enabling brings it back only if the user has not
// moved it since.
void GeneralPage::setBackupButtonsEnabled(bool enabled)
{
    // The export button stands for both, as they change together. Without this return, a second
    // refresh during a backup would find the focus already moved on and overwrite the remembered
    // button with null.
    if (export_->isEnabled() == enabled)
        return;
    QWidget* window = this->window();
    if (!enabled) {
        // A greyed-out button hands the focus on: a Tab after the export would start elsewhere.
        QWidget* focused = window->focusWidget();
        // Focus on any other widget is not affected by the greying out, so null is kept and
        // nothing is restored later.
        focusBeforeBackup_ = focused == export_ || focused == import_ ? focused : nullptr;
        export_->setEnabled(false);
        import_->setEnabled(false);
        // Read only after both buttons are off: with the focus on export, disabling it may pass
        // the focus to import, and disabling that moves it once more. The last place is the one to
        // compare with.
        focusDuringBackup_ = window->focusWidget();
        return;
    }
    export_->setEnabled(true);
    import_->setEnabled(true);
    // Both buttons are enabled by now, which setFocus needs, since a disabled widget does not take
    // the focus. If the user has meanwhile tabbed to another control, the comparison fails and the
    // focus stays there.
    if (focusBeforeBackup_ && window->focusWidget() == focusDuringBackup_)
        focusBeforeBackup_->setFocus(Qt::OtherFocusReason);
    // Both are cleared so that the next operation starts without a remembered place from this one.
    focusBeforeBackup_ = nullptr;
    focusDuringBackup_ = nullptr;
}

} // namespace qm

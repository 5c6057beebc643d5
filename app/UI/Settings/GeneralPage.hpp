#pragma once

#include <QPointer>
#include <QWidget>

namespace qm {

class AppCoordinator;
class LanguagePicker;
class QuietButton;
class QuietLabel;
class QuietToggleRow;
class StatusLine;

// Application-wide preferences: the interface language, launch at login (with what the
// desktop said when it refused), and export and import of the portable backup.
class GeneralPage final : public QWidget {
    Q_OBJECT

public:
    explicit GeneralPage(AppCoordinator& coordinator, QWidget* parent = nullptr);

    LanguagePicker* languagePicker() const { return picker_; }
    QuietLabel* resolvedLanguageLabel() const { return resolved_; }
    QuietToggleRow* launchAtLoginRow() const { return launchAtLogin_; }
    StatusLine* launchAtLoginStatus() const { return launchStatus_; }
    QuietButton* exportButton() const { return export_; }
    QuietButton* importButton() const { return import_; }
    StatusLine* backupStatus() const { return backupStatus_; }

private:
    void refresh();
    // While a backup operation runs, neither button starts another.
    void setBackupButtonsEnabled(bool enabled);

    AppCoordinator& coordinator_;
    LanguagePicker* picker_;
    QuietLabel* resolved_;
    QuietToggleRow* launchAtLogin_;
    StatusLine* launchStatus_;
    QuietButton* export_;
    QuietButton* import_;
    StatusLine* backupStatus_;
    // The button that had the keyboard when it was greyed out, and where the focus went
    // then: it comes back to the button unless it was moved on meanwhile.
    QPointer<QWidget> focusBeforeBackup_;
    QPointer<QWidget> focusDuringBackup_;
};

} // namespace qm

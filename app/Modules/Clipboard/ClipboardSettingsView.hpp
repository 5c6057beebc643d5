#pragma once

#include <QList>
#include <QWidget>
#include <cstdint>

class QAbstractButton;
class QLineEdit;

namespace qm {

class ApplicationNames;
class ClipboardStore;
class FileDialogs;
class HistoryLimitPicker;
class LocalizationManager;
class QuietButton;
class QuietLabel;
class RecycledRowColumn;
class SoftWarningToastManager;

// The clipboard module's settings page: how many entries the history keeps (and a word
// when pinned entries leave no room for new copies), clearing it (all, or all but the
// pinned entries) with the number stored, and the applications whose copies are never
// recorded, typed or chosen among the installed applications, a row made for each one in
// view only. Every change goes through
// the store at once. Texts are the program's own English texts.
class ClipboardSettingsView final : public QWidget {
    Q_OBJECT
public:
    static inline const QList<std::int64_t> limitOptions = {100, 250, 500, 1000, 2000};

    // All outlive the page.
    // `toast` says when the exclusion field's limit leaves text out; `names` names the
    // excluded applications in the UI language.
    ClipboardSettingsView(ClipboardStore& store, FileDialogs& dialogs, SoftWarningToastManager& toast,
                          const LocalizationManager& localization, ApplicationNames& names, QWidget* parent = nullptr);

    // Opens the chooser over the desktop entries and adds the chosen application's id.
    void pickExcludedApp();
    // The id an excluded application goes by: a desktop entry's id (its name without
    // ".desktop", a subfolder of an applications folder joined with "-"), else the file's
    // name without its extension.
    static QString excludedAppIdentifier(const QString& path);

    // --- parts, for tests
    HistoryLimitPicker* limitPicker() const { return picker_; }
    QuietButton* clearUnpinnedButton() const { return clearUnpinned_; }
    QuietButton* clearAllButton() const { return clearAll_; }
    QString storedCountText() const;
    QLineEdit* entryField() const { return entry_; }
    QuietButton* addButton() const { return add_; }
    QuietButton* chooseAppButton() const { return choose_; }
    // The entries of the rows made, and the remove button of each, in the list's order.
    QStringList listedApps() const;
    QList<QAbstractButton*> removeButtons() const;
    bool showsExclusionList() const;
    QString privacyText() const;

private:
    QWidget* buildHistoryCard(const LocalizationManager& localization);
    QWidget* buildPrivacyCard();
    // What the field holds joins the excluded applications (the Add button, Return).
    void addTypedExclusion();
    void showExclusions();
    void removeExclusionOf(const QWidget* row);
    void refreshCount();

    ClipboardStore& store_;
    FileDialogs& dialogs_;
    SoftWarningToastManager& toast_;
    const LocalizationManager& texts_;
    ApplicationNames& names_;
    HistoryLimitPicker* picker_ = nullptr;
    QuietButton* clearUnpinned_ = nullptr;
    QuietButton* clearAll_ = nullptr;
    QuietLabel* count_ = nullptr;
    QuietLabel* privacy_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QuietButton* add_ = nullptr;
    QuietButton* choose_ = nullptr;
    RecycledRowColumn* exclusions_ = nullptr; // the rows of the applications in view
};

} // namespace qm

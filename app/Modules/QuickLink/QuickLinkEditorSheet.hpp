#pragma once

#include "app/App/SheetDialog.hpp"
#include "core/Storage/QuickLinkItem.hpp"

#include <functional>

class QComboBox;
class QLineEdit;

namespace qm {

class ApplicationNames;
class DesktopEntryIndex;
class FileDialogs;
class HotkeyManager;
class LocalizationManager;
class HotkeyRecorderView;
class QuietButton;
class QuietSwitch;
class SoftWarningToastManager;

// The sheet in which one quick link is made or changed. It works on a copy and hands the
// cleaned copy to onSave; Cancel, Escape and closing the window all run onCancel. It
// stores nothing and registers no hot key itself.
class QuickLinkEditorSheet final : public SheetDialog {
    Q_OBJECT
public:
    // False when the link could not be stored: the sheet then stays open.
    using SaveHandler = std::function<bool(const QuickLinkItem&)>;

    // The icon choices, in picker order.
    static const QStringList& symbolChoices();
    // What Save hands over: title, target and category trimmed, an empty category "General".
    static QuickLinkItem cleaned(QuickLinkItem item);

    // The services outlive the sheet; `toast` says when a field's limit leaves text out.
    QuickLinkEditorSheet(QuickLinkItem draft, bool isNew, HotkeyManager& hotkeys, FileDialogs& dialogs,
                         const DesktopEntryIndex& applications, ApplicationNames& names, SoftWarningToastManager& toast,
                         const LocalizationManager& texts, SaveHandler onSave, std::function<void()> onCancel,
                         QWidget* parent = nullptr);

    const QuickLinkItem& draft() const { return draft_; }

    // --- parts, for tests
    QLineEdit* titleField() const { return title_; }
    QLineEdit* targetField() const { return target_; }
    QLineEdit* categoryField() const { return category_; }
    QComboBox* iconPicker() const { return icon_; }
    QuietSwitch* templateSwitch() const { return template_; }
    HotkeyRecorderView* recorder() const { return recorder_; }
    QuietButton* browseButton() const { return browse_; }
    QuietButton* saveButton() const { return save_; }
    QuietButton* cancelButton() const { return cancel_; }
    QString heading() const;

    // --- actions (the Browse menu's three entries fill the target from a choice)
    void pickFile();
    void pickFolder();
    void pickApplication();
    void save();
    void reject() override;

private:
    void takeLocalTarget(const QString& path, const QString& title, const QString& iconName,
                         const QString& categoryFromGeneral);
    void targetEdited(const QString& text);
    void refresh();

    QuickLinkItem draft_;
    bool isNew_;
    const LocalizationManager& texts_;
    FileDialogs& dialogs_;
    const DesktopEntryIndex& applications_;
    ApplicationNames& names_;
    SaveHandler onSave_;
    std::function<void()> onCancel_;
    bool finished_ = false;

    QLineEdit* title_ = nullptr;
    QLineEdit* target_ = nullptr;
    QLineEdit* category_ = nullptr;
    QComboBox* icon_ = nullptr;
    QuietSwitch* template_ = nullptr;
    HotkeyRecorderView* recorder_ = nullptr;
    QuietButton* browse_ = nullptr;
    QuietButton* save_ = nullptr;
    QuietButton* cancel_ = nullptr;
};

} // namespace qm

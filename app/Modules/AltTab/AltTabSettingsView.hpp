#pragma once

#include <QWidget>

namespace qm {

class AltTabModuleRuntime;
class QuietCard;
class QuietLabel;
class QuietToggleRow;

// The switcher's part of its settings page: a card for each missing grant, the three
// preferences and a button that opens the switcher. The page above it says when the
// desktop refused the hot key. Main thread only.
class AltTabSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit AltTabSettingsView(AltTabModuleRuntime& runtime, QWidget* parent = nullptr);

    // --- for tests
    QuietCard* permissionCard() const { return permissionCard_; }
    QWidget* accessibilityRow() const { return accessibilityRow_; }
    QWidget* screenRecordingRow() const { return screenRecordingRow_; }
    QuietToggleRow* releaseOptionRow() const { return releaseRow_; }
    QuietToggleRow* includeMinimizedRow() const { return minimizedRow_; }
    QuietToggleRow* liveThumbnailsRow() const { return thumbnailsRow_; }
    QString openSentence() const;
    QWidget* openButton() const { return openButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QuietCard* buildPermissionCard();
    QuietCard* buildPreferencesCard();
    QWidget* permissionRow(const QString& symbol, const QString& sentence, bool accessibility, QWidget* parent);
    void refreshPermissions();
    void refreshSentence();

    AltTabModuleRuntime& runtime_;
    QuietCard* permissionCard_ = nullptr;
    QWidget* accessibilityRow_ = nullptr;
    QWidget* screenRecordingRow_ = nullptr;
    QuietToggleRow* releaseRow_ = nullptr;
    QuietToggleRow* minimizedRow_ = nullptr;
    QuietToggleRow* thumbnailsRow_ = nullptr;
    QuietLabel* sentence_ = nullptr;
    QWidget* openButton_ = nullptr;
};

} // namespace qm

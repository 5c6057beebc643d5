#pragma once

#include "app/App/HotkeyManager.hpp"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace qm {

class HotkeyRecorderButton;
class LocalizationManager;

// The control that sets or clears one shortcut: a click starts recording, the next key
// with at least one modifier becomes the shortcut unless another identifier holds it.
// It hands the recorded descriptor to its owner, which stores and registers it; only
// clearing unregisters by itself. While recording, the program's system-wide grabs are
// suspended so that the keys reach it, and every key press goes to it.
class HotkeyRecorderView final : public QWidget {
    Q_OBJECT
public:
    using CommitHandler = std::function<void(const std::optional<HotkeyDescriptor>&)>;

    // `texts` outlives the view.
    HotkeyRecorderView(const LocalizationManager& texts, QString registrationID, QString shortcutDisplay,
                       HotkeyManager* hotkeyManager = nullptr, CommitHandler onCommit = {}, QWidget* parent = nullptr);
    ~HotkeyRecorderView() override;

    const QString& registrationID() const { return registrationID_; }
    // Stands for another identifier from now on, showing its shortcut and handing what is
    // recorded to `onCommit` (a row of a list that shows another item): a recording under
    // way ends.
    void bindTo(QString registrationID, QString shortcutDisplay, CommitHandler onCommit);
    // The two-way binding with the owner's text.
    const QString& shortcutDisplay() const { return shortcutDisplay_; }
    void setShortcutDisplay(const QString& text);

    bool isRecording() const { return isRecording_; }
    bool isMonitoring() const { return monitoring_; }
    const std::optional<QString>& conflictLabel() const { return conflictLabel_; }
    // What the button shows: "Press shortcut…" while recording, else the text or "—".
    QString buttonText() const;
    bool isClearButtonShown() const;

    // The click on the recorder button and on the clear button.
    void toggleRecording();
    void clear();

    // Whether the label also says why the identifier's registration is not in force (on
    // by default); off where the owner says it in a place of its own.
    void setShowsRefusals(bool shows);

signals:
    void shortcutDisplayChanged(const QString& text);
    void recordingChanged(bool recording);
    // The system beep sounded (no modifier, a conflict).
    void beeped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void startMonitoring();
    void removeMonitor();
    void setRecording(bool recording);
    void setConflictLabel(std::optional<QString> label, bool isRefusal = false);
    void showRefusal();
    // The shortcut and who holds it ("Ctrl+Alt+N (Quick Notes)").
    QString conflictText(const QString& shortcut, const QString& holder) const;
    void handleKeyPress(const QKeyEvent& event);
    void beep();
    void refresh();

    const LocalizationManager& texts_;
    QString registrationID_;
    QString shortcutDisplay_;
    QPointer<HotkeyManager> hotkeyManager_;
    CommitHandler onCommit_;
    bool isRecording_ = false;
    bool monitoring_ = false;
    std::optional<QString> conflictLabel_;
    bool conflictIsRefusal_ = false;
    bool showsRefusals_ = true;
    std::optional<HotkeyManager::Suspension> suspension_;

    QWidget* conflictRow_;
    QLabel* conflictIcon_;
    QLabel* conflictText_;
    HotkeyRecorderButton* button_;
    QToolButton* clearButton_;
};

} // namespace qm

#pragma once

#include "core/Storage/WorkspaceProfile.hpp"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace qm {

class QuietButton;
class QuietEmptyState;
class WorkspaceEditorSheet;
class WorkspacesModuleRuntime;

// The module's settings page: a note while windows cannot be moved, and the saved
// profiles with launch, edit, reorder and delete, plus new, captured and blank ones.
// Every change goes through the runtime, which stores it at once.
class WorkspacesSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit WorkspacesSettingsView(WorkspacesModuleRuntime& runtime, QWidget* parent = nullptr);
    ~WorkspacesSettingsView() override;

    // --- parts, for tests
    bool showsAccessibilityBanner() const;
    QuietButton* captureButton() const { return capture_; }
    QuietButton* newButton() const { return new_; }
    QuietEmptyState* emptyState() const { return empty_; }
    int rowCount() const;
    QAbstractButton* rowButton(int row, const QString& symbol) const;
    QString rowHotkeyText(int row) const;
    QString rowCountsText(int row) const;
    WorkspaceEditorSheet* editorSheet() const;

    // --- actions
    // Opens the editor on a profile not yet in the list.
    void newProfile(const QString& name);
    void captureOpenWindows();
    void edit(const WorkspaceProfile& profile);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBanner();
    void rebuild();
    void scheduleRebuild();
    QWidget* profileRow(const WorkspaceProfile& profile, int index, int total);

    WorkspacesModuleRuntime& runtime_;
    QWidget* banner_ = nullptr;
    QuietButton* capture_ = nullptr;
    QuietButton* new_ = nullptr;
    QuietEmptyState* empty_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QList<QWidget*> rowWidgets_;
    QPointer<WorkspaceEditorSheet> sheet_;
    bool rebuildPending_ = false;
};

} // namespace qm

#pragma once

#include "core/Storage/WorkspaceProfile.hpp"

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace qm {

class QuietButton;
class QuietEmptyState;
class RecycledRowColumn;
class WorkspaceProfileRow;
class WorkspaceEditorSheet;
class WorkspacesModuleRuntime;

// The module's settings page: a note while windows cannot be moved, and the saved
// profiles with launch, edit, reorder and delete, plus new, captured and blank ones.
// Only the rows of the profiles in view exist, however many are saved. Every change goes
// through the runtime, which stores it at once.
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
    // The parts of the row showing profile `row`, the page scrolled to it.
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
    WorkspaceProfileRow* makeRow(QWidget* parent);
    // The row showing profile `row`, revealed; null for none.
    WorkspaceProfileRow* shownRow(int row) const;

    WorkspacesModuleRuntime& runtime_;
    QWidget* banner_ = nullptr;
    QuietButton* capture_ = nullptr;
    QuietButton* new_ = nullptr;
    QuietEmptyState* empty_ = nullptr;
    RecycledRowColumn* rows_ = nullptr;
    QPointer<WorkspaceEditorSheet> sheet_;
    bool rebuildPending_ = false;
};

} // namespace qm

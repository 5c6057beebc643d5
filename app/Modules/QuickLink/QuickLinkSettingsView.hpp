#pragma once

#include "core/Storage/QuickLinkItem.hpp"

#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace qm {

class QuickLinkEditorSheet;
class QuickLinkModuleRuntime;
class QuietButton;
class QuietEmptyState;

// The module's settings page: every stored link with its icon, category, target and a
// mark for a target that cannot be found, each with Launch, Edit and Delete; "Add Link"
// and the built-in links. Every change is stored at once and the per-link hot keys are
// registered again.
class QuickLinkSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit QuickLinkSettingsView(QuickLinkModuleRuntime& runtime, QWidget* parent = nullptr);
    ~QuickLinkSettingsView() override;

    // --- parts, for tests
    QuietButton* addButton() const { return add_; }
    QuietButton* restoreButton() const { return restore_; }
    QuietEmptyState* emptyState() const { return empty_; }
    int rowCount() const;
    QAbstractButton* rowButton(int row, const QString& symbol) const;
    bool rowShowsMissing(int row) const;
    QuickLinkEditorSheet* editorSheet() const;

    // --- actions
    void addLink();
    void edit(const QuickLinkItem& item);
    void restoreDefaults();

private:
    void rebuild();
    void scheduleRebuild();
    void openSheet(const QuickLinkItem& item, bool isNew);
    QWidget* makeRow(const QuickLinkItem& item);

    QuickLinkModuleRuntime& runtime_;
    QuietButton* add_ = nullptr;
    QuietButton* restore_ = nullptr;
    QuietEmptyState* empty_ = nullptr;
    QWidget* listBox_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QList<QWidget*> rows_;
    QPointer<QuickLinkEditorSheet> sheet_;
    bool rebuildPending_ = false;
};

} // namespace qm

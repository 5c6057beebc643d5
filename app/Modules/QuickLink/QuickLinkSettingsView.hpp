#pragma once

#include "core/Storage/QuickLinkItem.hpp"

#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractButton;

namespace qm {

class QuickLinkEditorSheet;
class QuickLinkModuleRuntime;
class QuickLinkSettingsRow;
class QuietButton;
class QuietEmptyState;
class RecycledRowColumn;

// The module's settings page: every stored link with its icon, category, target and a
// mark for a target that cannot be found, each with Launch, Edit and Delete; "Add Link"
// and the built-in links. Every change is stored at once and the per-link hot keys are
// registered again. Only the rows of the links in view are made, however many there are.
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
    // The row of link `row`, the page scrolled to it: its button showing `symbol`, its mark.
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
    QuickLinkSettingsRow* makeRow(QWidget* parent);
    void bindRow(QuickLinkSettingsRow& row, int item) const;
    // The link a row shows now; null once it shows none.
    const QuickLinkItem* itemOf(const QuickLinkSettingsRow* row) const;
    QuickLinkSettingsRow* revealRow(int item) const;

    QuickLinkModuleRuntime& runtime_;
    QuietButton* add_ = nullptr;
    QuietButton* restore_ = nullptr;
    QuietEmptyState* empty_ = nullptr;
    QWidget* listBox_ = nullptr;
    RecycledRowColumn* rows_ = nullptr;
    // The links the rows show, as the store held them at the last rebuild: a row's button
    // acts on what its row shows even while a change waits to be shown.
    QList<QuickLinkItem> items_;
    QPointer<QuickLinkEditorSheet> sheet_;
    bool rebuildPending_ = false;
};

} // namespace qm

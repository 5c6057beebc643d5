#pragma once

#include "app/Modules/Snippets/SnippetPickerRows.hpp"
#include "core/Storage/TextSnippet.hpp"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractItemView;
class QLineEdit;

namespace qm {

class PaintedRowsModel;
class QuietEmptyState;
class QuietListView;
class SnippetPickerRowDelegate;
class SnippetsModuleRuntime;

// The picker panel's content: a search field over the enabled snippets that match it,
// the arrow keys move the highlight, Return inserts the highlighted one. The rows are
// painted, only those on screen, so the panel opens and answers a key alike for three
// snippets or for as many as the snippets file holds.
class SnippetPickerView final : public QWidget {
    Q_OBJECT
public:
    using Insert = std::function<void(const TextSnippet&)>;

    SnippetPickerView(SnippetsModuleRuntime& runtime, Insert onInsert, std::function<void()> onDismiss,
                      QWidget* parent = nullptr);
    ~SnippetPickerView() override;

    // The rows shown: the enabled snippets of the store's filtered list.
    QList<TextSnippet> rows() const;
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The one-line preview the row shows now.
    QString rowPreview(int row) const;
    int selectedIndex() const { return selectedIndex_; }
    // The highlighted row's position: the selection clamped to the rows.
    int highlightedRow() const;
    QLineEdit* searchField() const { return search_; }
    QAbstractItemView* list() const;
    bool showsEmptyState() const;

    void moveSelection(int delta);
    // Inserts the highlighted row; false when there is none.
    bool insertHighlighted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateRows();
    void refreshHighlight();

    QPointer<SnippetsModuleRuntime> runtime_;
    Insert onInsert_;
    std::function<void()> onDismiss_;
    int selectedIndex_ = 0;
    SnippetPickerRows rows_;
    QLineEdit* search_ = nullptr;
    PaintedRowsModel* model_ = nullptr;
    SnippetPickerRowDelegate* delegate_ = nullptr;
    QuietListView* list_ = nullptr;
    QuietEmptyState* empty_ = nullptr;
};

} // namespace qm

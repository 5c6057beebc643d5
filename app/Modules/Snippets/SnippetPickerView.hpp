#pragma once

#include "core/Storage/TextSnippet.hpp"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace qm {

class QuietEmptyState;
class SnippetsModuleRuntime;

// One snippet in the picker: title, one-line preview and trigger; filled while
// highlighted. Clicking it inserts the snippet.
class SnippetPickerRow final : public QAbstractButton {
    Q_OBJECT
public:
    SnippetPickerRow(const TextSnippet& snippet, const QString& preview, QWidget* parent = nullptr);

    const TextSnippet& snippet() const { return snippet_; }
    QString preview() const { return preview_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextSnippet snippet_;
    QString preview_;
    bool highlighted_ = false;
};

// The picker panel's content: a search field over the enabled snippets that match it,
// the arrow keys move the highlight, Return inserts the highlighted one.
class SnippetPickerView final : public QWidget {
    Q_OBJECT
public:
    using Insert = std::function<void(const TextSnippet&)>;

    SnippetPickerView(SnippetsModuleRuntime& runtime, Insert onInsert, std::function<void()> onDismiss,
                      QWidget* parent = nullptr);
    ~SnippetPickerView() override;

    // The rows shown: the enabled snippets of the store's filtered list.
    QList<TextSnippet> rows() const;
    int selectedIndex() const { return selectedIndex_; }
    // The highlighted row's position: the selection clamped to the rows.
    int highlightedRow() const;
    QLineEdit* searchField() const { return search_; }
    QList<SnippetPickerRow*> rowWidgets() const { return rowWidgets_; }
    bool showsEmptyState() const;

    void moveSelection(int delta);
    // Inserts the highlighted row; false when there is none.
    bool insertHighlighted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildRows();
    void refreshHighlight();

    QPointer<SnippetsModuleRuntime> runtime_;
    Insert onInsert_;
    std::function<void()> onDismiss_;
    int selectedIndex_ = 0;
    QLineEdit* search_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QuietEmptyState* empty_ = nullptr;
    QList<SnippetPickerRow*> rowWidgets_;
};

} // namespace qm

#pragma once

#include "app/App/QueryAnswerGate.hpp"
#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "core/Storage/ClipboardItem.hpp"

#include <QList>
#include <functional>

class QLineEdit;
class QListView;
class QStackedWidget;
class QVariantAnimation;

namespace qm {

class ApplicationNames;
class ClipboardFilterChip;
class ClipboardHistoryModel;
class ClipboardImageLoader;
class ClipboardItemRowDelegate;
class ClipboardPreviewPane;
class ClipboardStore;
class LocalizationManager;
class PlainSymbolButton;
class QuietEmptyState;
class QuietLabel;
class SoftWarningToastManager;

// The history panel's content (680 x 440): the search field and the filter chips (and a
// word when pinned entries leave no room for new copies), the list of entries beside the
// selected entry's preview, and the key hints with the number of entries listed. It works
// on the store directly; pasting and closing go through the two callbacks. Keys act while
// the caret is in the search field: Up and Down move the selection (wrapping), Return
// pastes it (Shift+Return as plain text), Escape closes. The row shown selected is the
// chosen one: copies made until the next opening leave it selected. While the store has
// not answered the search text, the body says it is searching and the keys (and a
// double-click there) wait for the answer, then act on it in the order they came.
// Texts are the program's own English texts.
class ClipboardPopoverView final : public GlassBackground {
    Q_OBJECT
public:
    using PasteHandler = std::function<void(const ClipboardItem& item, bool plainText)>;
    static constexpr QSize contentSize{680, 440};
    static constexpr int listWidth = 310;

    // `store`, `images`, `applicationNames`, `localization` and `toast` outlive the view.
    ClipboardPopoverView(ClipboardStore& store, ClipboardImageLoader& images, ApplicationNames& applicationNames,
                         const LocalizationManager& localization, SoftWarningToastManager& toast, PasteHandler onPaste,
                         std::function<void()> onDismiss, QWidget* parent = nullptr);
    ~ClipboardPopoverView() override;

    // Wrapping; nothing for an empty list.
    void moveSelection(int delta);

    // --- parts, for tests
    QLineEdit* searchField() const { return search_; }
    PlainSymbolButton* clearButton() const { return clear_; }
    const QList<ClipboardFilterChip*>& chips() const { return chips_; }
    QListView* list() const { return list_; }
    ClipboardHistoryModel* model() const { return model_; }
    ClipboardPreviewPane* preview() const { return preview_; }
    bool showsEmptyState() const;
    // The body says the search is still running.
    bool showsSearching() const;
    QWidget* searchingPage() const;
    QString footerCount() const;
    // Keys or clicks wait for the store's answer.
    bool holdsKeys() const { return gate_.isHolding(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void selectionChanged();
    void showSelection();
    void chooseFilter(ClipboardFilterChip* chip);
    bool handleKey(QKeyEvent* key);
    // Pastes the selected row, if any; false when there is none.
    bool pasteSelected(bool plainText);
    bool handleListPress(QMouseEvent* press);
    // Centres the selected row.
    void scrollToSelection(bool animated);
    // The selected row, when out of view, is centred at once: the highlighted row is the
    // one Return pastes.
    void keepSelectionInView();

    ClipboardStore& store_;
    const LocalizationManager& texts_;
    PasteHandler onPaste_;
    std::function<void()> onDismiss_;
    QLineEdit* search_;
    PlainSymbolButton* clear_;
    QList<ClipboardFilterChip*> chips_;
    QStackedWidget* body_;
    QuietEmptyState* empty_;
    QuietEmptyState* searching_;
    ClipboardHistoryModel* model_;
    ClipboardItemRowDelegate* delegate_;
    QListView* list_;
    ClipboardPreviewPane* preview_;
    QuietLabel* count_;
    QVariantAnimation* scroll_;
    QueryAnswerGate gate_;
};

} // namespace qm

#pragma once

#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "core/Storage/QuickLinkItem.hpp"

#include <QList>
#include <functional>
#include <optional>

class QLineEdit;
class QListView;
class QStackedWidget;
class QVariantAnimation;

namespace qm {

class LocalizationManager;
class PlainSymbolButton;
class QuickLinkCategoryChip;
class QuickLinkCategoryStrip;
class QuickLinkInspector;
class QuickLinkLauncherModel;
class QuickLinkStore;
class QuietButton;
class QuietEmptyState;
class QuietLabel;
class SoftWarningToastManager;
class SymbolView;

// The launcher panel's content: a filter field and category chips over the matching
// links (list mode), or, for a search template, a prompt for its query (prompt mode).
// The filter text and the chip live in the store; the view keeps only its selection
// and the prompt. Opening, checking and toasts are the runtime's, through onLaunch.
class QuickLinkLauncherView final : public GlassBackground {
    Q_OBJECT
public:
    using LaunchHandler = std::function<void(const QuickLinkItem&, const std::optional<QString>&)>;

    static constexpr int viewWidth = 580;
    static constexpr int viewHeight = 430;

    // All outlive the view.
    QuickLinkLauncherView(QuickLinkStore& store, QuickLinkInspector& inspector, const LocalizationManager& localization,
                          SoftWarningToastManager& toast, LaunchHandler onLaunch, std::function<void()> onDismiss,
                          QWidget* parent = nullptr);
    ~QuickLinkLauncherView() override;

    // --- state
    // As the keys moved it; may lie beyond the list.
    int selectedIndex() const { return selectedIndex_; }
    // The selection clamped into the list: the row drawn selected, the row Return opens.
    int effectiveSelection() const;
    // The links listed, in order (gathered at each call).
    QList<QuickLinkItem> shownItems() const;
    const std::optional<QuickLinkItem>& activeQueryItem() const { return activeQueryItem_; }
    QString queryArgument() const;

    // --- parts, for tests
    QLineEdit* filterField() const { return filter_; }
    QLineEdit* queryField() const { return query_; }
    QListView* list() const { return list_; }
    QuietEmptyState* emptyState() const { return empty_; }
    PlainSymbolButton* clearButton() const { return clear_; }
    // The category chips on screen, in order.
    QList<QuickLinkCategoryChip*> chips() const;
    QuietButton* backButton() const { return back_; }
    QuietButton* promptBackButton() const { return promptBack_; }
    QuietButton* searchButton() const { return search_; }
    QString footerCount() const;
    QString promptPlaceholder() const;

    // --- actions
    // A row chosen: a search template opens the prompt, any other link is launched.
    void activate(const QuickLinkItem& item);
    // Back to the list with the filter field focused; search text, chip and selection stay.
    void back();
    // Launches the prompt's template with the trimmed query; nothing for a blank one.
    void launchPrompt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString chipTitle(const QString& category) const;
    QWidget* buildListMode();
    QWidget* buildPromptMode();
    // The rows, the count and the clear button for the search text and chip of now.
    void render();
    void showCategories();
    void setSelectedIndex(int index);
    void scrollToSelection();
    void refreshPrompt();
    bool handleListKey(int key);

    QuickLinkStore& store_;
    QuickLinkInspector& inspector_;
    const LocalizationManager& texts_;
    SoftWarningToastManager& toast_;
    LaunchHandler onLaunch_;
    std::function<void()> onDismiss_;

    int selectedIndex_ = 0;
    std::optional<QuickLinkItem> activeQueryItem_;

    QStackedWidget* modes_ = nullptr;
    QLineEdit* filter_ = nullptr;
    PlainSymbolButton* clear_ = nullptr;
    QuickLinkCategoryStrip* chips_ = nullptr;
    QuickLinkLauncherModel* model_ = nullptr;
    QListView* list_ = nullptr;
    QuietEmptyState* empty_ = nullptr;
    QuietLabel* count_ = nullptr;
    QVariantAnimation* scroll_ = nullptr;

    QuietButton* back_ = nullptr;
    SymbolView* promptSymbol_ = nullptr;
    QuietLabel* promptTitle_ = nullptr;
    QuietLabel* promptTarget_ = nullptr;
    QLineEdit* query_ = nullptr;
    QuietButton* promptBack_ = nullptr;
    QuietButton* search_ = nullptr;
};

} // namespace qm

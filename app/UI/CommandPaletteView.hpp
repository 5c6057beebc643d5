#pragma once

#include "app/App/CommandPaletteItem.hpp"
#include "app/App/CommandPaletteRowList.hpp"
#include "app/App/QueryAnswerGate.hpp"
#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "core/Engines/MathCurrencyResult.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QList>
#include <functional>
#include <optional>

class QLineEdit;
class QListView;
class QVariantAnimation;

namespace qm {

class AppCoordinator;
class CommandPaletteModel;
class MathResultCard;
class PaletteFooter;
class PaletteItemDelegate;
class PaletteRowMatch;
class PlainSymbolButton;
class QuietEmptyState;
class SymbolView;

// The command palette's content: a search field, the answer card when the query is a
// calculation, a conversion or a time question, the rows of every source and the key
// hints. Built anew for each opening; it stores nothing and acts only through the
// coordinator. The keys act while the caret stays in the search field; while the rows of
// the query are still being matched, or a search may still put rows first, Return, the
// arrows and a click on a row wait for them and then act in the order they came.
class CommandPaletteView final : public GlassBackground {
    Q_OBJECT

public:
    // The longest query: as long as the longest text a row is found by, a link's address.
    static constexpr qsizetype queryLimit = TextLimits::target;

    CommandPaletteView(AppCoordinator& coordinator, std::function<void()> onDismiss, QWidget* parent = nullptr);
    ~CommandPaletteView() override;

    QLineEdit* queryField() const { return query_; }
    QListView* rowList() const { return list_; }
    MathResultCard* resultCard() const { return card_; }
    QuietEmptyState* emptyState() const { return empty_; }
    PaletteFooter* footer() const { return footer_; }
    PlainSymbolButton* clearButton() const { return clear_; }

    // The rows listed now: how many, one of them (made when asked for), or all of them made.
    int rowCount() const;
    CommandPaletteItem row(int index) const;
    QList<CommandPaletteItem> items() const;
    const std::optional<MathCurrencyResult>& mathResult() const { return mathResult_; }
    // Stored as moved by the keys, not clamped.
    int selectedIndex() const { return selectedIndex_; }
    // The row drawn as selected: the selection clamped into the list, else 0.
    int highlightedIndex() const;

    // What Return does: copy the answer, or close and run the highlighted row; once the
    // rows answer the query (see `rowsAnswer`).
    void handleReturn();
    // The rows of the query are still being matched: the list shows the last answer's.
    bool isMatching() const;
    // A module search (the clipboard history) has not answered the query yet.
    bool isSearching() const;
    // The rows listed are those of the query as typed, and the first of them stays first:
    // matched, and no search still to answer that may put its rows first.
    bool rowsAnswer() const;
    // Keys or clicks wait for the rows of the query.
    bool holdsKeys() const { return gate_.isHolding(); }
    // The palette is closing: what still waits for the rows runs nothing.
    void dropHeldKeys() { gate_.drop(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    // Lists the matched rows with the searches' answers and the settings entry after them.
    void showRows();
    void matchArrived(const QString& query, const CommandPaletteRowList& rows);
    // Runs what Return does now.
    void returnNow();
    // Up or Down, wrapping; false with no rows.
    bool moveSelection(int delta);
    void applyTexts();
    void setSelectedIndex(int index);
    void runRow(int row);
    // Ctrl+, in the palette does what the settings row does.
    void openSettingsRow();
    void copyMathResult();
    void updateListHeight();
    void scrollToHighlighted();
    void searchResultsArrived();
    void watchRuntimes();

    AppCoordinator& coordinator_;
    std::function<void()> onDismiss_;
    int selectedIndex_ = 0;
    std::optional<MathCurrencyResult> mathResult_;
    bool rendering_ = false;
    qsizetype settledRows_ = 0;
    CommandPaletteRowList offeredRows_;
    CommandPaletteRowList matchedRows_;
    bool wasShown_ = false;

    SymbolView* searchSymbol_;
    QLineEdit* query_;
    PlainSymbolButton* clear_;
    QWidget* cardRow_;
    MathResultCard* card_;
    CommandPaletteModel* model_;
    PaletteItemDelegate* delegate_;
    PaletteRowMatch* match_;
    QListView* list_;
    QuietEmptyState* empty_;
    PaletteFooter* footer_;
    QVariantAnimation* scroll_;
    QList<QMetaObject::Connection> runtimeWatches_;
    QueryAnswerGate gate_;
};

} // namespace qm

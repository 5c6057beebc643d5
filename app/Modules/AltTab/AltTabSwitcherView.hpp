#pragma once

#include "app/Modules/AltTab/AltTabWindowEntry.hpp"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QBoxLayout;
class QPropertyAnimation;
class QScrollArea;

namespace qm {

class AltTabModuleRuntime;
class AltTabWindowCard;
class RecycledRows;
class QuietButton;
class QuietLabel;

// The switcher panel's content: a header with the window count (and, when pictures
// cannot be read, a way to the permissions), a grid of one to four columns of window
// cards with the selection kept in view, and a footer naming the selected window with
// the session's keys. It holds no list of its own: it follows the runtime's windows and
// selection. Only the lines of cards in view exist (`AltTabCardRow`, recycled as the grid
// scrolls), so it opens, moves and scrolls over a thousand windows as over four. The
// runtime's key monitor does the keys. Main thread only.
class AltTabSwitcherView final : public QWidget {
    Q_OBJECT
public:
    using EntryAction = std::function<void(const std::shared_ptr<AltTabWindowEntry>&)>;
    struct Actions {
        EntryAction commit;
        EntryAction closeWindow;
        EntryAction minimizeWindow;
        std::function<void()> openPermissions;
        std::function<void()> cancel;
    };

    static constexpr int outerPadding = 16;
    static constexpr int spacing = 12;
    static constexpr int gridPadding = 4;
    static constexpr int minimumColumnWidth = 180;
    static constexpr int maximumColumnWidth = 220;
    // The panel is as tall as one row of cards, or two where there are more; the cards
    // take the height of those rows, the rest scrolls.
    static constexpr int rowsInView = 2;

    // `hasScreenRecording` is the grant as read when the switcher opened; it is not read again.
    AltTabSwitcherView(AltTabModuleRuntime& runtime, bool hasScreenRecording, Actions actions,
                       QWidget* parent = nullptr);

    static int columnCount(int windowCount);

    // --- for tests
    // The cards in view, in the windows' order.
    QList<AltTabWindowCard*> cards() const;
    QuietButton* livePreviewPrompt() const { return prompt_; }
    QString countText() const;
    // The selected-window line; empty while the selection is out of range.
    QString selectedLine() const;
    QString hintText() const;
    // The keys on the line of the selected window, else under it.
    bool keysBesideSelectedLine() const;
    QScrollArea* grid() const { return scroll_; }
    // A card's rectangle inside the grid's content.
    QRect cardGeometry(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    AltTabWindowCard* makeCard(std::shared_ptr<AltTabWindowEntry> entry, QWidget* parent);
    void bindLine(QWidget* row, int line);
    void windowsChanged();
    void layoutCards();
    // Binds and places the lines in view; each afresh when `rebind`.
    void placeLines(bool rebind);
    int indexOf(AltTabWindowCard* card) const;
    void arrangeFooter();
    void selectionChanged(int index);
    void showSelectedLine(int index);
    void scrollTo(int index);
    void hovered(AltTabWindowCard* card, QPointF global);

    AltTabModuleRuntime& runtime_;
    Actions actions_;
    const bool hasScreenRecording_;
    const QPoint cursorAtOpening_;
    QuietLabel* count_ = nullptr;
    QuietButton* prompt_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QuietLabel* selected_ = nullptr;
    QuietLabel* hints_ = nullptr;
    QBoxLayout* footerRow_ = nullptr;
    int cardHeight_ = 0;
    RecycledRows* lines_ = nullptr;
    QPointer<QPropertyAnimation> scrollAnimation_;
};

} // namespace qm

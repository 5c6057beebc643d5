#pragma once

#include "app/Modules/AltTab/AltTabWindowEntry.hpp"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

namespace qm {

class AltTabWindowCard;

// One line of the switcher's grid: up to four window cards side by side. The grid makes
// lines only for the part it shows and binds each to whichever line of windows is in view
// there, so a thousand windows cost what two lines do. Main thread only.
class AltTabCardRow final : public QWidget {
    Q_OBJECT
public:
    using MakeCard = std::function<AltTabWindowCard*(std::shared_ptr<AltTabWindowEntry> entry, QWidget* parent)>;

    explicit AltTabCardRow(MakeCard makeCard, QWidget* parent = nullptr);

    // The card of the line's `column`-th window (in the windows' order), made on first use,
    // showing `entry`. Lines fill from their first column.
    AltTabWindowCard* showCard(int column, std::shared_ptr<AltTabWindowEntry> entry);
    // Lets go of the cards from the `column`-th on (the line holds fewer windows), so that
    // none keeps a window closed meanwhile.
    void dropFrom(int column);
    // In the windows' order.
    const QList<AltTabWindowCard*>& cards() const { return cards_; }
    // Null past the line's cards.
    AltTabWindowCard* cardAt(int column) const { return cards_.value(column, nullptr); }
    // -1 for a card of another line.
    int columnOf(const AltTabWindowCard* card) const;

    // The line is as high as its cards.
    void setCardHeight(int height) { cardHeight_ = height; }
    QSize sizeHint() const override { return {0, cardHeight_}; }

private:
    MakeCard makeCard_;
    QList<AltTabWindowCard*> cards_;
    int cardHeight_ = 0;
};

} // namespace qm

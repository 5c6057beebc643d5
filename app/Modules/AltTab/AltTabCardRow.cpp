/*
 * Keeps one line of window cards, rebinding existing cards to new entries and making a card only
 * when the line grows.
 */
#include "app/Modules/AltTab/AltTabCardRow.hpp"

#include "app/Modules/AltTab/AltTabWindowCard.hpp"

namespace qm {

AltTabCardRow::AltTabCardRow(MakeCard makeCard, QWidget* parent) : QWidget(parent), makeCard_(std::move(makeCard))
{
    setFocusPolicy(Qt::NoFocus);
}

AltTabWindowCard* AltTabCardRow::showCard(int column, std::shared_ptr<AltTabWindowEntry> entry)
{
    if (column < cards_.size()) {
        cards_[column]->setEntry(std::move(entry));
        return cards_[column];
    }
    AltTabWindowCard* card = makeCard_(std::move(entry), this);
    // The new card goes to the end whatever `column` says, so callers must fill columns in order
    // without gaps.
    cards_ << card;
    card->show();
    return card;
}

void AltTabCardRow::dropFrom(int column)
{
    // A negative column counts as 0 and empties the line.
    while (cards_.size() > std::max(column, 0)) {
        // Later: the card may be the one whose button asked for its window to close.
        AltTabWindowCard* card = cards_.takeLast();
        card->hide();
        card->deleteLater();
    }
}

int AltTabCardRow::columnOf(const AltTabWindowCard* card) const
{
    return static_cast<int>(cards_.indexOf(const_cast<AltTabWindowCard*>(card)));
}

} // namespace qm

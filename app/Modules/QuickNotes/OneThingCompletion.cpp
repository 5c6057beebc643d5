/*
 * Maps the completed flag to a symbol name and springs a button to that symbol and its colour, so
 * both users of symbolName share one mapping.
 */
#include "app/Modules/QuickNotes/OneThingCompletion.hpp"

#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

namespace qm::OneThingCompletion {

QString symbolName(bool completed)
{
    return completed ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}

void show(PlainSymbolButton& button, bool completed)
{
    button.springToSymbol(symbolName(completed),
                          QuietAppearance::colorOf(completed ? &QuietPalette::positive : &QuietPalette::accent));
}

} // namespace qm::OneThingCompletion

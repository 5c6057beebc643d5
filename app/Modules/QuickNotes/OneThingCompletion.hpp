#pragma once

#include <QString>

namespace qm {

class PlainSymbolButton;

// How the One Thing's completion mark looks wherever it is shown: a check once done,
// else an open circle.
namespace OneThingCompletion {

QString symbolName(bool completed);
// The mark on a button: the check in the positive colour, the circle in the accent; a
// change on screen springs from one to the other.
void show(PlainSymbolButton& button, bool completed);

} // namespace OneThingCompletion
} // namespace qm

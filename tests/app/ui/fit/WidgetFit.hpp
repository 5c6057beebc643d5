#pragma once

#include <QStringList>

class QWidget;

namespace qm::test {

// What of a shown window does not fit it: a widget reaching past what holds it (a page
// wider than its scroll area, a switch cut in half), a widget squeezed below its own
// minimum, a text or a field's placeholder wider or taller than its room (and so cut or
// elided), a hint line wrapped between a key and what it does, a text wrapped inside a
// word that a line could hold whole, a scroll area sized to its content that scrolls
// below its limit, one without a scroll bar whose content runs past its bottom, or a text
// of the program's own that a painted row draws (a module's name in the settings sidebar)
// and does not show whole. What each widget and row paints is read too: a run of text
// laid out past its edges, a line below its bottom or a letter of its text drawn nowhere.
// Each entry names the widget and what is wrong; empty when everything fits.
QStringList misfits(QWidget& window);

} // namespace qm::test

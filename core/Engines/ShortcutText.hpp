#pragma once

#include <QString>
#include <QStringView>

namespace qm::ShortcutText {

// A stored shortcut text ("⇧⌘V", "⌃⌥←") as a Linux user reads it ("Shift+Super+V",
// "Ctrl+Alt+Left"): modifiers as Ctrl, Alt, Shift, Super in that order, then the key. A
// lone key of a hint ("↩", "⎋") reads by its name ("Return", "Esc"). A text that is no
// shortcut ("Auto", "", anything unreadable) comes back unchanged.
QString forDisplay(QStringView stored);

} // namespace qm::ShortcutText

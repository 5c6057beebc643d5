#pragma once

#include <QString>

namespace qm::KeyHintText {

// A line of key hints ("↑↓ Select · Return Launch · Esc Close") that a wrapping label
// breaks only between hints, after their dot: a key never ends up on one line and what it
// does on the next.
QString breakingBetweenHints(const QString& hints);

} // namespace qm::KeyHintText

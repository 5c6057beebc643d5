#pragma once

#include <QStringView>

namespace qm {

// The two counts under a note: words and user-perceived characters.
struct TextStats {
    // Runs of characters between separators (White_Space or a line break, judged by a
    // character's first code point); empty runs do not count.
    qsizetype words = 0;
    // Extended grapheme clusters: a CR LF pair or an emoji with modifiers counts once.
    qsizetype characters = 0;

    static TextStats compute(QStringView text);
    // The counts of `now`, from `before`, the counts of `was`: only the stretch where the
    // two differ is counted again (widened to where characters certainly part), so an
    // edit costs what it changed, not the whole text.
    static TextStats afterEdit(const TextStats& before, QStringView was, QStringView now);

    bool operator==(const TextStats&) const = default;
};

} // namespace qm

#pragma once

#include <QList>
#include <QStringView>
#include <cstdint>

namespace qm {

// A place where a text may go on to a new line, and how good a place it is.
struct LineBreak {
    enum class Kind : std::uint8_t {
        // Between two words: where lines end. In Japanese, between two phrases (a word
        // with the particles and endings that go with it: "ファイルを|ドロップ").
        betweenWords,
        // Between two words of one Japanese phrase ("ウインドウ|スイッチャー"): for a phrase
        // wider than its line.
        insidePhrase,
        // Inside a word where its script allows a break (between two kanji of one word):
        // for a word wider than its line.
        insideWord,
    };

    qsizetype position = 0; // where the next line starts
    Kind kind = Kind::betweenWords;
    bool mandatory = false; // after a line feed: the line ends here

    bool operator==(const LineBreak&) const = default;
};

// Where `text` may break between lines, in order, its start and end left out. The places
// are those of Unicode's line-breaking rules, strict ones (no line starts with a small
// kana, a prolonged sound mark or a closing mark), and the words those of ICU, whose
// dictionaries divide the scripts written without spaces (Japanese, Chinese, Thai); a
// text with kana is Japanese and breaks between phrases. Each thread keeps its own ICU
// iterators.
QList<LineBreak> lineBreaks(QStringView text);

} // namespace qm

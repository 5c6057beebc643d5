#pragma once

#include <QList>
#include <QString>

namespace qm::test {

// Where a line of `text` may end without cutting a word: a boundary between two words as
// ICU finds them (its dictionaries divide the scripts written without spaces: Japanese,
// Chinese, Thai) where the strict line-breaking rules allow a break too (no line starts
// with a small kana, a prolonged sound mark or a closing mark), or after a hyphen.
class WordBoundaries {
public:
    explicit WordBoundaries(const QString& text);

    bool allowBreakAt(qsizetype position) const;
    // The start and end of the stretch around `position` that holds no such place.
    std::pair<qsizetype, qsizetype> unbrokenAround(qsizetype position) const;

private:
    QString text_;
    QList<qsizetype> allowed_; // ascending, from 0 to the text's length
};

} // namespace qm::test

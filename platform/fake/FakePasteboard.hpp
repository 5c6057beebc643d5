/*
 * Stands in for the clipboard in memory: each written text is kept in order, and a change count
 * rises by one per write or simulated outside change.
 */
#pragma once

#include "platform/Pasteboard.hpp"

#include <QStringList>

namespace qm {

class FakePasteboard final : public Pasteboard {
    Q_OBJECT
public:
    using Pasteboard::Pasteboard;

    std::uint64_t changeCount() const override { return changeCount_; }
    void writeText(const QString& text) override
    {
        written_ << text;
        ++changeCount_;
    }

    // Another application took the clipboard.
    void changeElsewhere() { ++changeCount_; }
    const QStringList& writtenTexts() const { return written_; }

private:
    std::uint64_t changeCount_ = 0;
    QStringList written_;
};

} // namespace qm

#pragma once

#include "app/App/PaletteText.hpp"

#include <QString>
#include <QStringView>
#include <vector>

namespace qm {

// A text the palette reads many times, made ready once: kept as it stands when it is
// plain (shared, not copied), else lowered whole (full Unicode lower-casing in the root
// locale, then composed), with where its characters start when one takes more than a unit.
class PreparedPaletteText {
public:
    PreparedPaletteText() = default;
    explicit PreparedPaletteText(const QString& text, bool lineFeedsAsBlanks = false);
    // A text that is not plain, lowered from a view of it.
    static PreparedPaletteText lowered(QStringView text, bool lineFeedsAsBlanks = false);

    PaletteText view() const
    {
        return PaletteText{.text = text_,
                           .lowered = lowered_,
                           .starts = starts_.empty() ? nullptr : &starts_,
                           .lineFeedsAsBlanks = lineFeedsAsBlanks_ && !lowered_};
    }

private:
    QString text_;
    std::vector<int> starts_;
    bool lowered_ = false;
    bool lineFeedsAsBlanks_ = false;
};

} // namespace qm

#pragma once

#include <QStringView>

namespace qm {

// Finding a text in another as `QString::toLower()` lowers it, for the filters that look
// at every row of a long list at each key: the lowered copy is made only of a text that
// is not plain ASCII.
class LoweredText {
public:
    // Whether `text`, lowered, contains `loweredNeedle` (lowered already); true for an
    // empty needle.
    static bool contains(QStringView text, QStringView loweredNeedle);
};

} // namespace qm

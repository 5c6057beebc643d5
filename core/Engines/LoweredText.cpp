#include "core/Engines/LoweredText.hpp"

#include <QString>


namespace qm {

namespace {

char16_t asciiLower(char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u; }

} // namespace

bool LoweredText::contains(QStringView text, QStringView loweredNeedle)
{
    if (loweredNeedle.isEmpty())
        return true;
    const char16_t first = loweredNeedle.front().unicode();
    const qsizetype length = loweredNeedle.size();
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t u = text[at].unicode();
        // Up to a match all was ASCII, whose lowering no later character changes; past
        // anything else, the text is lowered as Qt lowers it.
        if (u >= 0x80)
            return text.toString().toLower().contains(loweredNeedle);
        if (asciiLower(u) != first || at + length > text.size())
            continue;
        qsizetype k = 1;
        while (k < length && text[at + k].unicode() < 0x80
               && asciiLower(text[at + k].unicode()) == loweredNeedle[k].unicode())
            ++k;
        if (k == length)
            return true;
    }
    return false;
}

} // namespace qm

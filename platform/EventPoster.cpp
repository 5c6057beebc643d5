/*
 * Builds the ordered list of key events for a chord without posting them.
 */
#include "platform/EventPoster.hpp"

namespace qm {

std::vector<PostedKey> EventPoster::chordSequence(const std::vector<std::uint32_t>& heldModifiers,
                                                  const std::vector<std::uint32_t>& chord, int repeat)
{
    // With Shift held, chord Ctrl V and repeat 2: Shift up, then twice Ctrl down, V down, V up,
    // Ctrl up, and Shift down last.
    std::vector<PostedKey> keys;
    for (std::uint32_t held : heldModifiers)
        keys.push_back({held, false});
    for (int i = 0; i < repeat; ++i) {
        for (std::uint32_t key : chord)
            keys.push_back({key, true});
        for (auto it = chord.rbegin(); it != chord.rend(); ++it)
            keys.push_back({*it, false});
    }
    for (std::uint32_t held : heldModifiers)
        keys.push_back({held, true});
    return keys;
}

} // namespace qm

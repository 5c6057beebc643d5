// Whatever parses must format to a text that parses back to the same descriptor.
#include "core/Engines/HotkeyDescriptor.hpp"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto parsed = qm::HotkeyDescriptor::parse(text);
    if (!parsed)
        return 0;
    // A parsed hotkey has at least one modifier and no bit outside the mask.
    if (parsed->modifiers == 0 || (parsed->modifiers & ~qm::HotkeyDescriptor::allModifiersMask) != 0)
        std::abort();
    // Formatting the key and modifiers must reproduce displayString exactly, so the text shown and
    // the text formatted later cannot differ.
    const QString formatted = qm::HotkeyDescriptor::format(parsed->keyCode, parsed->modifiers);
    if (formatted != parsed->displayString)
        std::abort();
    // Compares whole descriptors, not just their texts.
    const auto again = qm::HotkeyDescriptor::parse(formatted);
    if (!again || *again != *parsed)
        std::abort();
    return 0;
}

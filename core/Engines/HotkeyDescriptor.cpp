/*
 * Converts a hotkey between its key code with modifier bits, a display text such as ⌥Space, and
 * JSON. Reading and writing text use separate tables, because several spellings are accepted for
 * one code but just one is written. The modifier signs come from a single table that format() and
 * parse() share.
 */
#include "core/Engines/HotkeyDescriptor.hpp"

#include "core/Storage/JsonReader.hpp"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>

namespace qm {
namespace {

struct KeyRow {
    QStringView name;
    std::uint32_t code;
};

// Names accepted when parsing (upper case), with the macOS ANSI key codes.
constexpr std::array<KeyRow, 73> kKeyTable = {{
    {u"SPACE", 49}, {u"RETURN", 36}, {u"ENTER", 36},  {u"↩", 36},    {u"TAB", 48},  {u"⌫", 51},    {u"DELETE", 51},
    {u"⎋", 53},     {u"ESC", 53},    {u"ESCAPE", 53}, {u"←", 123},   {u"→", 124},   {u"↑", 126},   {u"↓", 125},
    {u"A", 0},      {u"B", 11},      {u"C", 8},       {u"D", 2},     {u"E", 14},    {u"F", 3},     {u"G", 5},
    {u"H", 4},      {u"I", 34},      {u"J", 38},      {u"K", 40},    {u"L", 37},    {u"M", 46},    {u"N", 45},
    {u"O", 31},     {u"P", 35},      {u"Q", 12},      {u"R", 15},    {u"S", 1},     {u"T", 17},    {u"U", 32},
    {u"V", 9},      {u"W", 13},      {u"X", 7},       {u"Y", 16},    {u"Z", 6},     {u"0", 29},    {u"1", 18},
    {u"2", 19},     {u"3", 20},      {u"4", 21},      {u"5", 23},    {u"6", 22},    {u"7", 26},    {u"8", 28},
    {u"9", 25},     {u"F1", 122},    {u"F2", 120},    {u"F3", 99},   {u"F4", 118},  {u"F5", 96},   {u"F6", 97},
    {u"F7", 98},    {u"F8", 100},    {u"F9", 101},    {u"F10", 109}, {u"F11", 103}, {u"F12", 111}, {u"-", 27},
    {u"=", 24},     {u"[", 33},      {u"]", 30},      {u";", 41},    {u"'", 39},    {u",", 43},    {u".", 47},
    {u"/", 44},     {u"\\", 42},     {u"`", 50},
}};

// Display names for formatting; one per distinct code of the table above.
constexpr std::array<KeyRow, 68> kNameTable = {{
    {u"Space", 49}, {u"↩", 36},  {u"Tab", 48}, {u"⌫", 51},  {u"⎋", 53},   {u"←", 123},  {u"→", 124},   {u"↑", 126},
    {u"↓", 125},    {u"A", 0},   {u"B", 11},   {u"C", 8},   {u"D", 2},    {u"E", 14},   {u"F", 3},     {u"G", 5},
    {u"H", 4},      {u"I", 34},  {u"J", 38},   {u"K", 40},  {u"L", 37},   {u"M", 46},   {u"N", 45},    {u"O", 31},
    {u"P", 35},     {u"Q", 12},  {u"R", 15},   {u"S", 1},   {u"T", 17},   {u"U", 32},   {u"V", 9},     {u"W", 13},
    {u"X", 7},      {u"Y", 16},  {u"Z", 6},    {u"0", 29},  {u"1", 18},   {u"2", 19},   {u"3", 20},    {u"4", 21},
    {u"5", 23},     {u"6", 22},  {u"7", 26},   {u"8", 28},  {u"9", 25},   {u"F1", 122}, {u"F2", 120},  {u"F3", 99},
    {u"F4", 118},   {u"F5", 96}, {u"F6", 97},  {u"F7", 98}, {u"F8", 100}, {u"F9", 101}, {u"F10", 109}, {u"F11", 103},
    {u"F12", 111},  {u"-", 27},  {u"=", 24},   {u"[", 33},  {u"]", 30},   {u";", 41},   {u"'", 39},    {u",", 43},
    {u".", 47},     {u"/", 44},  {u"\\", 42},  {u"`", 50},
}};

// Takes the codes from kNameTable at compile time, so a row added there appears in namedKeyCodes()
// as well.
constexpr std::array<std::uint32_t, kNameTable.size()> makeNamedCodes()
{
    std::array<std::uint32_t, kNameTable.size()> codes{};
    for (std::size_t i = 0; i < kNameTable.size(); ++i)
        codes[i] = kNameTable[i].code;
    return codes;
}

// Has static storage, so the span that namedKeyCodes() returns stays valid while the program runs.
constexpr auto kNamedCodes = makeNamedCodes();

// Ties a modifier's sign in text to its bit. The order of the rows below matters only to format();
// parse() accepts the signs in any order.
struct ModifierGlyph {
    QChar glyph;
    std::uint32_t mask;
};

// Display order: control, option, shift, command.
constexpr std::array<ModifierGlyph, 4> kGlyphs = {{
    {QChar(0x2303), HotkeyDescriptor::controlMask}, // ⌃
    {QChar(0x2325), HotkeyDescriptor::optionMask},  // ⌥
    {QChar(0x21E7), HotkeyDescriptor::shiftMask},   // ⇧
    {QChar(0x2318), HotkeyDescriptor::commandMask}, // ⌘
}};

} // namespace

// A given text is stored as it is, even an empty one or one that differs from what format() would
// build. Inside the initialisers the names mean the parameters, not the members.
HotkeyDescriptor::HotkeyDescriptor(std::uint32_t keyCode, std::uint32_t modifiers, std::optional<QString> displayString)
    : keyCode(keyCode)
    , modifiers(modifiers)
    , displayString(displayString ? std::move(*displayString) : format(keyCode, modifiers))
{ }

HotkeyDescriptor HotkeyDescriptor::defaultCommandPalette()
{
    // The text equals what format() gives for code 49 with the option bit.
    return HotkeyDescriptor(49, optionMask, QStringLiteral("⌥Space"));
}

// Code 0 with the shift and option bits gives ⌥⇧A, whatever order the bits were set in. Bits
// without a sign in kGlyphs do not show in the text.
QString HotkeyDescriptor::format(std::uint32_t keyCode, std::uint32_t modifiers)
{
    QString text;
    for (const auto& g : kGlyphs) {
        if (modifiers & g.mask)
            text.append(g.glyph);
    }
    text.append(keyName(keyCode));
    return text;
}

// Takes the modifier signs out of the text and looks up what remains as the key name. The display
// text is built anew, so "⌘⇧ k" comes back as ⇧⌘K with code 40.
std::optional<HotkeyDescriptor> HotkeyDescriptor::parse(QStringView displayString)
{
    QString text = displayString.trimmed().toString();
    if (text.isEmpty())
        return std::nullopt;
    if (text.toLower() == u"auto")
        return std::nullopt;

    std::uint32_t modifiers = 0;
    for (const auto& g : kGlyphs) {
        if (text.contains(g.glyph)) {
            // Removes each occurrence, so a repeated sign does no harm: ⌘⌘K reads as ⌘K.
            text.remove(g.glyph);
            modifiers |= g.mask;
        }
    }
    // A key without a modifier, such as F5, is not accepted.
    if (modifiers == 0)
        return std::nullopt;

    // Signs without a key leave an empty name, which matches no row.
    const auto code = keyCodeFor(text);
    if (!code)
        return std::nullopt;
    return HotkeyDescriptor(*code, modifiers);
}

std::optional<std::uint32_t> HotkeyDescriptor::keyCodeFor(QStringView name)
{
    // Upper-casing makes the match ignore case, so the names in kKeyTable must be upper case to be
    // found. It also lets the names format() writes, such as Tab, be read back.
    const QString key = name.trimmed().toString().toUpper();
    for (const auto& row : kKeyTable) {
        if (row.name == key)
            return row.code;
    }
    return std::nullopt;
}

QString HotkeyDescriptor::keyName(std::uint32_t keyCode)
{
    for (const auto& row : kNameTable) {
        if (row.code == keyCode)
            return row.name.toString();
    }
    // A code outside the table still gets a readable text, for example Key(200), but parse() does
    // not read that form.
    return QStringLiteral("Key(%1)").arg(keyCode);
}

std::span<const std::uint32_t> HotkeyDescriptor::namedKeyCodes() { return kNamedCodes; }

// Meta stands for command and Alt for option. Other flags, such as the keypad one, are dropped.
std::uint32_t HotkeyDescriptor::carbonModifiers(Qt::KeyboardModifiers flags)
{
    std::uint32_t bits = 0;
    if (flags & Qt::MetaModifier)
        bits |= commandMask;
    if (flags & Qt::ShiftModifier)
        bits |= shiftMask;
    if (flags & Qt::AltModifier)
        bits |= optionMask;
    if (flags & Qt::ControlModifier)
        bits |= controlMask;
    return bits;
}

// The stored display text is passed on instead of being rebuilt from the codes.
HotkeyDescriptor HotkeyDescriptor::fromJson(const nlohmann::json& value)
{
    json::requireObject(value, "hotkey");
    const auto readU32 = [&](const char* key) {
        // Read as a signed 64-bit number first, so -1 and 4294967296 are refused; the cast alone
        // would wrap them to 4294967295 and 0.
        const std::int64_t v = json::toInt64(json::requiredMember(value, key), key);
        if (v < 0 || v > std::numeric_limits<std::uint32_t>::max())
            throw JsonDecodeError(std::string("Expected an unsigned 32-bit integer for key \"") + key + "\"");
        return static_cast<std::uint32_t>(v);
    };
    const std::uint32_t keyCode = readU32("keyCode");
    const std::uint32_t modifiers = readU32("modifiers");
    QString display = json::toString(json::requiredMember(value, "displayString"), "displayString");
    return HotkeyDescriptor(keyCode, modifiers, std::move(display));
}

nlohmann::json HotkeyDescriptor::toJson() const
{
    // These keys must stay the same as those fromJson() asks for.
    return nlohmann::json{
        {"keyCode", keyCode},
        {"modifiers", modifiers},
        {"displayString", json::fromString(displayString)},
    };
}

// Equal descriptors must hash alike, so a field may be used here only if equality compares it too.
size_t qHash(const HotkeyDescriptor& descriptor, size_t seed) noexcept
{
    return qHashMulti(seed, descriptor.keyCode, descriptor.modifiers, descriptor.displayString);
}

} // namespace qm

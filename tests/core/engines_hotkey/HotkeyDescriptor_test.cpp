/*
 * Pins the text, lookup, JSON and equality rules of keyboard shortcuts. Text goes through parse
 * into a key code, a modifier mask and a display string, and format turns code and mask back into
 * the same canonical text; keyCodeFor and keyName are the two halves of that path for the key
 * alone. Most tests walk a table of cases, and two of them run over all named key codes, so a
 * change to the key table shows up in several places at once. The last tests cover the
 * registration error values.
 */
#include "core/Engines/HotkeyDescriptor.hpp"
#include "core/Engines/HotkeyRegistrationError.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Storage/JsonReader.hpp"

#include <QSet>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

using namespace qm;

namespace {

// Each mask is one bit, so tests can OR them freely; cmd | shift, for example, is 0x300, the 768
// that the JSON test expects.
constexpr std::uint32_t cmd = HotkeyDescriptor::commandMask;
constexpr std::uint32_t shift = HotkeyDescriptor::shiftMask;
constexpr std::uint32_t opt = HotkeyDescriptor::optionMask;
constexpr std::uint32_t ctrl = HotkeyDescriptor::controlMask;

// The display column is the canonical text, which often differs from the input in glyph order,
// letter case or key name.
struct ParseCase {
    const char16_t* input;
    std::uint32_t keyCode;
    std::uint32_t modifiers;
    const char16_t* display;
};

} // namespace

TEST(HotkeyParse, AcceptsAndNormalises)
{
    // Modifier glyphs count wherever they stand and however often: "⇧⌘⇧⌘V⌘" leaves "V" once the
    // glyphs are taken out, with cmd and shift each set once. What is left is trimmed and looked
    // up without regard to case, so "⌘V ⇧" still finds code 9. Aliases share a code and one
    // display form: Return, Enter and ↩ all give 36 and show as "↩".
    const ParseCase cases[] = {
        {u"⌘v", 9, cmd, u"⌘V"},
        {u"⌘ v", 9, cmd, u"⌘V"},
        {u"⌘⇧V", 9, cmd | shift, u"⇧⌘V"},
        {u"⇧⌘V", 9, cmd | shift, u"⇧⌘V"},
        {u"V⌘⇧", 9, cmd | shift, u"⇧⌘V"},
        {u"⌘⌘⇧V", 9, cmd | shift, u"⇧⌘V"},
        {u"⇧⌘⇧⌘V⌘", 9, cmd | shift, u"⇧⌘V"},
        {u"⌘V ⇧", 9, cmd | shift, u"⇧⌘V"},
        {u"⌥space", 49, opt, u"⌥Space"},
        {u"⌥ Space", 49, opt, u"⌥Space"},
        {u"⌥SPACE", 49, opt, u"⌥Space"},
        {u"⌘Return", 36, cmd, u"⌘↩"},
        {u"⌘Enter", 36, cmd, u"⌘↩"},
        {u"⌘↩", 36, cmd, u"⌘↩"},
        {u"⌃⌥Delete", 51, ctrl | opt, u"⌃⌥⌫"},
        {u"⌘⌫", 51, cmd, u"⌘⌫"},
        {u"⌘Escape", 53, cmd, u"⌘⎋"},
        {u"⌘esc", 53, cmd, u"⌘⎋"},
        {u"⌘⎋", 53, cmd, u"⌘⎋"},
        {u"⌘f1", 122, cmd, u"⌘F1"},
        {u"⌘F12", 111, cmd, u"⌘F12"},
        {u"⌥tab", 48, opt, u"⌥Tab"},
        {u"⌘⇧⌥⌃←", 123, cmd | shift | opt | ctrl, u"⌃⌥⇧⌘←"},
        {u"⌃↓", 125, ctrl, u"⌃↓"},
        {u"⌃↑", 126, ctrl, u"⌃↑"},
        {u"  ⌃⌥G\n", 5, ctrl | opt, u"⌃⌥G"},
        {u"\t⇧⌘2 ", 19, cmd | shift, u"⇧⌘2"},
        {u"⌘5", 23, cmd, u"⌘5"},
        {u"⌘6", 22, cmd, u"⌘6"},
        {u"⌘0", 29, cmd, u"⌘0"},
        {u"⌘/", 44, cmd, u"⌘/"},
        {u"⌘\\", 42, cmd, u"⌘\\"},
        {u"⌘`", 50, cmd, u"⌘`"},
        {u"⌘=", 24, cmd, u"⌘="},
        {u"⌘-", 27, cmd, u"⌘-"},
        {u"⌘.", 47, cmd, u"⌘."},
    };
    for (const auto& c : cases) {
        const QString input = QString::fromUtf16(c.input);
        // Adds the input to a failure message, since the failing line is the same for the whole
        // table.
        SCOPED_TRACE(input.toStdString());
        const auto d = HotkeyDescriptor::parse(input);
        // An assertion and not an expectation, because the lines below dereference the result; a
        // failure here ends the test and skips the remaining rows.
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->keyCode, c.keyCode);
        EXPECT_EQ(d->modifiers, c.modifiers);
        EXPECT_EQ(d->displayString, QString::fromUtf16(c.display));
    }
}

TEST(HotkeyParse, RejectsNoShortcutMissingModifierAndUnknownKey)
{
    // The rows fail for different reasons: blank text, the word "Auto" in any case, a key without
    // a modifier, modifiers without a key, and a remainder that is no key name. The whole
    // remainder must match: "⌘V X" leaves "V X", which is not read as V, and "+" is no separator.
    const char16_t* cases[] = {
        u"",      u"   ",   u"\n\t ", u"Auto",     u"auto",    u"AUTO", u"  Auto\n", u"aUtO",
        u"V",     u"Space", u"F1",    // no modifier
        u"⌘",     u"⌘⇧",    u" ⌘ ⌥ ", // nothing left after the glyphs
        u"⌘Home", u"⌘AB",   u"⌘+V",   u"⌘Key(10)", u"Key(10)", u"⌘F13", u"⌘V X",     u"⌘Auto",
    };
    for (const auto* c : cases) {
        const QString input = QString::fromUtf16(c);
        SCOPED_TRACE(input.toStdString());
        EXPECT_FALSE(HotkeyDescriptor::parse(input).has_value());
    }
}

TEST(HotkeyParse, CommandPaletteDefault)
{
    const auto d = HotkeyDescriptor::defaultCommandPalette();
    EXPECT_EQ(d.keyCode, 49u);
    EXPECT_EQ(d.modifiers, opt);
    EXPECT_EQ(d.displayString, QStringLiteral("⌥Space"));
    // Comparing with a whole descriptor also compares the display text, so the lower-case input
    // must end up as "⌥Space" to be equal.
    EXPECT_EQ(HotkeyDescriptor::parse(u"⌥space"), d);
    EXPECT_EQ(HotkeyDescriptor::parse(u"⌥ Space"), d);
}

TEST(HotkeyFormat, GlyphOrderAndKeyNames)
{
    struct Case {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        const char16_t* text;
    };
    // Glyphs come out in the fixed order ⌃⌥⇧⌘ whatever the order of the OR. Unlike parse, format
    // accepts a mask of 0 and gives the bare key name. A code without a name prints as an unsigned
    // decimal, so 4294967295 must not turn into -1.
    const Case cases[] = {
        {0, 0, u"A"},
        {9, shift | cmd, u"⇧⌘V"},
        {9, cmd | ctrl, u"⌃⌘V"},
        {9, 0xFFFFFFFF, u"⌃⌥⇧⌘V"}, // other bits add nothing
        {9, 0x400 | 0x80, u"V"},
        {36, cmd, u"⌘↩"},
        {48, opt, u"⌥Tab"},
        {49, opt, u"⌥Space"},
        {51, 0, u"⌫"},
        {53, 0, u"⎋"},
        {122, 0, u"F1"},
        {123, 0, u"←"},
        {124, 0, u"→"},
        {125, 0, u"↓"},
        {126, 0, u"↑"},
        {10, cmd, u"⌘Key(10)"},
        {127, 0, u"Key(127)"},
        {4294967295u, ctrl, u"⌃Key(4294967295)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyCode);
        EXPECT_EQ(HotkeyDescriptor::format(c.keyCode, c.modifiers), QString::fromUtf16(c.text));
    }
}

// The "Key(10)" fallback is for display only: keyCodeFor does not know it, so text made from an
// unnamed code cannot be used to store and restore a shortcut.
TEST(HotkeyFormat, UnknownCodeDoesNotParseBack)
{
    const QString text = HotkeyDescriptor::format(10, cmd);
    EXPECT_EQ(text, QStringLiteral("⌘Key(10)"));
    EXPECT_FALSE(HotkeyDescriptor::parse(text).has_value());
}

TEST(HotkeyFormat, ConstructorFillsMissingDisplayText)
{
    const HotkeyDescriptor formatted(9, cmd | shift);
    EXPECT_EQ(formatted.displayString, QStringLiteral("⇧⌘V"));
    // Text passed in is kept as it is, even when it does not fit the code and mask.
    const HotkeyDescriptor kept(9, cmd | shift, QStringLiteral("custom"));
    EXPECT_EQ(kept.displayString, QStringLiteral("custom"));
    EXPECT_NE(formatted, kept); // equality covers the display text too
}

TEST(HotkeyRoundTrip, EveryNamedKeyWithEveryModifierCombination)
{
    const auto codes = HotkeyDescriptor::namedKeyCodes();
    // 68 codes, counted again through a set so that a duplicate in the list cannot hide a missing
    // key.
    ASSERT_EQ(codes.size(), 68u);
    EXPECT_EQ(std::set<std::uint32_t>(codes.begin(), codes.end()).size(), 68u);
    const std::uint32_t masks[] = {cmd, shift, opt, ctrl};
    for (const auto code : codes) {
        // Bits 0 to 3 of combo pick entries of masks, so 1 to 15 covers all non-empty
        // combinations; combo 5 (binary 0101) gives cmd | opt. Zero is left out because parse
        // refuses a key without a modifier. With 68 codes this makes 1020 round trips.
        for (unsigned combo = 1; combo < 16; ++combo) {
            std::uint32_t mods = 0;
            for (unsigned bit = 0; bit < 4; ++bit) {
                if (combo & (1u << bit))
                    mods |= masks[bit];
            }
            const QString text = HotkeyDescriptor::format(code, mods);
            SCOPED_TRACE(text.toStdString());
            const auto d = HotkeyDescriptor::parse(text);
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(d->keyCode, code);
            EXPECT_EQ(d->modifiers, mods);
            // Holds only if format already writes the canonical form, as parse would otherwise
            // return a different display text.
            EXPECT_EQ(d->displayString, text);
        }
    }
}

TEST(HotkeyKeyNames, EveryTableNameLooksUp)
{
    struct Case {
        const char16_t* name;
        std::uint32_t code;
    };
    // Codes follow key positions and not the alphabet or the digits, so neighbours can look
    // swapped: "6" is 22 and "5" is 23. The values can't be computed and have to be listed one by
    // one.
    const Case cases[] = {
        {u"SPACE", 49}, {u"RETURN", 36}, {u"ENTER", 36},  {u"↩", 36},    {u"TAB", 48},  {u"⌫", 51},    {u"DELETE", 51},
        {u"⎋", 53},     {u"ESC", 53},    {u"ESCAPE", 53}, {u"←", 123},   {u"→", 124},   {u"↑", 126},   {u"↓", 125},
        {u"A", 0},      {u"S", 1},       {u"D", 2},       {u"F", 3},     {u"H", 4},     {u"G", 5},     {u"Z", 6},
        {u"X", 7},      {u"C", 8},       {u"V", 9},       {u"B", 11},    {u"Q", 12},    {u"W", 13},    {u"E", 14},
        {u"R", 15},     {u"Y", 16},      {u"T", 17},      {u"O", 31},    {u"U", 32},    {u"I", 34},    {u"P", 35},
        {u"L", 37},     {u"J", 38},      {u"K", 40},      {u"N", 45},    {u"M", 46},    {u"1", 18},    {u"2", 19},
        {u"3", 20},     {u"4", 21},      {u"6", 22},      {u"5", 23},    {u"9", 25},    {u"7", 26},    {u"8", 28},
        {u"0", 29},     {u"F1", 122},    {u"F2", 120},    {u"F3", 99},   {u"F4", 118},  {u"F5", 96},   {u"F6", 97},
        {u"F7", 98},    {u"F8", 100},    {u"F9", 101},    {u"F10", 109}, {u"F11", 103}, {u"F12", 111}, {u"=", 24},
        {u"-", 27},     {u"]", 30},      {u"[", 33},      {u"'", 39},    {u";", 41},    {u"\\", 42},   {u",", 43},
        {u"/", 44},     {u".", 47},      {u"`", 50},
    };
    // 73 names stand for 68 codes: code 36 has three names, 53 has three and 51 has two, which
    // makes five extra. Adding an alias changes this number but not the 68 above.
    ASSERT_EQ(std::size(cases), 73u);
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(HotkeyDescriptor::keyCodeFor(name), c.code);
        EXPECT_EQ(HotkeyDescriptor::keyCodeFor(name.toLower()), c.code);
        // Newlines and tabs are trimmed as well as spaces; lower-casing leaves the arrow and other
        // glyph names as they are.
        EXPECT_EQ(HotkeyDescriptor::keyCodeFor(QStringLiteral(" \n") + name + QStringLiteral("\t")), c.code);
    }
}

TEST(HotkeyKeyNames, LookupIsTrimmedAndCaseInsensitive)
{
    EXPECT_EQ(HotkeyDescriptor::keyCodeFor(u"space"), 49u);
    EXPECT_EQ(HotkeyDescriptor::keyCodeFor(u"  Space  "), 49u);
    EXPECT_EQ(HotkeyDescriptor::keyCodeFor(u"v"), 9u);
    EXPECT_EQ(HotkeyDescriptor::keyCodeFor(u"f10"), 109u);
    EXPECT_FALSE(HotkeyDescriptor::keyCodeFor(u"").has_value());
    EXPECT_FALSE(HotkeyDescriptor::keyCodeFor(u"Home").has_value());
    EXPECT_FALSE(HotkeyDescriptor::keyCodeFor(u"Key(10)").has_value());
    // Only the ends are trimmed; a space inside a name makes it unknown.
    EXPECT_FALSE(HotkeyDescriptor::keyCodeFor(u"S PACE").has_value());
}

TEST(HotkeyKeyNames, EveryDisplayNameLooksUpToItsOwnCode)
{
    for (const auto code : HotkeyDescriptor::namedKeyCodes()) {
        const QString name = HotkeyDescriptor::keyName(code);
        SCOPED_TRACE(name.toStdString());
        // The prefix marks the fallback text, so finding it here would mean that a listed code has
        // no name of its own.
        EXPECT_FALSE(name.startsWith(u"Key("));
        EXPECT_EQ(HotkeyDescriptor::keyCodeFor(name), code);
    }
    EXPECT_EQ(HotkeyDescriptor::keyName(36), QStringLiteral("↩"));
    EXPECT_EQ(HotkeyDescriptor::keyName(48), QStringLiteral("Tab"));
    EXPECT_EQ(HotkeyDescriptor::keyName(49), QStringLiteral("Space"));
    EXPECT_EQ(HotkeyDescriptor::keyName(10), QStringLiteral("Key(10)"));
    EXPECT_EQ(HotkeyDescriptor::keyName(0), QStringLiteral("A"));
}

TEST(HotkeyCatalogue, EveryDefaultShortcutParsesAndFormatsBack)
{
    int parsed = 0;
    for (const auto& module : ModuleCatalog::allDescriptors()) {
        const QString text = module.defaultShortcutDisplay;
        SCOPED_TRACE(text.toStdString());
        const auto d = HotkeyDescriptor::parse(text);
        // "Auto" stands for having no fixed shortcut, so it must not parse and is not counted
        // below.
        if (text == u"Auto") {
            EXPECT_FALSE(d.has_value());
            continue;
        }
        ASSERT_TRUE(d.has_value());
        // Catalogue texts must already be canonical: a default written as "⌘⇧V" would parse but
        // come back as "⇧⌘V" and fail here.
        EXPECT_EQ(HotkeyDescriptor::format(d->keyCode, d->modifiers), text);
        EXPECT_EQ(d->displayString, text);
        ++parsed;
    }
    // Keeps the loop from passing on an empty catalogue or one where all entries are "Auto";
    // adding or removing a default shortcut means changing this number.
    EXPECT_EQ(parsed, 12);
}

TEST(HotkeyModifiers, FromQtModifiers)
{
    // Qt's Meta maps to the command bit and Qt's Control to the control bit: Meta plus Shift is
    // 0x100 + 0x200 = 0x300.
    EXPECT_EQ(HotkeyDescriptor::carbonModifiers(Qt::MetaModifier | Qt::ShiftModifier), 0x300u);
    EXPECT_EQ(HotkeyDescriptor::carbonModifiers(Qt::AltModifier), 0x800u);
    EXPECT_EQ(HotkeyDescriptor::carbonModifiers(Qt::ControlModifier), 0x1000u);
    EXPECT_EQ(HotkeyDescriptor::carbonModifiers(Qt::NoModifier), 0u);
    EXPECT_EQ(HotkeyDescriptor::carbonModifiers(Qt::KeypadModifier | Qt::GroupSwitchModifier), 0u);
    // With all Qt modifier bits set, only the four known ones come through: 0x100 + 0x200 + 0x800
    // + 0x1000 = 0x1B00.
    EXPECT_EQ(HotkeyDescriptor::carbonModifiers(Qt::KeyboardModifierMask), 0x1B00u);
}

TEST(HotkeyJson, RoundTripAndStrictKeys)
{
    const HotkeyDescriptor d(9, cmd | shift);
    const auto j = d.toJson();
    // Compared as JSON values, so the order of the keys does not matter.
    EXPECT_EQ(j, nlohmann::json::parse(R"({"keyCode":9,"modifiers":768,"displayString":"⇧⌘V"})"));
    EXPECT_EQ(HotkeyDescriptor::fromJson(j), d);

    // All three keys are required, and types are not converted: null, a quoted number, a fraction
    // and an array are refused. Numbers must fit 32 unsigned bits, so -1 and 4294967296 (one past
    // the maximum) throw instead of wrapping round.
    const char* bad[] = {
        R"({"modifiers":768,"displayString":"⇧⌘V"})",
        R"({"keyCode":9,"displayString":"⇧⌘V"})",
        R"({"keyCode":9,"modifiers":768})",
        R"({"keyCode":9,"modifiers":768,"displayString":null})",
        R"({"keyCode":-1,"modifiers":768,"displayString":"x"})",
        R"({"keyCode":4294967296,"modifiers":768,"displayString":"x"})",
        R"({"keyCode":9.5,"modifiers":768,"displayString":"x"})",
        R"({"keyCode":"9","modifiers":768,"displayString":"x"})",
        R"({"keyCode":9,"modifiers":768,"displayString":5})",
        R"([9,768,"x"])",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(HotkeyDescriptor::fromJson(nlohmann::json::parse(text)), JsonDecodeError);
    }
    // The largest 32-bit value is still accepted, the counterpart of the overflow row above.
    const auto max =
        HotkeyDescriptor::fromJson(nlohmann::json::parse(R"({"keyCode":4294967295,"modifiers":0,"displayString":""})"));
    EXPECT_EQ(max.keyCode, 4294967295u);
}

TEST(HotkeyHash, UsableInQSet)
{
    QSet<HotkeyDescriptor> set;
    set.insert(HotkeyDescriptor(9, cmd));
    set.insert(*HotkeyDescriptor::parse(u"⌘v"));
    // The first two inserts are equal, since the constructor and parse both give "⌘V" as display
    // text. This one has the same code and mask but other text, so it is a second element.
    set.insert(HotkeyDescriptor(9, cmd, QStringLiteral("other")));
    EXPECT_EQ(set.size(), 2);
}

TEST(HotkeyRegistrationError, EqualByCaseAndPayload)
{
    const HotkeyRegistrationError a = HotkeyConflict{QStringLiteral("quicklink.item.X"), QStringLiteral("⇧⌘V")};
    // The extra parentheses are needed: the preprocessor would take the comma inside the braces as
    // the start of another macro argument.
    EXPECT_EQ(a, (HotkeyRegistrationError{HotkeyConflict{QStringLiteral("quicklink.item.X"), QStringLiteral("⇧⌘V")}}));
    EXPECT_NE(a, (HotkeyRegistrationError{HotkeyConflict{QStringLiteral("module.clipboard"), QStringLiteral("⇧⌘V")}}));
    EXPECT_EQ(HotkeyRegistrationError{HotkeyRegistrationFailed{-9878}},
              HotkeyRegistrationError{HotkeyRegistrationFailed{-9878}});
    // Different cases stay unequal even when one carries a zero status and the other carries
    // nothing.
    EXPECT_NE(HotkeyRegistrationError{HotkeyRegistrationFailed{0}}, HotkeyRegistrationError{HotkeyInvalidShortcut{}});
}

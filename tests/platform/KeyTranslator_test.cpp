/*
 * Checks how raw X key codes and state bits become tap events, and how recorded X events are
 * decoded from their bytes. A KeyTranslator first loads a keymap by layout names, then translate()
 * fills an event with key, text, modifiers and time. It carries dead keys over from one press to
 * the next, so the order of calls matters in the compose test. The last test feeds hand-built
 * 32-byte buffers to decodeRecordedEvent() and needs no translator.
 */
#include "platform/x11/X11KeyTranslator.hpp"
#include "platform/x11/X11RecordedEvent.hpp"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::x11;

namespace {

// evdev key codes (as the X server numbers them).
constexpr std::uint8_t keyEsc = 9;
constexpr std::uint8_t keyBackSpace = 22;
constexpr std::uint8_t keyQ = 24;
constexpr std::uint8_t keyE = 26;
constexpr std::uint8_t keyAD06 = 29; // y on a US layout, z on a German one
constexpr std::uint8_t keyA = 38;
constexpr std::uint8_t keyAC10 = 47; // ; on a US layout
constexpr std::uint8_t keyReturn = 36;
constexpr std::uint8_t keyAB01 = 52; // z on a US layout, y on a German one
constexpr std::uint8_t keyComma = 59;
constexpr std::uint8_t keyAE12 = 21; // = on a US layout, the dead acute on a German one
constexpr std::uint8_t keyKP4 = 83;
constexpr std::uint8_t keyHome = 110;
constexpr std::uint8_t keyPageDown = 117;
constexpr std::uint8_t keyDelete = 119;
constexpr std::uint8_t keyLeft = 113;

// These are the modifier bits of the X core protocol's state field; tests combine them with | as
// the server would.
constexpr std::uint16_t shift = 0x01;
constexpr std::uint16_t lock = 0x02;
constexpr std::uint16_t control = 0x04;
constexpr std::uint16_t mod1 = 0x08;
constexpr std::uint16_t mod4 = 0x40;
constexpr std::uint16_t mod5 = 0x80;
// XKB reports the active group in bits 13 and 14 of the state, so 0x2000 means group index 1, the
// second layout of "us,de".
constexpr std::uint16_t secondGroup = 1 << 13;

// Translates one key press on a fresh event. The time is fixed at 1234, which the named-keys test
// expects to find in the event.
TapKeyEvent press(KeyTranslator& translator, std::uint8_t keycode, std::uint16_t state = 0)
{
    TapKeyEvent event;
    translator.translate(true, keycode, state, 1234, event);
    return event;
}

// Each call is a real press for the translator, so it can start or finish a dead-key sequence.
QString typed(KeyTranslator& translator, std::uint8_t keycode, std::uint16_t state = 0)
{
    return press(translator, keycode, state).text().toString();
}

} // namespace

TEST(KeyTranslator, TextFollowsTheLayoutAndItsGroups)
{
    KeyTranslator translator;
    ASSERT_TRUE(translator.loadFromNames(QStringLiteral("us,de")));
    struct Case {
        std::uint8_t keycode;
        std::uint16_t state;
        const char16_t* text;
    };
    // The group is part of each state, so one translator serves both layouts without loading
    // again. Caps Lock alone gives a capital just as Shift does, and Return counts as text, a
    // carriage return.
    const Case cases[] = {
        {keyA, 0, u"a"},
        {keyA, shift, u"A"},
        {keyA, lock, u"A"},
        {keyAC10, 0, u";"},
        {keyAD06, 0, u"y"},
        {keyAB01, 0, u"z"},
        {keyReturn, 0, u"\r"},
        // The second group is the German layout: y and z trade places, ; is Shift+comma.
        {keyAD06, secondGroup, u"z"},
        {keyAB01, secondGroup, u"y"},
        {keyComma, secondGroup | shift, u";"},
        // AltGr (the third level, on Mod5) types its character.
        {keyQ, secondGroup | mod5, u"@"},
        {keyE, secondGroup | mod5, u"€"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typed(translator, c.keycode, c.state), QString::fromUtf16(c.text))
            << int(c.keycode) << " " << c.state;
    }
}

// Checks the static modifiersOf(), which needs no keymap. The four flags stand for Shift, Control,
// Mod1 and Mod4 in that order; Mod5 and Caps Lock set none, so AltGr text is not mistaken for a
// shortcut.
TEST(KeyTranslator, ModifiersAreReadFromTheCoreStateAltGrIsNotOption)
{
    struct Case {
        std::uint16_t state;
        TapModifiers modifiers;
    };
    const Case cases[] = {
        {0, {}},
        {shift, {true, false, false, false}},
        {control, {false, true, false, false}},
        {mod1, {false, false, true, false}},
        {mod4, {false, false, false, true}},
        {mod5, {}},
        {lock, {}},
        {shift | control | mod1 | mod4, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyTranslator::modifiersOf(c.state), c.modifiers) << c.state;
    }
}

TEST(KeyTranslator, NamedKeysTypeNothingAndReleasesTypeNothing)
{
    KeyTranslator translator;
    ASSERT_TRUE(translator.loadFromNames(QStringLiteral("us")));
    // With no Num Lock bit in the state the keypad 4 key acts as Left. The A key is the contrast:
    // it has no name of its own and does type.
    const std::pair<std::uint8_t, TapKey> cases[] = {
        {keyBackSpace, TapKey::backspace},
        {keyEsc, TapKey::escape},
        {keyLeft, TapKey::left},
        {keyKP4, TapKey::left},
        {keyHome, TapKey::home},
        {keyPageDown, TapKey::pageDown},
        {keyDelete, TapKey::forwardDelete},
        {keyA, TapKey::other},
    };
    for (const auto& [keycode, key] : cases) {
        const TapKeyEvent event = press(translator, keycode);
        // The cast makes the message show a number; a uint8_t would be printed as a character.
        EXPECT_EQ(event.key, key) << int(keycode);
        EXPECT_EQ(event.textLength, key == TapKey::other ? 1 : 0) << int(keycode);
        EXPECT_EQ(event.nativeKeyCode, keycode);
        EXPECT_EQ(event.time, 1234u);
    }
    // The same key types one character when pressed, so the empty text here comes from the release
    // alone.
    TapKeyEvent release;
    translator.translate(false, keyA, 0, 5, release);
    EXPECT_FALSE(release.pressed);
    EXPECT_EQ(release.textLength, 0);
}

TEST(KeyTranslator, DeadKeysComposeAsTheLocaleSays)
{
    KeyTranslator translator;
    ASSERT_TRUE(translator.loadFromNames(QStringLiteral("de")));
    translator.setComposeLocale("en_US.UTF-8");
    // The dead acute types nothing yet; the letter after it brings the composed one.
    EXPECT_EQ(typed(translator, keyAE12), QString());
    EXPECT_EQ(typed(translator, keyE), QStringLiteral("é"));
    // The accent was used up by the letter before, so a second press of the same key is plain
    // again.
    EXPECT_EQ(typed(translator, keyE), QStringLiteral("e"));

    // Without a compose table the letter comes alone.
    translator.setComposeLocale({});
    // The dead key still types nothing by itself; its accent is simply lost.
    EXPECT_EQ(typed(translator, keyAE12), QString());
    EXPECT_EQ(typed(translator, keyE), QStringLiteral("e"));
}

TEST(KeyTranslator, WithoutAKeymapOnlyModifiersAreKnown)
{
    // No layout is loaded, so the key code cannot be turned into text or a named key. Control is
    // still reported because it comes from the state bits.
    KeyTranslator translator;
    const TapKeyEvent event = press(translator, keyA, control);
    EXPECT_EQ(event.textLength, 0);
    EXPECT_EQ(event.key, TapKey::other);
    EXPECT_TRUE(event.modifiers.control);
}

TEST(RecordedEvent, DecodesTheWireFormOfKeysButtonsMotionAndFocus)
{
    // Fields sit where the X protocol puts them: type at 0, key or button at 1, time at 4, root x
    // and y at 20 and 22, state at 28.
    std::uint8_t wire[32] = {};
    wire[0] = 2; // KeyPress
    wire[1] = 38;
    const std::uint32_t time = 0x01020304;
    // The bytes are copied in the machine's own order, so the decoder must read them the same way.
    std::memcpy(wire + 4, &time, 4);
    const std::int16_t x = 640;
    // A negative position shows that coordinates are read as signed; unsigned, it would come out
    // as 65533.
    const std::int16_t y = -3;
    std::memcpy(wire + 20, &x, 2);
    std::memcpy(wire + 22, &y, 2);
    // 0x2101 joins the second group (0x2000), the first mouse button (0x100) and Shift (0x01); the
    // state must arrive whole, not cut to modifiers.
    const std::uint16_t state = 0x2101;
    std::memcpy(wire + 28, &state, 2);

    auto event = decodeRecordedEvent(wire, sizeof wire);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->type, RecordedEvent::Type::keyPress);
    EXPECT_EQ(event->detail, 38);
    EXPECT_EQ(event->time, time);
    EXPECT_EQ(event->state, state);
    EXPECT_EQ(event->rootX, 640);
    EXPECT_EQ(event->rootY, -3);

    // The top bit marks an event sent by a client, so 0x82 has to be read as 2, a key press.
    const std::pair<std::uint8_t, RecordedEvent::Type> kinds[] = {
        {3, RecordedEvent::Type::keyRelease},      {4, RecordedEvent::Type::buttonPress},
        {5, RecordedEvent::Type::buttonRelease},   {6, RecordedEvent::Type::motion},
        {2 | 0x80, RecordedEvent::Type::keyPress}, // sent by another client
    };
    for (const auto& [code, type] : kinds) {
        wire[0] = code;
        event = decodeRecordedEvent(wire, sizeof wire);
        ASSERT_TRUE(event) << int(code);
        EXPECT_EQ(event->type, type) << int(code);
    }

    // Focus events have a layout of their own, with the mode at byte 8, so they get a separate
    // buffer.
    std::uint8_t focus[32] = {};
    focus[0] = 10; // FocusOut
    focus[8] = 1;  // NotifyGrab
    event = decodeRecordedEvent(focus, sizeof focus);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->type, RecordedEvent::Type::focusOut);
    EXPECT_EQ(event->focusMode, RecordedEvent::FocusMode::grab);
    focus[0] = 9;
    focus[8] = 2;
    event = decodeRecordedEvent(focus, sizeof focus);
    EXPECT_EQ(event->type, RecordedEvent::Type::focusIn);
    EXPECT_EQ(event->focusMode, RecordedEvent::FocusMode::ungrab);

    wire[0] = 12; // Expose: not ours
    EXPECT_FALSE(decodeRecordedEvent(wire, sizeof wire));
    EXPECT_FALSE(decodeRecordedEvent(wire, 16));
    EXPECT_FALSE(decodeRecordedEvent(nullptr, 32));
}

/*
 * Feeds keys, clicks and secure-input changes to the snippet listener through fakes and checks
 * what starts, breaks or cancels an expansion; the later tests read the listener's state from the
 * tile and the rows of the command palette. Keys collect in the matcher's buffer, and a match sets
 * isExpanding() at once, while the deletion and the paste follow after a short delay. That is why
 * the tests look at isExpanding() right after typing but wait for expansionDone() before they read
 * the posted keys. Tests that set something up between building and starting call make() and then
 * start().
 */
#include "SnippetsHarness.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include "app/App/ClipboardCaptureGate.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/PermissionManager.hpp"

#include <QSignalSpy>
#include <functional>

namespace qm {
namespace {

using test::makeSnippet;
using test::SnippetsTest;
using test::waitUntil;

// The flags are positional: Shift, Control, Option, Command. In the cases below the last two stand
// for Alt and Super.
constexpr TapModifiers none{};
constexpr TapModifiers withShift{true, false, false, false};
constexpr TapModifiers withControl{false, true, false, false};
constexpr TapModifiers withOption{false, false, true, false};
constexpr TapModifiers withCommand{false, false, false, true};

// ---------------------------------------------------------------- what starts an expansion

TEST_F(SnippetsTest, TypedSequencesThatDoAndDoNotExpand)
{
    using Step = std::function<void(FakeKeyboardTap&)>;
    // These helpers only build a step; it runs later, in the loop. They capture by value because
    // their parameters are gone by then.
    const auto typed = [](const char* text) {
        return Step([=](FakeKeyboardTap& t) { t.typeEach(QString::fromUtf8(text)); });
    };
    const auto key = [](TapKey k, TapModifiers m = {}) { return Step([=](FakeKeyboardTap& t) { t.press(k, m); }); };
    const auto chord = [](const char* text, TapModifiers m) {
        return Step([=](FakeKeyboardTap& t) { t.type(QString::fromUtf8(text), m); });
    };
    // Buttons are numbered as in X: 1 left, 2 middle, 3 right, 4 and 5 the wheel.
    const auto click = [](int button) { return Step([=](FakeKeyboardTap& t) { t.click(button); }); };
    struct Case {
        const char* name;
        QList<Step> steps;
        bool expands;
    };
    // A left or right click, a shortcut, a navigation key, Escape or Forward Delete breaks the
    // match, since the caret or the text may have changed where the buffer cannot follow.
    // BackSpace is followed: " ;datx" becomes " ;dat", and "e" then completes " ;date". The Shift
    // case works the same way, with its "T" taken back before "te".
    const QList<Case> cases = {
        {"blank then trigger", {typed(" ;date")}, true},
        {"trigger alone", {typed(";date")}, true},
        {"letter before trigger", {typed("x;date")}, false},
        {"after Return", {typed("done"), chord("\r", none), typed(";date")}, true},
        {"left click inside", {typed(" ;da"), click(1), typed("te")}, false},
        {"right click inside", {typed(" ;da"), click(3), typed("te")}, false},
        {"wheel inside", {typed(" ;da"), click(4), click(5), typed("te")}, true},
        {"middle click inside", {typed(" ;da"), click(2), typed("te")}, true},
        {"wrong last letter deleted", {typed(" ;datx"), key(TapKey::backspace), typed("e")}, true},
        {"Ctrl+A inside", {typed(" ;da"), chord("a", withControl), typed("te")}, false},
        {"Alt inside", {typed(" ;da"), chord("x", withOption), typed("te")}, false},
        {"Super inside", {typed(" ;da"), chord("x", withCommand), typed("te")}, false},
        {"Shift alone is typing", {typed(" ;da"), chord("T", withShift), key(TapKey::backspace), typed("te")}, true},
        {"Left inside", {typed(" ;da"), key(TapKey::left), typed("te")}, false},
        {"Escape inside", {typed(" ;da"), key(TapKey::escape), typed("te")}, false},
        {"Home inside", {typed(" ;da"), key(TapKey::home), typed("te")}, false},
        {"End inside", {typed(" ;da"), key(TapKey::end), typed("te")}, false},
        {"Page Down inside", {typed(" ;da"), key(TapKey::pageDown), typed("te")}, false},
        {"Forward Delete inside", {typed(" ;da"), key(TapKey::forwardDelete), typed("te")}, false},
        {"Up inside", {typed(" ;da"), key(TapKey::up), typed("te")}, false},
        {"a key typing nothing", {typed(" ;da"), chord("", none), typed("te")}, true},
    };
    for (const Case& c : cases) {
        // Each case starts on a freshly made coordinator, so no letters are left over from the one
        // before.
        SnippetsModuleRuntime& rt = started();
        for (const Step& step : c.steps) {
            step(*h.keyboardTap);
        }
        // Checked before any waiting, as an expansion that has run to its end would read as none.
        EXPECT_EQ(rt.isExpanding(), c.expands) << c.name << " buffer " << rt.matcher().bufferSnapshot().toStdString();
        EXPECT_TRUE(expansionDone()) << c.name;
        rt.stop();
    }
}

TEST_F(SnippetsTest, AnExpansionDeletesTheTriggerPastesAndGivesTheClipboardBack)
{
    SnippetsModuleRuntime& rt = started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("the user's text")));
    const std::uint64_t before = h.clipboard->changeCount();
    h.keyboardTap->typeEach(QStringLiteral(" ;date"));
    EXPECT_TRUE(rt.isExpanding());
    EXPECT_TRUE(h.eventPoster->posted().isEmpty()); // the 25 ms have not passed

    ASSERT_TRUE(expansionDone());
    // Five BackSpaces for ";date": the blank before the trigger is the user's and stays.
    EXPECT_EQ(h.eventPoster->posted(), (QStringList{"backspace×5", "paste"}));
    ASSERT_EQ(h.clipboard->writes().size(), 2);
    const ClipboardContents& pasted = h.clipboard->writes().at(0);
    EXPECT_EQ(pasted.text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The temporary text is marked so that no clipboard history records it.
    EXPECT_TRUE(pasted.isConcealed());
    EXPECT_EQ(h.clipboard->contents().text(), QStringLiteral("the user's text"));
    // The text is the same as before, but the count has moved on. A history that goes by the count
    // would take the restore for a new copy, hence the gate below.
    EXPECT_GT(h.clipboard->changeCount(), before);
    // The restore is kept out of the history by the gate, taken by the history's poll.
    EXPECT_TRUE(h.coordinator->clipboardCaptureGate().takeSuppression());
    EXPECT_EQ(rt.matcher().bufferSnapshot(), QString());
}

TEST_F(SnippetsTest, KeysDuringAnExpansionAreIgnoredAndOurOwnKeysNeverEnterTheBuffer)
{
    SnippetsModuleRuntime& rt = started();
    h.keyboardTap->typeEach(QStringLiteral(" ;date"));
    ASSERT_TRUE(rt.isExpanding());
    h.keyboardTap->typeEach(QStringLiteral(" ;time")); // typed while the first expands
    ASSERT_TRUE(expansionDone());
    // The log still holds one expansion only: ";time" was neither expanded nor kept for later.
    EXPECT_EQ(h.eventPoster->posted(), (QStringList{"backspace×5", "paste"}));
    EXPECT_EQ(rt.matcher().bufferSnapshot(), QString());

    // Posted keys come back through the tap: the log says they are ours.
    h.keyboardTap->typeEach(QStringLiteral(" ;tim"));
    // A press and a release are recorded, and the single press() below uses up both, which leaves
    // the log empty.
    h.eventPoster->postedKeys().record(PostedKey{22, true});
    h.eventPoster->postedKeys().record(PostedKey{22, false});
    h.keyboardTap->press(TapKey::backspace, none, 22);
    EXPECT_EQ(rt.matcher().bufferSnapshot(), QStringLiteral(" ;tim"));
    EXPECT_EQ(h.eventPoster->postedKeys().size(), 0u);
    // The user's own BackSpace on the same key is the user's.
    h.keyboardTap->press(TapKey::backspace, none, 22);
    // A record counts once. With the log empty, the same key now takes one letter off, from "
    // ;tim" to " ;ti".
    EXPECT_EQ(rt.matcher().bufferSnapshot(), QStringLiteral(" ;ti"));
}

TEST_F(SnippetsTest, SecureInputClearsTheBufferAndIsAskedOnceMoreWhenATriggerMatches)
{
    SnippetsModuleRuntime& rt = started();
    h.keyboardTap->typeEach(QStringLiteral(" ;da"));
    // This change is announced to the listener, so the buffer is dropped and "te" does not
    // complete the trigger.
    h.secureInput->setSecure(true);
    h.keyboardTap->typeEach(QStringLiteral("te"));
    EXPECT_EQ(rt.matcher().bufferSnapshot(), QString());
    EXPECT_FALSE(rt.isExpanding());

    // A grab the focus changes did not show: only the check at the match sees it.
    h.secureInput->setSecure(true, false);
    const int asked = h.secureInput->confirmations();
    h.keyboardTap->typeEach(QStringLiteral(" ;date"));
    EXPECT_FALSE(rt.isExpanding());
    // Six keys lead to exactly one question: it is asked when the trigger matches, not at each
    // key.
    EXPECT_EQ(h.secureInput->confirmations(), asked + 1);
    EXPECT_EQ(rt.matcher().bufferSnapshot(), QString());
    EXPECT_TRUE(h.eventPoster->posted().isEmpty());
}

TEST_F(SnippetsTest, StoppingWithin25MillisecondsCancelsTheExpansion)
{
    SnippetsModuleRuntime& rt = started();
    h.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("kept")));
    const int written = static_cast<int>(h.clipboard->writes().size());
    h.keyboardTap->typeEach(QStringLiteral(" ;date"));
    ASSERT_TRUE(rt.isExpanding());
    rt.stop();
    ASSERT_TRUE(expansionDone());
    EXPECT_TRUE(h.eventPoster->posted().isEmpty());
    // Nothing was written at all, so the user's text was never lent and needs no restore.
    EXPECT_EQ(h.clipboard->writes().size(), written);
    // Stopping also takes the listener off the tap, so later keys no longer reach it.
    EXPECT_EQ(h.keyboardTap->subscriberCount(), 0);
}

// A trigger longer than the listener could ever hold cannot be stored at all (the
// snippets file refuses it), so no case of it is left to listen for.
TEST_F(SnippetsTest, DisabledAndOutsideThePlaneTriggers)
{
    snippets = {makeSnippet("Off", ";off", "never", false), makeSnippet("Smile", QStringLiteral(";😀x"), "smile")};
    SnippetsModuleRuntime& rt = started();
    h.keyboardTap->typeEach(QStringLiteral(" ;off"));
    EXPECT_FALSE(rt.isExpanding());

    // One BackSpace per character the user sees, not per UTF-16 unit (😀 is two).
    h.keyboardTap->typeEach(QStringLiteral(" ;😀x"));
    ASSERT_TRUE(rt.isExpanding());
    ASSERT_TRUE(expansionDone());
    // The trigger is three characters but four UTF-16 units. A fourth BackSpace would delete the
    // blank before it.
    EXPECT_EQ(h.eventPoster->posted(), (QStringList{"backspace×3", "paste"}));
}

// ---------------------------------------------------------------- the listener's state

TEST_F(SnippetsTest, TheTileSaysWhetherTheListenerRuns)
{
    SnippetsModuleRuntime& rt = make();
    const auto state = [&] { return *rt.controlCenterState(); };
    // Accessibility is granted in this fixture, yet the tile asks for it: the text goes by whether
    // the listener runs, so it is the same before start() and after stop().
    EXPECT_EQ(state(), (ControlCenterModuleState{false, QStringLiteral("Needs Accessibility"), std::nullopt}));
    rt.start();
    EXPECT_TRUE(rt.isListenerActive());
    EXPECT_EQ(state(), (ControlCenterModuleState{true, QStringLiteral("3 active"), std::nullopt}));
    // The count follows the store at once, without a restart: one of the three default snippets is
    // switched off and two remain.
    rt.store().toggleEnabled(rt.store().snippets().first());
    EXPECT_EQ(state().statusText, QStringLiteral("2 active"));
    rt.stop();
    EXPECT_EQ(state(), (ControlCenterModuleState{false, QStringLiteral("Needs Accessibility"), std::nullopt}));
}

TEST_F(SnippetsTest, WithoutAccessibilityNothingListensUntilTheSettingsPageLooksAgain)
{
    accessibility = false;
    SnippetsModuleRuntime& rt = started();
    EXPECT_FALSE(rt.isListenerActive());
    EXPECT_EQ(h.keyboardTap->subscriberCount(), 0);
    EXPECT_EQ(rt.controlCenterState()->statusText, QStringLiteral("Needs Accessibility"));

    h.probe->setAccessibility(PermissionStatus{true, {}});
    // The order matters: the permission manager has to look at the probe again before the runtime
    // is asked to listen.
    h.coordinator->permissionManager().refreshStatus();
    rt.refreshEventTap();
    EXPECT_TRUE(rt.isListenerActive());
    rt.refreshEventTap(); // once is enough
    EXPECT_EQ(h.keyboardTap->subscriberCount(), 1);
}

TEST_F(SnippetsTest, ADesktopThatRefusesListeningLeavesTheListenerOffAndSaysWhy)
{
    SnippetsModuleRuntime& rt = make();
    // Set between make() and start(), so that the very first attempt to listen meets the refusal.
    h.keyboardTap->setRefused(true);
    rt.start();
    EXPECT_FALSE(rt.isListenerActive());
    EXPECT_TRUE(rt.isListenerRefused());
    EXPECT_EQ(h.keyboardTap->subscriberCount(), 0);
    h.keyboardTap->setRefused(false);
    // The same call that picks up a new permission also tries again after a refusal, and success
    // clears the refused state.
    rt.refreshEventTap();
    EXPECT_TRUE(rt.isListenerActive());
    EXPECT_FALSE(rt.isListenerRefused());
}

TEST_F(SnippetsTest, TheTileAndTheOpenerSpeakTheUILanguage)
{
    snippets = {makeSnippet("Greeting", ";hi", "Hello")};
    SnippetsModuleRuntime& rt = make();
    // The language changes after the runtime is built, so the texts have to be looked up when they
    // are asked for, not stored at construction.
    rt.context().localization().setLanguage(AppLanguage::de, false);
    EXPECT_EQ(rt.controlCenterState()->statusText, QStringLiteral("Eingabesteuerung nötig"));
    const QList<CommandPaletteItem> rows = rt.commandPaletteItems(QString());
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0].title, QStringLiteral("Textbausteine öffnen"));
    // A single enabled snippet takes the singular form.
    EXPECT_EQ(rows[0].subtitle, QStringLiteral("1 aktiver Auslöser"));
}

// ---------------------------------------------------------------- palette

TEST_F(SnippetsTest, PaletteRowsAreTheOpenerThenEnabledSnippetsMatchingTitleOrTrigger)
{
    snippets = {makeSnippet("Greeting", ";hi", "Hello\nthere"), makeSnippet("Hidden", ";hid", "x", false),
                makeSnippet("Address", ";adr", "1 Main St")};
    SnippetsModuleRuntime& rt = make();
    const auto ids = [](const QList<CommandPaletteItem>& items) {
        QStringList out;
        for (const CommandPaletteItem& item : items) {
            out << item.id;
        }
        return out;
    };
    // A query of blanks alone counts as no query and lists everything: the opener and the two
    // enabled snippets, without the disabled one.
    const QList<CommandPaletteItem> all = rt.commandPaletteItems(QStringLiteral("   "));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].id, QStringLiteral("snippets.picker.open"));
    EXPECT_EQ(all[0].title, QStringLiteral("Open Text Snippets"));
    EXPECT_EQ(all[0].subtitle, QStringLiteral("2 enabled triggers"));
    EXPECT_EQ(all[1].id, QStringLiteral("snippets.item.") + snippets[0].id.toString(QUuid::WithoutBraces).toUpper());
    // The subtitle is one line, so the line break in the expansion becomes a blank.
    EXPECT_EQ(all[1].subtitle, QStringLiteral("Hello there"));
    EXPECT_EQ(all[1].badge, QStringLiteral(";hi"));
    EXPECT_EQ(all[1].keywords, (QStringList{";hi", "snippet"}));
    // Two rows are the opener, which stays whatever the query, and the one match. Upper-case "ADR"
    // finds ";adr", so case does not count.
    EXPECT_EQ(ids(rt.commandPaletteItems(QStringLiteral("ADR"))).size(), 2);   // trigger
    EXPECT_EQ(ids(rt.commandPaletteItems(QStringLiteral("greet"))).size(), 2); // title
    // "main st" occurs only in an expansion, and expansions are not searched.
    EXPECT_EQ(ids(rt.commandPaletteItems(QStringLiteral("main st"))), QStringList{"snippets.picker.open"});
    // Both the title "Hidden" and its trigger would match, but a disabled snippet gets no row.
    EXPECT_EQ(ids(rt.commandPaletteItems(QStringLiteral("hid"))), QStringList{"snippets.picker.open"});
}

} // namespace
} // namespace qm

/*
 * Drives the Quick Link runtime inside a full coordinator and checks its per-link hotkeys, the
 * launcher panel, the command palette rows and the control centre tile. Most tests follow one
 * path: make() stores a list of links, start() registers hotkeys where they are needed, then a key
 * press, a palette action or triggerPrimaryAction() sets the runtime going. Results are read back
 * from the harness's launcher, which records opened URLs and files, and from the current toast.
 * Effects of a hotkey press are awaited with waitUntil, while effects of direct calls are checked
 * at once.
 */
#include "QuickLinkTestSupport.hpp"

#include "app/App/HotkeyManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"

#include "app/Modules/QuickLink/QuickLinkCategoryChip.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"

#include <QLineEdit>

using namespace qm;
using namespace qm::test;

namespace {

// The parse result is dereferenced without a check, so pass only text that parses, such as "⌃⌥L".
HotkeyDescriptor shortcut(const char* text) { return *HotkeyDescriptor::parse(QString::fromUtf8(text)); }

// Callers assert on the returned value, so a press that is not accepted ends the test before it
// waits for an effect.
bool press(CoordinatorHarness& h, const char* text)
{
    const HotkeyDescriptor d = shortcut(text);
    return h.hotkeys->press(d.keyCode, d.modifiers);
}

} // namespace

TEST_F(QuickLinkTest, EachLinkWithAShortcutGetsItsOwnHotKeyWhileRunning)
{
    const QuickLinkItem keyed = makeLink("Keyed", "https://keyed.test", "Web", QStringLiteral("  ⌃⌥L  "));
    // One list holds three cases: no shortcut, a shortcut padded with blanks, and the text "Auto",
    // which yields no registration. Only the middle link may show up in registeredItemHotkeyIDs().
    make({makeLink("Plain", "https://plain.test"), keyed,
          makeLink("Unreadable", "https://u.test", "Web", QStringLiteral("Auto"))});
    // The identifier is spelled out by hand, with the UUID in upper case and without braces,
    // instead of calling itemHotkeyID(). A change to the format therefore fails here.
    const QString id = QStringLiteral("quicklink.item.") + keyed.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_FALSE(h.registered(id)) << "nothing before start";

    runtime().start();
    EXPECT_EQ(runtime().registeredItemHotkeyIDs(), QStringList{id});
    EXPECT_EQ(h.registered(id), shortcut("⌃⌥L"));

    // The launcher is opened first so that stop() has something to close.
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(launcher());
    runtime().stop();
    EXPECT_FALSE(h.registered(id));
    EXPECT_FALSE(runtime().launcherController().isVisible()) << "stop closes the launcher";
    // A second start() has to register again what stop() released.
    runtime().start();
    EXPECT_TRUE(h.registered(id));
}

TEST_F(QuickLinkTest, AShortcutHeldElsewhereIsSkippedSilentlyAndTheEarlierLinkWins)
{
    const QuickLinkItem first = makeLink("First", "https://1.test", "Web", QStringLiteral("⌃⌥K"));
    const QuickLinkItem second = makeLink("Second", "https://2.test", "Web", QStringLiteral("⌃⌥K"));
    const QuickLinkItem taken = makeLink("Taken", "https://3.test", "Web", QStringLiteral("⌃⌥J"));
    // The order of the list matters: First and Second share ⌃⌥K, and the one stored earlier gets
    // it.
    make({first, second, taken});
    HotkeyManager& manager = h.coordinator->hotkeyManager();
    // Takes ⌃⌥J under another identifier before start(), so the third link finds it held. The call
    // yields a value that tests true on failure, hence ASSERT_FALSE.
    ASSERT_FALSE(manager.registerHotkey(QStringLiteral("module.other"), shortcut("⌃⌥J"), [] {}));
    // Comparing with a snapshot, not with an empty value, shows that start() leaves the manager's
    // message as it was, whatever that was.
    const auto conflictBefore = manager.lastConflictMessage();

    runtime().start();
    EXPECT_EQ(runtime().registeredItemHotkeyIDs(), QStringList{QuickLinkModuleRuntime::itemHotkeyID(first)});
    EXPECT_EQ(manager.lastConflictMessage(), conflictBefore);
    EXPECT_FALSE(toast());

    manager.unregister(QStringLiteral("module.other"));
    // The reload tries every stored link again: Taken now gets the freed ⌃⌥J, while Second still
    // loses ⌃⌥K to First.
    runtime().reloadConfiguration();
    EXPECT_TRUE(h.registered(QuickLinkModuleRuntime::itemHotkeyID(taken)));
    EXPECT_FALSE(h.registered(QuickLinkModuleRuntime::itemHotkeyID(second)));
}

TEST_F(QuickLinkTest, ATemplatesHotKeyTogglesTheLauncherAPlainLinksOpensIt)
{
    // None of the three passes the template flag, so the {query} in the target is what makes Docs
    // a template. The file behind Notes is not created.
    make({makeLink("Docs", "https://docs.test/?q={query}", "Search", QStringLiteral("⌃⌥D")),
          makeLink("Site", "https://site.test", "Web", QStringLiteral("⌃⌥S")),
          makeLink("Notes", h.home.path("gone.txt"), "Files", QStringLiteral("⌃⌥N"))});
    runtime().start();
    // Leaves a stale search and category behind. Opening by hotkey has to reset both, or the
    // launcher would not list all three links: "Web" alone would keep only Site.
    runtime().store().setSearchQuery(QStringLiteral("old"));
    runtime().store().setSelectedCategory(QStringLiteral("Web"));

    ASSERT_TRUE(press(h, "⌃⌥D"));
    ASSERT_TRUE(waitUntil([&] { return launcher() != nullptr; }));
    EXPECT_EQ(runtime().store().searchQuery(), QString());
    EXPECT_EQ(runtime().store().selectedCategory(), QStringLiteral("All"));
    EXPECT_EQ(launcher()->shownItems().size(), 3);
    EXPECT_FALSE(launcher()->activeQueryItem()) << "the template is not preselected";
    EXPECT_TRUE(runtime().controlCenterState()->isActive);
    ASSERT_TRUE(press(h, "⌃⌥D"));
    // Waits until the launcher is gone, because the check after ⌃⌥S relies on it being closed
    // beforehand.
    EXPECT_TRUE(waitUntil([&] { return !runtime().launcherController().isVisible(); }));

    ASSERT_TRUE(press(h, "⌃⌥S"));
    ASSERT_TRUE(waitUntil([&] { return !h.launcher->openedURLs().isEmpty(); }));
    EXPECT_EQ(h.launcher->openedURLs(), QList<QUrl>{QUrl("https://site.test")});
    EXPECT_FALSE(runtime().launcherController().isVisible());

    ASSERT_TRUE(press(h, "⌃⌥N"));
    ASSERT_TRUE(waitUntil([&] { return toast().has_value(); }));
    // Unlike the message for a refused scheme, this one carries the title of the link.
    EXPECT_EQ(toast(), QStringLiteral("Target not found: Notes"));
    EXPECT_TRUE(h.coordinator->toastManager().isWarning());
    EXPECT_TRUE(h.launcher->openedFiles().isEmpty());
}

TEST_F(QuickLinkTest, ARefusedTargetIsNamedAndLeavesTheLauncherOpen)
{
    const QuickLinkItem refused = makeLink("Shell", "ssh://host");
    make({refused});
    // start() is not called: the launcher opens without any link hotkeys being registered.
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(launcher());
    launcher()->activate(refused);
    EXPECT_EQ(toast(), QStringLiteral("Invalid Quick Link target"));
    EXPECT_EQ(h.coordinator->toastManager().currentSymbol(), QStringLiteral("exclamationmark.triangle"));
    EXPECT_TRUE(launcher()) << "still open";
    EXPECT_TRUE(h.launcher->openedURLs().isEmpty());
}

TEST_F(QuickLinkTest, PaletteOffersTheLauncherAndASearchPerTemplateWhileTyping)
{
    const QuickLinkItem docs = makeLink("Docs", "https://docs.test/?q={query}", "Search");
    // This target has no {query}, so the flag passed last is what makes the link a template. Its
    // empty category serves the badge check below.
    const QuickLinkItem maps = makeLink("Maps", "https://maps.test", "", std::nullopt, true);
    make({docs, makeLink("Plain", "https://plain.test"), maps});
    // Blanks count as nothing typed, so only the launcher row is offered. Its total of 3 takes in
    // plain links as well as templates.
    const auto blank = runtime().commandPaletteItems(QStringLiteral("   "));
    ASSERT_EQ(blank.size(), 1);
    EXPECT_EQ(blank[0].id, "quicklink.launcher.open");
    EXPECT_EQ(blank[0].subtitle, QStringLiteral("3 saved links & search templates"));
    EXPECT_FALSE(blank[0].badge) << "the module's shortcut opens the palette, not the launcher";

    const auto rows = runtime().commandPaletteItems(QStringLiteral("  weather "));
    // One row comes ahead of the searches for Docs and Maps, which makes three; Plain gets no row.
    // The query is trimmed, so "  weather " appears as "weather" in the titles and in the opened
    // URL.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].title, QStringLiteral("Search Docs for \"weather\""));
    EXPECT_EQ(rows[1].badge, QStringLiteral("Search"));
    EXPECT_EQ(rows[1].sfSymbol, QStringLiteral("magnifyingglass"));
    EXPECT_EQ(rows[2].title, QStringLiteral("Search Maps for \"weather\""));
    EXPECT_EQ(rows[2].badge, QString()) << "an empty category is an empty badge, not none";
    rows[1].action();
    ASSERT_EQ(h.launcher->openedURLs().size(), 1);
    EXPECT_EQ(h.launcher->openedURLs()[0], QUrl("https://docs.test/?q=weather"));
}

TEST_F(QuickLinkTest, TheSearchRowSpeaksTheUILanguageAndKeepsTheQueryAndTheTitleAsTyped)
{
    make({makeLink("Docs", "https://docs.test/?q={query}", "Search"),
          makeLink("Wiki {query}", "https://wiki.test/?q={query}", "Search")});
    const auto english = runtime().commandPaletteItems(QStringLiteral("weather"));
    ASSERT_EQ(english.size(), 3);
    EXPECT_EQ(english[2].title, QStringLiteral("Search Wiki {query} for \"weather\""));

    // The language changes while the runtime is alive; the next call for palette rows must already
    // use it.
    h.coordinator->localization().setLanguage(AppLanguage::de, false);
    // The typed text looks like a slot of the row's own wording, as does the {query} in the second
    // title. If one value were filled in after another over the whole text, an inserted value
    // could be replaced too; the expected titles keep both as typed.
    const auto rows = runtime().commandPaletteItems(QStringLiteral("{link} weather"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].title, QStringLiteral("„{link} weather“ auf Docs suchen"));
    EXPECT_EQ(rows[2].title, QStringLiteral("„{link} weather“ auf Wiki {query} suchen"));
}

TEST_F(QuickLinkTest, TheTileRowsLauncherAndToastsSpeakTheUILanguage)
{
    const QuickLinkItem refused = makeLink("Shell", "ssh://host");
    make({refused, makeLink("Docs", "https://docs.test/?q={query}", "Search")});
    h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    // Without the isolates that keep each filled-in value whole.
    const auto plain = [](QString text) { return text.remove(QChar(0x2068)).remove(QChar(0x2069)); };
    // Arabic has a dual form, so two links are expected as a single word without a digit. Adding a
    // link to the list above would change the expected text.
    EXPECT_EQ(plain(runtime().controlCenterState()->statusText.value()), QString::fromUtf8("رابطان"));
    EXPECT_EQ(runtime().commandPaletteItems({}).at(0).title, QString::fromUtf8("فتح مشغّل الروابط السريعة"));
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(launcher());
    EXPECT_EQ(launcher()->filterField()->placeholderText(),
              QString::fromUtf8("تصفية الروابط أو التطبيقات أو المجلدات أو القوالب…"));
    EXPECT_EQ(plain(launcher()->footerCount()), QString::fromUtf8("عنصران"));
    ASSERT_FALSE(launcher()->chips().isEmpty());
    EXPECT_EQ(launcher()->chips().first()->text(), QString::fromUtf8("الكل"));
    EXPECT_TRUE(launcher()->chips().first()->isSelectedChip()) << "still the chip of every category";
    launcher()->activate(refused);
    EXPECT_EQ(toast(), QString::fromUtf8("هدف الرابط السريع غير صالح"));
}

TEST_F(QuickLinkTest, TheTileCountsLinksAndIsActiveOnlyWhileTheLauncherShows)
{
    make({});
    runtime().store().resetToDefaults();
    // Index 0 is removed each time because the remaining links move up. Three removals empty the
    // list only while there are three built-in links; a fourth would leave "1" in the count below.
    runtime().store().remove(runtime().store().items().at(0).id);
    runtime().store().remove(runtime().store().items().at(0).id);
    runtime().store().remove(runtime().store().items().at(0).id);
    EXPECT_EQ(runtime().controlCenterState()->statusText, QStringLiteral("0 links"));
    EXPECT_FALSE(runtime().controlCenterState()->isActive);
    runtime().triggerPrimaryAction();
    EXPECT_TRUE(runtime().controlCenterState()->isActive);
    EXPECT_EQ(launcher()->footerCount(), QStringLiteral("0 items"));
    // isVisibleTo() asks whether the widget would show if the launcher does, so the result does
    // not depend on the state of the window itself.
    EXPECT_TRUE(launcher()->emptyState()->isVisibleTo(launcher()));
}

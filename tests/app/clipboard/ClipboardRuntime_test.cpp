// The module's runtime in the shell: paste-back, its palette rows, tile and hot key, and
// the panel it toggles.

#include "ClipboardDesk.hpp"

#include "app/App/HotkeyManager.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"
#include "app/Modules/Clipboard/ClipboardPopoverView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QElapsedTimer>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::ClipboardDesk;
using qm::test::pngOf;
using qm::test::waitUntil;

namespace {

// The item gets a fresh id and the current UTC time but no content, so a test fills in just the
// field its kind needs. Used as it comes, it stands for an entry with nothing to paste.
ClipboardItem itemOf(ClipboardItemKind kind)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.createdAt = QDateTime::currentDateTimeUtc();
    return item;
}

class ClipboardRuntimeTest : public ::testing::Test {
protected:
    // Called after make() by the tests that expect a key chord to be posted. Without the
    // permission a paste still writes the clipboard, but ends in a toast instead of keys.
    void grantKeys() { desk.h.probe->setAccessibility(PermissionStatus{true, {}}); }
    ClipboardDesk desk;
};

// The clipboard write happens inside paste(), while the chord waits on a timer. The checks
// straight after the call therefore see the new text and no key, and the event loop has to run
// before the chord appears.
TEST_F(ClipboardRuntimeTest, PasteWritesTheItemAndPostsCtrlVAfterTheDelayWithoutRecordingItself)
{
    desk.make();
    grantKeys();
    ClipboardItem text = itemOf(ClipboardItemKind::text);
    text.textContent = QStringLiteral("hello");
    QElapsedTimer clock;
    // Started before paste(), so the measured time covers the whole delay.
    clock.start();
    desk.runtime().paste(text, false);
    EXPECT_EQ(desk.h.clipboard->contents().text(), "hello");
    // The runtime must count its own write as already observed. That is what makes the poll
    // further down skip it instead of saving "hello" as a new row.
    EXPECT_EQ(desk.runtime().lastObservedChangeCount(), desk.h.clipboard->changeCount());
    EXPECT_TRUE(desk.h.eventPoster->posted().isEmpty()) << "not before the panel has gone";
    ASSERT_TRUE(waitUntil([&] { return desk.h.eventPoster->posted() == QStringList{"paste"}; }));
    // The 5 ms of slack is there because a Qt timer may fire slightly early against this clock.
    EXPECT_GE(clock.elapsed(), ClipboardModuleRuntime::pasteDelayMs - 5);
    EXPECT_FALSE(desk.toast().currentMessage()) << "no toast when the keys are posted";
    // A poll has to run before the row count means anything; without one the history would be
    // empty whatever the runtime did.
    desk.pollAndSettle();
    EXPECT_EQ(desk.rowCount(), 0) << "paste-back never records itself";
    // A copy from elsewhere must still be recorded, which shows that the zero above comes from
    // skipping one change and not from a recorder that has stopped.
    desk.copyElsewhere(ClipboardContents::ofText("next copy"));
    EXPECT_EQ(desk.rowCount(), 1);
}

// Ctrl+V in a terminal is quoted insert: the entry goes in with the terminal's own chord.
// xterm's Shift+Insert pastes PRIMARY, which is lent to the entry and given back; the
// entry stays on the clipboard either way.
TEST_F(ClipboardRuntimeTest, ATerminalGetsItsOwnPasteChordAndXtermsSelectionComesBack)
{
    desk.make();
    grantKeys();
    desk.h.primarySelection->setContents(ClipboardContents::ofText("selected in the terminal"));
    ClipboardItem text = itemOf(ClipboardItemKind::text);
    text.textContent = QStringLiteral("hello");
    struct Case {
        PasteChord chord;
        QString posted;
        // The full run of writes to the primary selection expected from one paste, oldest first.
        // It is empty when the chord reads the ordinary clipboard, because then the primary
        // selection must not be touched at all.
        QStringList primaryWrites;
    };
    const Case cases[] = {
        {{PasteChord::Keys::controlShiftV, ClipboardSelection::clipboard}, "paste ctrl+shift+v", {}},
        {{PasteChord::Keys::shiftInsert, ClipboardSelection::primary},
         "paste shift+insert",
         {"hello", "selected in the terminal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posted.toStdString());
        desk.h.eventPoster->focusedChord = c.chord;
        // The desk lives through both cases and its logs keep growing, so the sizes before the
        // paste serve as baselines. In the second case one chord is already logged, and mid(1)
        // leaves just the new one.
        const qsizetype posted = desk.h.eventPoster->posted().size();
        const qsizetype primaryWrites = desk.h.primarySelection->writes().size();
        desk.runtime().paste(text, false);
        ASSERT_TRUE(waitUntil([&] { return desk.h.eventPoster->posted().size() > posted; }));
        EXPECT_EQ(desk.h.eventPoster->posted().mid(posted), QStringList{c.posted});
        // Giving the selection back is a separate step from posting the chord, so it gets its own
        // wait. The xterm case needs two new writes; the other needs none and passes at once.
        ASSERT_TRUE(waitUntil(
            [&] { return desk.h.primarySelection->writes().size() - primaryWrites == c.primaryWrites.size(); }));
        // The order matters as much as the texts: the entry has to be lent first and the old
        // selection restored last. A write without text shows up as an empty string and fails the
        // comparison.
        QStringList texts;
        for (const ClipboardContents& written : desk.h.primarySelection->writes().mid(primaryWrites))
            texts << written.text().value_or(QString());
        EXPECT_EQ(texts, c.primaryWrites);
        EXPECT_EQ(desk.h.primarySelection->contents().text(), "selected in the terminal");
        EXPECT_EQ(desk.h.clipboard->contents().text(), "hello");
        EXPECT_FALSE(desk.toast().currentMessage());
    }
}

TEST_F(ClipboardRuntimeTest, EachKindIsWrittenAsStoredOrAsPlainText)
{
    // The permission is held back until near the end, so the first seven pastes only write the
    // clipboard and the toast can be checked.
    desk.make();
    const QByteArray bytes = pngOf(Qt::red);
    ASSERT_TRUE(QDir().mkpath(desk.blobFolder()));
    const QString png = QDir(desk.blobFolder()).filePath(ClipboardImageBlob::fileName(bytes));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes to disk. If the file stayed open, the paste could read an
    // incomplete image and the byte comparison would fail.
    file.close();
    ClipboardItem image = itemOf(ClipboardItemKind::image);
    image.imagePath = png;
    ClipboardItem files = itemOf(ClipboardItemKind::files);
    files.fileURLs = {QUrl::fromLocalFile("/tmp/a b.txt"), QUrl::fromLocalFile("/tmp/c.txt")};
    ClipboardItem colour = itemOf(ClipboardItemKind::color);
    colour.colorHex = QStringLiteral("#FFAA00");
    // A colour without a hex value falls back to its text, so both ways of storing a colour are
    // covered.
    ClipboardItem colourAsText = itemOf(ClipboardItemKind::color);
    colourAsText.textContent = QStringLiteral("#123456");

    desk.runtime().paste(image, false);
    // The image arrives on the clipboard after paste() has returned, so it is waited for; the
    // other kinds are checked directly. Waiting also keeps this write from landing on top of the
    // files pasted next.
    EXPECT_TRUE(waitUntil([&] { return desk.h.clipboard->contents().data.value("image/png") == bytes; }))
        << "read beside the UI thread";
    desk.runtime().paste(files, false);
    EXPECT_EQ(desk.h.clipboard->contents().fileURLs(), files.fileURLs);
    desk.runtime().paste(colour, false);
    EXPECT_EQ(desk.h.clipboard->contents().text(), "#FFAA00");
    desk.runtime().paste(colourAsText, false);
    EXPECT_EQ(desk.h.clipboard->contents().text(), "#123456");

    // As plain text an image becomes its path, and files become local paths joined by newlines.
    // The space in "a b.txt" stays a space, where a URL would carry it as %20.
    const std::pair<ClipboardItem, QString> plain[] = {
        {image, png}, {files, "/tmp/a b.txt\n/tmp/c.txt"}, {colour, "#FFAA00"}};
    for (const auto& [item, expected] : plain) {
        desk.runtime().paste(item, true);
        // Exactly one type may be offered; an image or file list left beside the text would let
        // the target application choose the rich form.
        EXPECT_EQ(desk.h.clipboard->contents().types, QStringList{"UTF8_STRING"});
        EXPECT_EQ(desk.h.clipboard->contents().text(), expected);
    }
    EXPECT_EQ(desk.toast().currentMessage(), std::optional<QString>("Copied to Clipboard"))
        << "no keys can be posted without the permission";
    EXPECT_EQ(desk.toast().currentSymbol(), "checkmark.circle");
    EXPECT_FALSE(desk.toast().isWarning());
    // Timers fire in order: a paste scheduled by the calls above would come before this one.
    grantKeys();
    desk.runtime().paste(colour, false);
    ASSERT_TRUE(waitUntil([&] { return !desk.h.eventPoster->posted().isEmpty(); }));
    // A single entry shows that none of the seven pastes made before the permission was granted
    // had left a chord waiting.
    EXPECT_EQ(desk.h.eventPoster->posted(), QStringList{"paste"});
}

TEST_F(ClipboardRuntimeTest, AnItemWithNothingToPasteKeepsTheClipboardAndPostsNothing)
{
    desk.make();
    grantKeys();
    desk.h.clipboard->setContents(ClipboardContents::ofText("what the user had"));
    ClipboardItem picture = itemOf(ClipboardItemKind::image);
    // The path is set, but this test never creates the file, so the read has to fail.
    picture.imagePath = desk.h.home.path("gone.png");
    // Pasted as plain text below: that form of an image is its path, so an image without one has
    // nothing to give.
    ClipboardItem noPath = itemOf(ClipboardItemKind::image);
    const std::pair<ClipboardItem, bool> cases[] = {
        {itemOf(ClipboardItemKind::text), false},
        {itemOf(ClipboardItemKind::text), true},
        {itemOf(ClipboardItemKind::color), false},
        {itemOf(ClipboardItemKind::files), false},
        {picture, false},
        {noPath, true},
    };
    for (const auto& [item, plainText] : cases) {
        SCOPED_TRACE(rawValue(item.kind).toStdString() + (plainText ? " plain" : ""));
        // Comparing change counts also catches a rewrite of the same contents, which a comparison
        // of the text would miss.
        const auto before = desk.h.clipboard->changeCount();
        desk.runtime().paste(item, plainText);
        EXPECT_EQ(desk.h.clipboard->changeCount(), before);
        EXPECT_TRUE(desk.toast().isWarning());
        EXPECT_EQ(desk.toast().currentSymbol(), "exclamationmark.triangle");
    }
    EXPECT_EQ(desk.h.clipboard->contents().text(), "what the user had");
    ClipboardItem real = itemOf(ClipboardItemKind::text);
    real.textContent = QStringLiteral("real");
    // A real paste acts as a marker. Timers with the same delay fire in order, so a chord wrongly
    // scheduled by a case above would be in the log ahead of this one.
    desk.runtime().paste(real, false);
    ASSERT_TRUE(waitUntil([&] { return !desk.h.eventPoster->posted().isEmpty(); }));
    EXPECT_EQ(desk.h.eventPoster->posted(), QStringList{"paste"}) << "only the real paste was posted";
}

TEST_F(ClipboardRuntimeTest, PaletteRowsTileAndShortcutBadge)
{
    desk.make();
    desk.insertText("one");
    // The state and the palette rows are read from what is loaded, so inserted rows need a reload
    // before the checks.
    desk.reload();
    EXPECT_EQ(desk.runtime().controlCenterState()->statusText, "1 item");
    EXPECT_TRUE(desk.runtime().controlCenterState()->isActive);
    const auto rows = desk.runtime().commandPaletteItems({});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, "clipboard.open.history");
    EXPECT_EQ(rows[0].subtitle, "1 saved item");
    EXPECT_EQ(rows[0].badge, "Shift+Super+V");
    EXPECT_EQ(rows[1].id, "clipboard.clear.unpinned");
    EXPECT_EQ(rows[1].subtitle, "Keeps pinned items intact");
    // Matching ignores case, and a query of blanks counts as no query. "PASTE" occurs in none of
    // the ids, subtitles or badges checked above, so a row must also be found by other text it
    // carries.
    const std::pair<const char*, QStringList> queries[] = {
        {"PASTE", {"clipboard.open.history"}},
        {"pinned", {"clipboard.clear.unpinned"}},
        {"history", {"clipboard.open.history", "clipboard.clear.unpinned"}},
        {"  ", {"clipboard.open.history", "clipboard.clear.unpinned"}},
        {"nothing like it", {}},
    };
    for (const auto& [query, ids] : queries) {
        QStringList found;
        for (const CommandPaletteItem& row : desk.runtime().commandPaletteItems(QString::fromLatin1(query)))
            found << row.id;
        EXPECT_EQ(found, ids) << query;
    }

    // Three rows now exist: "one", "pinned" and "loose". Clearing must leave just the pinned one,
    // which gives the 1 expected from both the list and the database.
    desk.insertText("pinned", 0, true);
    desk.insertText("loose");
    desk.reload();
    // Row 1 is the clear command, as checked above. The list in memory shrinks during the call,
    // while the database is checked after settle() has let pending work finish.
    desk.runtime().commandPaletteItems({}).at(1).action();
    EXPECT_EQ(desk.runtime().recentItems().size(), 1);
    desk.settle();
    EXPECT_EQ(desk.rowCount(), 1) << "clears the unpinned history without asking";
}

TEST_F(ClipboardRuntimeTest, OpeningThePaletteOrTheControlCentreReadsNoLargeTextAgain)
{
    desk.make();
    desk.insertText("older", 10);
    // About four million characters, or 8 MiB as UTF-16, so a second read of this text at each
    // opening would be costly.
    desk.insertText(QString(4 * 1024 * 1024, u'h'));
    // As at every opening of the palette and of the control centre.
    desk.h.coordinator->refreshControlCenterData();
    const QList<ClipboardItem>& recent = desk.runtime().recentItems();
    ASSERT_EQ(recent.size(), 2);
    // Equal data pointers mean that both strings share one buffer through Qt's implicit sharing;
    // equal text in a second buffer would fail. The const reference matters, as non-const access
    // could detach the list.
    EXPECT_EQ(recent.first().textContent->constData(), desk.store().items().first().textContent->constData())
        << "the history's own copy, not a second one";
    EXPECT_EQ(recent.at(1).textContent, "older");
}

TEST_F(ClipboardRuntimeTest, AShortcutHeldByAnotherIdIsLeftAloneAndSaidSo)
{
    // The modules are not started yet, so the other id can take the chord before the clipboard
    // module asks for it.
    desk.make(false);
    HotkeyManager& hotkeys = desk.h.coordinator->hotkeyManager();
    // A false result means success here, as the check on "other.owner" below confirms.
    ASSERT_FALSE(hotkeys.registerHotkey("other.owner", "⇧⌘V", [] {}));
    desk.h.coordinator->startEnabledModules();
    EXPECT_FALSE(desk.h.registered("module.clipboard"));
    EXPECT_EQ(desk.h.coordinator->toastManager().currentMessage(),
              QStringLiteral("Clipboard History shortcut conflict: Shift+Super+V"));
    EXPECT_TRUE(desk.h.registered("other.owner"));

    for (const char* text : {"Auto", "  ", ""}) {
        // Frees the contested chord, so a missing registration below cannot be put down to the
        // conflict. The next line then gives the module a working shortcut, so that there is
        // something to lose.
        hotkeys.unregister("other.owner");
        desk.h.coordinator->updateModuleHotkey(ModuleID::clipboard, HotkeyDescriptor::parse(QStringLiteral("⌃⌥V")));
        ASSERT_TRUE(desk.h.registered("module.clipboard"));
        desk.h.coordinator->writeSettings([text](AppSettings& s) { s.hotkeys["clipboard"] = text; });
        // Enabling the module again makes it apply the stored text. "Auto", blanks and an empty
        // string name no chord, so the old registration must go and not linger.
        desk.h.coordinator->setModuleEnabled(true, ModuleID::clipboard);
        EXPECT_FALSE(desk.h.registered("module.clipboard")) << text;
    }
}

TEST_F(ClipboardRuntimeTest, TheHotKeyTogglesThePanelAndAFadingPanelCountsAsClosed)
{
    desk.make();
    ClipboardModuleRuntime& rt = desk.runtime();
    FloatingPanelController& panel = rt.panelController();
    rt.triggerPrimaryAction();
    ASSERT_TRUE(panel.isVisible());
    auto* content =
        qobject_cast<ClipboardPopoverView*>(static_cast<QuillmoorFloatingPanel*>(panel.panel())->contentWidget());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->size(), QSize(680, 440));
    rt.triggerPrimaryAction();
    // During the fade the panel is dismissing and already reports itself as not visible. The
    // toggle depends on this: the third press opens the panel instead of closing it again.
    EXPECT_TRUE(panel.isDismissing());
    EXPECT_FALSE(panel.isVisible());
    rt.triggerPrimaryAction();
    EXPECT_TRUE(panel.isVisible()) << "pressed again during the fade-out: open";
    // Stopping the runtime must take the panel down with it, here while it is open.
    rt.stop();
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(ClipboardRuntimeTest, ReopeningResetsSearchAndFilterButKeepsTheSelection)
{
    desk.make();
    desk.insertText("first", 30);
    // The middle row of three by age, so a selection that survives cannot be confused with a
    // default that falls on the newest or the oldest row.
    const ClipboardItem second = desk.insertText("second", 20);
    desk.insertText("third", 10);
    ClipboardModuleRuntime& rt = desk.runtime();
    rt.triggerPrimaryAction();
    desk.store().setSelectedItemID(second.id);
    desk.store().setSelectedFilter(ClipboardFilterKind::pinned);
    auto* content = qobject_cast<ClipboardPopoverView*>(
        static_cast<QuillmoorFloatingPanel*>(rt.panelController().panel())->contentWidget());
    // "th" matches "third" alone, and no row is pinned, so the selected row is hidden by both the
    // search and the filter when the panel closes.
    content->searchField()->setText("th");
    rt.panelController().dismiss();
    // Lets the fade finish, so the next trigger opens a fully closed panel and not one caught
    // halfway.
    ASSERT_TRUE(waitUntil([&] { return !rt.panelController().isDismissing(); }));
    rt.triggerPrimaryAction();
    EXPECT_EQ(desk.store().searchQuery(), QString());
    EXPECT_EQ(desk.store().selectedFilter(), ClipboardFilterKind::all);
    // All three rows must be back, which shows that the list was rebuilt and not just the search
    // and filter values reset.
    EXPECT_EQ(desk.store().items().size(), 3);
    EXPECT_EQ(desk.store().selectedItem()->id, second.id);
}

TEST_F(ClipboardRuntimeTest, WithoutAChoiceMadeInThePanelReturnPastesTheLastCopy)
{
    desk.make();
    ClipboardModuleRuntime& rt = desk.runtime();
    auto copiesThenReturn = [&](const QStringList& copies) {
        for (const QString& text : copies)
            desk.copyElsewhere(ClipboardContents::ofText(text));
        rt.triggerPrimaryAction();
        auto* content = qobject_cast<ClipboardPopoverView*>(
            static_cast<QuillmoorFloatingPanel*>(rt.panelController().panel())->contentWidget());
        // Return is sent straight to the search field, so the test does not depend on the window
        // system giving the panel focus.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(content->searchField(), &key);
        // Both conditions are needed: a fading panel is already not visible, and the second round
        // has to start from one that is fully closed.
        ASSERT_TRUE(
            waitUntil([&] { return !rt.panelController().isVisible() && !rt.panelController().isDismissing(); }));
    };
    copiesThenReturn({"first copy", "second copy", "third copy"});
    EXPECT_EQ(desk.h.clipboard->contents().text(), "third copy") << "the first opening";
    // Removes the rows of the first round, including the one selected then, so the second opening
    // has to settle on a row again and must take the newest.
    desk.store().clearHistory(false);
    copiesThenReturn({"fourth copy", "fifth copy"});
    EXPECT_EQ(desk.h.clipboard->contents().text(), "fifth copy") << "the row selected last time is gone";
}

TEST_F(ClipboardRuntimeTest, PaletteHistoryRowsPasteTheirItem)
{
    desk.make();
    grantKeys();
    ClipboardItem item = itemOf(ClipboardItemKind::text);
    item.textContent = QStringLiteral("a\nb");
    const CommandPaletteItem row =
        ClipboardModuleRuntime::paletteRow(item, desk.h.coordinator->localization(), &desk.runtime());
    // The line break becomes a space in the title only; the action still pastes the stored text
    // with its break.
    EXPECT_EQ(row.title, "a b");
    row.action();
    EXPECT_EQ(desk.h.clipboard->contents().text(), "a\nb");
    EXPECT_TRUE(waitUntil([&] { return desk.h.eventPoster->posted().size() == 1; }));
    ClipboardItem big = itemOf(ClipboardItemKind::text);
    // A text of 1,048,576 characters must yield a title of at most 1,024, so the length of a row
    // does not grow with the size of its entry.
    big.textContent = QString(1 << 20, u'x');
    EXPECT_LE(ClipboardModuleRuntime::paletteTitle(big, LocalizationManager(AppLanguage::en)).size(), 1024)
        << "a row shows one line";
}

} // namespace

/*
 * Checks how the quick launcher selects and launches profiles by keyboard and mouse, and what it
 * keeps between showings. The QuickLauncherTest cases drive a view directly, with callbacks that
 * record launches and cancellations. The WorkspacesTest cases go through the runtime, where the
 * primary action opens the panel and, when it is open, closes it again. Closing takes time, so
 * they wait until the panel is hidden before triggering it once more.
 */
#include "WorkspacesTestSupport.hpp"
#include "support/FileReads.hpp"
#include "support/FileStates.hpp"
#include "support/MouseEvents.hpp"

#include "app/Modules/Workspaces/WorkspaceQuickLauncherRowDelegate.hpp"

#include <QAbstractItemView>
#include <QTest>

using namespace qm;
using namespace qm::test;

namespace {

class QuickLauncherTest : public WorkspacesTest {
protected:
    // Each call sets everything up anew and destroys the view before it, so a reference from an
    // earlier call must not be used afterwards. The recorded launches and counters are not reset.
    WorkspaceQuickLauncherView& show(const QList<WorkspaceProfile>& profiles)
    {
        make();
        view = std::make_unique<WorkspaceQuickLauncherView>(
            profiles, h.coordinator->localization(), [this](const WorkspaceProfile& p) { launched << p.name; },
            [this] { ++managed; }, [this] { ++cancelled; });
        view->show();
        return *view;
    }
    // The event is delivered before sendEvent returns, so its effects can be checked at once. The
    // result says whether the view took the key: a key that it leaves to QWidget's default
    // handling comes back as not accepted.
    bool press(Qt::Key key, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    }
    // Names count from 1 and rows from 0, so row 2 is P3.
    static QList<WorkspaceProfile> named(int count)
    {
        QList<WorkspaceProfile> out;
        for (int i = 1; i <= count; ++i)
            out << makeProfile(QStringLiteral("P%1").arg(i), {}, {"a.test"});
        return out;
    }

    std::unique_ptr<WorkspaceQuickLauncherView> view;
    QStringList launched;
    int managed = 0;
    int cancelled = 0;
};

} // namespace

TEST_F(QuickLauncherTest, ArrowsWrapReturnAndDigitsLaunchByPosition)
{
    WorkspaceQuickLauncherView& v = show(named(3));
    // Nothing was selected by hand, so the selection starts at row 0 and Up wraps to the last of
    // three, row 2.
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(v.effectiveSelection(), 2);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(v.effectiveSelection(), 0);
    EXPECT_EQ(v.highlightedRow(), 0);
    EXPECT_TRUE(press(Qt::Key_Return));
    // A digit launches its own row whatever is selected: 3 gives P3 while row 0 is highlighted.
    // With three profiles 4 has no row, and 0 never stands for one here, so both keys are left
    // unaccepted.
    EXPECT_TRUE(press(Qt::Key_3, QStringLiteral("3")));
    EXPECT_FALSE(press(Qt::Key_4, QStringLiteral("4")));
    EXPECT_FALSE(press(Qt::Key_0, QStringLiteral("0")));
    EXPECT_EQ(launched, (QStringList{"P1", "P3"}));
}

TEST_F(QuickLauncherTest, ASelectionLeftBeyondTheListIsClampedWhenRead)
{
    WorkspaceQuickLauncherView& v = show(named(4));
    // Index 7 is past the four rows, so reading it gives row 3, and Return launches P4. The stored
    // 7 stays until a key moves the selection.
    v.setSelectedIndex(7);
    EXPECT_EQ(v.highlightedRow(), 3);
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(launched, QStringList{"P4"});
    EXPECT_EQ(v.selectedIndex(), 7) << "never written back";
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(v.effectiveSelection(), 0);
}

TEST_F(QuickLauncherTest, RowsShowTheirHotKeyElseTheirDigitForTheFirstNine)
{
    QList<WorkspaceProfile> twelve = named(12);
    twelve[1].hotkey = QStringLiteral("⌃⌥W");
    twelve[2].hotkey = QStringLiteral("");
    twelve[10].hotkey = QStringLiteral("⇧⌘1");
    // Rows count from 0 and the digits shown from 1, so row 0 shows "1" and row 9, the tenth,
    // shows nothing. A hot key is shown at any position, as on row 10, with its symbols spelled
    // out.
    const auto tag = [&](int row) { return WorkspaceQuickLauncherRowDelegate::trailingText(twelve.at(row), row); };
    EXPECT_EQ(tag(0), QStringLiteral("1"));
    EXPECT_EQ(tag(1), QStringLiteral("Ctrl+Alt+W"));
    EXPECT_EQ(tag(2), QStringLiteral("3")) << "an empty hot key shows the ordinal";
    EXPECT_EQ(tag(9), QString());
    EXPECT_EQ(tag(10), QStringLiteral("Shift+Super+1"));
}

TEST_F(QuickLauncherTest, HoverSelectsAndEscapeCancelsEvenWithoutProfiles)
{
    WorkspaceQuickLauncherView& v = show(named(3));
    // A move with no button held is enough to select, and Return then launches the row under the
    // pointer.
    sendMouse(v.list()->viewport(), QEvent::MouseMove, v.rowRect(1).center(), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(v.effectiveSelection(), 1);
    EXPECT_EQ(v.highlightedRow(), 1);
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(launched, QStringList{"P2"});
    // A click launches the row it hits, not the selected one: row 2 gives P3 although row 1 was
    // selected.
    QTest::mouseClick(v.list()->viewport(), Qt::LeftButton, {}, v.rowRect(2).center());
    EXPECT_EQ(launched, (QStringList{"P2", "P3"}));

    // The earlier view is gone from here on, and press() reaches the new one. With no rows there
    // is nothing to move to or launch, so only Escape is taken.
    WorkspaceQuickLauncherView& empty = show({});
    (void)empty;
    EXPECT_FALSE(press(Qt::Key_Up));
    EXPECT_FALSE(press(Qt::Key_Return));
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(cancelled, 1);
}

// Thousands of profiles: the launcher makes the rows on screen, not one per profile, and
// a digit still launches by position at once.
TEST_F(QuickLauncherTest, ManyProfilesMakeOnlyTheRowsOnScreen)
{
    constexpr int count = 5000;
    WorkspaceQuickLauncherView& v = show(named(count));
    // Rendering the view forces its layout, so row widgets that are made on demand exist before
    // they are counted.
    v.grab();
    EXPECT_LT(v.findChildren<QWidget*>().size(), 60) << "widgets for " << count << " profiles";
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(v.effectiveSelection(), count - 1);
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_TRUE(press(Qt::Key_3, QStringLiteral("3")));
    EXPECT_EQ(launched, (QStringList{QStringLiteral("P%1").arg(count), "P3"}));
}

// Opening the launcher reads no profiles file unchanged since it was read (at the file's
// limit the read alone takes longer than an opening may); one changed since is read.
TEST_F(WorkspacesTest, OpeningTheQuickLauncherReadsNoProfilesFileUnchangedSinceItWasRead)
{
    const QString path = h.seed.filePath(PortableStorage::workspacesFilename);
    const QList<WorkspaceProfile> three = {makeProfile("A", {}, {"a.test"}), makeProfile("B", {}, {"b.test"}),
                                           makeProfile("C", {}, {"c.test"})};
    // A save returns an error or nothing, so false means that it worked.
    ASSERT_FALSE(h.seed.saveWorkspaces(three));
    ASSERT_TRUE(lastWrittenAnHourAgo(path));
    make();
    // Counting begins after make(), so whatever was read while starting up is not included.
    FileReads reads(path);
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    EXPECT_EQ(reads.taken(), 0);
    EXPECT_EQ(quickLauncher()->list()->model()->rowCount(), 3);
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(waitUntil([&] { return !runtime().panelController().isVisible(); }));

    // The file now differs from what was read before, and the next opening must show two rows, not
    // the three it knew.
    ASSERT_FALSE(h.seed.saveWorkspaces(three.mid(0, 2)));
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    EXPECT_EQ(quickLauncher()->list()->model()->rowCount(), 2);
}

TEST_F(WorkspacesTest, TheHighlightedRowIsKeptFromTheEarlierShowingClampedToTheList)
{
    QList<WorkspaceProfile> eight;
    for (int i = 1; i <= 8; ++i)
        eight << makeProfile(QStringLiteral("P%1").arg(i), {}, {QStringLiteral("p%1.test").arg(i)});
    make(eight);
    // Asks for the view at every key, because a later opening need not use the same one. The
    // launcher must be open when this is called.
    const auto press = [this](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(quickLauncher(), &event);
    };
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    // Up goes from row 0 to 7 and then to 6, a row that neither a fresh start nor clamping would
    // give by chance.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    ASSERT_EQ(quickLauncher()->selectedIndex(), 6);
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(waitUntil([&] { return !runtime().panelController().isVisible(); }));

    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    EXPECT_EQ(quickLauncher()->highlightedRow(), 6);
    // Moves to 7, the last of eight, so that the stored index lies beyond the end once the list is
    // cut to four.
    press(Qt::Key_Down);
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(waitUntil([&] { return !runtime().panelController().isVisible(); }));

    // Left at 7, now four profiles: the fourth is highlighted and launches.
    ASSERT_FALSE(h.seed.saveWorkspaces(eight.mid(0, 4)));
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    EXPECT_EQ(quickLauncher()->selectedIndex(), 7);
    EXPECT_EQ(quickLauncher()->highlightedRow(), 3);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !h.launcher->openedURLs().isEmpty(); }));
    EXPECT_EQ(h.launcher->openedURLs().first(), QUrl("https://p4.test"));
    // Both the launch and the closing have to be over, or the next trigger would not open the
    // panel afresh.
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching() && !runtime().panelController().isVisible(); }));

    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    press(Qt::Key_Down);
    EXPECT_EQ(quickLauncher()->highlightedRow(), 0) << "Down wraps from the clamped row";
}

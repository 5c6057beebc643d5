#include "WorkspacesTestSupport.hpp"

#include <QTest>

using namespace qm;
using namespace qm::test;

namespace {

class QuickLauncherTest : public WorkspacesTest {
protected:
    WorkspaceQuickLauncherView& show(const QList<WorkspaceProfile>& profiles)
    {
        make();
        view = std::make_unique<WorkspaceQuickLauncherView>(
            profiles, h.coordinator->localization(), [this](const WorkspaceProfile& p) { launched << p.name; },
            [this] { ++managed; }, [this] { ++cancelled; });
        view->show();
        return *view;
    }
    bool press(Qt::Key key, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    }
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
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(v.effectiveSelection(), 2);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(v.effectiveSelection(), 0);
    EXPECT_TRUE(v.rows().at(0)->isSelected());
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_TRUE(press(Qt::Key_3, QStringLiteral("3")));
    EXPECT_FALSE(press(Qt::Key_4, QStringLiteral("4")));
    EXPECT_FALSE(press(Qt::Key_0, QStringLiteral("0")));
    EXPECT_EQ(launched, (QStringList{"P1", "P3"}));
}

TEST_F(QuickLauncherTest, ASelectionLeftBeyondTheListIsClampedWhenRead)
{
    WorkspaceQuickLauncherView& v = show(named(4));
    v.setSelectedIndex(7);
    EXPECT_TRUE(v.rows().at(3)->isSelected());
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
    WorkspaceQuickLauncherView& v = show(twelve);
    EXPECT_EQ(v.rows().at(0)->trailingText(), QStringLiteral("1"));
    EXPECT_EQ(v.rows().at(1)->trailingText(), QStringLiteral("Ctrl+Alt+W"));
    EXPECT_EQ(v.rows().at(2)->trailingText(), QStringLiteral("3")) << "an empty hot key shows the ordinal";
    EXPECT_EQ(v.rows().at(9)->trailingText(), QString());
    EXPECT_EQ(v.rows().at(10)->trailingText(), QStringLiteral("Shift+Super+1"));
}

TEST_F(QuickLauncherTest, HoverSelectsAndEscapeCancelsEvenWithoutProfiles)
{
    WorkspaceQuickLauncherView& v = show(named(3));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(v.rows().at(1), &enter);
    EXPECT_EQ(v.effectiveSelection(), 1);
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(launched, QStringList{"P2"});
    v.rows().at(2)->click();
    EXPECT_EQ(launched, (QStringList{"P2", "P3"}));

    WorkspaceQuickLauncherView& empty = show({});
    (void)empty;
    EXPECT_FALSE(press(Qt::Key_Up));
    EXPECT_FALSE(press(Qt::Key_Return));
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(cancelled, 1);
}

TEST_F(WorkspacesTest, TheHighlightedRowIsKeptFromTheEarlierShowingClampedToTheList)
{
    QList<WorkspaceProfile> eight;
    for (int i = 1; i <= 8; ++i)
        eight << makeProfile(QStringLiteral("P%1").arg(i), {}, {QStringLiteral("p%1.test").arg(i)});
    make(eight);
    const auto press = [this](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(quickLauncher(), &event);
    };
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    ASSERT_EQ(quickLauncher()->selectedIndex(), 6);
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(waitUntil([&] { return !runtime().panelController().isVisible(); }));

    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    EXPECT_TRUE(quickLauncher()->rows().at(6)->isSelected());
    press(Qt::Key_Down);
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(waitUntil([&] { return !runtime().panelController().isVisible(); }));

    // Left at 7, now four profiles: the fourth is highlighted and launches.
    ASSERT_FALSE(h.seed.saveWorkspaces(eight.mid(0, 4)));
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    EXPECT_EQ(quickLauncher()->selectedIndex(), 7);
    EXPECT_TRUE(quickLauncher()->rows().at(3)->isSelected());
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !h.launcher->openedURLs().isEmpty(); }));
    EXPECT_EQ(h.launcher->openedURLs().first(), QUrl("https://p4.test"));
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching() && !runtime().panelController().isVisible(); }));

    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    press(Qt::Key_Down);
    EXPECT_TRUE(quickLauncher()->rows().at(0)->isSelected()) << "Down wraps from the clamped row";
}

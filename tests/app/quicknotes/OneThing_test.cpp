/*
 * Exercises the one short text with a completion flag that the quick-notes module keeps: editing,
 * saving, rereading and showing it. Each test calls h.make() before notes(), which looks the
 * module up in the coordinator made there. Changes go in through the runtime, and results are read
 * both from memory and through h.onDisk(), so a change that is announced but not written is
 * noticed. Writing through h.seed instead changes the file without the module's knowledge. The
 * last tests reach the same state through the pill.
 */
#include "QuickNotesHarness.hpp"

#include "app/Modules/QuickNotes/OneThingPill.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "core/Storage/IsoDate.hpp"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::CoordinatorHarness;
using qm::test::waitUntil;

namespace {

class OneThingTest : public ::testing::Test {
protected:
    CoordinatorHarness h;
    QuickNotesModuleRuntime& notes()
    {
        // A cast to a reference throws when the type does not match, so a wrong module ends the
        // test here.
        return dynamic_cast<QuickNotesModuleRuntime&>(h.coordinator->runtime(ModuleID::quicknotes));
    }
};

TEST_F(OneThingTest, UpdatingTrimsClearsCompletionAndSaves)
{
    h.make();
    // Completed first, so that the update has a flag to clear. The spy comes after this, which
    // keeps the toggle out of its count.
    notes().toggleOneThingCompleted();
    ASSERT_TRUE(notes().oneThing().isCompleted);

    QSignalSpy spy(&notes(), &QuickNotesModuleRuntime::oneThingChanged);
    notes().updateOneThingText(QStringLiteral("  Ship the release \n"));
    EXPECT_EQ(notes().oneThing().text, "Ship the release");
    EXPECT_FALSE(notes().oneThing().isCompleted);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(h.onDisk().loadOneThing().text, "Ship the release");
    EXPECT_FALSE(h.onDisk().loadOneThing().isCompleted);

    // Text of blanks only is trimmed to nothing and stored as empty; it is not refused.
    notes().updateOneThingText(QStringLiteral(" \t \n "));
    EXPECT_EQ(notes().oneThing().text, "");
    EXPECT_EQ(h.onDisk().loadOneThing().text, "");
}

TEST_F(OneThingTest, TogglingTwiceRestoresCompletionAndStampsIt)
{
    h.make();
    const QDateTime before = notes().oneThing().updatedAt;
    notes().toggleOneThingCompleted();
    EXPECT_TRUE(h.onDisk().loadOneThing().isCompleted);
    notes().toggleOneThingCompleted();
    EXPECT_FALSE(notes().oneThing().isCompleted);
    EXPECT_FALSE(h.onDisk().loadOneThing().isCompleted);
    // Not strictly later, because both stamps may fall on the same clock reading.
    EXPECT_GE(notes().oneThing().updatedAt, before);
}

TEST_F(OneThingTest, TheControlCentreRefreshReadsTheFileAgain)
{
    AppCoordinator& c = h.make();
    OneThingState state;
    state.text = QStringLiteral("From elsewhere");
    state.updatedAt = IsoDate::nowUtc();
    // A false result means the save succeeded.
    ASSERT_FALSE(h.seed.saveOneThing(state));
    QSignalSpy changed(&notes(), &QuickNotesModuleRuntime::oneThingChanged);
    c.refreshControlCenterData();
    // The second refresh reads the same content, so it must not send another signal.
    c.refreshControlCenterData();
    EXPECT_EQ(notes().oneThing().text, "From elsewhere");
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(OneThingTest, AFailedSaveKeepsTheTextAndSaysSo)
{
    AppCoordinator& c = h.make();
    // The data folder cannot be written: a plain file stands where it should be.
    QDir(h.base).removeRecursively();
    QFile blocker(h.base);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    notes().updateOneThingText(QStringLiteral("Kept in memory"));
    EXPECT_EQ(notes().oneThing().text, "Kept in memory");
    // The warning comes some time after the update returns, while the new text is already in
    // memory.
    ASSERT_TRUE(waitUntil([&] { return c.toastManager().isWarning(); })) << "said once the write failed";
    ASSERT_TRUE(c.toastManager().currentMessage());
    EXPECT_TRUE(
        c.toastManager().currentMessage()->endsWith("The change is in effect, and Quillmoor keeps trying to save it."));
}

TEST_F(OneThingTest, ThePillIsTheModulesTopSection)
{
    h.make();
    EXPECT_EQ(notes().makeControlCenterSection(ControlCenterSlot::bottom), nullptr);
    auto section = notes().makeControlCenterSection(ControlCenterSlot::top);
    // The cast gives null both for a missing section and for a widget of another type.
    ASSERT_NE(dynamic_cast<OneThingPill*>(section.get()), nullptr);
}

TEST_F(OneThingTest, ThePencilPutsTheKeyboardInTheField)
{
    h.make();
    // The existing text shows where typing lands: "Old and new" results only if the caret is at
    // the end and nothing is selected.
    notes().updateOneThingText(QStringLiteral("Old"));
    OneThingPill pill(notes(), h.coordinator->localization());
    pill.show();
    pill.activateWindow();
    QApplication::setActiveWindow(&pill);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &pill; }));

    QTest::mouseClick(pill.editButton(), Qt::LeftButton);
    ASSERT_TRUE(pill.isEditing());
    EXPECT_EQ(QApplication::focusWidget(), pill.field());
    // Keys as the window system delivers them: to whatever has the focus.
    qm::test::typeIntoWindow(pill.windowHandle(), QStringLiteral(" and new"));
    // Return commits the edit, and only then is the runtime's text compared.
    QTest::keyClick(pill.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(notes().oneThing().text, QStringLiteral("Old and new"));
}

} // namespace

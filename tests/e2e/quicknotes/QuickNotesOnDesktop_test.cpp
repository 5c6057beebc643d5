// The quick-notes module in the program as it runs, on the test desktop: its hot key
// opens the scratchpad, typed text reaches quick_notes.json shortly after, a reopening
// during the fade-out loses nothing, the notes are there after a restart, a paste past a
// page's limit is cut there and saving goes on, a note typed on a full disk reaches the
// file once there is room; and the One Thing set in the control
// centre shows as a second icon embedded in tint2's tray, which its own menu's "Clear
// One Thing" takes away.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/StatusItem.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "app/Modules/QuickNotes/OneThingPill.hpp"
#include "app/Modules/QuickNotes/OneThingTrayItem.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesScratchpadView.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/TextLimits.hpp"
#include "e2e/DesktopTools.hpp"
#include "e2e/RunningProgram.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/x11/X11Platform.hpp"
#include "support/LoopMountedVolume.hpp"
#include "support/Patience.hpp"
#include "support/TempDataHome.hpp"
#include "support/ToastsShown.hpp"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

// Xlib last: its macros clash with gtest and Qt names.
#include "e2e/ClipboardTestClients.hpp"

using namespace qm;

namespace {

void xdotool(const QStringList& arguments) { e2e::runTool(QStringLiteral("xdotool"), arguments); }
void type(const QString& text) { xdotool({"type", "--delay", "25", "--", text}); }
void clickAt(QPoint at, int button = 1)
{
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", QString::number(button)});
}

void screenshot(const char* name)
{
    const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QTest::qWait(250); // let the fade and the paint finish
        e2e::runTool(QStringLiteral("import"), {"-window", "root", dir + "/" + name + ".png"});
    }
}

// Windows of this process embedded in the tray host, as `xwininfo -root -tree` lists
// them: the lines under tint2's window that carry our window class.
int embeddedTrayIcons()
{
    const QStringList lines = e2e::runTool(QStringLiteral("xwininfo"), {"-root", "-tree"}).split(u'\n');
    const QString ours = QStringLiteral("\"%1\")").arg(QCoreApplication::applicationName());
    auto depth = [](const QString& line) { return line.indexOf(QRegularExpression(QStringLiteral("\\S"))); };
    int count = 0;
    int tint2Depth = -1;
    for (const QString& line : lines) {
        if (tint2Depth >= 0 && depth(line) <= tint2Depth)
            tint2Depth = -1;
        if (tint2Depth < 0 && line.contains(QStringLiteral("(\"tint2\" \"Tint2\")"))) {
            tint2Depth = depth(line);
            continue;
        }
        if (tint2Depth >= 0 && line.contains(ours, Qt::CaseInsensitive))
            ++count;
    }
    return count;
}

struct Program : e2e::RunningProgram {
    explicit Program(const QString& base)
        : RunningProgram(base, [](AppCoordinator& coordinator) {
            // Tray tidying's chevron and separator would join the tray icons counted here.
            coordinator.setModuleEnabled(false, ModuleID::menubar);
        })
    { }

    QuickNotesModuleRuntime& notes()
    {
        return dynamic_cast<QuickNotesModuleRuntime&>(coordinator->runtime(ModuleID::quicknotes));
    }
};

struct QuickNotesOnDesktop : ::testing::Test {
    test::TempDataHome home;
    QString base = home.path(QStringLiteral("Quillmoor"));

    QString stored()
    {
        QFile file(base + QStringLiteral("/quick_notes.json"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static QString json(const QString& text) { return QStringLiteral("\"content\" : \"%1\"").arg(text); }
};

TEST_F(QuickNotesOnDesktop, TypedNotesReachTheFileAndSurviveAQuickReopenAndARestart)
{
    {
        Program program(base);
        QuickNotesModuleRuntime& notes = program.notes();
        ASSERT_TRUE(e2e::waitWithEvents(
            [&] { return program.coordinator->hotkeyManager().registeredShortcuts().contains("module.quicknotes"); }));

        xdotool({"key", "ctrl+alt+n"});
        ASSERT_TRUE(e2e::waitWithEvents([&] { return notes.isScratchpadVisible(); }))
            << "Ctrl+Alt+N opens the scratchpad";
        QWidget* panel = notes.panelController().panel();
        ASSERT_TRUE(e2e::waitWithEvents([&] { return panel->isActiveWindow(); }))
            << "it takes the focus: people type in it";
        // When after the last key is the store's own matter (its tests drive the delay).
        type(QStringLiteral("first words"));
        EXPECT_TRUE(e2e::waitWithEvents([&] { return stored().contains(json("first words")); }, test::patienceMs))
            << "in the file after the last key";
        screenshot("quicknotes-scratchpad");

        // Close and at once open again: the second press lands inside the fade-out.
        type(QStringLiteral(" and more"));
        QSignalSpy dismissed(&notes.panelController(), &FloatingPanelController::dismissed);
        xdotool({"key", "ctrl+alt+n", "ctrl+alt+n"});
        ASSERT_TRUE(e2e::waitWithEvents([&] { return notes.isScratchpadVisible() && panel->isActiveWindow(); },
                                        test::patienceMs));
        EXPECT_EQ(dismissed.count(), 0) << "the reopening came during the fade-out";
        EXPECT_EQ(notes.store().pages()[0].content, QStringLiteral("first words and more"))
            << "kept: the reopening reads no older file over it";
        EXPECT_TRUE(
            e2e::waitWithEvents([&] { return stored().contains(json("first words and more")); }, test::patienceMs));
        xdotool({"key", "ctrl+End"});
        type(QStringLiteral(" again"));
        EXPECT_TRUE(e2e::waitWithEvents([&] { return stored().contains(json("first words and more again")); },
                                        test::patienceMs));

        // Ctrl+2 moves to the second page; Escape closes and writes at once.
        xdotool({"key", "ctrl+2"});
        ASSERT_TRUE(e2e::waitWithEvents([&] { return notes.store().selectedDotIndex() == 1; }));
        type(QStringLiteral("page two"));
        xdotool({"key", "Escape"});
        ASSERT_TRUE(e2e::waitWithEvents([&] { return !panel->isVisible(); }));
        EXPECT_TRUE(e2e::waitWithEvents([&] { return stored().contains(json("page two")); }, test::patienceMs));
    }
    Program again(base);
    const QList<QuickNotePage>& pages = again.notes().store().pages();
    ASSERT_EQ(pages.size(), 7);
    EXPECT_EQ(pages[0].content, "first words and more again");
    EXPECT_EQ(pages[1].content, "page two");
}

TEST_F(QuickNotesOnDesktop, APastePastAPagesLimitIsCutThereAndEveryLaterEditIsSaved)
{
    // 1.5 million characters in lines of 80, copied by another application.
    const QString line = QString(79, u'x') + u'\n';
    QString pasted;
    pasted.reserve(1'500'000 + line.size());
    while (pasted.size() < 1'500'000)
        pasted += line;
    {
        Program program(base);
        QuickNotesModuleRuntime& notes = program.notes();
        ASSERT_TRUE(e2e::waitWithEvents(
            [&] { return program.coordinator->hotkeyManager().registeredShortcuts().contains("module.quicknotes"); }));
        ASSERT_TRUE(e2e::xclipCopy(pasted.toUtf8()));
        xdotool({"key", "ctrl+alt+n"});
        ASSERT_TRUE(e2e::waitWithEvents([&] { return notes.isScratchpadVisible(); }));
        QWidget* panel = notes.panelController().panel();
        ASSERT_TRUE(e2e::waitWithEvents([&] { return panel->isActiveWindow(); }));

        test::ToastsShown toasts(program.coordinator->toastManager());
        xdotool({"key", "ctrl+v"});
        ASSERT_TRUE(e2e::waitWithEvents([&] { return !notes.store().pages()[0].content.isEmpty(); }, test::patienceMs));
        EXPECT_EQ(notes.store().pages()[0].content.size(), TextLimits::longText) << "cut at the page's limit";
        EXPECT_TRUE(
            toasts.messages().contains(TextEntryLimit::cutMessage(TextLimits::longText, program.coordinator->localization())))
            << "and says so";
        screenshot("quicknotes-paste-cut");

        xdotool({"key", "ctrl+2"});
        ASSERT_TRUE(e2e::waitWithEvents([&] { return notes.store().selectedDotIndex() == 1; }));
        type(QStringLiteral("word"));
        EXPECT_TRUE(e2e::waitWithEvents([&] { return stored().contains(json("word")); }, test::patienceMs))
            << "the next edit reaches the file";
        xdotool({"key", "Escape"});
        ASSERT_TRUE(e2e::waitWithEvents([&] { return !panel->isVisible(); }));
    }
    Program again(base);
    const QList<QuickNotePage>& pages = again.notes().store().pages();
    ASSERT_EQ(pages.size(), 7);
    EXPECT_TRUE(pages[0].content == pasted.first(TextLimits::longText)) << "the kept part survives a restart";
    EXPECT_EQ(pages[1].content, "word");
}

TEST_F(QuickNotesOnDesktop, TheOneThingSetInTheControlCentreGetsItsOwnTrayIcon)
{
    Program program(base);
    QuickNotesModuleRuntime& notes = program.notes();
    qm::StatusItem* mainIcon = program.delegate->statusItem();
    ASSERT_TRUE(e2e::waitWithEvents([&] { return embeddedTrayIcons() == 1 && mainIcon->geometry().isValid(); }))
        << "only the program's own icon at first";

    // The popover from the tray icon; its pencil, then the text and Return.
    clickAt(mainIcon->geometry().center());
    QWidget* popover = program.delegate->controlCenterPopover();
    ASSERT_TRUE(e2e::waitWithEvents([&] { return popover->isVisible(); }));
    auto* pill = popover->findChild<OneThingPill*>();
    ASSERT_NE(pill, nullptr);
    clickAt(pill->editButton()->mapToGlobal(pill->editButton()->rect().center()));
    ASSERT_TRUE(e2e::waitWithEvents([&] { return pill->field()->hasFocus(); }))
        << "the pencil gives the field the keyboard";
    type(QStringLiteral("Ship the release before Friday noon"));
    xdotool({"key", "Return"});
    ASSERT_TRUE(e2e::waitWithEvents([&] { return notes.oneThing().text == "Ship the release before Friday noon"; }));

    EXPECT_TRUE(e2e::waitWithEvents([&] { return embeddedTrayIcons() == 2; }))
        << "the One Thing's icon joins tint2's tray";
    OneThingTrayItem* item = notes.trayItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->icon()->toolTip(), "Ship the release before Fri…");
    xdotool({"key", "Escape"});
    ASSERT_TRUE(e2e::waitWithEvents([&] { return !popover->isVisible(); }));

    // Its menu: the text first, then "Clear One Thing" takes the icon away.
    ASSERT_TRUE(e2e::waitWithEvents([&] { return item->icon()->geometry().isValid(); }));
    clickAt(item->icon()->geometry().center(), 3);
    QMenu* menu = item->menu();
    ASSERT_TRUE(e2e::waitWithEvents([&] { return menu->isVisible(); }));
    EXPECT_EQ(menu->actions().first()->text(), "Ship the release before Fri…");
    EXPECT_FALSE(menu->actions().first()->isEnabled());
    screenshot("quicknotes-tray-menu");
    QAction* clear = menu->actions().last();
    ASSERT_EQ(clear->text(), "Clear One Thing");
    clickAt(menu->mapToGlobal(menu->actionGeometry(clear).center()));
    EXPECT_TRUE(e2e::waitWithEvents([&] { return notes.oneThing().text.isEmpty(); }));
    EXPECT_TRUE(e2e::waitWithEvents([&] { return embeddedTrayIcons() == 1; })) << "cleared: the icon is gone";
    EXPECT_EQ(notes.trayItem(), nullptr);
}

// The data folder on a small file system of its own, filled until not one byte more fits:
// a note typed then is said not to be saved and stays in the scratchpad; once there is room
// it reaches the file, a few seconds later if the program runs on, or as the program quits
// if that comes first. The file is whole all along and nothing staged is left behind.
TEST_F(QuickNotesOnDesktop, ANoteTypedOnAFullDiskIsWrittenOnceThereIsRoom)
{
    test::LoopMountedVolume volume({QStringLiteral("-t"), QStringLiteral("ext4")});
    if (volume.unavailable())
        GTEST_SKIP() << "no file system of its own to fill: " << qPrintable(*volume.unavailable());
    const QString onVolume = volume.path(QStringLiteral("Quillmoor"));
    const auto storedThere = [&] {
        QFile file(onVolume + QStringLiteral("/quick_notes.json"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const auto pageOnDisk = [&] {
        const QList<QuickNotePage> pages = PortableStorage(onVolume).loadQuickNotes();
        return pages.isEmpty() ? QString() : pages.front().content;
    };
    struct Case {
        const char* name;
        bool quitsAtOnce; // else runs on until the note is written
    };
    for (const Case& c : {Case{"running on", false}, Case{"quitting at once", true}}) {
        SCOPED_TRACE(c.name);
        QString page;
        {
            Program program(onVolume);
            QuickNotesModuleRuntime& notes = program.notes();
            ASSERT_TRUE(e2e::waitWithEvents([&] {
                return program.coordinator->hotkeyManager().registeredShortcuts().contains("module.quicknotes");
            }));
            xdotool({"key", "ctrl+alt+n"});
            ASSERT_TRUE(e2e::waitWithEvents([&] { return notes.isScratchpadVisible(); }));
            QWidget* panel = notes.panelController().panel();
            ASSERT_TRUE(e2e::waitWithEvents([&] { return panel->isActiveWindow(); }));
            xdotool({"key", "ctrl+End"});
            type(QStringLiteral(" saved"));
            ASSERT_TRUE(e2e::waitWithEvents([&] { return pageOnDisk().endsWith(QStringLiteral(" saved")); }));
            const QString before = storedThere();

            ASSERT_TRUE(volume.fillUp());
            type(QStringLiteral(" typed while full"));
            ASSERT_TRUE(e2e::waitWithEvents([&] { return notes.store().isUnsaved(); })) << "its save failed";
            page = notes.store().pages()[0].content;
            EXPECT_TRUE(page.endsWith(QStringLiteral(" saved typed while full")));
            EXPECT_TRUE(program.coordinator->toastManager().currentMessage().value_or(QString()).startsWith(
                QStringLiteral("quick_notes.json could not be saved")))
                << "said";
            xdotool({"key", "Escape"}); // a dismissal's flush fails too while the disk is full
            ASSERT_TRUE(e2e::waitWithEvents([&] { return !panel->isVisible(); }));
            EXPECT_EQ(storedThere(), before) << "the file as it was";

            ASSERT_TRUE(volume.makeRoom());
            if (!c.quitsAtOnce) {
                EXPECT_TRUE(e2e::waitWithEvents([&] { return pageOnDisk() == page; }, test::patienceMs));
                // The outcome of the write comes back to the UI thread after it.
                EXPECT_TRUE(e2e::waitWithEvents([&] { return !notes.store().isUnsaved(); }));
            }
        } // the program quits
        EXPECT_EQ(pageOnDisk(), page);
        const QStringList staged = QDir(onVolume).entryList({QStringLiteral(".quick_notes.json.*")},
                                                            QDir::Files | QDir::Hidden);
        EXPECT_TRUE(staged.isEmpty()) << staged.join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(onVolume + QStringLiteral("/quick_notes.json.corrupt")));
    }
}

} // namespace

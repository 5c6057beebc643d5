/*
 * Drives a shortcut recorder with synthetic key presses and checks what it shows, what it reports
 * to its owner and what it does to the hotkey registry. Each key is sent to a text field beside
 * the recorder, so a test also proves whether the recorder caught the key before the field did.
 * Pages are built with make(), then recording is toggled on and keys are pressed; a reported
 * shortcut lands in commits and, if asked for, is registered by the owner's callback. The recorder
 * and the registry meet through the shared manager, which sits on a fake desktop service that can
 * refuse a combination or be suspended.
 */
#include "app/App/HotkeyRecorderButton.hpp"
#include "app/App/HotkeyRecorderView.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/fake/FakeHotkeyService.hpp"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qm;

namespace {

const QString linkHotkeyID = QStringLiteral("quicklink.item.6F9619FF-8B86-D011-B42D-00C04FC964FF");
constexpr auto shiftCommand = Qt::ShiftModifier | Qt::MetaModifier;

// A settings page in miniature: the recorder beside a text field, and an owner that
// stores and registers what the recorder reports.
struct RecorderPage {
    // The manager is built on the service, so the service comes first. The window comes after all
    // three, so it and the recorder in it are destroyed while they still exist.
    LocalizationManager texts{AppLanguage::en};
    FakeHotkeyService service;
    HotkeyManager manager{service};
    QWidget window;
    // Both stay null until make() runs, so key() and any use of the recorder need make() first.
    // The window owns the two widgets afterwards.
    QLineEdit* field = nullptr;
    HotkeyRecorderView* recorder = nullptr;
    // One entry per report, in order. An empty optional means the shortcut was cleared, so the
    // size counts reports and not shortcuts.
    std::vector<std::optional<HotkeyDescriptor>> commits;
    // Read when a report arrives, so a test may set it after make() and before the key.
    bool ownerRegisters = false;

    // withManager is what the recorder sees and may be null. The owner's callback uses the page's
    // own manager either way, which lets a test fill the registry without the recorder knowing of
    // it.
    void make(QString display = "⌃⌥G", HotkeyManager* withManager = nullptr, QString id = "module.clipboard")
    {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        recorder = new HotkeyRecorderView(texts, id, display, withManager, [this, id](const auto& descriptor) {
            commits.push_back(descriptor);
            // The report is stored before this, so a refused registration still counts as a
            // commit. A cleared shortcut has nothing to register.
            if (ownerRegisters && descriptor) {
                (void)manager.registerHotkey(id, *descriptor, [] {});
            }
        });
        layout->addWidget(field);
        layout->addWidget(recorder);
        window.show();
        // The field has the focus as on a real page, so a key the recorder lets through ends up as
        // text.
        field->setFocus();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(field, k, m); }
};

// The page is a separate base so that a test can also build further pages of its own, one per
// case.
struct RecorderFixture : ::testing::Test, RecorderPage { };

} // namespace

using Recorder = RecorderFixture;

TEST_F(Recorder, RecordsAShortcutWithModifiersAndHandsItToTheOwner)
{
    make("⌃⌥G", &manager);
    // Shortcuts are stored as symbols and shown in words: "⌃⌥G" in, "Ctrl+Alt+G" on the button.
    EXPECT_EQ(recorder->buttonText(), "Ctrl+Alt+G");
    // Created before recording starts, so the single signal expected below also shows that
    // entering recording does not announce a change.
    QSignalSpy display(recorder, &HotkeyRecorderView::shortcutDisplayChanged);
    recorder->toggleRecording();
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(recorder->buttonText(), QString::fromUtf8("Press shortcut\xE2\x80\xA6"));
    EXPECT_FALSE(recorder->isClearButtonShown());

    key(Qt::Key_V, shiftCommand);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0], HotkeyDescriptor(9, 0x300, QStringLiteral("⇧⌘V")));
    EXPECT_EQ(recorder->shortcutDisplay(), "⇧⌘V");
    EXPECT_EQ(display.count(), 1);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(recorder->isMonitoring());
    EXPECT_EQ(field->text(), "") << "the key went to the recorder only";
}

TEST_F(Recorder, ThePromptFollowsTheUILanguage)
{
    make("⌃⌥G", &manager);
    recorder->toggleRecording();
    texts.setLanguage(AppLanguage::de, false);
    EXPECT_EQ(recorder->buttonText(), QStringLiteral("Tastenkürzel drücken …"));
    // buttonText() could be right while the widget still shows the old prompt, so the inner
    // button's own text is compared too.
    EXPECT_EQ(recorder->findChild<HotkeyRecorderButton*>()->text(), recorder->buttonText()) << "shown at once";
}

TEST_F(Recorder, AKeyWithoutModifiersBeepsAndEscapeEndsWithoutChange)
{
    make("⌃⌥G", &manager);
    QSignalSpy beeps(recorder, &HotkeyRecorderView::beeped);
    recorder->toggleRecording();
    key(Qt::Key_V);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(recorder->isRecording());
    key(Qt::Key_Shift, Qt::ShiftModifier); // a modifier alone is no key press to judge
    EXPECT_EQ(beeps.count(), 1);
    // Escape is pressed with Control to show that it is judged before the modifiers; otherwise
    // this would be recorded as a shortcut.
    key(Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->shortcutDisplay(), "⌃⌥G");
    EXPECT_TRUE(commits.empty());
    EXPECT_EQ(field->text(), "");
}

TEST_F(Recorder, DeleteAloneClearsAndUnregisters)
{
    // Each key gets a fresh page, since the first one leaves its page cleared and unregistered.
    for (const Qt::Key deleteKey : {Qt::Key_Backspace, Qt::Key_Delete}) {
        RecorderPage f;
        f.make("⇧⌘V", &f.manager);
        // registerHotkey() gives a false result on success, so ASSERT_FALSE checks that the setup
        // took. Without this entry the later check for its removal would prove nothing.
        ASSERT_FALSE(f.manager.registerHotkey("module.clipboard", HotkeyDescriptor(9, 0x300), [] {}));
        f.recorder->toggleRecording();
        f.key(deleteKey);
        EXPECT_EQ(f.recorder->shortcutDisplay(), "");
        // The display string is empty, yet the button shows a placeholder in its stead.
        EXPECT_EQ(f.recorder->buttonText(), QString::fromUtf8("\xE2\x80\x94"));
        // The owner's callback ignores a cleared shortcut, so this removal is the recorder's own
        // doing.
        EXPECT_FALSE(f.manager.registeredShortcuts().contains("module.clipboard"));
        ASSERT_EQ(f.commits.size(), 1u);
        EXPECT_FALSE(f.commits[0]);
        EXPECT_FALSE(f.recorder->isRecording());
    }
}

TEST_F(Recorder, DeleteWithAModifierIsAShortcut)
{
    make("", &manager);
    recorder->toggleRecording();
    // The same key that clears when pressed alone is an ordinary shortcut once a modifier is held.
    key(Qt::Key_Backspace, Qt::MetaModifier);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0]->keyCode, 51u);
    EXPECT_EQ(commits[0]->displayString, "⌘⌫");
}

TEST_F(Recorder, AShortcutHeldByAnotherIdentifierIsShownAndNotRecorded)
{
    make("⌃⌥G", &manager);
    ASSERT_FALSE(manager.registerHotkey(linkHotkeyID, HotkeyDescriptor(9, 0x300), [] {}));
    QSignalSpy beeps(recorder, &HotkeyRecorderView::beeped);
    recorder->toggleRecording();
    key(Qt::Key_V, shiftCommand);
    // The label names the combination in words and then the identifier holding it. The stored
    // shortcut stays as it was and recording goes on, so another combination can be tried at once.
    EXPECT_EQ(recorder->conflictLabel(), "Shift+Super+V (" + linkHotkeyID + ")");
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(recorder->shortcutDisplay(), "⌃⌥G");
    EXPECT_TRUE(commits.empty());

    // Nobody holds this one: the conflict goes away and the display moves from "⌃⌥G" to "⇧⌘B".
    key(Qt::Key_B, shiftCommand);
    EXPECT_FALSE(recorder->conflictLabel());
    EXPECT_EQ(recorder->shortcutDisplay(), "⇧⌘B");
}

TEST_F(Recorder, ItsOwnShortcutIsNoConflict)
{
    make("⇧⌘V", &manager);
    // Registered under the identifier the recorder has by default from make(), so the conflict
    // check must compare identifiers and not just combinations.
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", HotkeyDescriptor(9, 0x300), [] {}));
    recorder->toggleRecording();
    key(Qt::Key_V, shiftCommand);
    EXPECT_FALSE(recorder->conflictLabel());
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(Recorder, WithoutAManagerThereIsNoConflictAndNothingToUnregister)
{
    ASSERT_FALSE(manager.registerHotkey(linkHotkeyID, HotkeyDescriptor(9, 0x300), [] {}));
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", HotkeyDescriptor(5, 0x1800), [] {}));
    // The registry holds the very combination pressed below, but the recorder is given no manager
    // and so reports it without a conflict.
    make("⌃⌥G", nullptr);
    recorder->toggleRecording();
    key(Qt::Key_V, shiftCommand);
    EXPECT_EQ(commits.size(), 1u);
    recorder->clear();
    // With no manager the recorder cannot unregister, and the owner's callback does not either, so
    // the entry survives the clear.
    EXPECT_TRUE(manager.registeredShortcuts().contains("module.clipboard"));
}

TEST_F(Recorder, TheClearButtonShowsOnlyForARealShortcut)
{
    make("Auto", &manager);
    EXPECT_FALSE(recorder->isClearButtonShown());
    // "Auto" in any case, like the empty string, counts as having no shortcut to clear.
    for (const char* text : {"auto", "AUTO", ""}) {
        recorder->setShortcutDisplay(text);
        EXPECT_FALSE(recorder->isClearButtonShown()) << text;
    }
    recorder->setShortcutDisplay("⌃⌥G");
    EXPECT_TRUE(recorder->isClearButtonShown());
    recorder->toggleRecording();
    EXPECT_FALSE(recorder->isClearButtonShown());
}

// The clear key is a disc with a cross, as the other clear buttons: the same on a
// right-to-left page, with no point to face one way.
TEST(RecorderClearKey, IsTheSameDiscInEitherDirection)
{
    const auto clearKey = [](Qt::LayoutDirection direction) {
        RecorderPage page;
        // Set before make(), so the recorder is created into a window that already has the
        // direction.
        page.window.setLayoutDirection(direction);
        page.make();
        return page.recorder->findChild<QToolButton*>()->icon().pixmap(12).toImage();
    };
    const QImage leftToRight = clearKey(Qt::LeftToRight);
    // An image equal to its own horizontal mirror has no left or right to get wrong.
    EXPECT_EQ(leftToRight, leftToRight.mirrored(true, false));
    EXPECT_EQ(clearKey(Qt::RightToLeft), leftToRight);
}

TEST_F(Recorder, GlobalGrabsAreSuspendedExactlyWhileRecording)
{
    make("⌃⌥G", &manager);
    ASSERT_FALSE(manager.registerHotkey(linkHotkeyID, HotkeyDescriptor(40, 0x1800), [] {}));
    recorder->toggleRecording();
    EXPECT_TRUE(service.isSuspended());
    recorder->toggleRecording();
    EXPECT_FALSE(service.isSuspended());

    // The recording flag and the suspension part ways here: hiding ends the suspension but not the
    // flag, so neither can stand in for the other.
    recorder->toggleRecording();
    window.hide();
    EXPECT_FALSE(service.isSuspended()) << "disappearing removes the monitor";
    EXPECT_TRUE(recorder->isRecording()) << "but leaves the recording flag";
}

TEST_F(Recorder, EveryKeyPressIsConsumedWhileRecording)
{
    make("⌃⌥G", &manager);
    recorder->toggleRecording();
    // Tab would move the focus out of the field if it got through.
    key(Qt::Key_Tab);
    key(Qt::Key_A);
    EXPECT_EQ(field->text(), "");
    // Where the test window is not active, hasFocus() is false whatever Tab did, so the check is
    // passed over.
    EXPECT_TRUE(field->hasFocus() || !window.isActiveWindow());
    recorder->toggleRecording();
    key(Qt::Key_A);
    EXPECT_EQ(field->text(), "a") << "keys flow normally again";
}

TEST_F(Recorder, ARegistrationTheDesktopRefusesIsShownNotHidden)
{
    make("⌃⌥G", &manager);
    // The callback drops the result of the registration, so the refusal has to reach the recorder
    // by another way than a return value.
    ownerRegisters = true;
    service.takenElsewhere(9, 0x300);
    recorder->toggleRecording();
    key(Qt::Key_V, shiftCommand);
    EXPECT_FALSE(manager.registeredShortcuts().contains("module.clipboard"));
    EXPECT_EQ(recorder->conflictLabel(), "Shift+Super+V (used by another application)");
    EXPECT_FALSE(service.isSuspended()) << "resumed before the owner registered";

    service.freedElsewhere(9, 0x300);
    // Made straight through the manager and not by recording, so the recorder must follow
    // registrations for its identifier whoever makes them.
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", HotkeyDescriptor(9, 0x300), [] {}));
    EXPECT_FALSE(recorder->conflictLabel()) << "a later success clears it";
}

TEST_F(Recorder, NativeScanCodesComeFromTheDesktopsLayout)
{
    service.mapScanCode(200, 6); // the desktop says this physical key is the Z position
    make("", &manager);
    recorder->toggleRecording();
    // Built by hand because QTest::keyClick takes no native scan code. Qt's key and text both say
    // Y while scan code 200 maps to 6, and the result is "⌘Z": the scan code wins over Qt's key.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Y, Qt::MetaModifier, 200, 0, 0, "y");
    QApplication::sendEvent(field, &press);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0]->keyCode, 6u);
    EXPECT_EQ(commits[0]->displayString, "⌘Z");
}

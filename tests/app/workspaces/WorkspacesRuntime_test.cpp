/*
 * Drives the workspaces runtime on an in-memory desktop and checks hot keys, launches, toasts,
 * palette rows, list edits, snapshots and the texts that count things. A fixture test calls make()
 * first, which stores the given profiles and then builds the coordinator; after that it acts
 * through runtime() and reads the outcome from the fake launcher, the hot-key registry, the toast
 * manager or the disk. Launches, panel hiding and failed saves finish later, so those results are
 * polled with waitUntil. The two plain tests at the end need no coordinator and pass a
 * LocalizationManager of their own to static text builders.
 */
#include "WorkspacesTestSupport.hpp"

#include "app/App/HotkeyManager.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "support/PaletteRowIds.hpp"
#include "support/Patience.hpp"
#include "tests/app/shell/ShownInToast.hpp"

#include <QTest>
#include <limits>

using namespace qm;
using namespace qm::test;

namespace {

// The parse result is dereferenced unchecked, so the text has to be a valid shortcut. It is read
// as UTF-8 because the modifier signs are not ASCII.
HotkeyDescriptor shortcut(const char* text) { return *HotkeyDescriptor::parse(QString::fromUtf8(text)); }

QString rowID(const WorkspaceProfile& p)
{
    // toUpper applies to the UUID alone, which QUuid writes in lower case; the prefix is joined on
    // afterwards.
    return QStringLiteral("workspaces.launch.") + p.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

TEST_F(WorkspacesTest, ProfilesWithShortcutsGetHotKeysTheEarlierWinningAShortcutTwoShare)
{
    // First and Second ask for the same shortcut, so their order in the stored list decides which
    // of them gets it.
    const auto first = makeProfile("First", {}, {"a.test"}, {}, {}, QStringLiteral("⌃⌥1"));
    const auto second = makeProfile("Second", {}, {"b.test"}, {}, {}, QStringLiteral("⌃⌥1"));
    const auto third = makeProfile("Third", {}, {"c.test"}, {}, {}, QStringLiteral("⌃⌥3"));
    make({first, second, third, makeProfile("None", {}, {"d.test"}, {}, {}, QStringLiteral(""))});
    runtime().start();
    // Second is absent: ⌃⌥1 had already gone to First. Third shares its shortcut with no other
    // profile.
    EXPECT_EQ(runtime().registeredProfileHotkeyIDs(),
              (QStringList{WorkspacesModuleRuntime::profileHotkeyID(first),
                           WorkspacesModuleRuntime::profileHotkeyID(third)}));
    runtime().start();
    EXPECT_EQ(runtime().registeredProfileHotkeyIDs().size(), 2) << "a second start registers everything again";

    // The URL opened below tells who owns the shortcut: a.test belongs to First, b.test would mean
    // Second.
    ASSERT_TRUE(h.hotkeys->press(shortcut("⌃⌥1").keyCode, shortcut("⌃⌥1").modifiers));
    ASSERT_TRUE(waitUntil([&] { return !h.launcher->openedURLs().isEmpty(); }));
    EXPECT_EQ(h.launcher->openedURLs().first(), QUrl("https://a.test"));

    // Deleting a profile while the runtime is started also gives up its hot key, without another
    // start().
    runtime().deleteProfile(third.id);
    EXPECT_FALSE(h.registered(WorkspacesModuleRuntime::profileHotkeyID(third)));
    runtime().stop();
    EXPECT_FALSE(h.registered(WorkspacesModuleRuntime::profileHotkeyID(first)));
    // Third was deleted above, so this adds it anew, now with the runtime stopped.
    runtime().upsertProfile(third);
    EXPECT_FALSE(h.registered(WorkspacesModuleRuntime::profileHotkeyID(third))) << "stopped: stored, not registered";
}

TEST_F(WorkspacesTest, TheHotKeyTogglesAQuickLauncherSizedByTheProfiles)
{
    // With no profiles there is nothing to list, so the action shows a hint and selects the
    // module's settings instead of opening the panel.
    make();
    runtime().triggerPrimaryAction();
    EXPECT_EQ(toast(), QStringLiteral("Create a workspace profile to launch apps & layouts"));
    EXPECT_FALSE(h.coordinator->toastManager().isWarning());
    EXPECT_EQ(h.coordinator->selectedSettingsDestination(), SettingsDestination::module(ModuleID::workspaces));
    EXPECT_FALSE(runtime().panelController().isVisible());

    QList<WorkspaceProfile> seven;
    for (int i = 0; i < 7; ++i)
        seven << makeProfile(QStringLiteral("P%1").arg(i), {}, {"a.test"});
    // The save hands back its error, so false means it went through. It happens after the runtime
    // was built, so the next trigger has to work from the new list.
    ASSERT_FALSE(h.seed.saveWorkspaces(seven));
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    // The width stays at 440 while the height follows the number of profiles: 440 for seven here,
    // 242 for two further down.
    EXPECT_EQ(runtime().panelController().frame().size(), QSizeF(440, 440));
    EXPECT_TRUE(runtime().controlCenterState()->isActive);
    // The same action closes the panel when it is open, which is what makes the hot key a toggle.
    runtime().triggerPrimaryAction();
    EXPECT_TRUE(waitUntil([&] { return !runtime().panelController().isVisible(); }));

    ASSERT_FALSE(h.seed.saveWorkspaces(seven.mid(0, 2)));
    runtime().triggerPrimaryAction();
    EXPECT_EQ(runtime().panelController().frame().size(), QSizeF(440, 242));
    // quickLauncher() gives null unless the panel is visible, so this has to hold before the
    // button is reached through it.
    ASSERT_TRUE(quickLauncher());
    // Going to manage the profiles closes the launcher as well.
    quickLauncher()->manageButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !runtime().panelController().isVisible(); }));
}

TEST_F(WorkspacesTest, OneLaunchAtATimeEachEndingInItsToast)
{
    make();
    // This application is running but does not match the layout below, so having some window on
    // screen is not enough to end the launch.
    addWindow(10, 200, "org.example.Editor");
    const auto empty = makeProfile("Empty");
    // An empty profile is turned down within the call: the toast is there at once and no launch is
    // left running.
    runtime().launchWorkspace(empty);
    EXPECT_EQ(toast(), QStringLiteral("Workspace \"Empty\" has no apps, URLs, or files yet"));
    EXPECT_FALSE(runtime().isLaunching());

    // A layout alone is something to launch; one that never finds its window keeps the
    // launch running.
    const auto tiling = makeProfile("Tiling", {}, {}, {}, {makeLayout("org.example.Nowhere", 0, 0, 1, 1)});
    runtime().launchWorkspace(tiling);
    EXPECT_TRUE(runtime().isLaunching());
    EXPECT_EQ(runtime().controlCenterState()->statusText, QStringLiteral("Tiling"));
    // The second launch is dropped, not queued. Its URL would show up in openedURLs() if it had
    // been started.
    runtime().launchWorkspace(makeProfile("Other", {}, {"other.test"}));
    EXPECT_TRUE(h.launcher->openedURLs().isEmpty()) << "ignored while one runs";
    runtime().stop();
    EXPECT_TRUE(runtime().isLaunching()) << "a running launch is not stopped";
    // No window will ever match, so the launch ends when it stops looking. That gets the explicit
    // patienceMs limit in place of the default one.
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }, qm::test::patienceMs));
    // A layout whose window never appeared does not count as a failure in the toast.
    EXPECT_EQ(toast(), QStringLiteral("Workspace \"Tiling\" launched"));
    EXPECT_EQ(h.coordinator->toastManager().currentSymbol(), QStringLiteral("square.stack.3d.up.fill"));
    // Launching does not store a profile. make() was given none, so the tile goes back from the
    // running name to a count of 0.
    EXPECT_EQ(runtime().controlCenterState()->statusText, QStringLiteral("0 saved"));
}

TEST_F(WorkspacesTest, WithoutWindowControlTheLaunchSaysWhatIsMissing)
{
    // Set before make(), whose prepare hook reads it to decide whether the probe reports the
    // permission as granted.
    accessibility = false;
    make();
    // The URL needs no permission, so the launch still opens it and the toast names just the part
    // that was left out.
    runtime().launchWorkspace(makeProfile("Desk", {}, {"a.test"}, {}, {makeLayout("x", 0, 0, 1, 1)}));
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }));
    EXPECT_EQ(toast(), QStringLiteral("Opened Desk \u2014 grant Accessibility to tile windows"));
    EXPECT_TRUE(h.coordinator->toastManager().isWarning());
    EXPECT_EQ(h.coordinator->toastManager().currentSymbol(), QStringLiteral("hand.raised"));

    // What could not be opened does not hide the windows left where they are.
    runtime().launchWorkspace(makeProfile("Mixed", {"org.example.Missing"}, {}, {}, {makeLayout("x", 0, 0, 1, 1)}));
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }));
    // The application is named by the last part of its id: org.example.Missing becomes Missing.
    EXPECT_EQ(toast(),
              QStringLiteral("Workspace \"Mixed\": could not open Missing \u2014 grant Accessibility to tile windows"));
    EXPECT_TRUE(h.coordinator->toastManager().isWarning());
}

TEST_F(WorkspacesTest, TheTileToastsRowsAndQuickLauncherSpeakTheUILanguage)
{
    make({makeProfile("Desk", {}, {"a.test"})});
    // The language changes after the coordinator is built, so the texts below must follow the
    // current language and not the one at start.
    h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    // Without the isolates that keep each filled-in value whole.
    const auto plain = [](QString text) { return text.remove(QChar(0x2068)).remove(QChar(0x2069)); };
    // One saved profile takes a singular phrase without a digit.
    EXPECT_EQ(plain(runtime().controlCenterState()->statusText.value()), QString::fromUtf8("مساحة محفوظة واحدة"));
    const auto rows = runtime().commandPaletteItems(QString());
    // One row opens the launcher and one stands for the single stored profile.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(plain(rows[0].subtitle.value()), QString::fromUtf8("فتح مشغّل مساحات العمل (ملف واحد)"));
    EXPECT_EQ(plain(rows[1].title), QString::fromUtf8("تشغيل مساحة العمل: Desk"));
    runtime().launchWorkspace(makeProfile("Empty"));
    EXPECT_EQ(plain(toast().value()),
              QString::fromUtf8("لا تحتوي مساحة العمل «Empty» على تطبيقات أو عناوين URL أو ملفات بعد"));
    // Desk is still stored, so this opens the panel; the Empty profile above was launched without
    // being saved.
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(quickLauncher());
    EXPECT_EQ(quickLauncher()->manageButton()->text(), QString::fromUtf8("إدارة مساحات العمل"));
}

TEST_F(WorkspacesTest, PaletteRowsMatchTheirTextsInLowerCase)
{
    const auto deep = makeProfile("Deep Work", {"a"}, {}, {"f1", "f2"}, {}, QStringLiteral("⌃⌥D"));
    const auto mail = makeProfile("Mail", {}, {"m.test"});
    make({deep, mail});
    // An empty query matches every row: the launcher first, then the profiles in their stored
    // order.
    EXPECT_EQ(ids(runtime().commandPaletteItems(QString())),
              (QStringList{"workspaces.switcher.open", rowID(deep), rowID(mail)}));
    EXPECT_EQ(ids(runtime().commandPaletteItems(QStringLiteral("switch"))), QStringList{"workspaces.switcher.open"});
    // Part of a word is enough: "launch" is found in "Launcher" in the first row and in the
    // "Launch Workspace" titles of the other two.
    EXPECT_EQ(ids(runtime().commandPaletteItems(QStringLiteral("launch"))).size(), 3);
    EXPECT_EQ(ids(runtime().commandPaletteItems(QStringLiteral("workspace"))).size(), 3);
    // The query is trimmed and lower-cased before it is compared, so "  dEEp " finds "Deep Work".
    EXPECT_EQ(ids(runtime().commandPaletteItems(QStringLiteral("  dEEp "))), QStringList{rowID(deep)});

    const auto rows = runtime().commandPaletteItems(QString());
    EXPECT_EQ(rows[0].subtitle, QStringLiteral("Open Workspace Launcher (2 profiles)"));
    EXPECT_EQ(rows[1].title, QStringLiteral("Launch Workspace: Deep Work"));
    EXPECT_EQ(rows[1].subtitle, QStringLiteral("1 app · 0 URLs · 2 files"));
    EXPECT_EQ(rows[1].badge, QStringLiteral("⌃⌥D"));
    // Mail was made without a shortcut, and the badge is absent rather than empty.
    EXPECT_FALSE(rows[2].badge);
}

TEST_F(WorkspacesTest, TheListChangesInPlaceAndMovesWithinItsEnds)
{
    const auto a = makeProfile("A", {}, {"a.test"});
    const auto b = makeProfile("B", {}, {"b.test"});
    const auto c = makeProfile("C", {}, {"c.test"});
    make({a, b, c});
    // Reads the list back from disk on each call, so it shows what was written and not what the
    // runtime holds in memory.
    auto names = [this] {
        QStringList out;
        for (const WorkspaceProfile& p : h.onDisk().loadWorkspaces())
            out << p.name;
        return out;
    };
    runtime().moveProfile(b.id, -1);
    EXPECT_EQ(names(), (QStringList{"B", "A", "C"}));
    // From here a save would fail and raise a toast. That turns the missing toast below into proof
    // that the two moves did not try to write.
    breakStorage();
    // The order is now B, A, C: B is already first and C already last.
    runtime().moveProfile(b.id, -1);
    runtime().moveProfile(c.id, 1);
    EXPECT_FALSE(toast()) << "moves off either end change nothing and write nothing";

    // The copy keeps A's id, by which upsertProfile finds the entry to replace; A sits at index 1
    // after the move above.
    WorkspaceProfile renamed = a;
    renamed.name = QStringLiteral("A2");
    runtime().upsertProfile(renamed);
    ASSERT_TRUE(waitUntil([&] { return toast().has_value(); })) << "said once the write failed";
    EXPECT_TRUE(
        toast()->endsWith(QStringLiteral("The change is in effect, and Quillmoor keeps trying to save it.")));
    EXPECT_EQ(runtime().profiles().at(1).name, QStringLiteral("A2")) << "replaced in place, kept in memory";
    EXPECT_GT(runtime().profiles().at(1).updatedAt, a.updatedAt.addSecs(-1));
    // An id not yet in the list is appended at the end. Storage is still broken, so this is
    // checked in memory.
    runtime().upsertProfile(makeProfile("D"));
    EXPECT_EQ(runtime().profiles().last().name, QStringLiteral("D"));
}

TEST_F(WorkspacesTest, ASnapshotListsEachCapturedApplicationOnceInOrder)
{
    make();
    // The entries are installed so that these two window classes resolve to applications that a
    // launch can open.
    installApp("org.zed.Editor", "Editor");
    installApp("org.alpha.Term", "Term");
    addWindow(10, 200, "org.zed.Editor", QRect(0, 0, 720, 870));
    addWindow(11, 300, "org.alpha.Term", QRect(720, 0, 720, 435));
    // Five windows are laid out in all and three end up in the snapshot; this one and QmClassOnly
    // are left out.
    addWindow(12, 400, "tiny", QRect(0, 0, 50, 50));
    // A window class alone names nothing a launch could open again.
    addWindow(13, 500, "QmClassOnly", QRect(0, 0, 400, 400));
    // A program without an entry, whose window gives no pid, goes by its program.
    addProgramWindow(14, QStringLiteral("/usr/bin/xlogo"), QRect(0, 435, 720, 435));
    // addProgramWindow does not touch the list of running applications, so the entry is added here
    // and the whole list handed to the launcher again.
    running.append(RunningApplication{"XLogo", "XLogo", 0, "/usr/bin/xlogo"});
    h.launcher->setRunning(running);
    const WorkspaceProfile p = runtime().captureSnapshotProfile(QStringLiteral("Workspace 1"));
    EXPECT_EQ(p.name, QStringLiteral("Workspace 1"));
    // The applications are sorted by text, not by capture: "/" comes before letters, and
    // "org.alpha" before "org.zed".
    EXPECT_EQ(p.apps, (QStringList{"/usr/bin/xlogo", "org.alpha.Term", "org.zed.Editor"}));
    ASSERT_EQ(p.windowLayouts.size(), 3);
    EXPECT_EQ(p.windowLayouts[0].appBundleID, QStringLiteral("org.zed.Editor")) << "layouts keep the capture order";
    EXPECT_EQ(p.windowLayouts[2].appBundleID, QStringLiteral("/usr/bin/xlogo"));
    // Layouts are fractions of the area above the panel, measured from the top: 435 / 870 = 0.5.
    // Against the full screen height it would be 435 / 900, about 0.48.
    EXPECT_DOUBLE_EQ(p.windowLayouts[2].y, 0.5);
    EXPECT_FALSE(p.hotkey);
    EXPECT_TRUE(h.onDisk().loadWorkspaces().isEmpty()) << "not stored";
}

TEST(WorkspaceCounts, EachLanguageCountsInItsOwnForms)
{
    // U+2068 and U+2069 isolate a filled-in value from the direction of the text around it. The
    // Arabic rows expect them around a number.
    const QChar isolate(0x2068), pop(0x2069);
    const auto arabic = [&](int n) { return isolate + QString::number(n) + pop; };
    struct Row {
        AppLanguage language;
        int apps, urls, files;
        QString expected;
    };
    // The numbers are picked for their plural forms. In Russian 21 goes with 1, and 22 with 2, but
    // 11 goes with 5; in Polish 12 does not follow 3; in Arabic two has a form of its own without
    // a digit.
    const Row rows[] = {
        {AppLanguage::en, 1, 1, 1, "1 app · 1 URL · 1 file"},
        {AppLanguage::en, 2, 0, 3, "2 apps · 0 URLs · 3 files"},
        {AppLanguage::ru, 1, 2, 5, "1 приложение · 2 ссылки · 5 файлов"},
        {AppLanguage::ru, 21, 22, 11, "21 приложение · 22 ссылки · 11 файлов"},
        {AppLanguage::pl, 1, 3, 12, "1 aplikacja · 3 adresy URL · 12 plików"},
        {AppLanguage::ar, 0, 2, 11, arabic(0) + " تطبيق · رابطان · " + arabic(11) + " ملفًا"},
        {AppLanguage::ja, 1, 2, 3, "1 個のアプリ · 2 件の URL · 3 個のファイル"},
    };
    for (const Row& row : rows) {
        const LocalizationManager texts(row.language);
        WorkspaceProfile profile;
        // The line depends on how many entries each list has, so the names are fillers.
        for (int i = 0; i < row.apps; ++i)
            profile.apps << QStringLiteral("app%1").arg(i);
        for (int i = 0; i < row.urls; ++i)
            profile.urls << QStringLiteral("https://%1.test").arg(i);
        for (int i = 0; i < row.files; ++i)
            profile.files << QStringLiteral("/f%1").arg(i);
        EXPECT_EQ(WorkspacesModuleRuntime::countsLine(profile, texts), row.expected)
            << rawValue(row.language).toStdString();
    }
}

// What a launch could not open is counted in the language's own forms and named, the
// first ones as the toast has room for them, never cut.
TEST(WorkspaceNotOpened, TheToastCountsTheEntriesAndNamesTheFirstOnesWhole)
{
    // Each name is 30 characters or a little more, so 40 of them come to over 1,200 characters and
    // cannot all be spelled out in a toast.
    const auto entries = [](int count) {
        QStringList named;
        for (int i = 1; i <= count; ++i)
            named << QStringLiteral("org.example.ApplicationNumber%1").arg(i);
        return named;
    };
    const auto withoutIsolates = [](QString text) { return text.remove(QChar(0x2068)).remove(QChar(0x2069)); };
    // A single entry is named in place of a count, so its row holds the name. From two on, the row
    // ends where the list of names begins, and the names that follow are not pinned down.
    const struct Row {
        AppLanguage language;
        int count;
        bool unplaced;
        QString counted; // the sentence up to the names
    } rows[] = {
        {AppLanguage::en, 1, false, "Workspace \"Studio\": could not open org.example.ApplicationNumber1"},
        {AppLanguage::en, 2, false, "Workspace \"Studio\": could not open 2 entries: "},
        {AppLanguage::de, 1, false, "Arbeitsbereich „Studio“: org.example.ApplicationNumber1 ließ sich nicht öffnen"},
        {AppLanguage::de, 6, false, "Arbeitsbereich „Studio“: 6 Einträge ließen sich nicht öffnen: "},
        {AppLanguage::de, 40, true, "Arbeitsbereich „Studio“: 40 Einträge ließen sich nicht öffnen: "},
        {AppLanguage::ru, 21, false, "Рабочее пространство «Studio»: не удалось открыть 21 элемент: "},
        {AppLanguage::ru, 6, false, "Рабочее пространство «Studio»: не удалось открыть 6 элементов: "},
        {AppLanguage::pl, 3, false, "Obszar roboczy „Studio”: nie udało się otworzyć 3 elementów: "},
        {AppLanguage::ar, 2, false, "مساحة العمل «Studio»: تعذّر فتح عنصرين: "},
        {AppLanguage::ar, 11, true, "مساحة العمل «Studio»: تعذّر فتح 11 عنصرًا: "},
        {AppLanguage::ja, 30, true, "ワークスペース「Studio」：30 件の項目を開けませんでした："},
    };
    for (const Row& row : rows) {
        const LocalizationManager texts(row.language);
        const QString message =
            WorkspacesModuleRuntime::notOpenedMessage(entries(row.count), QStringLiteral("Studio"), row.unplaced, texts);
        SCOPED_TRACE(rawValue(row.language).toStdString() + ": " + message.toStdString());
        // Compared without isolates so that the table stays readable; the check for room further
        // down takes the message as it will be shown.
        EXPECT_TRUE(withoutIsolates(message).startsWith(row.counted));
        EXPECT_TRUE(message.contains(QStringLiteral("org.example.ApplicationNumber1"))) << "the first is named";
        EXPECT_TRUE(test::shownWhole(message));
    }
}

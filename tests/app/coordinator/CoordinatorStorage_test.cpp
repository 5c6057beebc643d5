#include "CoordinatorHarness.hpp"

#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/SoftWarningToastPill.hpp"
#include "app/App/UnsavedChangesBox.hpp"
#include "core/Storage/IsoDate.hpp"
#include "support/FileContents.hpp"
#include "support/FullestFiles.hpp"
#include "support/LoggedLines.hpp"
#include "support/LoopMountedVolume.hpp"
#include "support/Patience.hpp"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>

#include <unistd.h>

using namespace qm;
using qm::test::CoordinatorHarness;
using qm::test::waitUntil;

namespace {

// What the toast shows of its current message, in the pill it got for it.
QString shownInToast(const SoftWarningToastManager& toast)
{
    const QString message = toast.currentMessage().value_or(QString());
    const double width =
        SoftWarningToastManager::pillWidth(QFontMetricsF(SoftWarningToastPill::textFont()).horizontalAdvance(message));
    return SoftWarningToastPill(message, toast.currentSymbol(), true)
        .displayedLines(static_cast<int>(width))
        .join(u' ');
}

} // namespace

// A file that could not be used as it was found is said in a warning the toast shows
// whole, also for the longest file name, and from the first load on; every file set aside
// (a link, an undecodable data file, the settings file) in the same words.
TEST(CoordinatorStorage, ADataFileTheStoreCannotUseIsShownInTheToast)
{
    struct Case {
        const char* name;
        std::function<void(CoordinatorHarness&)> arrange;
        QString message;
    };
    const Case cases[] = {
        {"a link",
         [](CoordinatorHarness& h) {
             ASSERT_EQ(::symlink("/nowhere", QFile::encodeName(h.base + "/world_clock_zones.json").constData()), 0);
         },
         "world_clock_zones.json could not be used; it is kept as world_clock_zones.json.corrupt"},
        {"an undecodable file",
         [](CoordinatorHarness& h) { test::writeFile(h.base + "/quick_notes.json", "{"); },
         "quick_notes.json could not be used; it is kept as quick_notes.json.corrupt"},
        {"the settings file set aside",
         [](CoordinatorHarness& h) {
             h.prepare = [](CoordinatorHarness& made) {
                 made.preferences->reportProblem(StorageProblem::setAside("Quillmoor.conf", "Quillmoor.conf.corrupt"));
             };
         },
         "Quillmoor.conf could not be used; it is kept as Quillmoor.conf.corrupt"},
        {"a folder", [](CoordinatorHarness& h) { ASSERT_TRUE(QDir().mkpath(h.base + "/app_settings.json")); },
         "app_settings.json is not a file; its defaults are in use"},
        {"an unreadable file",
         [](CoordinatorHarness& h) {
             ASSERT_FALSE(h.seed.saveWorkspaces({}));
             ::chmod(QFile::encodeName(h.base + "/workspace_profiles.json").constData(), 0);
         },
         "workspace_profiles.json cannot be read; its defaults are in use"},
        {"a folder that cannot be written",
         [](CoordinatorHarness& h) { ::chmod(QFile::encodeName(h.base).constData(), 0500); },
         "Quillmoor's data folder cannot be written: changes are not saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorHarness h;
        ASSERT_TRUE(QDir().mkpath(h.base));
        c.arrange(h);
        AppCoordinator& coordinator = h.make();
        coordinator.startEnabledModules();
        ASSERT_TRUE(waitUntil([&] { return coordinator.toastManager().currentMessage() == c.message; }))
            << coordinator.toastManager().currentMessage().value_or("<none>").toStdString();
        EXPECT_TRUE(coordinator.toastManager().isWarning());
        EXPECT_EQ(shownInToast(coordinator.toastManager()), c.message);
        coordinator.shutdownAllModules();
        ::chmod(QFile::encodeName(h.base).constData(), 0700);
    }
}

// Files set aside together are each said in turn, none replacing another unseen.
TEST(CoordinatorStorage, FilesSetAsideTogetherAreSaidInTurn)
{
    CoordinatorHarness h;
    ASSERT_TRUE(QDir().mkpath(h.base));
    test::writeFile(h.base + "/app_settings.json", "");
    h.prepare = [](CoordinatorHarness& made) {
        made.preferences->reportProblem(StorageProblem::setAside("Quillmoor.conf", "Quillmoor.conf.corrupt"));
    };
    AppCoordinator& coordinator = h.make();
    SoftWarningToastManager& toast = coordinator.toastManager();
    QStringList seen;
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(waitUntil([&] { return toast.currentMessage() && !seen.contains(*toast.currentMessage()); }));
        seen << *toast.currentMessage();
        toast.dismiss();
    }
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"Quillmoor.conf could not be used; it is kept as Quillmoor.conf.corrupt",
                                 "app_settings.json could not be used; it is kept as app_settings.json.corrupt"}));
}

// Another message in the toast while notices wait (a shortcut the desktop holds, say)
// covers none of them unseen: each is shown, the one it cut short again after it.
TEST(CoordinatorStorage, NoticesOutlastOtherToasts)
{
    CoordinatorHarness h;
    ASSERT_TRUE(QDir().mkpath(h.base));
    test::writeFile(h.base + "/app_settings.json", "");
    test::writeFile(h.base + "/quick_notes.json", "{");
    h.prepare = [](CoordinatorHarness& made) {
        made.preferences->reportProblem(StorageProblem::setAside("Quillmoor.conf", "Quillmoor.conf.corrupt"));
    };
    AppCoordinator& coordinator = h.make();
    coordinator.startEnabledModules();
    SoftWarningToastManager& toast = coordinator.toastManager();
    const QStringList notices{"Quillmoor.conf could not be used; it is kept as Quillmoor.conf.corrupt",
                              "app_settings.json could not be used; it is kept as app_settings.json.corrupt",
                              "quick_notes.json could not be used; it is kept as quick_notes.json.corrupt"};
    const QString other = QStringLiteral("Alt+Tab is used by another application");
    // What the pill on screen says, not what the toast was last asked for.
    const auto pillText = [&]() -> QString {
        const auto* panel = qobject_cast<QuillmoorFloatingPanel*>(toast.panelController().panel());
        const auto* pill = panel ? qobject_cast<SoftWarningToastPill*>(panel->contentWidget()) : nullptr;
        return toast.currentMessage() && pill ? pill->text() : QString();
    };
    QStringList shown;
    ASSERT_TRUE(waitUntil([&] { return notices.contains(pillText()); }));
    shown << pillText();
    toast.showMessage(other, QStringLiteral("exclamationmark.triangle"), true, 5);
    const auto allShown = [&] {
        return std::all_of(notices.begin(), notices.end(), [&](const QString& n) { return shown.contains(n); });
    };
    while (!allShown()) {
        ASSERT_TRUE(waitUntil([&] { return !pillText().isEmpty(); })) << qPrintable(shown.join(" | "));
        shown << pillText();
        toast.dismiss();
    }
    EXPECT_EQ(shown.mid(0, 3), (QStringList{shown[0], other, shown[0]})) << "the notice cut short comes back";
    coordinator.shutdownAllModules();
}

// The import is read and checked off the UI thread: when the call returns nothing has
// changed yet; the files and the modules change together once it is back.
TEST(CoordinatorStorage, AnImportIsReadBesideTheUIThread)
{
    CoordinatorHarness h;
    {
        CoordinatorHarness source;
        source.writeSettings([](AppSettings& s) { s.language = AppLanguage::de; });
        ASSERT_TRUE(std::holds_alternative<QString>(source.seed.exportBackup(source.seed.loadAppSettings(), h.home.path("b.quillmoor-backup.json"))));
    }
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    QSignalSpy importing(&c, &AppCoordinator::isImportingBackupChanged);
    h.dialogs->openAnswers.push_back(h.home.path("b.quillmoor-backup.json"));
    c.importBackupViaPanel();
    EXPECT_TRUE(c.isImportingBackup());
    EXPECT_NE(h.settingsOnDisk().language, AppLanguage::de) << "nothing read on the UI thread";
    EXPECT_FALSE(c.backupStatusMessage());

    c.importBackupViaPanel(); // one at a time: no second dialog
    EXPECT_EQ(h.dialogs->openRequests.size(), 1);
    ASSERT_TRUE(waitUntil([&c] { return !c.isImportingBackup(); }, qm::test::patienceMs));
    EXPECT_EQ(importing.count(), 2);
    EXPECT_EQ(h.settingsOnDisk().language, AppLanguage::de);
    EXPECT_EQ(c.cachedSettings().language, AppLanguage::de);
    EXPECT_EQ(c.backupStatusMessage(), std::optional<QString>("Sicherung erfolgreich wiederhergestellt"));
    c.shutdownAllModules();
}

// Quit while a backup is being gathered: every save still waiting is written, the end waits
// for no gathering, and no backup, whole or in part, is left after it.
TEST(CoordinatorStorage, QuitDuringAnExportWritesWhatWaitsAndLeavesNoBackup)
{
    CoordinatorHarness h;
    ASSERT_FALSE(h.seed.saveQuickNotes(QuickNotePage::defaultPages()));
    AppCoordinator& c = h.make();
    // The export is held in the middle of its gathering, decoding the notes.
    std::latch decoding(1);
    std::latch released(1);
    std::atomic_bool held = false;
    c.storage().setBeforeDecode([&](const QString& filename) {
        if (filename == PortableStorage::quickNotesFilename && !held.exchange(true)) {
            decoding.count_down();
            released.wait();
        }
    });
    const QString folder = h.home.path("out");
    h.dialogs->saveAnswers.push_back(folder + "/q.quillmoor-backup.json");
    c.exportBackupViaPanel();
    decoding.wait();
    const QList<TextSnippet> edited{TextSnippet::defaultSnippets().constLast()};
    c.storage().saveSnippetsLater(edited);

    // Let go once the end has returned, or, should it wait for the export, a minute on.
    std::promise<void> ended;
    std::atomic_bool waitedForTheExport = false;
    std::thread letGo([&, returned = ended.get_future()] {
        waitedForTheExport = returned.wait_for(std::chrono::minutes(1)) != std::future_status::ready;
        released.count_down();
    });
    c.shutdownAllModules();
    ended.set_value();
    letGo.join();
    EXPECT_FALSE(waitedForTheExport);
    EXPECT_EQ(PortableStorage(h.base).loadSnippets(), edited);

    ASSERT_TRUE(waitUntil([&] { return !c.isExportingBackup(); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing of the backup is written";
}

namespace {

// A way the disk refuses a change to a data file, the change, and the toast that tells of it
// in German.
struct Refusal {
    const char* name;
    std::function<void(CoordinatorHarness&, test::LoopMountedVolume*)> refuse;
    std::function<void(AppCoordinator&)> change;
    QString german;
};

const QString keptTrying = QStringLiteral(" Die Änderung gilt, und Quillmoor versucht weiter, sie zu sichern.");

void changeTheGap(AppCoordinator& c)
{
    (void)c.writeSettings([](AppSettings& s) { s.tesselWindowGap = 4; });
}

// Each refusal met by a program in German whose data folder is on `volume` when given.
void expectEachToldInGerman(const std::vector<Refusal>& refusals, bool onAVolume)
{
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        std::optional<test::LoopMountedVolume> volume;
        CoordinatorHarness h;
        if (onAVolume) {
            volume.emplace(QStringList{QStringLiteral("-t"), QStringLiteral("ext4")});
            ASSERT_FALSE(volume->unavailable());
            ASSERT_TRUE(QDir().mkpath(volume->path(QStringLiteral("Quillmoor"))));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(h.base).path()));
            // The data folder may be reached through a link.
            ASSERT_TRUE(QFile::link(volume->path(QStringLiteral("Quillmoor")), h.base));
        }
        AppSettings german;
        german.language = AppLanguage::de;
        ASSERT_FALSE(h.seed.saveAppSettings(german));
        AppCoordinator& c = h.make();
        r.refuse(h, volume ? &*volume : nullptr);
        r.change(c);
        c.storage().flushSaves();
        EXPECT_TRUE(waitUntil([&] { return c.toastManager().currentMessage() == r.german; }))
            << c.toastManager().currentMessage().value_or("<none>").toStdString();
        ::chmod(QFile::encodeName(h.base).constData(), 0700);
        if (volume) {
            volume->setReadOnly(false);
            volume->makeRoom();
        }
        c.shutdownAllModules();
    }
}

} // namespace

// Why a change could not be saved is told whole in the UI language, never in the system's
// English, for every reason the disk gives, with what becomes of the change.
TEST(CoordinatorStorage, AFailedSaveIsToldWholeInTheUILanguage)
{
    expectEachToldInGerman(
        {
            {"the folder may not be written",
             [](CoordinatorHarness& h, test::LoopMountedVolume*) {
                 ASSERT_EQ(::chmod(QFile::encodeName(h.base).constData(), 0500), 0);
             },
             &changeTheGap,
             "app_settings.json konnte nicht gesichert werden: Quillmoor darf die Datei nicht schreiben." + keptTrying},
            {"a folder in the file's place",
             [](CoordinatorHarness& h, test::LoopMountedVolume*) {
                 const QString file = h.seed.filePath(PortableStorage::appSettingsFilename);
                 ASSERT_TRUE(QFile::remove(file) && QDir().mkpath(file));
             },
             &changeTheGap,
             "app_settings.json konnte nicht gesichert werden: an ihrer Stelle steht ein Ordner." + keptTrying},
            {"more than the file may hold", [](CoordinatorHarness&, test::LoopMountedVolume*) {},
             [](AppCoordinator& c) {
                 QList<QuickLinkItem> links(2, test::costliestLink());
                 while (test::encodedSize(links)
                        <= 2 * PortableStorage::fileSizeLimit(PortableStorage::quickLinksFilename))
                     links += links;
                 c.storage().saveQuickLinksLater(links);
             },
             "quick_links.json konnte nicht gesichert werden: sie wäre größer als 8 MB. Entfernen Sie etwas daraus, "
             "sonst geht die Änderung verloren, wenn Quillmoor beendet wird."},
        },
        false);
}

TEST(CoordinatorStorage, AFailedSaveOnAReadOnlyOrFullDiskIsToldWholeInTheUILanguage)
{
    if (const test::LoopMountedVolume probe({QStringLiteral("-t"), QStringLiteral("ext4")}); probe.unavailable())
        GTEST_SKIP() << "no file system of its own to fill: " << qPrintable(*probe.unavailable());
    expectEachToldInGerman(
        {
            {"a read-only disk",
             [](CoordinatorHarness&, test::LoopMountedVolume* volume) { ASSERT_TRUE(volume->setReadOnly(true)); },
             &changeTheGap,
             "app_settings.json konnte nicht gesichert werden: ihr Datenträger ist schreibgeschützt." + keptTrying},
            {"a full disk", [](CoordinatorHarness&, test::LoopMountedVolume* volume) { ASSERT_TRUE(volume->fillUp()); },
             &changeTheGap, "app_settings.json konnte nicht gesichert werden: der Datenträger ist voll." + keptTrying},
        },
        true);
}

// With a folder in the settings file's place mid-run, a change that cannot be saved is told
// once, as the save that failed: nothing says the defaults are in use, for the settings in
// effect are the user's, and they are written once the folder goes.
TEST(CoordinatorStorage, AFolderInTheSettingsFilesPlaceIsToldOnlyAsTheSaveThatFailed)
{
    CoordinatorHarness h;
    AppCoordinator& c = h.make();
    changeTheGap(c);
    c.storage().flushSaves();
    const QString file = h.seed.filePath(PortableStorage::appSettingsFilename);
    ASSERT_TRUE(QFile::remove(file) && QDir().mkpath(file));

    (void)c.writeSettings([](AppSettings& s) { s.tesselWindowGap = 6; });
    c.storage().flushSaves();
    const QString failed = QStringLiteral("app_settings.json could not be saved: a folder stands in its place. The "
                                          "change is in effect, and Quillmoor keeps trying to save it.");
    ASSERT_TRUE(waitUntil([&] { return c.toastManager().currentMessage() == failed; }));
    QCoreApplication::sendPostedEvents();
    c.toastManager().dismiss();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(c.toastManager().currentMessage(), std::nullopt) << "no second toast";
    EXPECT_EQ(c.cachedSettings().tesselWindowGap, 6);

    ASSERT_TRUE(QDir(file).removeRecursively());
    c.storage().flushSaves();
    EXPECT_EQ(PortableStorage(h.base).loadAppSettings().tesselWindowGap, 6) << "written once the folder went";
}

// A change still unsaved when the program ends is in the log with its file and why; Quit
// from the control centre says so first, and the user may keep the program running to deal
// with the cause, the change then saved, or quit all the same.
TEST(CoordinatorStorage, AChangeUnsavedAtTheEndIsToldBeforeQuitAndLogged)
{
    CoordinatorHarness h;
    ASSERT_TRUE(QDir().mkpath(h.base));
    AppCoordinator& c = h.make();
    QSignalSpy ended(&c, &AppCoordinator::quitRequested);
    const auto refuse = [&h](bool refused) {
        ASSERT_EQ(::chmod(QFile::encodeName(h.base).constData(), refused ? 0500 : 0700), 0);
    };
    refuse(true);
    changeTheGap(c);
    c.storage().flushSaves();

    c.quit();
    EXPECT_EQ(ended.count(), 0) << "asked first";
    QMessageBox* box = UnsavedChangesBox::shown();
    ASSERT_TRUE(box && box->isVisible());
    EXPECT_EQ(box->text(),
              "If Quillmoor quits now, these changes are lost:\n"
              "app_settings.json could not be saved: Quillmoor is not allowed to write it.");
    box->escapeButton()->click(); // Keep Running
    EXPECT_EQ(ended.count(), 0);
    refuse(false);
    c.storage().flushSaves(); // as the writer's next try does
    c.quit();
    EXPECT_EQ(ended.count(), 1) << "nothing unsaved: no question";
    EXPECT_EQ(PortableStorage(h.base).loadAppSettings().tesselWindowGap, 4);

    refuse(true);
    (void)c.writeSettings([](AppSettings& s) { s.tesselWindowGap = 8; });
    c.storage().flushSaves();
    c.quit();
    box = UnsavedChangesBox::shown();
    ASSERT_TRUE(box && box->isVisible());
    for (QAbstractButton* button : box->buttons())
        if (button->text() == QStringLiteral("Quit Anyway"))
            button->click();
    EXPECT_EQ(ended.count(), 2);

    const test::LoggedLines log;
    c.shutdownAllModules();
    EXPECT_EQ(log.holding(QStringLiteral("Quillmoor ends with")),
              QStringList{"Quillmoor ends with a change to app_settings.json not saved - app_settings.json could not "
                          "be saved: Permission denied."});
    refuse(false);
}

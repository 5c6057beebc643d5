#include "CoordinatorHarness.hpp"

#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/SoftWarningToastPill.hpp"
#include "core/Storage/IsoDate.hpp"
#include "support/FileContents.hpp"
#include "support/Patience.hpp"

#include <QDir>
#include <QFontMetricsF>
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

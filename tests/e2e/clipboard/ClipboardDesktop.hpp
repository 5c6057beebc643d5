/*
 * Runs the coordinator inside the test process and shows a test both ends of it: the live objects
 * through `coordinator`, `runtime()` and `panel()`, and the database file through a separate
 * sqlite3 process. `start()` has to come first, because the accessors dereference the coordinator
 * it creates. A copy reaches the file some time after it is made, so row counts are polled with
 * `rowCountBecomes()`, not read once.
 */
#pragma once

// The clipboard module as the program runs it, in this process, on the test desktop: a
// coordinator on the real X11 services with its history database in fresh data folders.

#include "app/App/AppCoordinator.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardPopoverView.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "e2e/E2ESupport.hpp"
#include "support/ProgramDependencies.hpp"
#include "support/TempDataHome.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <functional>
#include <memory>

namespace qm::e2e {

struct ClipboardDesktop {
    // The order of these members matters: `base` is computed from `home`, and `coordinator`,
    // declared last, is destroyed first, while the data folder still exists.
    test::TempDataHome home;
    QString base = home.path(QStringLiteral("Quillmoor"));
    std::unique_ptr<AppCoordinator> coordinator;

    QString databasePath() const { return QDir(base).filePath(QStringLiteral("clipboard.sqlite3")); }
    QString blobFolder() const { return QDir(base).filePath(QStringLiteral("clipboard_blobs")); }

    // Everything built; only the clipboard module started, and `alsoStarted`.
    AppCoordinator& start(const QList<ModuleID>& alsoStarted = {})
    {
        QDir().mkpath(base);
        AppCoordinator::Dependencies d = test::programDependencies(base);
        // Opened at `databasePath()` so that the module writes the very file `rowsOnDisk()`
        // queries.
        if (auto opened = ClipboardDB::open(databasePath(), false, blobFolder())) {
            d.clipboardDB = std::move(opened).value();
        }
        coordinator = std::make_unique<AppCoordinator>(std::move(d));
        // Has to happen before `startEnabledModules()`, which would otherwise start the other
        // modules too.
        for (ModuleID id : allModuleIDs) {
            if (id != ModuleID::clipboard && !alsoStarted.contains(id)) {
                coordinator->moduleRegistry().setEnabled(false, id);
            }
        }
        coordinator->startEnabledModules();
        return *coordinator;
    }
    ~ClipboardDesktop()
    {
        // Null when a test never called `start()`.
        if (coordinator) {
            coordinator->shutdownAllModules();
        }
    }

    ClipboardModuleRuntime& runtime()
    {
        return static_cast<ClipboardModuleRuntime&>(coordinator->runtime(ModuleID::clipboard));
    }
    ClipboardPopoverView* panel()
    {
        // Null while no panel window exists, so callers poll this before they use the view.
        auto* window = static_cast<QuillmoorFloatingPanel*>(runtime().panelController().panel());
        return window ? qobject_cast<ClipboardPopoverView*>(window->contentWidget()) : nullptr;
    }

    // The rows on disk as the sqlite3 tool reads them: "kind|text|colour|image|files", newest first.
    QStringList rowsOnDisk() const
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {databasePath(),
                      QStringLiteral("SELECT kind, text_content, color_hex, image_path, file_urls_json "
                                     "FROM clipboard_items ORDER BY created_at DESC;")});
        if (!sqlite.waitForFinished(5000)) {
            return {QStringLiteral("sqlite3 did not answer")};
        }
        // Split by line with empty lines dropped: an empty table gives an empty list, and a text
        // with a line break gives more than one entry.
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    bool rowCountBecomes(qsizetype count, int timeoutMs = test::patienceMs) const
    {
        return waitUntil([&] { return rowsOnDisk().size() == count; }, timeoutMs);
    }
};

} // namespace qm::e2e

#include "app/App/AppCoordinator.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/UnixSignalWatcher.hpp"
#include "core/Brand/AppBrand.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/x11/QtFileDialogs.hpp"
#include "platform/x11/X11Platform.hpp"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <csignal>
#include <future>

// A tray application: no main window; the tray icon, its popover, the command palette
// and the settings and onboarding windows come and go, and the process runs until it
// is told to end (SIGTERM, SIGINT).
int main(int argc, char* argv[])
{
    // Opening (and on a first run creating) the database takes as long as connecting to
    // the display; both happen at once. A damaged database is set aside and a new one
    // started (the result says so); any other failure leaves the history off.
    auto database = std::async(std::launch::async, [] {
        auto opened = qm::ClipboardDB::openSettingAsideDamaged();
        if (!opened)
            qWarning("Clipboard history is off: the database could not be opened (%s)",
                     qPrintable(opened.error().message));
        return opened;
    });

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmoor"));
    QApplication::setApplicationName(QStringLiteral("Quillmoor"));
    // Window titles are exactly the views' own texts ("Settings"), with no " — Quillmoor".
    QApplication::setApplicationDisplayName(QStringLiteral(""));
    QApplication::setQuitOnLastWindowClosed(false);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    qm::UnixSignalWatcher stopSignals({SIGTERM, SIGINT});
    QObject::connect(&stopSignals, &qm::UnixSignalWatcher::signalReceived, &app, &QApplication::quit);

    qm::AppCoordinator::Dependencies dependencies;
    dependencies.storage = std::make_unique<qm::PortableStorage>(qm::AppBrand::defaultApplicationSupportURL());
    // A first run creates the database, which takes longer than everything else before
    // the tray icon; the coordinator then starts without it and takes it when it is ready.
    const bool databaseReady = database.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    if (databaseReady) {
        // Without its database the program runs without clipboard history.
        if (auto opened = database.get())
            dependencies.clipboardDB = std::move(opened->database);
    }
    dependencies.platform = qm::makeX11Platform();
    dependencies.fileDialogs = std::make_unique<qm::QtFileDialogs>();

    qm::AppCoordinator coordinator(std::move(dependencies));
    qm::QuillmoorAppDelegate delegate(coordinator);
    QTimer::singleShot(0, &delegate, &qm::QuillmoorAppDelegate::applicationDidFinishLaunching);

    QTimer databaseWait;
    if (!databaseReady) {
        QObject::connect(&databaseWait, &QTimer::timeout, &coordinator, [&] {
            if (database.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
                return;
            databaseWait.stop();
            if (auto opened = database.get())
                coordinator.attachClipboardDatabase(std::move(opened->database));
        });
        databaseWait.start(10);
    }

    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    return status;
}

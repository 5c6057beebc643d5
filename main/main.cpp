#include "app/App/AppCoordinator.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SingleInstance.hpp"
#include "app/App/UnixSignalWatcher.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "core/Brand/AppBrand.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/x11/QtFileDialogs.hpp"
#include "platform/x11/X11Platform.hpp"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <future>

// A tray application: no main window; the tray icon, its popover, the command palette
// and the settings and onboarding windows come and go, and the process runs until it
// is told to end (SIGTERM, SIGINT).
int main(int argc, char* argv[])
{
    // Opening (and on a first run creating) the database takes as long as connecting to
    // the display; both happen at once.
    auto database = std::async(std::launch::async, [] { return qm::ClipboardDB::open(); });

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmoor"));
    QApplication::setApplicationName(QStringLiteral("Quillmoor"));
    // Window titles are exactly the views' own texts ("Settings"), with no " — Quillmoor".
    QApplication::setApplicationDisplayName(QStringLiteral(""));
    QApplication::setQuitOnLastWindowClosed(false);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    // One per session: a second start shows the running one's settings and ends.
    qm::SingleInstance instance;
    switch (instance.claim()) {
    case qm::SingleInstance::Role::secondary:
        if (!instance.askPrimaryToShow())
            std::fprintf(stderr, "Quillmoor is already running but did not answer.\n");
        return 0;
    case qm::SingleInstance::Role::alone:
        std::fprintf(stderr, "Quillmoor runs without its single-instance guard: %s\n", qPrintable(instance.problem()));
        break;
    case qm::SingleInstance::Role::primary:
        break;
    }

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
            dependencies.clipboardDB = std::move(opened).value();
    }
    dependencies.platform = qm::makeX11Platform();
    dependencies.fileDialogs = std::make_unique<qm::QtFileDialogs>();
    dependencies.runtimeFactory = &qm::makeModuleRuntime;

    qm::AppCoordinator coordinator(std::move(dependencies));
    qm::QuillmoorAppDelegate delegate(coordinator);
    QObject::connect(&instance, &qm::SingleInstance::showRequested, &coordinator,
                     [&coordinator] { coordinator.openSettings(); });
    QTimer::singleShot(0, &delegate, &qm::QuillmoorAppDelegate::applicationDidFinishLaunching);

    QTimer databaseWait;
    if (!databaseReady) {
        QObject::connect(&databaseWait, &QTimer::timeout, &coordinator, [&] {
            if (database.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
                return;
            databaseWait.stop();
            if (auto opened = database.get())
                coordinator.attachClipboardDatabase(std::move(opened).value());
        });
        databaseWait.start(10);
    }

    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    return status;
}

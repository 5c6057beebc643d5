#include "app/App/AppCoordinator.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SingleInstance.hpp"
#include "app/App/SoftWarningToastManager.hpp"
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
    // One per session, decided before anything else is opened or loaded: a second start
    // shows the running one's settings and ends.
    qm::SingleInstance instance;
    const qm::SingleInstance::Role role = instance.claim();
    if (role == qm::SingleInstance::Role::secondary) {
        if (!instance.askPrimaryToShow())
            std::fprintf(stderr, "Quillmoor is already running but did not answer.\n");
        return 0;
    }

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

    if (role == qm::SingleInstance::Role::alone)
        std::fprintf(stderr, "Quillmoor runs without its single-instance guard: %s\n", qPrintable(instance.problem()));
    else
        instance.listen();

    qm::UnixSignalWatcher stopSignals({SIGTERM, SIGINT});
    QObject::connect(&stopSignals, &qm::UnixSignalWatcher::signalReceived, &app, &QApplication::quit);

    qm::AppCoordinator::Dependencies dependencies;
    dependencies.storage = std::make_unique<qm::PortableStorage>(qm::AppBrand::defaultApplicationSupportURL());
    // A first run creates the database, which takes longer than everything else before
    // the tray icon; the coordinator then starts without it and takes it when it is ready.
    const bool databaseReady = database.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    std::optional<qm::ClipboardDBResult<qm::ClipboardDB::Opening>> openedEarly;
    if (databaseReady) {
        // Without its database the program runs without clipboard history.
        openedEarly = database.get();
        if (*openedEarly)
            dependencies.clipboardDB = std::move((*openedEarly)->database);
    }
    dependencies.platform = qm::makeX11Platform();
    dependencies.fileDialogs = std::make_unique<qm::QtFileDialogs>();
    dependencies.runtimeFactory = &qm::makeModuleRuntime;

    qm::AppCoordinator coordinator(std::move(dependencies));
    // A history set aside or lost is said once the tray is up, not only in a log.
    const auto reportDatabase = [&coordinator](const qm::ClipboardDBResult<qm::ClipboardDB::Opening>& opened) {
        QString message;
        if (!opened)
            message = QStringLiteral("Clipboard history is off: its database could not be opened (%1).")
                          .arg(opened.error().message);
        else if (opened->setAsidePath)
            message = QStringLiteral("The clipboard history was damaged. It was kept as %1 and a new one was started.")
                          .arg(*opened->setAsidePath);
        if (!message.isEmpty())
            QTimer::singleShot(0, &coordinator, [&coordinator, message] {
                coordinator.toastManager().showMessage(message, QStringLiteral("exclamationmark.triangle"), true, 6.0);
            });
    };
    qm::QuillmoorAppDelegate delegate(coordinator);
    QObject::connect(&instance, &qm::SingleInstance::showRequested, &coordinator,
                     [&coordinator] { coordinator.openSettings(); });
    // The tray icon first, sent to the tray host at once; the rest of start-up (popover,
    // palette, modules) is posted behind it.
    delegate.showStatusItem();
    QGuiApplication::sync();
    QTimer::singleShot(0, &delegate, &qm::QuillmoorAppDelegate::applicationDidFinishLaunching);
    if (openedEarly)
        reportDatabase(*openedEarly);

    QTimer databaseWait;
    if (!databaseReady) {
        QObject::connect(&databaseWait, &QTimer::timeout, &coordinator, [&] {
            if (database.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
                return;
            databaseWait.stop();
            auto opened = database.get();
            reportDatabase(opened);
            if (opened)
                coordinator.attachClipboardDatabase(std::move(opened->database));
        });
        databaseWait.start(10);
    }

    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    return status;
}

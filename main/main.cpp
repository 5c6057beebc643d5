#include "app/App/AppCoordinator.hpp"
#include "app/App/ClipboardHistoryNotice.hpp"
#include "app/App/InstanceProblemText.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SingleInstance.hpp"
#include "app/App/StatusItem.hpp"
#include "app/App/UnixSignalWatcher.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "core/Brand/AppBrand.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/FreedMemory.hpp"
#include "platform/PanelWindowing.hpp"
#include "platform/x11/QtFileDialogs.hpp"
#include "platform/x11/X11DisplayRequirement.hpp"
#include "platform/x11/X11Platform.hpp"

#include <QApplication>
#include <QIcon>
#include <QThreadPool>
#include <QTimer>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int idlePoolThreadExpiryMs = 1000;

// Says in one line, in the system's language, why there is no X11 display; the exit status.
int sayDisplayIsMissing(const qm::X11DisplayRequirement::Problem& problem)
{
    using Kind = qm::X11DisplayRequirement::Problem::Kind;
    const qm::LocalizationManager localization(qm::AppLanguage::system);
    const QString name = QString::fromLocal8Bit(problem.name);
    QString line;
    switch (problem.kind) {
    case Kind::otherPlatform:
        line = localization.string(QStringLiteral("ui.startup.platform_not_x11"), {{QStringLiteral("platform"), name}});
        break;
    case Kind::noDisplay:
        line = localization.string(QStringLiteral("ui.startup.no_x11_display"));
        break;
    case Kind::unreachable:
        line = localization.string(QStringLiteral("ui.startup.x11_display_unreachable"),
                                   {{QStringLiteral("display"), name}});
        break;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return 1;
}

// Says in one line, in the system's language, why this start cannot bring up the running
// Quillmoor; the exit status.
int sayUnreachable(const qm::InstanceProblem& problem)
{
    // The system's own error in its language too.
    std::setlocale(LC_ALL, "");
    const qm::LocalizationManager localization(qm::AppLanguage::system);
    std::fprintf(stderr, "%s\n", qm::InstanceProblemText::unreachable(problem, localization).toLocal8Bit().constData());
    return 1;
}

} // namespace

// A tray application: no main window; the tray icon, its popover, the command palette
// and the settings and onboarding windows come and go, and the process runs until it
// is told to end (SIGTERM, SIGINT, Quit).
int main(int argc, char* argv[])
{
    // A session ending while this starts ends it cleanly, once the watcher below exists.
    qm::UnixSignalWatcher::holdUntilWatched({SIGTERM, SIGINT});
    // A big capture or clipboard image leaves nothing behind once it is gone.
    qm::FreedMemory::handBackLargeBlocksWhenFreed();
    // The launcher found a running Quillmoor it cannot reach and hands the reason over to
    // be said here, where the texts are.
    if (const auto unreachable = qm::InstanceProblem::takeFromEnvironment())
        return sayUnreachable(*unreachable);
    // Qt aborts without its display: that is said in one line instead.
    const auto display = qm::X11DisplayRequirement::check(argc, argv);
    if (const auto* problem = std::get_if<qm::X11DisplayRequirement::Problem>(&display))
        return sayDisplayIsMissing(*problem);
    std::vector<std::string> qtArguments = std::get<qm::X11DisplayRequirement::Start>(display).qtArguments;
    std::vector<char*> qtArgv;
    for (std::string& argument : qtArguments)
        qtArgv.push_back(argument.data());
    int qtArgc = static_cast<int>(qtArgv.size());
    qtArgv.push_back(nullptr);
    // Before any other Qt object, on this thread: Qt takes the thread that makes the first
    // one for the main thread.
    QApplication app(qtArgc, qtArgv.data());
    QApplication::setOrganizationName(QStringLiteral("Quillmoor"));
    QApplication::setApplicationName(QStringLiteral("Quillmoor"));
    // Window titles are exactly the views' own texts ("Settings"), with no " — Quillmoor".
    QApplication::setApplicationDisplayName(QStringLiteral(""));
    QApplication::setQuitOnLastWindowClosed(false);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // Qt scales and converts large images on its shared pool; those threads then wait
    // 30 s for more. Work here comes in bursts a user starts, so they go after a second.
    QThreadPool::globalInstance()->setExpiryTimeout(idlePoolThreadExpiryMs);

    // One per session: a second start shows the running one's settings and ends. The
    // launcher has usually decided this already and handed its lock on.
    qm::SingleInstance instance;
    switch (instance.claim()) {
    case qm::SingleInstance::Role::secondary:
        if (const auto unreachable = instance.askPrimaryToShow())
            return sayUnreachable(*unreachable);
        return 0;
    case qm::SingleInstance::Role::alone:
        std::fprintf(stderr, "Quillmoor runs without its single-instance guard: %s\n", qPrintable(instance.problem()));
        break;
    case qm::SingleInstance::Role::primary:
        instance.listen();
        if (!instance.problem().isEmpty())
            std::fprintf(stderr, "A later start cannot ask this Quillmoor to show itself: %s\n",
                         qPrintable(instance.problem()));
        break;
    }

    // Opening (and on a first run creating) the database takes as long as the rest of the
    // start-up; both happen at once. A damaged database is set aside and a new one started
    // (the result says so); any other failure leaves the history off.
    auto database = std::async(std::launch::async, [] {
        auto opened = qm::ClipboardDB::openSettingAsideDamaged();
        if (!opened)
            qWarning("Clipboard history is off: the database could not be opened (%s)",
                     qPrintable(opened.error().message));
        return opened;
    });

    // The tray icon first, sent to the tray host at once: it needs nothing but the
    // application object, and everything else (platform, coordinator, popover, palette,
    // modules) is made while the tray host takes it in.
    std::unique_ptr<qm::StatusItem> statusItem = qm::QuillmoorAppDelegate::makeStatusItem();
    QGuiApplication::sync();

    // A signal is seen once the event loop runs (the program ends there, below).
    qm::UnixSignalWatcher stopSignals({SIGTERM, SIGINT});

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
    auto fileDialogs = std::make_unique<qm::QtFileDialogs>();
    qm::QtFileDialogs& dialogs = *fileDialogs;
    dependencies.fileDialogs = std::move(fileDialogs);
    dependencies.runtimeFactory = &qm::makeModuleRuntime;

    qm::AppCoordinator coordinator(std::move(dependencies));
    dialogs.useTexts(coordinator.localization());
    // A history set aside or lost is said once the tray is up, not only in a log, as every
    // file set aside is. The log has the paths and reasons (the database's opening logs them).
    const auto reportDatabase = [&coordinator](const qm::ClipboardDBResult<qm::ClipboardDB::Opening>& opened) {
        if (const auto problem = qm::clipboardHistoryNotice(opened))
            QTimer::singleShot(0, &coordinator, [&coordinator, problem = *problem] {
                coordinator.noteStorageProblem(problem);
            });
    };
    qm::QuillmoorAppDelegate delegate(coordinator);
    QObject::connect(&instance, &qm::SingleInstance::showRequested, &coordinator,
                     [&coordinator] { coordinator.openSettings(); });
    delegate.adoptStatusItem(std::move(statusItem));
    // The rest of start-up (popover, palette, modules) runs once the event loop does.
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

    // SIGTERM, SIGINT and Quit end the program by one path: every module stops and writes
    // its data, what the modules asked of the X server on their way out is sent, and the
    // process ends there. A session that sent the signal kills what still runs soon after:
    // events still queued (a window being drawn) are not worth finishing, nor giving each
    // key grab back (the X server takes them with the connection), nor taking Qt, the
    // display connection and the recognition models down object by object. Not quit():
    // that first asks every window to close, and an open panel refuses.
    const auto endProgram = [&] {
        coordinator.platform().hotkeys->abandonGrabs();
        delegate.applicationWillTerminate();
        coordinator.platform().panelWindowing->flushRequests();
        std::fflush(nullptr);
        std::_Exit(0);
    };
    QObject::connect(&stopSignals, &qm::UnixSignalWatcher::signalReceived, &delegate, endProgram);
    QObject::connect(&coordinator, &qm::AppCoordinator::quitRequested, &delegate, endProgram);

    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    return status;
}

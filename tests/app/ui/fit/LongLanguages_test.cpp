// Every window of the program (settings pages, sheets, panels, popovers, overlays, toasts
// and message boxes), shown at its real size in every language: nothing runs past its
// window, no text is cut or elided, none breaks inside a word, each window reads in the
// language's direction and each text field starts typed text at its reading edge.

#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/PermissionExplanationBox.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/SelectorCanvasView.hpp"
#include "app/App/SelectorOverlayWindow.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardPopoverView.hpp"
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfPanelController.hpp"
#include "app/Modules/FileShelf/FileShelfPreviewWindow.hpp"
#include "app/Modules/FileShelf/FileShelfStore.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "app/Modules/QuickLink/QuickLinkSettingsView.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportModel.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportSheetController.hpp"
#include "app/Modules/ScreenRecorder/RecordingPillPanelController.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"
#include "app/Modules/Screenshot/AnnotationCanvasWindowController.hpp"
#include "app/Modules/Screenshot/OCRResultPopoverView.hpp"
#include "app/Modules/Screenshot/PinnedImageManager.hpp"
#include "app/Modules/Screenshot/PinnedImagePanel.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/Modules/Screenshot/TextRecognizer.hpp"
#include "app/Modules/Screenshot/VisionOCRService.hpp"
#include "app/Modules/Snippets/SnippetEditorSheet.hpp"
#include "app/Modules/Snippets/SnippetsSettingsView.hpp"
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"
#include "app/Modules/Tessel/TesselModeSegmentedPill.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselOverlayView.hpp"
#include "app/Modules/Tessel/TesselSettingsView.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"
#include "app/ui/fit/WidgetFit.hpp"
#include "app/ui/support/DrawnText.hpp"
#include "core/Engines/HotkeyDescriptor.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"
#include "support/RateServer.hpp"
#include "support/WaitUntil.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// How the last rate refresh went, as the rate status lines tell it. Each desk reaches its
// state through the replies of its own rate service and waits for it: no view is looked at
// while a fetch could still change it.
enum class Rates {
    live,
    refreshing,
    refreshingAfterLive,
    unusableReply,
    httpError,
    noConnection,
    timedOut,
};

struct RatesCase {
    Rates rates;
    const char* name;
    RateServer::Reply reply;
    int deadlineMs;
    const char* noteKey; // the store's note once it settles; none while refreshing
    const char* noteValue;
};

// A reply held back for longer than any test runs, and a refresh deadline as far off: the
// service's reply alone decides the state, however long the views take to look at.
constexpr int heldMs = 600'000;
constexpr int refreshDeadlineMs = heldMs;
// A reply still coming when any test is over: a byte every two seconds, never silent for
// the transfer's time-out.
const RateServer::Reply stillComing{
    .status = 200, .body = QByteArray(heldMs / 2000, ' '), .declaresLength = false, .trickleMs = 2000};

const std::vector<RatesCase>& ratesCases()
{
    static const std::vector<RatesCase> all = {
        {Rates::live,
         "live",
         {200, RateServer::sampleReply()},
         refreshDeadlineMs,
         "module.utilities.rates.live",
         "2026-03-02"},
        {Rates::refreshing, "refreshing", stillComing, refreshDeadlineMs, nullptr, ""},
        {Rates::refreshingAfterLive,
         "refreshingAfterLive",
         {200, RateServer::sampleReply()},
         refreshDeadlineMs,
         nullptr,
         ""},
        {Rates::unusableReply,
         "unusableReply",
         {200, "no rates here"},
         refreshDeadlineMs,
         "module.utilities.rates.offline_fallback",
         ""},
        {Rates::httpError, "httpError", {503, {}}, refreshDeadlineMs, "module.utilities.rates.http_status", "503"},
        {Rates::noConnection,
         "noConnection",
         {.hangsUp = true},
         refreshDeadlineMs,
         "module.utilities.rates.no_connection",
         ""},
        // The deadline, not the reply, ends this one: the service never answers.
        {Rates::timedOut, "timedOut", {.delayMs = heldMs}, 50, "module.utilities.rates.timed_out", ""},
    };
    return all;
}

const RatesCase& ratesCase(Rates rates)
{
    return *std::find_if(ratesCases().begin(), ratesCases().end(),
                         [rates](const RatesCase& c) { return c.rates == rates; });
}

// A profile whose counts take their longest plural forms, with a hot key beside them.
WorkspaceProfile manyItemsProfile()
{
    QStringList apps, urls, files;
    for (int i = 0; i < 25; ++i) {
        apps << QStringLiteral("app%1").arg(i);
        urls << QStringLiteral("https://example.com/%1").arg(i);
        files << QStringLiteral("/home/user/file%1.txt").arg(i);
    }
    return makeProfile(QStringLiteral("Review"), apps, urls, files, {}, QStringLiteral("⌃⌥⇧8"));
}

// What text recognition finds in every picture: two lines, 38 characters.
class TwoLinesRecognizer final : public TextRecognizer {
public:
    RecognitionOutcome recognize(const QImage&) override
    {
        return QStringLiteral("Quarterly report 2026\nRevenue up 12 %.");
    }
};

// A first run done, every module on, permissions given, in one language, the exchange
// rates from a local service.
struct Desk {
    Desk(AppLanguage language, Rates state) : rates(state)
    {
        const RatesCase& wanted = ratesCase(rates);
        rateService.setReply(wanted.reply);
        h.prepare = [](CoordinatorHarness& harness) {
            harness.screens->setScreens(
                {ScreenInfo{QStringLiteral("S"), QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 760)}});
            harness.probe->setAccessibility(PermissionStatus{true, {}});
            harness.probe->setScreenRecording(PermissionStatus{true, {}});
        };
        h.writeSettings([&](AppSettings& settings) {
            settings.language = language;
            settings.enabledModules = {allModuleIDs.begin(), allModuleIDs.end()};
        });
        (void)h.seed.saveWorkspaces(
            {makeProfile(QStringLiteral("Studio"), {QStringLiteral("firefox")}), manyItemsProfile()});
        coordinator = &h.make([this, deadline = wanted.deadlineMs](ModuleID id, ModuleContext& context) {
            if (id == ModuleID::utilities)
                return std::unique_ptr<ModuleRuntimeProtocol>(
                    std::make_unique<MicroUtilitiesModuleRuntime>(context, rateService.address(), deadline));
            if (id == ModuleID::screenshot)
                return std::unique_ptr<ModuleRuntimeProtocol>(
                    std::make_unique<ScreenshotModuleRuntime>(context, std::make_unique<TwoLinesRecognizer>()));
            return makeModuleRuntime(id, context);
        });
        coordinator->completeOnboarding();
        // A history whose newest copy is pinned, so the panel shows "Unpin", copied in an
        // application the preview names in each language.
        installTextEditor();
        if (auto history = ClipboardDB::open(std::nullopt, true); history.ok()) {
            ClipboardDB::NewItem item;
            item.text = QStringLiteral("ssh deploy@build-01.internal");
            item.createdAt = QDateTime::currentDateTimeUtc();
            item.sourceAppBundleID = QStringLiteral("org.gnome.TextEditor");
            item.isPinned = true;
            (void)history.value()->insert(item);
            coordinator->attachClipboardDatabase(std::move(history.value()));
        }
        delegate = std::make_unique<QuillmoorAppDelegate>(*coordinator);
        delegate->applicationDidFinishLaunching();
    }
    ~Desk()
    {
        heldIndex.release();
        menu.reset();
        // A message box stays open until it is closed.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window))
                box->close();
        editor.reset();
        delegate->applicationWillTerminate();
        delegate.reset();
    }

    // An application whose name its desktop entry gives in several languages.
    void installTextEditor()
    {
        const QString folder = QDir(h.home.dataHome()).filePath(QStringLiteral("applications"));
        QDir().mkpath(folder);
        QFile entry(QDir(folder).filePath(QStringLiteral("org.gnome.TextEditor.desktop")));
        if (entry.open(QIODevice::WriteOnly))
            entry.write("[Desktop Entry]\nType=Application\nName=Text Editor\nName[de]=Texteditor\n"
                        "Name[ru]=Текстовый редактор\nName[ar]=محرر النصوص\nName[vi]=Trình soạn thảo văn bản\n"
                        "Exec=true\n");
        entry.close();
        coordinator->platform().launcher->applications().refresh();
    }

    template <typename Runtime> Runtime& runtime(ModuleID id) const
    {
        return dynamic_cast<Runtime&>(coordinator->runtime(id));
    }

    template <typename View> View* settingsView() const
    {
        return delegate->settingsWindow() ? delegate->settingsWindow()->findChild<View*>() : nullptr;
    }

    MicroUtilitiesStore& ratesStore() const
    {
        return runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities).store();
    }

    // Whether the rate refresh is in `state` now.
    bool ratesAre(Rates state) const
    {
        const MicroUtilitiesStore& store = ratesStore();
        const RatesCase& wanted = ratesCase(state);
        const bool live = state == Rates::live || state == Rates::refreshingAfterLive;
        if (wanted.noteKey == nullptr)
            return store.isRefreshingRates() && !store.rateStatusNote() && store.isLiveRates() == live;
        const QString note = store.texts().string(QString::fromLatin1(wanted.noteKey),
                                                  {{QStringLiteral("value"), QString::fromLatin1(wanted.noteValue)}});
        return !store.isRefreshingRates() && store.rateStatusNote() == note && store.isLiveRates() == live;
    }

    // Waits for the refresh the module starts with to come to the desk's rate state.
    bool settleRates()
    {
        if (rates == Rates::refreshingAfterLive) {
            if (!waitUntil([this] { return ratesAre(Rates::live); }))
                return false;
            rateService.setReply(stillComing);
            ratesStore().refreshFrankfurterRates();
        }
        return waitUntil([this] { return ratesAre(rates); });
    }

    const Rates rates;
    RateServer rateService; // outlives the fetch the store may still have in flight
    CoordinatorHarness h;
    AppCoordinator* coordinator = nullptr;
    std::unique_ptr<QuillmoorAppDelegate> delegate;
    std::unique_ptr<AnnotationCanvasWindowController> editor;
    std::unique_ptr<QMenu> menu;
    // Holds the clipboard history's search index on its thread while acquired there.
    QSemaphore heldIndex;
};

struct Surface {
    QString name;
    std::function<void(Desk&)> open;
    Rates rates = Rates::live;
};

Surface page(const QString& name, SettingsDestination destination, Rates rates = Rates::live)
{
    return {name, [destination](Desk& desk) { desk.coordinator->openSettings(destination); }, rates};
}

Surface modulePage(ModuleID id)
{
    return page(QStringLiteral("page_") + rawValue(id), SettingsDestination::module(id));
}

Surface primaryAction(const char* name, ModuleID id)
{
    return {QString::fromLatin1(name), [id](Desk& desk) { desk.coordinator->runtime(id).triggerPrimaryAction(); }};
}

void sampleAColour(MicroUtilitiesStore& store)
{
    store.setSampledColor(
        SampledColorRecord(QUuid::createUuid(), 0.78, 0.66, 0.49, 1, QDateTime::currentDateTimeUtc()));
}

Surface studio(const QString& name, UtilityStudioTab tab, Rates rates = Rates::live,
               std::function<void(MicroUtilitiesStore&)> prepare = &sampleAColour)
{
    return {name,
            [tab, prepare](Desk& desk) {
                auto& utilities = desk.runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities);
                if (prepare)
                    prepare(utilities.store());
                utilities.openStudio(tab);
            },
            rates};
}

// A terminal in front, for the overlay to work on.
void activateATerminal(Desk& desk)
{
    WindowDescription terminal;
    terminal.id = 4242;
    terminal.pid = 4242;
    terminal.wmClass = QStringLiteral("XTerm");
    terminal.title = QStringLiteral("xterm");
    terminal.role = WindowRole::standard;
    terminal.resizable = true;
    desk.h.windows->setProcess(4242, 5000);
    desk.h.windows->addWindow(terminal, QRect(40, 40, 640, 400));
    desk.h.windows->setActiveWindow(terminal.id);
}

// The window switcher over `count` windows of a few programs, the second one minimised.
// Their titles are short: a long one is cut in the middle by design.
Surface altTabSwitcher(const char* name, int count, bool screenRecording = true)
{
    return {QString::fromLatin1(name), [count, screenRecording](Desk& desk) {
                desk.h.probe->setScreenRecording(PermissionStatus{screenRecording, {}});
                const std::pair<const char*, const char*> programs[] = {
                    {"XTerm", "xterm"}, {"Mousepad", "todo.txt"}, {"Firefox", "Start Page"}};
                for (int i = 0; i < count; ++i) {
                    WindowDescription window;
                    window.id = static_cast<WindowID>(5000 + i);
                    window.pid = 5000 + i;
                    const auto& [program, title] = programs[i % std::size(programs)];
                    window.wmClass = QString::fromLatin1(program);
                    window.wmInstance = window.wmClass.toLower();
                    window.title = QString::fromLatin1(title);
                    window.role = WindowRole::standard;
                    window.minimized = i == 1;
                    window.desktop = 0;
                    desk.h.windows->setProcess(window.pid, 6000 + i);
                    desk.h.windows->addWindow(window, QRect(40 + 20 * i, 40 + 20 * i, 640, 400));
                }
                desk.runtime<AltTabModuleRuntime>(ModuleID::alttab).openSwitcher(true);
            }};
}

// The grid overlay over a terminal, then something done in it.
Surface tesselOverlay(const char* name, std::function<void(TesselOverlayView&)> act = {})
{
    return {QString::fromLatin1(name), [act](Desk& desk) {
                activateATerminal(desk);
                auto& tessel = desk.runtime<TesselModuleRuntime>(ModuleID::tessel);
                tessel.triggerPrimaryAction();
                auto* panel = tessel.panelController() ? tessel.panelController()->panel() : nullptr;
                if (auto* overlay = panel ? panel->findChild<TesselOverlayView*>() : nullptr; overlay && act)
                    act(*overlay);
            }};
}

// A module's page while another program holds its shortcut, as the window manager of a
// stock openbox holds Alt+Tab: the page says so and how to free it.
Surface refusedShortcutPage(const char* name, ModuleID id)
{
    return {QString::fromLatin1(name), [id](Desk& desk) {
                if (const auto shortcut = HotkeyDescriptor::parse(desk.coordinator->hotkeyDisplay(id))) {
                    desk.h.hotkeys->takenElsewhere(shortcut->keyCode, shortcut->modifiers);
                    desk.coordinator->setModuleEnabled(false, id);
                    desk.coordinator->setModuleEnabled(true, id);
                }
                desk.coordinator->openSettings(SettingsDestination::module(id));
            }};
}

// A reply of a few lines, one of them longer than the editor's preview is wide.
TextSnippet aSnippetOfSeveralLines()
{
    TextSnippet snippet = SnippetsSettingsView::newSnippet();
    snippet.title = QStringLiteral("Reply");
    snippet.trigger = QStringLiteral(";reply");
    snippet.expansion = QStringLiteral("Hello,\nthanks for the report: I have looked at it and will send the corrected "
                                       "figures by {{date}}.\nBest regards");
    return snippet;
}

// On a module's page, then something of the page's own.
template <typename View> Surface onPage(const char* name, ModuleID id, std::function<void(View&)> act)
{
    return {QString::fromLatin1(name), [id, act](Desk& desk) {
                desk.coordinator->openSettings(SettingsDestination::module(id));
                if (View* view = desk.settingsView<View>())
                    act(*view);
            }};
}

// A one-second recording of 640 × 400, as the recorder hands it to the export sheet. The
// file is never read; the sheet removes it when it closes.
RecordedClipInfo aRecording()
{
    return {QDir::temp().filePath(QStringLiteral("quillmoor-fit-recording.mp4")), 1, 30, QSize(640, 400)};
}

// The recorder's export sheet for a GIF, then the sheet's model brought to a state.
Surface exportSheet(const char* name, std::function<void(RecordingExportModel&, const LocalizationManager&)> state = {})
{
    return {QString::fromLatin1(name), [state](Desk& desk) {
                auto& sheet = desk.runtime<ScreenRecorderModuleRuntime>(ModuleID::recorder).exportSheet();
                sheet.present(aRecording(), RecorderExportFormat::gif, 15);
                if (state && sheet.model())
                    state(*sheet.model(), desk.coordinator->localization());
            }};
}

// A toast with the text of `key`, its placeholders filled.
Surface toast(const char* name, const char* key,
              std::function<QMap<QString, QString>(const LocalizationManager&)> values)
{
    return {QString::fromLatin1(name), [key, values](Desk& desk) {
                const LocalizationManager& texts = desk.coordinator->localization();
                desk.coordinator->toastManager().showMessage(texts.string(QString::fromLatin1(key), values(texts)),
                                                             QStringLiteral("exclamationmark.triangle"), true, 600);
            }};
}

// One monitor of 1280 × 800 to read, and a still of it; the pointer in its middle.
void oneMonitorToRead(Desk& desk)
{
    desk.h.screenCapture->setDisplays(
        {CaptureDisplay{7, QStringLiteral("S"), QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800), 1}});
    QImage still(1280, 800, QImage::Format_ARGB32_Premultiplied);
    still.fill(QColor(40, 60, 80));
    desk.h.screenCapture->setPicture(7, still);
    QCursor::setPos(640, 400);
}

// What a module's selector covers the screen with.
Surface regionSelector(const char* name, ModuleID id, bool windowMode = false)
{
    return {QString::fromLatin1(name), [id, windowMode](Desk& desk) {
                oneMonitorToRead(desk);
                desk.coordinator->runtime(id).triggerPrimaryAction();
                CaptureRegionSelector& selector = id == ModuleID::recorder
                    ? desk.runtime<ScreenRecorderModuleRuntime>(id).selector()
                    : desk.runtime<ScreenshotModuleRuntime>(id).selector();
                waitUntil([&selector] { return !selector.overlays().isEmpty(); });
                if (windowMode && !selector.overlays().isEmpty())
                    selector.overlays().first()->canvas()->onToggleMode();
            }};
}

// A picture pinned over the desktop.
PinnedImagePanel* pinAPicture(Desk& desk)
{
    QImage picture(320, 200, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    PinnedImageManager& pins = desk.runtime<ScreenshotModuleRuntime>(ModuleID::screenshot).pinManager();
    return pins.panel(pins.pin(picture, QSizeF(320, 200)));
}

// The shelf holding two texts the user dropped on it, the first one selected.
FileShelfModuleRuntime& aFilledShelf(Desk& desk)
{
    auto& shelf = desk.runtime<FileShelfModuleRuntime>(ModuleID::fileshelf);
    shelf.store().addText(QStringLiteral("Meeting notes for the review on Monday"));
    shelf.store().addText(QStringLiteral("ssh deploy@build-01.internal"));
    shelf.store().setSelectedItemID(shelf.store().items().first().id);
    shelf.openShelf(false);
    return shelf;
}

// The explanation of a permission that is missing for the reason given.
Surface permissionExplanation(const char* name, PermissionKind kind, PermissionProblem problem)
{
    return {QString::fromLatin1(name), [kind, problem](Desk& desk) {
                PermissionExplanationBox::show(kind, PermissionStatus{false, {}, problem},
                                               desk.coordinator->localization());
            }};
}

const std::vector<Surface>& surfaces()
{
    static const std::vector<Surface> all = [] {
        std::vector<Surface> list = {
            page("overview", SettingsDestination::overview()),
            page("general", SettingsDestination::general()),
            page("permissions", SettingsDestination::permissions()),
        };
        for (ModuleID id : allModuleIDs)
            list.push_back(modulePage(id));
        list.push_back(refusedShortcutPage("page_alttab_refused", ModuleID::alttab));
        list.push_back(onPage<SnippetsSettingsView>("snippetEditor", ModuleID::snippets, [](SnippetsSettingsView& v) {
            v.openEditor(SnippetsSettingsView::newSnippet(), true);
        }));
        list.push_back(
            onPage<SnippetsSettingsView>("snippetEditorSeveralLines", ModuleID::snippets, [](SnippetsSettingsView& v) {
                v.openEditor(aSnippetOfSeveralLines(), false);
            }));
        list.push_back(onPage<QuickLinkSettingsView>("quickLinkEditor", ModuleID::quicklink,
                                                     [](QuickLinkSettingsView& v) { v.addLink(); }));
        list.push_back(
            onPage<WorkspacesSettingsView>("workspaceEditor", ModuleID::workspaces,
                                           [](WorkspacesSettingsView& v) { v.newProfile(QStringLiteral("Studio")); }));
        list.push_back(onPage<WorkspacesSettingsView>(
            "workspaceEditorWithApps", ModuleID::workspaces, [](WorkspacesSettingsView& v) {
                v.edit(makeProfile(QStringLiteral("Studio"), {QStringLiteral("firefox")},
                                   {QStringLiteral("https://example.com")}));
            }));
        list.push_back(onPage<TesselSettingsView>("tesselAddPreset", ModuleID::tessel,
                                                  [](TesselSettingsView& v) { v.openAddPreset(); }));
        // Each view of the rate status in every state it can show.
        for (const RatesCase& c : ratesCases()) {
            if (c.rates == Rates::live)
                continue; // the pages above
            const QString state = QString::fromLatin1(c.name);
            list.push_back(page(QStringLiteral("page_utilities_") + state,
                                SettingsDestination::module(ModuleID::utilities), c.rates));
            list.push_back(studio(QStringLiteral("studioCurrency_") + state, UtilityStudioTab::currency, c.rates));
        }
        // Live rates, but not for this pair: the note says the table's date.
        list.push_back(studio(QStringLiteral("studioCurrency_liveOtherPair"), UtilityStudioTab::currency, Rates::live,
                              [](MicroUtilitiesStore& store) { store.setToCurrency(QStringLiteral("GBP")); }));
        list.push_back({"controlCentre", [](Desk& desk) { desk.delegate->toggleControlCenterPopover(); }});
        list.push_back({"commandPalette", [](Desk& desk) { desk.delegate->toggleCommandPalette(); }});
        list.push_back({"onboarding", [](Desk& desk) { desk.coordinator->openOnboarding(); }});
        list.push_back(primaryAction("clipboardPanel", ModuleID::clipboard));
        list.push_back({"clipboardPanelSearching", [](Desk& desk) {
                            // A history indexed beside the UI thread, its index held there.
                            auto& clipboard = desk.runtime<ClipboardModuleRuntime>(ModuleID::clipboard);
                            for (int i = 0; i < 40; ++i) {
                                ClipboardDB::NewItem item;
                                item.text = QString(8000, u'x') + QString::number(i);
                                item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-60 - i);
                                (void)desk.coordinator->clipboardDB()->insert(item);
                            }
                            clipboard.store().reload();
                            waitUntil([&] { return clipboard.store().storedCount() == 41; });
                            clipboard.store().searchIndexMaker().after([&desk] { desk.heldIndex.acquire(); });
                            clipboard.triggerPrimaryAction();
                            auto* panel = static_cast<QuillmoorFloatingPanel*>(clipboard.panelController().panel());
                            if (auto* view = qobject_cast<ClipboardPopoverView*>(panel->contentWidget()))
                                view->searchField()->setText(QStringLiteral("deploy"));
                        }});
        list.push_back(primaryAction("scratchpad", ModuleID::quicknotes));
        list.push_back(primaryAction("fileShelf", ModuleID::fileshelf));
        list.push_back(primaryAction("snippetPicker", ModuleID::snippets));
        list.push_back(primaryAction("workspaceLauncher", ModuleID::workspaces));
        list.push_back(studio(QStringLiteral("studioCalculator"), UtilityStudioTab::calculator));
        list.push_back(studio(QStringLiteral("studioCurrency"), UtilityStudioTab::currency));
        list.push_back(studio(QStringLiteral("studioWorldClock"), UtilityStudioTab::worldClock));
        list.push_back(studio(QStringLiteral("studioColours"), UtilityStudioTab::eyedropper));
        list.push_back(studio(QStringLiteral("studioColoursNoneYet"), UtilityStudioTab::eyedropper, Rates::live, {}));
        list.push_back(tesselOverlay("tesselOverlay"));
        list.push_back(tesselOverlay("tesselOverlayFreeDrag", [](TesselOverlayView& overlay) {
            overlay.modePill()->setMode(TesselDragMode::freeDrag);
        }));
        list.push_back(tesselOverlay("tesselOverlayWithRange", [](TesselOverlayView& overlay) {
            // A drag over the left half, not yet let go.
            overlay.canvas()->dragChanged(QPointF(4, 4), QPointF(200, 200));
        }));
        list.push_back({"tesselOverlayWithoutAccessibility", [](Desk& desk) {
                            desk.h.probe->setAccessibility(PermissionStatus{false, {}});
                            tesselOverlay(nullptr).open(desk);
                        }});
        list.push_back(primaryAction("quickLinkLauncher", ModuleID::quicklink));
        // One window (the narrowest switcher), a row of three and two rows.
        list.push_back(altTabSwitcher("altTabSwitcherOneWindow", 1));
        list.push_back(altTabSwitcher("altTabSwitcherOneWindowWithoutScreenRecording", 1, false));
        list.push_back(altTabSwitcher("altTabSwitcher", 3));
        list.push_back(altTabSwitcher("altTabSwitcherTwoRows", 5));
        list.push_back({"annotationEditor", [](Desk& desk) {
                            auto& capture = desk.runtime<ScreenshotModuleRuntime>(ModuleID::screenshot);
                            QImage still(320, 200, QImage::Format_ARGB32_Premultiplied);
                            still.fill(Qt::white);
                            desk.editor = std::make_unique<AnnotationCanvasWindowController>(
                                still, QSizeF(320, 200), *desk.coordinator, capture.ocrService(), capture.pinManager(),
                                [] {});
                            desk.editor->show();
                        }});
        list.push_back({"ocrResult", [](Desk& desk) {
                            QImage picture(200, 60, QImage::Format_ARGB32_Premultiplied);
                            picture.fill(Qt::white);
                            VisionOCRService& ocr =
                                desk.runtime<ScreenshotModuleRuntime>(ModuleID::screenshot).ocrService();
                            ocr.recognizeAndPresent(picture);
                            waitUntil([&ocr] { return ocr.resultView() && ocr.resultView()->isVisible(); });
                        }});
        list.push_back(regionSelector("captureSelector", ModuleID::screenshot));
        list.push_back(regionSelector("recorderSelector", ModuleID::recorder));
        list.push_back(regionSelector("recorderSelectorWindowMode", ModuleID::recorder, true));
        list.push_back({"colourSampler", [](Desk& desk) {
                            oneMonitorToRead(desk);
                            ScreenColorSampler& sampler =
                                desk.runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities).colorSampler();
                            sampler.begin([](const ScreenColorSampler::Result&) {});
                            waitUntil([&sampler] { return !sampler.overlays().empty(); });
                        }});
        list.push_back({"pinnedImage", [](Desk& desk) { pinAPicture(desk); }});
        list.push_back({"pinnedImageMenu", [](Desk& desk) {
                            if (PinnedImagePanel* pin = pinAPicture(desk)) {
                                desk.menu = pin->buildContextMenu();
                                desk.menu->popup(pin->geometry().center());
                            }
                        }});
        list.push_back(exportSheet("recordingExport"));
        list.push_back(exportSheet("recordingExportMp4", [](RecordingExportModel& model, const LocalizationManager&) {
            model.setSelectedFormat(RecorderExportFormat::mp4);
        }));
        list.push_back(exportSheet("recordingExporting", [](RecordingExportModel& model, const LocalizationManager&) {
            model.setExporting(true);
        }));
        list.push_back(exportSheet("recordingExported", [](RecordingExportModel& model, const LocalizationManager&) {
            model.setExportedPath(QStringLiteral("/home/user/Videos/Quillmoor-Recording-20260302-101500.gif"));
        }));
        list.push_back(
            exportSheet("recordingExportFailed", [](RecordingExportModel& model, const LocalizationManager& texts) {
                model.setErrorMessage(texts.string(QStringLiteral("module.recorder.error.export_over_source")));
            }));
        list.push_back({"recordingPill", [](Desk& desk) {
                            desk.runtime<ScreenRecorderModuleRuntime>(ModuleID::recorder)
                                .pill()
                                .show(
                                    desk.coordinator->localization(), [] { return 75.0; }, [] { return true; }, [] {},
                                    [] {});
                        }});
        // The store words the file and the system's reason in English, as the log has them.
        list.push_back(toast("toastChangeKept", "ui.settings.change_kept_trying", [](const LocalizationManager&) {
            return QMap<QString, QString>{
                {QStringLiteral("problem"),
                 QStringLiteral("workspace_profiles.json could not be saved: No space left on device.")}};
        }));
        list.push_back(toast("toastWorkspaceNotOpened", "module.workspaces.toast.not_opened_unplaced",
                             [](const LocalizationManager&) {
                                 return QMap<QString, QString>{{QStringLiteral("name"), QStringLiteral("Studio")},
                                                               {QStringLiteral("entries"), QStringLiteral("firefox")}};
                             }));
        // Six entries of a profile that did not open, as the launch's toast names them.
        list.push_back({"toastWorkspaceSeveralNotOpened", [](Desk& desk) {
                            QStringList entries;
                            for (int i = 1; i <= 6; ++i)
                                entries << QStringLiteral("org.example.ApplicationNumber%1").arg(i);
                            const LocalizationManager& texts = desk.coordinator->localization();
                            desk.coordinator->toastManager().showMessage(
                                WorkspacesModuleRuntime::notOpenedMessage(entries, QStringLiteral("Studio"), true, texts),
                                QStringLiteral("exclamationmark.triangle"), true, 600);
                        }});
        list.push_back({"fileShelfWithFiles", [](Desk& desk) { aFilledShelf(desk); }});
        list.push_back({"fileShelfPreview",
                        [](Desk& desk) {
                            FileShelfPanelController& shelf = aFilledShelf(desk).panelController();
                            shelf.triggerQuickLook(std::nullopt);
                            // The file is read beside the UI thread.
                            shelf.preview()->waitForReading();
                        }});
        list.push_back(permissionExplanation("windowControlExplanation", PermissionKind::accessibility,
                                             PermissionProblem::noWindowManager));
        list.push_back(permissionExplanation("screenReadingExplanation", PermissionKind::screenRecording,
                                             PermissionProblem::screenUnreadable));
        return list;
    }();
    return all;
}

QString surfaceName(std::size_t index) { return surfaces()[index].name; }

class LongLanguages : public ::testing::TestWithParam<std::tuple<AppLanguage, std::size_t>> { };

QList<QWidget*> shownWindows()
{
    QList<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown << window;
    return shown;
}

// What a Latin word typed into a text field draws: its text put in place for the drawing
// and back again, no signal sent. Nothing for a field that takes no typing.
QList<DrawnText> typedLatinWord(QWidget& field, const QString& word)
{
    if (auto* line = qobject_cast<QLineEdit*>(&field); line != nullptr && !line->isReadOnly()) {
        const QSignalBlocker quiet(line);
        const QString kept = line->text();
        line->setText(word);
        const QList<DrawnText> drawn = textDrawnBy(*line, false);
        line->setText(kept);
        return drawn;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&field); plain != nullptr && !plain->isReadOnly()) {
        const QSignalBlocker quiet(plain);
        const QSignalBlocker quietDocument(plain->document());
        const QString kept = plain->toPlainText();
        plain->setPlainText(word);
        const QList<DrawnText> drawn = textDrawnBy(*plain->viewport(), false);
        plain->setPlainText(kept);
        return drawn;
    }
    return {};
}

// The text fields of the window that start a Latin word typed into them away from the
// language's reading edge: the left in a language read left to right, else the right.
QStringList fieldsOffTheReadingEdge(QWidget& window, Qt::LayoutDirection direction)
{
    static const QString word = QStringLiteral("Quill");
    QStringList off;
    for (QWidget* field : window.findChildren<QWidget*>()) {
        if (!field->isVisibleTo(&window))
            continue;
        const DrawnText run = runHolding(typedLatinWord(*field, word), word);
        if (run.text.isEmpty())
            continue;
        const bool startsRight = run.box.center().x() > field->width() / 2.0;
        if (startsRight != (direction == Qt::RightToLeft))
            off << QStringLiteral("%1 %2 (\"%3\" over %4…%5 of %6 px)")
                       .arg(QString::fromLatin1(field->metaObject()->className()), field->objectName(), word)
                       .arg(run.box.left())
                       .arg(run.box.right())
                       .arg(field->width());
    }
    return off;
}

TEST_P(LongLanguages, EverythingFitsItsWindow)
{
    const auto [language, index] = GetParam();
    const Surface& surface = surfaces()[index];
    Desk desk(language, surface.rates);
    ASSERT_TRUE(desk.settleRates()) << "the rates never came to " << ratesCase(surface.rates).name;
    surface.open(desk);
    const QList<QWidget*> windows = shownWindows();
    ASSERT_FALSE(windows.isEmpty()) << "nothing was shown";
    for (QWidget* window : windows)
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // A page may build its rows on the next turn of the event loop: what counts is how it
    // settles.
    QStringList found;
    waitUntil([&] {
        // As laid out after every change so far, not before the last relayout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        found.clear();
        for (QWidget* window : shownWindows())
            for (const QString& misfit : misfits(*window))
                found << window->objectName() + QStringLiteral(": ") + misfit;
        return found.isEmpty();
    });
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    const Qt::LayoutDirection direction = isRTL(language) ? Qt::RightToLeft : Qt::LeftToRight;
    for (QWidget* window : shownWindows()) {
        EXPECT_EQ(window->layoutDirection(), direction) << window->metaObject()->className();
        EXPECT_TRUE(fieldsOffTheReadingEdge(*window, direction).isEmpty())
            << "typed text starts away from the reading edge: "
            << fieldsOffTheReadingEdge(*window, direction).join(u"; ").toStdString();
    }
    EXPECT_TRUE(desk.ratesAre(surface.rates)) << "the rates changed while the views were looked at";
    // For a look at them: QM_FIT_SCREENSHOTS=<folder>.
    if (const QString shots = qEnvironmentVariable("QM_FIT_SCREENSHOTS"); !shots.isEmpty()) {
        int shown = 0;
        for (QWidget* window : shownWindows())
            window->grab().save(QDir(shots).filePath(
                QStringLiteral("%1-%2-%3.png").arg(surfaceName(index), rawValue(language)).arg(++shown)));
    }
}

std::string caseName(const ::testing::TestParamInfo<LongLanguages::ParamType>& info)
{
    QString language = rawValue(std::get<0>(info.param));
    language.remove(QLatin1Char('-')); // "zh-Hant": a test's name takes letters, digits and '_'
    return (surfaceName(std::get<1>(info.param)) + QLatin1Char('_') + language).toStdString();
}

// Every surface in every language, in groups that run side by side (tests/CMakeLists.txt).
// The longest words and lines, and right to left:
INSTANTIATE_TEST_SUITE_P(Long, LongLanguages,
                         ::testing::Combine(::testing::Values(AppLanguage::de, AppLanguage::ru, AppLanguage::vi,
                                                              AppLanguage::ar),
                                            ::testing::Range<std::size_t>(0, surfaces().size())),
                         caseName);
INSTANTIATE_TEST_SUITE_P(EnglishAndRomance, LongLanguages,
                         ::testing::Combine(::testing::Values(AppLanguage::en, AppLanguage::fr, AppLanguage::es,
                                                              AppLanguage::pt, AppLanguage::it),
                                            ::testing::Range<std::size_t>(0, surfaces().size())),
                         caseName);
INSTANTIATE_TEST_SUITE_P(OtherLatinScript, LongLanguages,
                         ::testing::Combine(::testing::Values(AppLanguage::nl, AppLanguage::sv, AppLanguage::pl,
                                                              AppLanguage::tr, AppLanguage::id),
                                            ::testing::Range<std::size_t>(0, surfaces().size())),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Asian, LongLanguages,
                         ::testing::Combine(::testing::Values(AppLanguage::zhHant, AppLanguage::zhHans, AppLanguage::ja,
                                                              AppLanguage::ko, AppLanguage::hi, AppLanguage::th),
                                            ::testing::Range<std::size_t>(0, surfaces().size())),
                         caseName);

} // namespace

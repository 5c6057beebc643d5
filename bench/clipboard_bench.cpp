// The clipboard history's figures, each with its budget, on the private test desktop:
//   - a poll that finds no change: time, allocations and file reads/writes per poll
//     (budget: no allocation, no read or write, far below an X round trip)
//   - capture of a 1 MB text, classification and recording together (budget 5 ms)
//   - capture of a 3840 x 2160 image: what the UI thread does (budget 16 ms) and what the
//     recorder does beside it (PNG as it came; the same PNG again, its file checked; the same
//     picture as BMP, decoded and encoded)
//   - the panel over 50,000 rows (some 1 MB texts, some images): a keystroke until the rows
//     are rebuilt and painted (budget 16 ms at the 99th percentile)
//   - hot key press until the panel is painted (budget 50 ms)
//   - Return until Ctrl+V reaches the focused window (budget 80 ms + 30 ms)
//   - Return on a large picture until it is on the clipboard: an 8K screenshot and a
//     48-megapixel photo, each file near the 32 MiB a copy brings, alone and while the
//     picture's preview is being decoded (budget 60 ms each)
//   - a copied PNG's image data checked beside the UI thread before it is kept: the same
//     two pictures (budget 1 s each) and the most a check unpacks, black rows at deflate's
//     greatest ratio (budget 3 s: the longest one copy holds the recorder, and Quit)
//   - "Clear All History" over 5,000 entries (some 43 MB of text), and the limit lowered
//     from 5,000 to 100 there: from the click until the hot key pressed right after it has
//     the panel painted (budget 50 ms each), and what the recorder takes beside it
//   - a search typed at once as the panel first opens over those 5,000 entries, before
//     their search index is made: Return typed with it pastes the first entry that holds
//     the text (budget: no wrong paste), and the answer is listed and painted once the
//     index is ready (budget 50 ms)

#include "DesktopBench.hpp"
#include "app/App/AppCoordinator.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/Modules/Clipboard/ClipboardCapture.hpp"
#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"
#include "app/Modules/Clipboard/ClipboardImageLoader.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardPopoverView.hpp"
#include "app/Modules/Clipboard/ClipboardRecorder.hpp"
#include "app/Modules/Clipboard/ClipboardSettingsView.hpp"
#include "app/Modules/Clipboard/HistoryLimitPicker.hpp"
#include "app/Modules/Clipboard/PngImageData.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "bench/RandomWords.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/FreedMemory.hpp"
#include "tests/support/PngBytes.hpp"
#include "tests/support/ProgramDependencies.hpp"
#include "tests/support/TempDataHome.hpp"

#include <QApplication>
#include <QClipboard>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRandomGenerator>
#include <QWindow>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <new>
#include <optional>

#include "bench/DesktopEvents.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Every allocation of the process is counted.
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t at = std::min(samples.size() - 1, static_cast<std::size_t>(p * (samples.size() - 1) + 0.5));
    return samples[at];
}

// Read and write system calls of the whole process so far (/proc/self/io).
std::pair<long, long> fileCalls()
{
    QFile io(QStringLiteral("/proc/self/io"));
    long reads = 0;
    long writes = 0;
    if (io.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : io.readAll().split('\n')) {
            if (line.startsWith("syscr:")) {
                reads = line.mid(6).trimmed().toLong();
            } else if (line.startsWith("syscw:")) {
                writes = line.mid(6).trimmed().toLong();
            }
        }
    }
    return {reads, writes};
}

struct Figures {
    double pollNs = 0;
    double pollAllocations = 0;
    long pollFileCalls = 0;
    double capture1MBTextMs = 0;
    double capture1MBTextUiMs = 0;
    double capture1MBTextHashMs = 0;
    double captureImageUiMs = 0;
    double captureImageWorkerPngMs = 0;
    double captureImageWorkerAgainMs = 0;
    double captureImageWorkerBmpMs = 0;
    double keystrokeP50Ms = 0;
    double keystrokeP99Ms = 0;
    double keystrokeWorstMs = 0;
    double keystrokeCpuP50Ms = 0;
    double keystrokeCpuP99Ms = 0;
    double hotkeyToPanelMs = 0;
    double openLargeMs = 0;
    double returnToPasteMs = 0;
    // Return to clipboard for a large picture: its name, file size, alone, beside its preview.
    struct LargePicturePaste {
        const char* name = "";
        double fileMiB = 0;
        double aloneMs = 0;
        double besidePreviewMs = 0;
    };
    std::vector<LargePicturePaste> largePicturePastes;
    // A copied PNG's image data checked: its name, file size, median.
    struct PngCheck {
        const char* name = "";
        double fileMiB = 0;
        double ms = 0;
    };
    std::vector<PngCheck> pngChecks;
    // An edit of a large history from the settings page: the next key's answer, and the
    // recorder's share beside it.
    struct LargeEdit {
        const char* name = "";
        double nextKeyMs = 0;
        double clickMs = 0;
        double recorderMs = 0;
        double keyAloneMs = 0;
        // The UI thread's own CPU time over the same spans.
        double nextKeyCpuMs = 0;
        double keyAloneCpuMs = 0;
    };
    std::vector<LargeEdit> largeEdits;
    double largeHistoryMiB = 0;
    // The panel's first opening over the whole large history, and when its search index,
    // made beside the UI thread, was there.
    double openFullMs = 0;
    double openFullCpuMs = 0;
    double openFullIndexMs = 0;
    // A search typed before the index is made: pastes right and wrong, and from the index
    // ready until the answer is painted, or pasted.
    int typedAtOnceRounds = 0;
    int typedAtOnceWrong = 0;
    double answerShownMs = 0;
    double answerPastedMs = 0;
    double indexAfterKeyMs = 0;
} figures;

// The program's objects on the real X11 services, with a database in fresh folders.
struct Desk {
    qm::test::TempDataHome home;
    QString base = home.path(QStringLiteral("Quillmoor"));
    std::unique_ptr<qm::AppCoordinator> coordinator;

    QString databasePath() const { return QDir(base).filePath(QStringLiteral("clipboard.sqlite3")); }
    QString blobFolder() const { return QDir(base).filePath(QStringLiteral("clipboard_blobs")); }
    std::unique_ptr<qm::ClipboardDB> openDatabase() const
    {
        QDir().mkpath(base);
        auto opened = qm::ClipboardDB::open(databasePath(), false, blobFolder());
        return opened ? std::move(opened).value() : nullptr;
    }
    qm::AppCoordinator& start(std::int64_t maxItems = 500)
    {
        qm::PortableStorage seed(base);
        qm::AppSettings settings = seed.loadAppSettings();
        settings.clipboardMaxItems = maxItems;
        (void)seed.saveAppSettings(settings);
        qm::AppCoordinator::Dependencies d = qm::test::programDependencies(base);
        d.clipboardDB = openDatabase();
        coordinator = std::make_unique<qm::AppCoordinator>(std::move(d));
        for (qm::ModuleID id : qm::allModuleIDs) {
            if (id != qm::ModuleID::clipboard) {
                coordinator->moduleRegistry().setEnabled(false, id);
            }
        }
        coordinator->startEnabledModules();
        return *coordinator;
    }
    qm::ClipboardModuleRuntime& runtime()
    {
        return static_cast<qm::ClipboardModuleRuntime&>(coordinator->runtime(qm::ModuleID::clipboard));
    }
    ~Desk()
    {
        if (coordinator) {
            coordinator->shutdownAllModules();
        }
    }
};

QByteArray bigText(int bytes, char seed)
{
    QByteArray text(bytes, ' ');
    for (int i = 0; i < bytes; ++i) {
        text[i] = static_cast<char>('a' + (i * 7 + seed) % 26);
        if (i % 80 == 79) {
            text[i] = '\n';
        }
    }
    return text;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, format);
    return bytes;
}

QImage screenshot4K()
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            line[x] = qRgb((x / 40) % 256, (y / 30) % 256, ((x + y) / 50) % 256);
        }
    }
    return image;
}

void BM_PollWithoutChange(benchmark::State& state)
{
    Desk desk;
    desk.start();
    qm::ClipboardModuleRuntime& runtime = desk.runtime();
    // Settled: the clipboard's current count is the runtime's.
    runtime.pollPasteboardIfChanged();
    QCoreApplication::processEvents();
    constexpr int polls = 100000;
    long allocated = 0;
    long calls = 0;
    double ns = 0;
    // What reading /proc/self/io costs in calls of its own.
    const auto [baseReads0, baseWrites0] = fileCalls();
    const auto [baseReads1, baseWrites1] = fileCalls();
    const long own = (baseReads1 - baseReads0) + (baseWrites1 - baseWrites0);
    for (auto _ : state) {
        const auto [reads0, writes0] = fileCalls();
        const long before = allocations.load();
        const auto start = Clock::now();
        for (int i = 0; i < polls; ++i) {
            runtime.pollPasteboardIfChanged();
        }
        ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / polls;
        allocated = allocations.load() - before;
        const auto [reads1, writes1] = fileCalls();
        calls = (reads1 - reads0) + (writes1 - writes0) - own;
    }
    figures.pollNs = ns;
    figures.pollAllocations = static_cast<double>(allocated) / polls;
    figures.pollFileCalls = calls;
    state.counters["ns_per_poll"] = ns;
    state.counters["allocations"] = static_cast<double>(allocated);
}
BENCHMARK(BM_PollWithoutChange)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Capture1MBText(benchmark::State& state)
{
    Desk desk;
    auto database = desk.openDatabase();
    std::vector<double> samples;
    std::vector<double> ui;
    std::vector<double> hash;
    char seed = 0;
    for (auto _ : state) {
        qm::ClipboardContents contents;
        contents.add(QStringLiteral("UTF8_STRING"), bigText(1 << 20, seed++));
        const auto start = Clock::now();
        const auto content = qm::ClipboardCapture::classify(contents);
        ui.push_back(msSince(start));
        qm::ClipboardRecorder::Job job{*content, QStringLiteral("org.gnome.TextEditor"),
                                       QDateTime::currentDateTimeUtc(), desk.blobFolder(), 500};
        qm::ClipboardRecorder::record(job, *database);
        samples.push_back(msSince(start));
        const auto hashing = Clock::now();
        (void)qm::ClipboardDB::computeContentHash(qm::ClipboardItemKind::text, content->text, {}, {}, {}, {});
        hash.push_back(msSince(hashing));
    }
    figures.capture1MBTextMs = qm::bench::median(samples);
    figures.capture1MBTextUiMs = qm::bench::median(ui);
    figures.capture1MBTextHashMs = qm::bench::median(hash);
    state.counters["median_ms"] = figures.capture1MBTextMs;
}
BENCHMARK(BM_Capture1MBText)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Capture4KImage(benchmark::State& state)
{
    Desk desk;
    desk.start();
    qm::ClipboardModuleRuntime& runtime = desk.runtime();
    auto database = desk.openDatabase();
    const QImage picture = screenshot4K();
    const QByteArray png = encoded(picture, "PNG");
    const QByteArray bmp = encoded(picture, "BMP");
    std::vector<double> ui;
    std::vector<double> workerPng;
    std::vector<double> workerAgain;
    std::vector<double> workerBmp;
    for (auto _ : state) {
        QDir(desk.blobFolder()).removeRecursively();
        // The UI thread's part: classify and hand over.
        qm::ClipboardContents contents = qm::ClipboardContents::ofImage(QStringLiteral("image/png"), png);
        contents.add(QStringLiteral("UTF8_STRING"), "caption");
        auto start = Clock::now();
        const auto content = qm::ClipboardCapture::classify(contents);
        qm::ClipboardRecorder::Job job{*content, std::nullopt, QDateTime::currentDateTimeUtc(), desk.blobFolder(), 500};
        runtime.recorder().submit(job, *desk.coordinator->clipboardDB(), [](const qm::ClipboardRecorder::Recorded&) {});
        ui.push_back(msSince(start));
        runtime.recorder().waitForDone();
        // The recorder's part, on this thread: PNG as it came, then BMP decoded and encoded.
        QDir(desk.blobFolder()).removeRecursively();
        start = Clock::now();
        qm::ClipboardRecorder::record(job, *database);
        workerPng.push_back(msSince(start));
        // The same picture copied again: its file is checked (read and hashed), not written.
        start = Clock::now();
        qm::ClipboardRecorder::record(job, *database);
        workerAgain.push_back(msSince(start));
        qm::ClipboardRecorder::Job fromBmp = job;
        fromBmp.content.imageType = QStringLiteral("image/bmp");
        fromBmp.content.imageBytes = bmp;
        QDir(desk.blobFolder()).removeRecursively();
        start = Clock::now();
        qm::ClipboardRecorder::record(fromBmp, *database);
        workerBmp.push_back(msSince(start));
    }
    figures.captureImageUiMs = qm::bench::median(ui);
    figures.captureImageWorkerPngMs = qm::bench::median(workerPng);
    figures.captureImageWorkerAgainMs = qm::bench::median(workerAgain);
    figures.captureImageWorkerBmpMs = qm::bench::median(workerBmp);
    state.counters["ui_ms"] = figures.captureImageUiMs;
}
BENCHMARK(BM_Capture4KImage)->Iterations(5)->Unit(benchmark::kMillisecond);

// 50,000 rows: 20 texts of 1 MB, 200 images, the rest short texts, files and colours.
void fillLargeHistory(qm::ClipboardDB& database, const QString& blobFolder)
{
    QDir().mkpath(blobFolder);
    const QByteArray thumb = encoded(screenshot4K().scaled(640, 360), "PNG");
    const QStringList words = {QStringLiteral("invoice"), QStringLiteral("apple"),  QStringLiteral("deploy"),
                               QStringLiteral("meeting"), QStringLiteral("kernel"), QStringLiteral("banana")};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 50000; ++i) {
        qm::ClipboardDB::NewItem item;
        item.createdAt = now.addSecs(-i * 30);
        if (i % 2500 == 7) {
            item.text = QString::fromLatin1(bigText(1 << 20, static_cast<char>(i)));
        } else if (i % 250 == 3) {
            item.kind = qm::ClipboardItemKind::image;
            const QString path = QDir(blobFolder).filePath(QStringLiteral("img%1.png").arg(i));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(thumb);
            item.imagePath = path;
            item.imageData = path.toUtf8();
        } else if (i % 97 == 5) {
            item.kind = qm::ClipboardItemKind::files;
            item.fileURLs = {
                QUrl::fromLocalFile(QStringLiteral("/home/ada/%1/report-%2.pdf").arg(words[i % 6]).arg(i))};
        } else if (i % 89 == 1) {
            item.kind = qm::ClipboardItemKind::color;
            item.text = item.colorHex = QStringLiteral("#%1").arg(i % 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
        } else {
            item.text = QStringLiteral("%1 note %2 about the %3 and the %4")
                            .arg(words[i % 6])
                            .arg(i)
                            .arg(words[(i / 6) % 6])
                            .arg(words[(i / 36) % 6]);
        }
        (void)database.insert(item);
    }
}

void BM_PanelKeystroke(benchmark::State& state)
{
    Desk desk;
    {
        auto database = desk.openDatabase();
        fillLargeHistory(*database, desk.blobFolder());
    }
    desk.start(50000);
    qm::ClipboardModuleRuntime& runtime = desk.runtime();
    // The history is read beside the UI thread as the module starts.
    if (!qm::bench::runEventsUntil([&] { return runtime.store().storedCount() == 50000; }, 120000)) {
        state.SkipWithError("the history was never read");
        return;
    }
    // Opening over the large history: until the panel has painted.
    std::vector<double> opening;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        runtime.triggerPrimaryAction();
        qm::bench::runEventsUntil([&] { return runtime.panelController().isVisible(); });
        runtime.panelController().panel()->repaint();
        opening.push_back(msSince(start));
        runtime.panelController().dismiss();
        qm::bench::runEventsUntil([&] { return !runtime.panelController().isDismissing(); });
    }
    figures.openLargeMs = qm::bench::median(opening);
    runtime.triggerPrimaryAction();
    qm::bench::runEventsUntil([&] { return runtime.panelController().isVisible(); });
    // The contents of the earlier openings go as the program's event loop would let them go:
    // processEvents() alone never deletes them, and they would go on answering the store.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* window = static_cast<qm::QuillmoorFloatingPanel*>(runtime.panelController().panel());
    auto* view = qobject_cast<qm::ClipboardPopoverView*>(window->contentWidget());
    qm::bench::runEventsUntil([&] { return window->windowOpacity() == 1.0; });
    const QStringList typed = {QStringLiteral("a"),
                               QStringLiteral("ap"),
                               QStringLiteral("app"),
                               QStringLiteral("appl"),
                               QStringLiteral("apple"),
                               QStringLiteral("appl"),
                               QStringLiteral("app"),
                               QStringLiteral("ap"),
                               QStringLiteral("a"),
                               QString(),
                               QStringLiteral("d"),
                               QStringLiteral("de"),
                               QStringLiteral("dep"),
                               QStringLiteral("depl"),
                               QStringLiteral("deplo"),
                               QStringLiteral("deploy"),
                               QStringLiteral("deploy "),
                               QStringLiteral("deploy n"),
                               QStringLiteral("x"),
                               QStringLiteral("xq"),
                               QString()};
    std::vector<double> samples;
    std::vector<double> cpu;
    for (auto _ : state) {
        for (const QString& text : typed) {
            const double cpuStart = qm::bench::threadCpuMs();
            const auto start = Clock::now();
            view->searchField()->setText(text); // each edit searches at once
            window->repaint();                  // and the rows are painted
            samples.push_back(msSince(start));
            cpu.push_back(qm::bench::threadCpuMs() - cpuStart);
            QCoreApplication::processEvents();
        }
    }
    figures.keystrokeP50Ms = percentile(samples, 0.5);
    figures.keystrokeP99Ms = percentile(samples, 0.99);
    figures.keystrokeWorstMs = *std::max_element(samples.begin(), samples.end());
    figures.keystrokeCpuP50Ms = percentile(cpu, 0.5);
    figures.keystrokeCpuP99Ms = percentile(cpu, 0.99);
    state.counters["p99_ms"] = figures.keystrokeP99Ms;
}
BENCHMARK(BM_PanelKeystroke)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_HotkeyAndPaste(benchmark::State& state)
{
    Desk desk;
    {
        auto database = desk.openDatabase();
        qm::ClipboardDB::NewItem item;
        item.text = QStringLiteral("pasted by the benchmark");
        item.createdAt = QDateTime::currentDateTimeUtc();
        (void)database->insert(item);
    }
    desk.start();
    qm::ClipboardModuleRuntime& runtime = desk.runtime();
    desk.coordinator->permissionManager().refreshStatus();
    // The user's window: another client, focused, listening to its keys.
    Display* other = XOpenDisplay(nullptr);
    const Window target = XCreateSimpleWindow(other, DefaultRootWindow(other), 100, 100, 300, 200, 0, 0, 0);
    XSelectInput(other, target, KeyPressMask | FocusChangeMask);
    XMapWindow(other, target);
    XSync(other, False);
    qm::bench::runEventsUntil([&] {
        XSetInputFocus(other, target, RevertToParent, CurrentTime);
        XSync(other, False);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(other, &focus, &revert);
        return focus == target;
    });
    const KeyCode v = XKeysymToKeycode(other, XK_v);
    const KeyCode shift = XKeysymToKeycode(other, XK_Shift_L);
    const KeyCode super = XKeysymToKeycode(other, XK_Super_L);
    const KeyCode enter = XKeysymToKeycode(other, XK_Return);
    std::vector<double> hotkey;
    std::vector<double> paste;
    for (auto _ : state) {
        qm::bench::runEventsUntil(
            [&] { return !runtime.panelController().isVisible() && !runtime.panelController().isDismissing(); });
        // Shift+Super+V through the X server, until the panel has painted.
        auto start = Clock::now();
        XTestFakeKeyEvent(other, super, True, CurrentTime);
        XTestFakeKeyEvent(other, shift, True, CurrentTime);
        XTestFakeKeyEvent(other, v, True, CurrentTime);
        XTestFakeKeyEvent(other, v, False, CurrentTime);
        XTestFakeKeyEvent(other, shift, False, CurrentTime);
        XTestFakeKeyEvent(other, super, False, CurrentTime);
        XFlush(other);
        if (!qm::bench::runEventsUntil([&] { return runtime.panelController().isVisible(); })) {
            state.SkipWithError("the panel did not open");
            break;
        }
        runtime.panelController().panel()->repaint();
        hotkey.push_back(msSince(start));
        qm::bench::runEventsUntil([&] { return runtime.panelController().panel()->windowOpacity() == 1.0; });
        // Return, until the target window receives the V of Ctrl+V.
        while (XPending(other) > 0) {
            XEvent drop;
            XNextEvent(other, &drop);
        }
        start = Clock::now();
        XTestFakeKeyEvent(other, enter, True, CurrentTime);
        XTestFakeKeyEvent(other, enter, False, CurrentTime);
        XFlush(other);
        bool arrived = false;
        qm::bench::runEventsUntil([&] {
            while (XPending(other) > 0) {
                XEvent event;
                XNextEvent(other, &event);
                if (event.type == KeyPress && event.xkey.keycode == v && (event.xkey.state & ControlMask)) {
                    arrived = true;
                }
            }
            return arrived;
        });
        if (!arrived) {
            state.SkipWithError("Ctrl+V never reached the window");
            break;
        }
        paste.push_back(msSince(start));
    }
    XCloseDisplay(other);
    figures.hotkeyToPanelMs = qm::bench::median(hotkey);
    figures.returnToPasteMs = qm::bench::median(paste);
    state.counters["hotkey_ms"] = figures.hotkeyToPanelMs;
    state.counters["paste_ms"] = figures.returnToPasteMs;
}
BENCHMARK(BM_HotkeyAndPaste)->Iterations(15)->Unit(benchmark::kMillisecond);

// Return on a large picture of the history until it is on the clipboard: the file is read
// and checked beside the UI thread, and its bytes written. Each picture alone, and while
// the panel decodes its preview (a box of another size each time, so a decode runs).
void BM_PasteLargePicture(benchmark::State& state)
{
    struct Picture {
        const char* name;
        QSize size;
        double grainyShare; // so that the file is near the 32 MiB a copy brings at most
    };
    const Picture pictures[] = {
        {"7680x4320 screenshot", QSize(7680, 4320), 0.5},
        {"8064x6048 photo (48 megapixels)", QSize(8064, 6048), 0.35},
    };
    Desk desk;
    std::vector<qm::ClipboardItem> items;
    std::vector<qsizetype> sizes;
    {
        auto database = desk.openDatabase();
        for (const Picture& picture : pictures) {
            const QByteArray png = qm::test::rgbPng(picture.size, picture.grainyShare);
            const auto persisted = qm::ClipboardImageBlob::persist(QStringLiteral("image/png"), png, desk.blobFolder());
            const auto* blob = std::get_if<qm::ClipboardImageBlob>(&persisted);
            qm::ClipboardDB::NewItem item;
            item.kind = qm::ClipboardItemKind::image;
            item.imagePath = blob ? blob->path : QString();
            item.imageData = png;
            item.createdAt = QDateTime::currentDateTimeUtc();
            auto stored = database->insert(item);
            if (!blob || !stored) {
                state.SkipWithError("the picture was not recorded");
                return;
            }
            items.push_back(stored.value());
            sizes.push_back(png.size());
        }
    }
    desk.start();
    qm::ClipboardModuleRuntime& runtime = desk.runtime();
    qm::Clipboard& clipboard = *desk.coordinator->platform().clipboard;
    const auto pasteMs = [&](const qm::ClipboardItem& item, bool besidePreview, int round) {
        if (besidePreview) {
            (void)runtime.images().image(*item.imagePath, QSize(600 + round, 420),
                                         qm::ClipboardImageLoader::Scaling::fit);
        }
        const std::uint64_t before = clipboard.changeCount();
        const auto start = Clock::now();
        runtime.paste(item, false);
        if (!qm::bench::runEventsUntil([&] { return clipboard.changeCount() != before; }, 10000)) {
            return -1.0;
        }
        const double ms = msSince(start);
        // The next round starts with nothing in flight.
        runtime.images().waitForDone();
        qm::bench::runEventsUntil([&] { return !runtime.panelController().isDismissing(); });
        return ms;
    };
    std::vector<std::vector<double>> alone(items.size());
    std::vector<std::vector<double>> beside(items.size());
    int round = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const double a = pasteMs(items[i], false, round);
            const double b = pasteMs(items[i], true, round);
            if (a < 0 || b < 0) {
                state.SkipWithError("the picture never reached the clipboard");
                return;
            }
            alone[i].push_back(a);
            beside[i].push_back(b);
        }
        ++round;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        figures.largePicturePastes.push_back({pictures[i].name, static_cast<double>(sizes[i]) / (1024.0 * 1024.0),
                                              qm::bench::median(alone[i]), qm::bench::median(beside[i])});
    }
}
BENCHMARK(BM_PasteLargePicture)->Iterations(9)->Unit(benchmark::kMillisecond);

// The check a copied PNG gets before it is kept: its image data unpacked and counted.
void BM_CheckCopiedPng(benchmark::State& state)
{
    struct Copy {
        const char* name;
        QByteArray png;
    };
    const Copy copies[] = {
        {"7680x4320 screenshot", qm::test::rgbPng(QSize(7680, 4320), 0.5)},
        {"8064x6048 photo (48 megapixels)", qm::test::rgbPng(QSize(8064, 6048), 0.35)},
        {"1 GiB of black rows at deflate's greatest ratio, the most looked at",
         qm::test::blackRowsPng(65535, 16384, 16384, 9)},
    };
    std::vector<std::vector<double>> samples(std::size(copies));
    for (auto _ : state) {
        for (std::size_t i = 0; i < std::size(copies); ++i) {
            const auto start = Clock::now();
            const bool whole = !qm::PngImageData::problem(copies[i].png);
            samples[i].push_back(msSince(start));
            if (!whole) {
                state.SkipWithError("a whole picture was refused");
                return;
            }
        }
    }
    for (std::size_t i = 0; i < std::size(copies); ++i)
        figures.pngChecks.push_back({copies[i].name, static_cast<double>(copies[i].png.size()) / (1024.0 * 1024.0),
                                     qm::bench::median(samples[i])});
}
BENCHMARK(BM_CheckCopiedPng)->Iterations(5)->Unit(benchmark::kMillisecond);

// The entries that hold the searched word, and the word each holds: the first is the
// answer's first row.
constexpr std::pair<int, const char*> searchedEntries[] = {
    {700, "zebraquux first"}, {2500, "zebraquux second"}, {4100, "zebraquux third"}};

// `count` texts of some 8,600 characters each (5,000 make 43 MB): lines of everyday words,
// numbers and names, as notes, logs and code copied over months, newest first; three of
// them hold "zebraquux" (`searchedEntries`). The same texts for every count: a shorter
// history is the newest part of a longer one. Written once; each round starts from a copy
// of the file.
QString largeHistoryFile(const QString& folder, int count)
{
    const QString path = QDir(folder).filePath(QStringLiteral("clipboard.sqlite3"));
    auto opened = qm::ClipboardDB::open(path, false, QDir(folder).filePath(QStringLiteral("clipboard_blobs")));
    if (!opened)
        return {};
    qm::ClipboardDB& database = *opened.value();
    QRandomGenerator random(43);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qint64 bytes = 0;
    for (int i = 0; i < count; ++i) {
        QString text;
        for (const auto& [entry, word] : searchedEntries)
            if (entry == i)
                text = QString::fromLatin1(word) + u'\n';
        while (text.size() < 8600) {
            text += qm::bench::randomWords(random, qm::bench::workWords(), 8);
            text += QStringLiteral(" #%1 %2\n").arg(random.bounded(1000000)).arg(random.bounded(1 << 30), 0, 36);
        }
        qm::ClipboardDB::NewItem item;
        item.text = text;
        item.createdAt = now.addSecs(-i * 60);
        bytes += text.toUtf8().size();
        if (!database.insert(item))
            return {};
    }
    if (count == 5000)
        figures.largeHistoryMiB = static_cast<double>(bytes) / (1024.0 * 1024.0);
    return path;
}

// The program over a copy of `file` (`rows` entries, the limit 5000), its clipboard page
// shown; `click` on the page, then at once the panel's hot key, until the panel is painted.
// Gives the click's time, the key's (from the click, and the UI thread's CPU time over it)
// and when the recorder was done.
struct KeyAfterClick {
    double clickMs = 0;
    double nextKeyMs = 0;
    double nextKeyCpuMs = 0;
    double recorderMs = 0;
    double indexMs = 0;
};
std::optional<KeyAfterClick> keyAfterClick(Display* display, const QString& file, std::int64_t rows,
                                           void (*click)(qm::ClipboardSettingsView&))
{
    Desk desk;
    QDir().mkpath(desk.base);
    if (!file.isEmpty())
        QFile::copy(file, desk.databasePath());
    desk.start(5000);
    qm::ClipboardModuleRuntime& runtime = desk.runtime();
    if (!qm::bench::runEventsUntil([&] { return runtime.store().storedCount() == rows; }, 120000))
        return std::nullopt;
    auto view = runtime.makeSettingsView();
    auto* page = static_cast<qm::ClipboardSettingsView*>(view.get());
    page->show();
    // The page as the user sees it before the click: shown and painted.
    qm::bench::runEventsUntil([&] { return page->windowHandle() && page->windowHandle()->isExposed(); });
    page->repaint();
    QCoreApplication::processEvents();
    KeyAfterClick times;
    const double cpuStart = qm::bench::threadCpuMs();
    const auto start = Clock::now();
    if (click)
        click(*page);
    times.clickMs = msSince(start);
    qm::bench::pressKeys(display, {XK_Super_L, XK_Shift_L, XK_v});
    if (!qm::bench::runEventsUntil([&] { return runtime.panelController().isVisible(); }, 60000))
        return std::nullopt;
    runtime.panelController().panel()->repaint();
    times.nextKeyMs = msSince(start);
    times.nextKeyCpuMs = qm::bench::threadCpuMs() - cpuStart;
    runtime.store().searchIndexMaker().waitForDone();
    times.indexMs = msSince(start);
    runtime.recorder().waitForDone();
    times.recorderMs = msSince(start);
    runtime.panelController().dismiss();
    qm::bench::runEventsUntil([&] { return !runtime.panelController().isDismissing(); });
    return times;
}

// From the settings page's click until the panel's hot key, pressed right after, has the
// panel painted: the UI thread leaves the history's work to the recorder. Beside it, the
// first opening over the rows the edit leaves, in a program that made no edit.
void BM_EditLargeHistory(benchmark::State& state)
{
    qm::FreedMemory::handBackLargeBlocksWhenFreed(); // as the program runs
    qm::test::TempDataHome templates;
    const QString fullFile = largeHistoryFile(templates.path(QStringLiteral("full")), 5000);
    const QString prunedFile = largeHistoryFile(templates.path(QStringLiteral("pruned")), 100);
    if (fullFile.isEmpty() || prunedFile.isEmpty()) {
        state.SkipWithError("the large history was not written");
        return;
    }
    struct Edit {
        const char* name;
        void (*click)(qm::ClipboardSettingsView&);
        QString leftFile;
        std::int64_t left;
    };
    const Edit edits[] = {
        {"Clear All History", [](qm::ClipboardSettingsView& page) { page.clearAllButton()->click(); }, QString(), 0},
        {"limit lowered from 5000 to 100",
         [](qm::ClipboardSettingsView& page) { page.limitPicker()->menu()->actions().at(0)->trigger(); }, prunedFile,
         100},
    };
    Display* display = XOpenDisplay(nullptr);
    std::vector<std::vector<double>> nextKey(std::size(edits));
    std::vector<std::vector<double>> click(std::size(edits));
    std::vector<std::vector<double>> recorder(std::size(edits));
    std::vector<std::vector<double>> keyAlone(std::size(edits));
    std::vector<std::vector<double>> nextKeyCpu(std::size(edits));
    std::vector<std::vector<double>> keyAloneCpu(std::size(edits));
    std::vector<double> openFull, openFullCpu, openFullIndex;
    for (auto _ : state) {
        const auto full = keyAfterClick(display, fullFile, 5000, nullptr);
        if (!full) {
            state.SkipWithError("the history was never read, or the panel did not open");
            XCloseDisplay(display);
            return;
        }
        openFull.push_back(full->nextKeyMs);
        openFullCpu.push_back(full->nextKeyCpuMs);
        openFullIndex.push_back(full->indexMs);
        for (std::size_t e = 0; e < std::size(edits); ++e) {
            const auto edited = keyAfterClick(display, fullFile, 5000, edits[e].click);
            const auto alone = keyAfterClick(display, edits[e].leftFile, edits[e].left, nullptr);
            if (!edited || !alone) {
                state.SkipWithError("the history was never read, or the panel did not open");
                XCloseDisplay(display);
                return;
            }
            click[e].push_back(edited->clickMs);
            nextKey[e].push_back(edited->nextKeyMs);
            recorder[e].push_back(edited->recorderMs);
            keyAlone[e].push_back(alone->nextKeyMs);
            nextKeyCpu[e].push_back(edited->nextKeyCpuMs);
            keyAloneCpu[e].push_back(alone->nextKeyCpuMs);
        }
    }
    XCloseDisplay(display);
    figures.openFullMs = qm::bench::median(openFull);
    figures.openFullCpuMs = qm::bench::median(openFullCpu);
    figures.openFullIndexMs = qm::bench::median(openFullIndex);
    for (std::size_t e = 0; e < std::size(edits); ++e)
        figures.largeEdits.push_back({edits[e].name, qm::bench::median(nextKey[e]), qm::bench::median(click[e]),
                                      qm::bench::median(recorder[e]), qm::bench::median(keyAlone[e]),
                                      qm::bench::median(nextKeyCpu[e]), qm::bench::median(keyAloneCpu[e])});
}
BENCHMARK(BM_EditLargeHistory)->Iterations(5)->Unit(benchmark::kMillisecond);

// The program over a copy of the 5,000 entries; the panel's hot key, and as soon as the
// panel shows "zebraquux" typed through the X server, then Return when `withReturn`. Adds
// what Return pasted, or when the answer was painted, to the figures' samples.
struct TypedAtOnce {
    std::vector<double> shown, pasted, indexAfterKey;
    int rounds = 0;
    int wrong = 0;
};
bool typeAtOnce(Display* display, const QString& file, bool withReturn, TypedAtOnce& samples)
{
    Desk desk;
    QDir().mkpath(desk.base);
    QFile::copy(file, desk.databasePath());
    desk.start(5000);
    qm::ClipboardModuleRuntime& runtime = desk.runtime();
    qm::ClipboardStore& store = runtime.store();
    if (!qm::bench::runEventsUntil([&] { return store.storedCount() == 5000; }, 120000))
        return false;
    const auto key = Clock::now();
    qm::bench::pressKeys(display, {XK_Super_L, XK_Shift_L, XK_v});
    if (!qm::bench::runEventsUntil([&] { return runtime.panelController().isVisible(); }, 60000))
        return false;
    // The opening asked for the index; this runs on the maker's thread once it is made.
    std::atomic<bool> ready = false;
    Clock::time_point readyAt;
    store.searchIndexMaker().after([&] {
        readyAt = Clock::now();
        ready = true;
    });
    for (const KeySym letter : {XK_z, XK_e, XK_b, XK_r, XK_a, XK_q, XK_u, XK_u, XK_x})
        qm::bench::pressKeys(display, {letter});
    if (withReturn)
        qm::bench::pressKeys(display, {XK_Return});
    auto* panel = static_cast<qm::QuillmoorFloatingPanel*>(runtime.panelController().panel());
    auto* view = qobject_cast<qm::ClipboardPopoverView*>(panel->contentWidget());
    if (!view)
        return false;
    // When the search field first holds the whole text: a search typed before its index
    // came waits for it, and only such a one is timed.
    Clock::time_point typedAt;
    const auto typed = [&] {
        if (typedAt == Clock::time_point() && view->searchField()->text() == QLatin1String("zebraquux"))
            typedAt = Clock::now();
        return typedAt != Clock::time_point();
    };
    if (withReturn) {
        if (!qm::bench::runEventsUntil([&] { return typed() && !runtime.panelController().isVisible(); }, 60000))
            return false;
        const auto pastedAt = Clock::now();
        store.searchIndexMaker().waitForDone();
        ++samples.rounds;
        if (!QGuiApplication::clipboard()->text().startsWith(QLatin1String(searchedEntries[0].second)))
            ++samples.wrong;
        if (typedAt < readyAt)
            samples.pasted.push_back(std::chrono::duration<double, std::milli>(pastedAt - readyAt).count());
    } else {
        if (!qm::bench::runEventsUntil([&] { return typed() && ready && !store.isSearching(); }, 60000))
            return false;
        panel->repaint();
        const auto shownAt = Clock::now();
        if (typedAt < readyAt && store.filteredCount() == std::ssize(searchedEntries))
            samples.shown.push_back(std::chrono::duration<double, std::milli>(shownAt - readyAt).count());
    }
    samples.indexAfterKey.push_back(std::chrono::duration<double, std::milli>(readyAt - key).count());
    runtime.panelController().dismiss();
    qm::bench::runEventsUntil([&] { return !runtime.panelController().isDismissing(); });
    return true;
}

void BM_SearchTypedAtOnce(benchmark::State& state)
{
    qm::FreedMemory::handBackLargeBlocksWhenFreed(); // as the program runs
    qm::test::TempDataHome templates;
    const QString file = largeHistoryFile(templates.path(QStringLiteral("full")), 5000);
    if (file.isEmpty()) {
        state.SkipWithError("the large history was not written");
        return;
    }
    Display* display = XOpenDisplay(nullptr);
    TypedAtOnce samples;
    for (auto _ : state) {
        for (const bool withReturn : {false, true}) {
            if (!typeAtOnce(display, file, withReturn, samples)) {
                state.SkipWithError("the history was never read, or the panel did not open or close");
                XCloseDisplay(display);
                return;
            }
        }
    }
    XCloseDisplay(display);
    figures.typedAtOnceRounds = samples.rounds;
    figures.typedAtOnceWrong = samples.wrong;
    figures.answerShownMs = qm::bench::median(samples.shown);
    figures.answerPastedMs = qm::bench::median(samples.pasted);
    figures.indexAfterKeyMs = qm::bench::median(samples.indexAfterKey);
    state.counters["wrong_pastes"] = samples.wrong;
    state.counters["shown_ms"] = figures.answerShownMs;
}
BENCHMARK(BM_SearchTypedAtOnce)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("poll without a change: budget: no allocation, no file read or write, far below an X round trip "
                "(~50 us); measured: %.1f ns, %.3f allocations, %ld file calls per 100000 polls\n",
                figures.pollNs, figures.pollAllocations, figures.pollFileCalls);
    std::printf("capture of a 1 MB text: budget: <= 5 ms; UI thread (read contents classified): median %.3f ms; "
                "with the recording beside it (content hash %.2f ms, row and search index, prune): median %.2f ms\n",
                figures.capture1MBTextUiMs, figures.capture1MBTextHashMs, figures.capture1MBTextMs);
    std::printf("capture of a 3840x2160 image, UI thread: budget: <= 16 ms, median: %.3f ms "
                "(beside it: PNG hashed and written %.1f ms; the same PNG again, its file checked %.1f ms; "
                "BMP decoded, encoded, hashed, written %.1f ms)\n",
                figures.captureImageUiMs, figures.captureImageWorkerPngMs, figures.captureImageWorkerAgainMs,
                figures.captureImageWorkerBmpMs);
    std::printf("panel keystroke to rows painted, 50000 rows: budget: p99 <= 16 ms, p50: %.2f ms, p99: %.2f ms, "
                "worst: %.2f ms (UI-thread CPU: p50 %.2f ms, p99 %.2f ms)\n",
                figures.keystrokeP50Ms, figures.keystrokeP99Ms, figures.keystrokeWorstMs, figures.keystrokeCpuP50Ms,
                figures.keystrokeCpuP99Ms);
    std::printf("hot key to panel painted: budget: <= 50 ms, median: %.2f ms (opening over the 50000 rows: "
                "median %.2f ms)\n",
                figures.hotkeyToPanelMs, figures.openLargeMs);
    std::printf("Return to Ctrl+V in the focused window: budget: <= 110 ms (80 + 30), median: %.2f ms\n",
                figures.returnToPasteMs);
    for (const auto& paste : figures.largePicturePastes) {
        std::printf("Return to clipboard, %s (a %.1f MiB file): budget: <= 60 ms, median: %.2f ms (while its "
                    "preview is decoded: median %.2f ms)\n",
                    paste.name, paste.fileMiB, paste.aloneMs, paste.besidePreviewMs);
    }
    for (const auto& check : figures.pngChecks) {
        std::printf("copied PNG checked beside the UI thread, %s (a %.1f MiB file): budget: <= %s, median: %.1f ms\n",
                    check.name, check.fileMiB, &check == &figures.pngChecks.back() ? "3000 ms" : "1000 ms", check.ms);
    }
    std::printf("hot key to panel painted, first opening over 5000 entries (%.1f MiB of text): budget: <= 50 ms, "
                "median: %.2f ms (UI-thread CPU: median %.2f ms; its search index made beside: median %.0f ms "
                "after the key)\n",
                figures.largeHistoryMiB, figures.openFullMs, figures.openFullCpuMs, figures.openFullIndexMs);
    for (const auto& edit : figures.largeEdits) {
        std::printf(
            "%s over 5000 entries (%.1f MiB of text), click to the next key's panel painted: budget: "
            "<= 50 ms, median: %.2f ms (the click itself: median %.2f ms; the recorder done: median %.0f ms "
            "after the click; the panel's first opening over the rows left, without the edit: median %.2f ms; "
            "UI-thread CPU, click to panel: median %.2f ms, without the edit: median %.2f ms)\n",
            edit.name, figures.largeHistoryMiB, edit.nextKeyMs, edit.clickMs, edit.recorderMs, edit.keyAloneMs,
            edit.nextKeyCpuMs, edit.keyAloneCpuMs);
    }
    std::printf("a search and Return typed at once as the panel first opens over 5000 entries (%.1f MiB of text): "
                "budget: 0 wrong pastes, measured: %d wrong of %d; the answer painted after its search index was "
                "ready: budget: <= 50 ms, median: %.2f ms (pasted with Return: median %.2f ms; the index ready "
                "%.0f ms after the hot key)\n",
                figures.largeHistoryMiB, figures.typedAtOnceWrong, figures.typedAtOnceRounds, figures.answerShownMs,
                figures.answerPastedMs, figures.indexAfterKeyMs);
    return 0;
}

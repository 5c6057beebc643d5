// The shared input layer on a real X server: reading the clipboard from other clients
// (several formats, large transfers, secrets, a hung owner), our own writes as other
// clients see them, the paste chord, and the frontmost application.

#include "platform/x11/X11Clipboard.hpp"
#include "platform/x11/X11DesktopLauncher.hpp"
#include "platform/x11/X11EventPoster.hpp"
#include "platform/x11/X11SelectionReader.hpp"
#include "e2e/E2ESupport.hpp"
#include "platform/FreedMemory.hpp"
#include "support/MemoryUse.hpp"
#include "support/Patience.hpp"
#include "support/SanitizerBuild.hpp"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <atomic>
#include <limits>
#include <mutex>
#include <span>
#include <gtest/gtest.h>

// Last: Xlib's macros must not reach the headers above.
#include "e2e/ClipboardTestClients.hpp"
#include "e2e/X11TestClient.hpp"

#include "e2e/Xlib.hpp"

using namespace qm;
using namespace qm::e2e;

namespace {

using test::patienceMs;
// Terms whose time no loaded machine runs out of: what a read gives is then decided by the
// owner alone (and each wait for it by the one-second step).
constexpr ClipboardReadTerms unhurried{std::chrono::milliseconds{4 * patienceMs}, false, false};

// Reads with a picker of `types` (and at most `totalBytes`) and waits for the answer.
std::optional<ClipboardReadResult> readNow(Clipboard& clipboard, const QStringList& types,
                                           qsizetype totalBytes = std::numeric_limits<qsizetype>::max(),
                                           ClipboardReadTerms terms = unhurried)
{
    std::optional<ClipboardReadResult> result;
    QObject context;
    clipboard.read([types](const QStringList&) { return types; }, totalBytes, terms, &context,
                   [&](ClipboardReadResult r) { result = std::move(r); });
    (void)QTest::qWaitFor([&] { return result.has_value(); }, patienceMs);
    return result;
}

const ClipboardContents* contentsOf(const std::optional<ClipboardReadResult>& result)
{
    return result ? std::get_if<ClipboardContents>(&*result) : nullptr;
}

TEST(X11ClipboardReads, EachKindOfCopyArrivesWhole)
{
    X11Clipboard clipboard;
    QByteArray big(1024 * 1024, 'x'); // far above one request: an INCR transfer
    for (int i = 0; i < big.size(); i += 97)
        big[i] = static_cast<char>('a' + i % 26);
    struct Case {
        const char* label;
        QByteArray bytes;
        QString xclipType;
        QString readType;
    };
    const Case cases[] = {
        {"text", "hello from xclip", {}, "UTF8_STRING"},
        {"png", clipSourcePng(), "image/png", "image/png"},
        {"uri list", "file:///tmp/report.pdf\n", "text/uri-list", "text/uri-list"},
        {"1 MB text", big, {}, "UTF8_STRING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto before = clipboard.changeCount();
        ASSERT_TRUE(xclipCopy(c.bytes, c.xclipType));
        ASSERT_TRUE(QTest::qWaitFor([&] { return clipboard.changeCount() > before; }, patienceMs));
        const auto result = readNow(clipboard, {c.readType});
        const ClipboardContents* contents = contentsOf(result);
        ASSERT_NE(contents, nullptr);
        EXPECT_TRUE(contents->offers(c.readType));
        EXPECT_EQ(contents->data.value(c.readType), c.bytes);
        EXPECT_FALSE(contents->offers("TARGETS"));
    }
}

TEST(X11ClipboardReads, DataOfOneTypeAbove32MiBIsLeftOut)
{
    X11Clipboard clipboard;
    constexpr qsizetype limit = 32 * 1024 * 1024;
    for (const qsizetype size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        const auto before = clipboard.changeCount();
        ASSERT_TRUE(xclipCopy(QByteArray(size, 'w')));
        ASSERT_TRUE(QTest::qWaitFor([&] { return clipboard.changeCount() > before; }, patienceMs));
        const auto result = readNow(clipboard, {"UTF8_STRING"});
        const ClipboardContents* contents = contentsOf(result);
        ASSERT_NE(contents, nullptr);
        EXPECT_TRUE(contents->offers("UTF8_STRING"));
        EXPECT_EQ(contents->data.value("UTF8_STRING").size(), size == limit ? limit : 0);
    }
}

// A read that may keep only so much in all ends at the first type past it, as soon as the
// owner says how large that type is; the type it left out was still taken whole, so the
// owner serves everyone else afterwards. Formats above the owner's piece go over by INCR,
// whose first word tells their size.
TEST(X11ClipboardReads, AReadWithinATotalEndsAtTheFirstTypePastIt)
{
    constexpr qsizetype format = 3 * clipSourcePieceBytes;
    constexpr qsizetype total = 5 * clipSourcePieceBytes; // room for one format, not two
    ClipSource owner(QStringLiteral("large:3:%1").arg(format));
    ASSERT_TRUE(owner.isReady());
    X11Clipboard clipboard;
    const QStringList types = {"UTF8_STRING", clipSourceLargeType(0), clipSourceLargeType(1), clipSourceLargeType(2)};
    const auto result = readNow(clipboard, types, total);
    const ClipboardContents* contents = contentsOf(result);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->types.size(), 4);
    EXPECT_EQ(contents->text(), QString::fromLatin1(clipSourceLargeText));
    EXPECT_EQ(contents->data.value(clipSourceLargeType(0)).size(), format);
    EXPECT_FALSE(contents->data.contains(clipSourceLargeType(1)));
    EXPECT_FALSE(contents->data.contains(clipSourceLargeType(2))) << "not even asked for";
    EXPECT_EQ(xclipPaste(clipSourceLargeType(2)).value_or("").size(), format);
}

// The text stands apart from the total: a format as large as the total still comes with
// it, and the next one past the total ends the read.
TEST(X11ClipboardReads, AFormatAsLargeAsTheTotalStillComesWithItsText)
{
    constexpr qsizetype total = 3 * clipSourcePieceBytes;
    ClipSource owner(QStringLiteral("large:2:%1").arg(total));
    ASSERT_TRUE(owner.isReady());
    X11Clipboard clipboard;
    const auto result = readNow(clipboard, {"UTF8_STRING", clipSourceLargeType(0), clipSourceLargeType(1)}, total);
    const ClipboardContents* contents = contentsOf(result);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->text(), QString::fromLatin1(clipSourceLargeText));
    EXPECT_EQ(contents->data.value(clipSourceLargeType(0)).size(), total);
    EXPECT_FALSE(contents->data.contains(clipSourceLargeType(1)));
}

// An owner that hands its text and one format over at once and never answers for the
// next: a read that keeps what came (a prompt one) answers with them when the owner keeps
// it waiting too long; any other read times out.
TEST(X11ClipboardReads, ARunOutOfTimeGivesWhatCameOnlyWhenTheTermsKeepIt)
{
    ClipSource owner(QStringLiteral("stalled:4096"));
    ASSERT_TRUE(owner.isReady());
    X11Clipboard clipboard;
    const QStringList types = {"UTF8_STRING", clipSourceLargeType(0), clipSourceLargeType(1)};
    ClipboardReadTerms promptButWhole = ClipboardReadTerms::prompt();
    promptButWhole.keepsWhatCame = false;
    for (const ClipboardReadTerms terms : {ClipboardReadTerms::prompt(), promptButWhole}) {
        SCOPED_TRACE(terms.keepsWhatCame ? "keeps what came" : "whole or nothing");
        const auto result = readNow(clipboard, types, std::numeric_limits<qsizetype>::max(), terms);
        ASSERT_TRUE(result.has_value());
        if (!terms.keepsWhatCame) {
            ASSERT_TRUE(std::holds_alternative<ClipboardReadError>(*result));
            EXPECT_EQ(std::get<ClipboardReadError>(*result), ClipboardReadError::timedOut);
            continue;
        }
        const ClipboardContents* contents = contentsOf(result);
        ASSERT_NE(contents, nullptr);
        EXPECT_TRUE(contents->offers(clipSourceLargeType(1)));
        EXPECT_EQ(contents->text(), QString::fromLatin1(clipSourceLargeText));
        EXPECT_EQ(contents->data.value(clipSourceLargeType(0)).size(), 4096);
        EXPECT_FALSE(contents->data.contains(clipSourceLargeType(1)));
    }
}

// An X server of the test's own, started with extra arguments and ended with the test.
class PrivateXServer {
public:
    explicit PrivateXServer(const QStringList& arguments)
    {
        // The server writes its display number once it takes connections.
        server_.start(QStringLiteral("Xvfb"), QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")}
                                                  + arguments);
        QByteArray out;
        (void)waitUntil([&] {
            out += server_.readAllStandardOutput();
            return out.contains('\n') || server_.state() == QProcess::NotRunning;
        });
        if (out.contains('\n'))
            display_ = ":" + out.trimmed();
    }
    ~PrivateXServer()
    {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    QByteArray display() const { return display_; }

private:
    QProcess server_;
    QByteArray display_;
};

std::mutex loggedMutex;
QStringList logged;

TEST(X11ClipboardChanges, WithoutXFixesTheOwnerIsAskedForAndTheLogSaysSoOnce)
{
    PrivateXServer server({QStringLiteral("-extension"), QStringLiteral("XFIXES")});
    ASSERT_FALSE(server.display().isEmpty());
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        std::lock_guard lock(loggedMutex);
        logged << m;
    });
    std::atomic<int> notices{0};
    auto reader = x11::X11SelectionReader::open(server.display(), "CLIPBOARD", {}, [&] { ++notices; });
    qInstallMessageHandler(previous);
    ASSERT_TRUE(reader) << "reads need no XFixes";
    EXPECT_EQ(logged.filter(QStringLiteral("XFixes")).size(), 1) << logged.join(u'\n').toStdString();

    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-display"), QString::fromLatin1(server.display()),
                                          QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-i")});
    ASSERT_TRUE(xclip.waitForStarted(test::patienceMs));
    xclip.write("copied where nobody announces it");
    xclip.closeWriteChannel();
    ASSERT_TRUE(xclip.waitForFinished(test::patienceMs));
    EXPECT_TRUE(waitUntil([&] { return reader->changeCount() == 1 && notices == 1; }));

    std::mutex readMutex;
    std::optional<ClipboardReadResult> read;
    reader->enqueue([](const QStringList&) { return QStringList{QStringLiteral("UTF8_STRING")}; },
                    Clipboard::maxTypeBytes, ClipboardReadTerms{}, [&](ClipboardReadResult r) {
                        std::lock_guard lock(readMutex);
                        read = std::move(r);
                    });
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(readMutex);
        return read.has_value();
    }));
    std::lock_guard lock(readMutex);
    const auto* contents = contentsOf(read);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->text(), std::optional<QString>(QStringLiteral("copied where nobody announces it")));
}

// The read's own time is far off: the owner's silence costs one step's time-out, and the
// caller goes on meanwhile.
TEST(X11ClipboardReads, AHungOwnerCostsATimedOutReadNotAFrozenCaller)
{
    ClipSource hung(QStringLiteral("hung"));
    ASSERT_TRUE(hung.isReady());
    X11Clipboard clipboard;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    std::optional<ClipboardReadResult> result;
    QObject context;
    QElapsedTimer clock;
    clock.start();
    clipboard.read([](const QStringList&) { return QStringList{"UTF8_STRING"}; }, unhurried, &context,
                   [&](ClipboardReadResult r) { result = std::move(r); });
    EXPECT_LT(clock.elapsed(), x11::X11SelectionRead::stepTimeout.count()) << "the call waited for the owner";
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, patienceMs));
    ASSERT_TRUE(std::holds_alternative<ClipboardReadError>(*result));
    EXPECT_EQ(std::get<ClipboardReadError>(*result), ClipboardReadError::timedOut);
    EXPECT_GE(clock.elapsed(), x11::X11SelectionRead::stepTimeout.count() - 100);
    EXPECT_GE(ticks, 2) << "the event loop went on while the owner did not answer";
}

// An owner that hands its text over 100 bytes every 0.2 s (a slow remote connection) holds
// up no read but those of its own copy, and those only by their terms: a prompt read gives
// up in time, and once another program copies, a read of the slow copy only ends and any
// other read takes the new copy. The slow copy would take 40 s; each piece comes well
// inside a read's step time-out, however loaded the machine.
TEST(X11ClipboardReads, ASlowOwnerHoldsUpOnlyTheReadsOfItsOwnCopy)
{
    X11Clipboard clipboard;
    ClipSource slow(QStringLiteral("slow-incr:20000:100:200"));
    ASSERT_TRUE(slow.isReady());
    struct Case {
        const char* label;
        ClipboardReadTerms terms;
        std::optional<ClipboardReadResult> result;
        qint64 answeredAt = -1; // on `clock`
    };
    ClipboardReadTerms ofThisCopyOnly = unhurried;
    ofThisCopyOnly.onlyThisCopy = true;
    Case cases[] = {
        {"prompt", ClipboardReadTerms::prompt(), {}},
        {"of one copy", ofThisCopyOnly, {}},
        {"following the clipboard", unhurried, {}},
    };
    QElapsedTimer clock;
    clock.start();
    QObject context;
    for (Case& c : cases) {
        clipboard.read([](const QStringList&) { return QStringList{"UTF8_STRING"}; }, c.terms, &context,
                       [&c, &clock](ClipboardReadResult r) {
                           c.result = std::move(r);
                           c.answeredAt = clock.elapsed();
                       });
    }
    ASSERT_TRUE(slow.waitForAnswer(QStringLiteral("UTF8_STRING")));

    Case& prompt = cases[0];
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.result.has_value(); }, patienceMs));
    ASSERT_TRUE(std::holds_alternative<ClipboardReadError>(*prompt.result)) << "its first type never came whole";
    EXPECT_EQ(std::get<ClipboardReadError>(*prompt.result), ClipboardReadError::timedOut);
    EXPECT_GE(prompt.answeredAt, ClipboardReadTerms::prompt().timeout.count() - 100);
    EXPECT_FALSE(cases[1].result || cases[2].result) << "the slow copy takes far longer";

    ASSERT_TRUE(xclipCopy("copied after the slow one"));
    for (Case& c : std::span(cases).subspan(1)) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.result.has_value(); }, patienceMs));
    }
    ASSERT_TRUE(std::holds_alternative<ClipboardReadError>(*cases[1].result));
    EXPECT_EQ(std::get<ClipboardReadError>(*cases[1].result), ClipboardReadError::replaced);
    ASSERT_NE(contentsOf(cases[2].result), nullptr);
    EXPECT_EQ(contentsOf(cases[2].result)->text(), QStringLiteral("copied after the slow one"));

    // The slow copy's transfers still go on, unread, until the owner has handed it all over.
    QElapsedTimer next;
    next.start();
    const auto after = readNow(clipboard, {"UTF8_STRING"});
    ASSERT_NE(contentsOf(after), nullptr);
    EXPECT_EQ(contentsOf(after)->text(), QStringLiteral("copied after the slow one"));
    EXPECT_LT(next.elapsed(), x11::X11SelectionRead::drainTimeout.count()) << "waited for the slow copy";
}

TEST(X11ClipboardReads, SecretAndTransientCopiesComeBackWithoutTheirText)
{
    X11Clipboard clipboard;
    for (const char* mode : {"secret", "secret-capitals", "secret-unreadable", "transient"}) {
        SCOPED_TRACE(mode);
        ClipSource source(QString::fromLatin1(mode));
        ASSERT_TRUE(source.isReady());
        const auto result = readNow(clipboard, {"UTF8_STRING"});
        const ClipboardContents* contents = contentsOf(result);
        ASSERT_NE(contents, nullptr);
        EXPECT_TRUE(contents->offers("UTF8_STRING"));
        EXPECT_TRUE(contents->isConcealed());
        EXPECT_FALSE(contents->data.contains("UTF8_STRING")) << "a secret is never even read";
    }
    ClipSource image(QStringLiteral("image-text"));
    ASSERT_TRUE(image.isReady());
    const auto result = readNow(clipboard, {"image/png", "UTF8_STRING"});
    const ClipboardContents* contents = contentsOf(result);
    ASSERT_NE(contents, nullptr);
    EXPECT_FALSE(contents->isConcealed());
    EXPECT_EQ(contents->data.value("image/png"), clipSourcePng());
    EXPECT_EQ(contents->text(), "caption");
}

TEST(X11ClipboardWrites, OurWriteCountsOnceAndOtherClientsPasteIt)
{
    X11Clipboard clipboard;
    const auto start = clipboard.changeCount();
    clipboard.writeText("written by us");
    EXPECT_EQ(clipboard.changeCount(), start + 1) << "counted inside the write";
    QTest::qWait(300);
    EXPECT_EQ(clipboard.changeCount(), start + 1) << "the owner notice of our own window is not counted again";
    EXPECT_EQ(xclipPaste(), std::optional<QByteArray>("written by us"));

    clipboard.writeFileURLs({QUrl::fromLocalFile("/tmp/a b.txt"), QUrl::fromLocalFile("/tmp/c.txt")});
    EXPECT_EQ(xclipPaste("x-special/gnome-copied-files"),
              std::optional<QByteArray>("copy\nfile:///tmp/a%20b.txt\nfile:///tmp/c.txt"));
    EXPECT_EQ(xclipPaste("text/uri-list"), std::optional<QByteArray>("file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt\r\n"));
    EXPECT_EQ(xclipPaste(), std::optional<QByteArray>("/tmp/a b.txt\n/tmp/c.txt"));

    const QByteArray png = clipSourcePng();
    clipboard.write(ClipboardContents::ofImage("image/png", png));
    EXPECT_EQ(xclipPaste("image/png"), std::optional<QByteArray>(png));
    EXPECT_EQ(clipboard.changeCount(), start + 3);
}

// Another program asks for a type our contents do not hold (text after a picture was
// pasted back, a picture after a text): it is refused at once, as ICCCM asks, rather than
// sent to a property nobody writes; what is held still comes whole.
TEST(X11ClipboardWrites, ATypeNotHeldIsRefusedAtOnceAndWhatIsHeldStillComes)
{
    X11Clipboard clipboard;
    const QByteArray png = clipSourcePng();
    QImage pinned(40, 30, QImage::Format_RGB32);
    pinned.fill(Qt::darkCyan);
    const struct {
        const char* name;
        std::function<void()> write;
        const char* notHeld;
        const char* held;
    } cases[] = {
        {"a picture pasted back", [&] { clipboard.write(ClipboardContents::ofImage("image/png", png)); }, "UTF8_STRING",
         "image/png"},
        {"a picture copied from a pin", [&] { clipboard.writeImage(pinned); }, "STRING", "image/bmp"},
        {"a text", [&] { clipboard.writeText("words"); }, "image/png", "UTF8_STRING"},
        {"files", [&] { clipboard.writeFileURLs({QUrl::fromLocalFile("/tmp/a.txt")}); }, "image/png", "text/uri-list"},
    };
    OtherClient x;
    const Window requestor = XCreateSimpleWindow(x.display(), x.root(), 0, 0, 1, 1, 0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        XConvertSelection(x.display(), x.atom("CLIPBOARD"), x.atom(c.notHeld), x.atom("QM_ASKED"), requestor,
                          CurrentTime);
        XFlush(x.display());
        XEvent answer{};
        ASSERT_TRUE(
            waitUntil([&] { return XCheckTypedWindowEvent(x.display(), requestor, SelectionNotify, &answer); }));
        EXPECT_EQ(answer.xselection.target, x.atom(c.notHeld));
        EXPECT_EQ(answer.xselection.property, static_cast<Atom>(None)) << "refused, not sent to a property";
        EXPECT_EQ(xclipPaste(c.notHeld), std::nullopt) << "xclip says the type is not there";
        EXPECT_FALSE(xclipPaste(c.held).value_or("").isEmpty());
    }
    XDestroyWindow(x.display(), requestor);
}

// Another application's fetch of what we wrote is counted (a snippet's paste waits for it);
// our own reads of it come from memory, without a trip through the X server.
TEST(X11ClipboardWrites, FetchesByOthersAreCountedAndOurOwnReadsStayInTheProcess)
{
    X11Clipboard clipboard;
    QSignalSpy served(&clipboard, &Clipboard::served);
    ClipboardContents ours = ClipboardContents::ofText("ours");
    ours.add("image/png", QByteArray(8 * 1024 * 1024, 'p'));
    clipboard.write(ours);
    const auto before = clipboard.servedCount();

    const auto own = readNow(clipboard, {"UTF8_STRING", "image/png"});
    ASSERT_NE(contentsOf(own), nullptr);
    EXPECT_EQ(contentsOf(own)->data, ours.data);
    EXPECT_TRUE(xclipPaste("TARGETS").value_or("").contains("image/png"));
    EXPECT_EQ(clipboard.servedCount(), before) << "neither our read nor a list of types is a fetch";

    EXPECT_EQ(xclipPaste(), std::optional<QByteArray>("ours"));
    EXPECT_GT(clipboard.servedCount(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !served.isEmpty(); }, patienceMs));

    ClipboardContents secret = ClipboardContents::ofText("hunter2");
    secret.add(ClipboardContents::passwordManagerHint, "secret");
    clipboard.write(secret);
    const auto concealed = readNow(clipboard, {"UTF8_STRING"});
    ASSERT_NE(contentsOf(concealed), nullptr);
    EXPECT_TRUE(contentsOf(concealed)->offers("UTF8_STRING"));
    EXPECT_FALSE(contentsOf(concealed)->data.contains("UTF8_STRING"));

    ASSERT_TRUE(xclipCopy("theirs"));
    // Once their copy is counted, reads go to them.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto theirs = readNow(clipboard, {"UTF8_STRING"});
            return contentsOf(theirs) && contentsOf(theirs)->text() == QStringLiteral("theirs");
        },
        patienceMs));
}

// Once another program owns the clipboard, Qt lets go of what we wrote, and so do we.
TEST(X11ClipboardWrites, WhatWeWroteIsLetGoOnceAnotherProgramCopies)
{
#ifdef QM_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
#endif
    constexpr qint64 mebibyte = 1024 * 1024;
    FreedMemory::handBackLargeBlocksWhenFreed(); // as the program runs
    X11Clipboard clipboard;
    const qint64 before = test::residentBytes();
    {
        ClipboardContents ours = ClipboardContents::ofText("ours");
        ours.add("image/png", QByteArray(24 * mebibyte, 'p'));
        ours.add("image/bmp", QByteArray(24 * mebibyte, 'b'));
        clipboard.write(ours);
    }
    EXPECT_GE(test::residentBytes() - before, 40 * mebibyte);
    const auto count = clipboard.changeCount();
    ASSERT_TRUE(xclipCopy("theirs"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clipboard.changeCount() != count; }, patienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::residentBytes() - before <= 8 * mebibyte; }, patienceMs))
        << (test::residentBytes() - before) / mebibyte << " MiB kept";
}

TEST(X11EventPoster, ThePasteLandsInTheFocusedWindowWhileShiftIsHeld)
{
    OtherClient x;
    QTemporaryDir dir;
    const QString file = dir.filePath("target.txt");
    StartedApplication target(QCoreApplication::applicationFilePath(), {"--target-window", "QmPasteTarget", file});
    const auto window = target.waitForWindow(x);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == window; }, patienceMs));

    X11Clipboard clipboard;
    clipboard.writeText("pasted by XTest");
    X11EventPoster poster;
    ASSERT_TRUE(poster.isAvailable());
    const KeyCode shift = x.keycode(XK_Shift_L);
    ASSERT_TRUE(xdotool({"keydown", "shift"}));
    EXPECT_EQ(poster.focusedPasteChord(), PasteChord{}) << "an application, not a terminal";
    ASSERT_TRUE(poster.postPaste(poster.focusedPasteChord()));
    const auto fileText = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileText() == "pasted by XTest"; }, patienceMs))
        << "Ctrl+V, not Ctrl+Shift+V: " << fileText().toStdString();
    char keys[32] = {};
    XQueryKeymap(x.display(), keys);
    EXPECT_TRUE(keys[shift / 8] & (1 << (shift % 8))) << "Shift is held again afterwards";
    EXPECT_EQ(poster.postedKeys().size(), 6u) << "Shift up, Ctrl and V down and up, Shift down";
    xdotool({"keyup", "shift"});
}

TEST(X11DesktopLauncher, TheFrontmostApplicationHasAnIdAndANameWithoutAPid)
{
    OtherClient x;
    Display* d = x.display();
    const Window window = XCreateSimpleWindow(d, x.root(), 50, 50, 300, 200, 0, 0, 0);
    char instance[] = "qmnopid";
    char klass[] = "QmNoPid";
    XClassHint hint{instance, klass};
    XSetClassHint(d, window, &hint);
    auto setText = [&](const char* property, const char* value) {
        XChangeProperty(d, window, x.atom(property), x.atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value), static_cast<int>(std::strlen(value)));
        XSync(d, False);
    };
    setText("_GTK_APPLICATION_ID", "org.example.NoPid");
    XMapWindow(d, window);
    XSync(d, False);
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == window; }, patienceMs));

    X11DesktopLauncher launcher;
    auto front = launcher.frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->applicationID, "org.example.NoPid");
    EXPECT_EQ(front->name, "QmNoPid");
    EXPECT_EQ(front->pid, 0);

    XDeleteProperty(d, window, x.atom("_GTK_APPLICATION_ID"));
    setText("_KDE_NET_WM_DESKTOP_FILE", "/usr/share/applications/org.kde.example.desktop");
    front = launcher.frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->applicationID, "org.kde.example");

    XDeleteProperty(d, window, x.atom("_KDE_NET_WM_DESKTOP_FILE"));
    XSync(d, False);
    front = launcher.frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->applicationID, "QmNoPid");
    XDestroyWindow(d, window);
    XSync(d, False);
}

} // namespace

// The file shelf as the program runs it, on the test desktop: a coordinator on the real
// X11 services with the shelf module started, the shared listener watching drags, and
// other applications (processes of this binary) to drag files from and to; and the real
// program with thousands of files on its shelf.

#include "app/App/AppCoordinator.hpp"
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfPanelController.hpp"
#include "app/Modules/FileShelf/FileShelfPreviewWindow.hpp"
#include "app/Modules/FileShelf/FileShelfStore.hpp"
#include "app/Modules/FileShelf/FileShelfTrayView.hpp"
#include "app/Modules/FileShelf/FileShelfWindow.hpp"
#include "app/Modules/FileShelf/ShelfDragSourceView.hpp"
#include "app/Modules/FileShelf/ShelfItemList.hpp"
#include "e2e/DesktopTools.hpp"
#include "support/ProgramDependencies.hpp"
#include "support/SanitizerBuild.hpp"
#include "support/TempDataHome.hpp"
#include "support/WhileModal.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "../QuillmoorProgram.hpp"
#include "../X11TestClient.hpp"

namespace qm::e2e {
namespace {

// One xdotool command line run in the background while this process keeps answering
// the desktop. True when it succeeded.
bool gesture(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForStarted(5000)) {
        return false;
    }
    return waitWithEvents([&] { return xdotool.state() == QProcess::NotRunning; }, 20000) && xdotool.exitCode() == 0;
}

QStringList at(QPoint p) { return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}; }

// Press on `from` and move to `to` in steps, the button still held over `to`.
QStringList dragTo(QPoint from, QPoint to)
{
    QStringList steps = at(from) + QStringList{"mousedown", "1", "sleep", "0.3"};
    steps += at(from + QPoint(8, 0));
    for (int i = 1; i <= 10; ++i) {
        steps += at(from + (to - from) * i / 10);
        steps += QStringList{"sleep", "0.05"};
    }
    steps += QStringList{"sleep", "0.4"};
    return steps;
}

// Press on `from`, move to `to` in steps, release: a drag as a hand makes it.
QStringList dragGesture(QPoint from, QPoint to) { return dragTo(from, to) + QStringList{"mouseup", "1"}; }

std::vector<Window> children(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    if (XQueryTree(display, window, &root, &parent, &list, &count)) {
        out.assign(list, list + count);
    }
    if (list) {
        XFree(list);
    }
    return out;
}

// `window` is `top` or lies inside it (a window manager's frame holds the client).
bool holds(Display* display, Window top, Window window)
{
    if (top == window) {
        return true;
    }
    const std::vector<Window> inside = children(display, top);
    return std::any_of(inside.begin(), inside.end(), [&](Window child) { return holds(display, child, window); });
}

struct ShelfDesktop {
    test::TempDataHome home;
    QString base = home.path(QStringLiteral("Quillmoor"));
    std::unique_ptr<AppCoordinator> coordinator;
    std::unique_ptr<KeyboardTap::Subscription> probe;
    int motionsSeen = 0; // with the left button held, as the shelf sees them
    OtherClient x;
    std::unique_ptr<StartedApplication> other; // another application's window, when a test wants one

    ShelfDesktop()
    {
        QDir().mkpath(files());
        coordinator = std::make_unique<AppCoordinator>(test::programDependencies(base));
        coordinator->setModuleEnabled(true, ModuleID::fileshelf);
        KeyboardTap::Handlers handlers;
        handlers.motion = [this](const TapPointerMotion& motion) {
            if (motion.buttons & 1u) {
                ++motionsSeen;
            }
        };
        handlers.motionInterest = KeyboardTap::MotionInterest::whileButtonHeld;
        probe = coordinator->platform().keyboardTap->subscribe(std::move(handlers));
    }
    ~ShelfDesktop()
    {
        probe.reset();
        coordinator->shutdownAllModules();
    }

    FileShelfModuleRuntime& runtime()
    {
        return static_cast<FileShelfModuleRuntime&>(coordinator->runtime(ModuleID::fileshelf));
    }
    FileShelfPanelController& panel() { return runtime().panelController(); }
    FileShelfStore& store() { return runtime().store(); }
    QString files() const { return home.path(QStringLiteral("files")); }
    QString shelfFolder() const { return home.runtimeDir() + QStringLiteral("/quillmoor/shelf"); }
    QString userFile(const QString& name) const
    {
        const QString path = files() + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("contents of " + name.toUtf8());
        return path;
    }
    // The shelf at the right edge, faded in, holding the keyboard focus.
    bool openShelf()
    {
        runtime().triggerPrimaryAction();
        return waitWithEvents([this] {
            FileShelfWindow* window = panel().panel();
            return window && window->windowOpacity() == 1.0 && x.isViewable(window->winId())
                && x.focusWindow() == window->winId();
        });
    }
    QRect shelfGeometry() { return x.rootGeometry(panel().panel()->winId()); }
    // The shelf open, and the window of another application moved over it and activated
    // (the application runs as long as this desktop); nullopt when that did not come about.
    std::optional<Window> openShelfUnderAnActivatedApplication()
    {
        if (!openShelf()) {
            return std::nullopt;
        }
        other = std::make_unique<StartedApplication>(
            QCoreApplication::applicationFilePath(),
            QStringList{QStringLiteral("--drop-target"), home.path(QStringLiteral("received.txt"))});
        const auto window = other->waitForWindow(x);
        const QRect shelf = shelfGeometry();
        if (!window
            || !xdotool({"windowmove", "--sync", QString::number(*window), QString::number(shelf.x() - 100),
                         QString::number(shelf.y() + 40)})
            || !xdotool({"windowactivate", "--sync", QString::number(*window)})
            || !x.rootGeometry(*window).intersects(shelf)) {
            return std::nullopt;
        }
        return window;
    }
    // Where the top-level window holding `window` is in the stack, counted from the bottom.
    qsizetype stackPlace(Window window)
    {
        const std::vector<Window> stack = children(x.display(), x.root());
        return std::find_if(stack.begin(), stack.end(), [&](Window top) { return holds(x.display(), top, window); })
            - stack.begin();
    }
};

TEST(FileShelfOnDesktop, AFastSidewaysShakeWhileDraggingOpensTheShelfAtThePointer)
{
    ShelfDesktop d;
    ASSERT_TRUE(d.runtime().isWatchingDrags());
    // The motion of a drag is listened to from the press on: give it that moment.
    QStringList steps = at({400, 300}) + QStringList{"mousedown", "1", "sleep", "0.4"};
    for (int i = 0; i < 6; ++i) { // five strokes, each measured from the last position
        steps += at({i % 2 == 0 ? 440 : 400, 300});
    }
    steps += QStringList{"sleep", "0.3", "mouseup", "1"};
    ASSERT_TRUE(gesture(steps));
    ASSERT_TRUE(waitWithEvents([&] { return d.panel().isVisible(); }));
    const WId window = d.panel().panel()->winId();
    ASSERT_TRUE(waitWithEvents([&] { return d.x.isViewable(window); }));
    EXPECT_TRUE(d.x.isOverrideRedirect(window));
    const QRect shelf = d.shelfGeometry();
    EXPECT_EQ(shelf.size(), QSize(340, 380));
    EXPECT_EQ(shelf.topLeft(), QPoint(400 - 170, 300 - 171));
}

TEST(FileShelfOnDesktop, SlowDragsAndShakesWithoutTheButtonOpenNothing)
{
    ShelfDesktop d;
    QStringList slow = at({400, 300}) + QStringList{"mousedown", "1", "sleep", "0.4"};
    for (int x = 402; x <= 460; x += 2) {
        slow += at({x, 300});
    }
    for (int x = 458; x >= 400; x -= 2) {
        slow += at({x, 300});
    }
    slow += QStringList{"sleep", "0.2", "mouseup", "1"};
    ASSERT_TRUE(gesture(slow));
    // The moves did reach the shelf's listener; they were only too small to count.
    EXPECT_GT(d.motionsSeen, 30);

    QStringList unpressed;
    for (int i = 0; i < 9; ++i) {
        unpressed += at({i % 2 == 0 ? 440 : 400, 300});
    }
    ASSERT_TRUE(gesture(unpressed));
    EXPECT_FALSE(waitWithEvents([&] { return d.panel().isVisible(); }, 1500));
}

TEST(FileShelfOnDesktop, FilesAndAnImageDroppedFromAnotherApplicationAreStaged)
{
    ShelfDesktop d;
    ASSERT_TRUE(d.openShelf());
    const QPoint shelfCentre = d.shelfGeometry().center();

    StartedApplication files(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--drag-source"), QStringLiteral("files"), d.userFile("a.txt"), d.userFile("b.txt")});
    const auto filesWindow = files.waitForWindow(d.x);
    ASSERT_TRUE(filesWindow);
    ASSERT_TRUE(waitWithEvents([&] { return d.x.isViewable(*filesWindow); }));
    ASSERT_TRUE(gesture(dragGesture(d.x.rootGeometry(*filesWindow).center(), shelfCentre)));
    ASSERT_TRUE(waitWithEvents([&] { return d.store().items().size() == 2; }));

    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    const QString png = d.files() + QStringLiteral("/picture.png");
    ASSERT_TRUE(picture.save(png));
    StartedApplication image(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--drag-source"), QStringLiteral("png"), png});
    const auto imageWindow = image.waitForWindow(d.x);
    ASSERT_TRUE(imageWindow);
    ASSERT_TRUE(waitWithEvents([&] { return d.x.isViewable(*imageWindow); }));
    ASSERT_TRUE(gesture(dragGesture(d.x.rootGeometry(*imageWindow).center(), shelfCentre)));
    ASSERT_TRUE(waitWithEvents([&] { return d.store().items().size() == 3; }));

    EXPECT_EQ(d.panel().tray()->rowCount(), 3);
    EXPECT_EQ(d.store().items().at(0).path, d.files() + QStringLiteral("/a.txt"));
    const FileShelfItem& staged = d.store().items().at(2);
    EXPECT_EQ(QFileInfo(staged.path).absolutePath(), d.shelfFolder());
    EXPECT_EQ(QImage(staged.path).size(), QSize(24, 16));
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(staged.path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(d.store().isDropTargeted());
}

TEST(FileShelfOnDesktop, StagedFilesAreDraggedOutIntoAnotherApplication)
{
    ShelfDesktop d;
    const QString a = d.userFile("a.txt");
    const QString b = d.userFile("b.txt");
    d.store().addFileURLs({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    ASSERT_TRUE(d.openShelf());
    const QString received = d.home.path(QStringLiteral("received.txt"));
    StartedApplication target(QCoreApplication::applicationFilePath(), {QStringLiteral("--drop-target"), received});
    const auto targetWindow = target.waitForWindow(d.x);
    ASSERT_TRUE(targetWindow);
    ASSERT_TRUE(waitWithEvents([&] { return d.x.isViewable(*targetWindow); }));
    const QPoint targetCentre = d.x.rootGeometry(*targetWindow).center();
    const auto readReceived = [&] {
        QFile file(received);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    // One row: its own file.
    ShelfItemList* list = d.panel().tray()->list();
    const QRect row = list->rowRect(1);
    ASSERT_TRUE(gesture(dragGesture(list->viewport()->mapToGlobal(QPoint(row.left() + 60, row.center().y())),
                                    targetCentre)));
    ASSERT_TRUE(waitWithEvents([&] { return !readReceived().isEmpty(); }));
    EXPECT_EQ(readReceived(), QUrl::fromLocalFile(b).toString() + QLatin1Char('\n'));

    // "Drag All": every file.
    QFile::remove(received);
    ShelfDragSourceView* all = d.panel().tray()->dragAllHandle();
    ASSERT_TRUE(gesture(dragGesture(all->mapToGlobal(all->rect().center()), targetCentre)));
    ASSERT_TRUE(waitWithEvents([&] { return readReceived().count(QLatin1Char('\n')) == 2; }));
    EXPECT_EQ(readReceived(),
              QUrl::fromLocalFile(a).toString() + QLatin1Char('\n') + QUrl::fromLocalFile(b).toString() + u'\n');

    // Dragging out removes nothing.
    EXPECT_EQ(d.store().items().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b));
}

TEST(FileShelfOnDesktop, TheShelfStaysAboveAnApplicationTheUserActivates)
{
    ShelfDesktop d;
    const auto window = d.openShelfUnderAnActivatedApplication();
    ASSERT_TRUE(window);
    // The root's children from bottom to top: the shelf comes after the application's frame.
    ASSERT_LT(d.stackPlace(*window), static_cast<qsizetype>(children(d.x.display(), d.x.root()).size()));
    EXPECT_GT(d.stackPlace(d.panel().panel()->winId()), d.stackPlace(*window));
}

TEST(FileShelfOnDesktop, AddFilesOpensInFrontOfTheShelfWhichStaysInFrontOfTheOtherWindows)
{
    ShelfDesktop d;
    const auto window = d.openShelfUnderAnActivatedApplication();
    ASSERT_TRUE(window);
    const QString staged = d.userFile("added.txt");
    const auto windowManager = desktopProcess("openbox");
    ASSERT_TRUE(windowManager) << "no openbox on this display";
    const auto resume = qScopeGuard([&] { ::kill(static_cast<pid_t>(*windowManager), SIGCONT); });

    const WId shelfWindow = d.panel().panel()->winId();
    const auto place = [&](Window top) { return d.stackPlace(top); };
    bool seen = false;
    bool dialogAboveShelf = false;
    bool shelfAboveOther = false;
    bool nameFieldInSight = false;
    QDeadlineTimer settled;
    test::whileModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || !d.x.isViewable(dialog->winId()) || d.x.focusWindow() != dialog->winId()) {
            return false;
        }
        if (!seen) {
            seen = true;
            settled.setRemainingTime(5000);
        }
        dialogAboveShelf = place(dialog->winId()) > place(shelfWindow);
        shelfAboveOther = place(shelfWindow) > place(*window);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const auto seenAtName = d.x.topmostAt(name->mapToGlobal(name->rect().center()));
        nameFieldInSight = seenAtName && holds(d.x.display(), *seenAtName, dialog->winId());
        // Once shown, the dialog is put in front as soon as it is exposed.
        if (!(dialogAboveShelf && shelfAboveOther && nameFieldInSight) && !settled.hasExpired()) {
            return false;
        }
        saveScreen(QStringLiteral("shelf-add-files.png"));
        // A window manager held up by a loaded machine: it handles the dialog's going only
        // after the program is done with it.
        ::kill(static_cast<pid_t>(*windowManager), SIGSTOP);
        name->setText(staged);
        static_cast<QDialog*>(dialog)->accept();
        return true;
    });
    d.panel().presentOpenFilePicker();
    ::kill(static_cast<pid_t>(*windowManager), SIGCONT);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(dialogAboveShelf);
    EXPECT_TRUE(shelfAboveOther) << "the shelf never sinks behind other windows";
    EXPECT_TRUE(nameFieldInSight);
    ASSERT_EQ(d.store().items().size(), 1);
    EXPECT_EQ(d.store().items().at(0).path, staged);
    EXPECT_TRUE(waitWithEvents([&] { return d.x.focusWindow() == shelfWindow; })) << "the keys go back to the shelf";
    EXPECT_GT(place(shelfWindow), place(*window));
}

// The longest the event loop went without turning while it ran: a 5 ms timer that is late
// tells how long the UI thread was held.
class LongestStall : public QObject {
public:
    LongestStall()
    {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            longest_ = std::max(longest_, clock_.restart());
        });
        timer_.start();
    }
    qint64 ms() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// Thousands of files dropped from another application, then some deleted or renamed
// under the shelf: the shelf shows every file, the gone ones drop out when it opens again,
// and the UI thread is never held meanwhile.
TEST(FileShelfOnDesktop, ThousandsOfDroppedFilesAndOnesGoneFromUnderItNeverHoldTheShelf)
{
    constexpr int fileCount = 4000;
    // Far above what the shelf takes, far below a widget a file.
    constexpr qint64 stallBudgetMs = 250 * test::sanitizerSlowdown;
    ShelfDesktop d;
    const QString folder = d.files() + QStringLiteral("/many");
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < fileCount; ++i) {
        paths << folder + QStringLiteral("/photo-%1.txt").arg(i, 5, 10, QLatin1Char('0'));
        QFile file(paths.back());
        file.open(QIODevice::WriteOnly);
    }
    ASSERT_TRUE(d.openShelf());
    StartedApplication source(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--drag-source"), QStringLiteral("folder"), folder});
    const auto window = source.waitForWindow(d.x);
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitWithEvents([&] { return d.x.isViewable(*window); }));
    {
        LongestStall stall;
        ASSERT_TRUE(gesture(dragGesture(d.x.rootGeometry(*window).center(), d.shelfGeometry().center())));
        ASSERT_TRUE(waitWithEvents([&] { return d.store().items().size() == fileCount; }));
        // A key pressed at once is answered at once: the shelf's shortcut closes it.
        ASSERT_TRUE(xdotool({"key", "ctrl+alt+s"}));
        EXPECT_TRUE(waitWithEvents([&] { return !d.panel().isVisible(); }, 1000));
        EXPECT_LT(stall.ms(), stallBudgetMs) << "the drop held the UI thread";
    }
    EXPECT_EQ(d.panel().tray()->rowCount(), fileCount);

    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(QFile::remove(paths.at(i * 7)));
        ASSERT_TRUE(QFile::rename(paths.at(i * 7 + 3), paths.at(i * 7 + 3) + QStringLiteral(".renamed")));
    }
    {
        LongestStall stall;
        ASSERT_TRUE(d.openShelf());
        EXPECT_TRUE(waitWithEvents([&] { return d.store().items().size() == fileCount - 20; }));
        EXPECT_EQ(d.panel().tray()->rowCount(), fileCount - 20);
        EXPECT_LT(stall.ms(), stallBudgetMs) << "reopening held the UI thread";
    }
    const QList<FileShelfItem>& items = d.store().items();
    EXPECT_FALSE(std::any_of(items.begin(), items.end(), [](const FileShelfItem& item) {
        return !QFileInfo::exists(item.path);
    })) << "every item left is there";
}

TEST(FileShelfOnDesktop, SpaceOpensThePreviewAndClosesItAgain)
{
    ShelfDesktop d;
    d.store().addFileURLs({QUrl::fromLocalFile(d.userFile("note.txt"))});
    ASSERT_TRUE(d.openShelf());
    ASSERT_TRUE(xdotool({"key", "space"}));
    ASSERT_TRUE(waitWithEvents([&] { return d.panel().isPreviewVisible(); }));
    ASSERT_TRUE(waitWithEvents([&] { return d.x.focusWindow() == d.panel().preview()->winId(); }));
    ASSERT_TRUE(xdotool({"key", "space"}));
    EXPECT_TRUE(waitWithEvents([&] { return !d.panel().isPreviewVisible(); }));
    EXPECT_TRUE(waitWithEvents([&] { return d.x.focusWindow() == d.panel().panel()->winId(); }));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitWithEvents([&] { return !d.panel().panel()->isVisible(); }));
}

// ---------------------------------------------------------------- the real program

// The real program with thousands of files on its shelf, as a file manager's Select All
// and drag gives them (a Qt drag source offering file:// URLs): a key pressed at the
// release of a drop, also of files already staged, is answered at once; the shelf reopens
// at once; "Drag All" carries every file out; SIGTERM ends the program at once.

// The program's UI thread's own time for an answer: far above what the bench holds, far
// below what a widget a file took.
constexpr double answerMs = 1500;
const QSize shelfSize{340, 380};
const QSize paletteSize{620, 420};

// `count` empty files in a fresh folder `name` under `base`.
QString folderOfFiles(const QString& base, const QString& name, int count)
{
    const QString folder = base + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/document-%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return folder;
}

int linesIn(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
}

class ManyStagedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        program.emplace(home.path());
        std::optional<Window> welcome;
        ASSERT_TRUE(waitFor([&] { return (welcome = program->windowNamed(x, "Welcome to Quillmoor")).has_value(); }));
        ASSERT_TRUE(closeWindow(x, *welcome));
        ASSERT_TRUE(waitFor([&] { return x.isHeldElsewhere(XK_s, ControlMask | Mod1Mask); }, 20000));
        ASSERT_TRUE(xdotool({"key", "ctrl+alt+s"}));
        ASSERT_TRUE(waitFor([&] { return (shelf = program->viewableOfSize(x, shelfSize)).has_value(); }))
            << "the shelf opens";
    }

    QRect shelfGeometry() const { return x.rootGeometry(*shelf); }

    // Drags the files of the source from its window onto the shelf and releases them there
    // with Alt+Space pressed at once; the milliseconds the program's UI thread spent from
    // the release until the palette showed (-1: it did not show). The palette is closed
    // again.
    double dropAndAskForThePalette(const QString& folder)
    {
        StartedApplication source(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--drag-source"), QStringLiteral("folder"), folder});
        const auto window = source.waitForWindow(x, test::patienceMs);
        if (!window || !waitFor([&] { return x.isViewable(*window); }, test::patienceMs)) {
            return -1;
        }
        if (!gesture(dragTo(x.rootGeometry(*window).center(), shelfGeometry().center()))) {
            return -1;
        }
        Display* display = x.display();
        const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
        const KeyCode space = XKeysymToKeycode(display, XK_space);
        const double cpu = uiThreadCpuMs(program->pid());
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        XTestFakeKeyEvent(display, alt, True, CurrentTime);
        XTestFakeKeyEvent(display, space, True, CurrentTime);
        XTestFakeKeyEvent(display, space, False, CurrentTime);
        XTestFakeKeyEvent(display, alt, False, CurrentTime);
        XFlush(display);
        std::optional<Window> palette;
        if (!waitFor([&] { return (palette = program->viewableOfSize(x, paletteSize)).has_value(); },
                     test::patienceMs)) {
            return -1;
        }
        const double answered = uiThreadCpuMs(program->pid()) - cpu;
        xdotool({"key", "Escape"});
        return waitFor([&] { return !x.isViewable(*palette); }) ? answered : -1;
    }

    // Every staged file dragged out with "Drag All" into another application, which tells
    // how many it got.
    int draggedOutWithDragAll()
    {
        const QString received = home.path() + QStringLiteral("/received-%1.txt").arg(++dragsOut);
        StartedApplication target(QCoreApplication::applicationFilePath(), {QStringLiteral("--drop-target"), received});
        const auto window = target.waitForWindow(x, test::patienceMs);
        if (!window || !waitFor([&] { return x.isViewable(*window); }, test::patienceMs)) {
            return -1;
        }
        // The handle sits in the footer's trailing corner, 14 points in and 10 up.
        const QRect at = shelfGeometry();
        const QPoint handle(at.right() - 60, at.bottom() - 24);
        if (!gesture(dragGesture(handle, x.rootGeometry(*window).center()))) {
            return -1;
        }
        int lines = 0;
        waitFor([&] { return (lines = linesIn(received)) > 0; }, test::patienceMs);
        return lines;
    }

    OtherClient x;
    QTemporaryDir home;
    std::optional<Program> program;
    std::optional<Window> shelf;
    int dragsOut = 0;
};

TEST_F(ManyStagedFiles, KeysAreAnsweredAtTheReleaseTheShelfReopensAndSigtermEndsAtOnce)
{
    const QString thousands = folderOfFiles(home.path(), QStringLiteral("thousands"), 5000);
    const QString more = folderOfFiles(home.path(), QStringLiteral("more"), 1000);

    for (const auto& [folder, what] :
         {std::pair{thousands, "5,000 files onto the empty shelf"}, std::pair{more, "1,000 more onto 5,000"},
          std::pair{thousands, "a drop of files all staged already, refused"}}) {
        const double answered = dropAndAskForThePalette(folder);
        EXPECT_GE(answered, 0) << what << ": the palette shows";
        EXPECT_LT(answered, answerMs) << what << ": at once";
    }
    EXPECT_EQ(draggedOutWithDragAll(), 6000) << "each file staged once";

    ASSERT_TRUE(xdotool({"key", "ctrl+alt+s"}));
    ASSERT_TRUE(waitFor([&] { return !x.isViewable(*shelf); })) << "the shelf closes";
    const double cpu = uiThreadCpuMs(program->pid());
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+s"}));
    EXPECT_TRUE(waitFor([&] { return x.isViewable(*shelf); }, test::patienceMs)) << "the shelf reopens";
    EXPECT_LT(uiThreadCpuMs(program->pid()) - cpu, answerMs) << "at once";

    const double lived = processCpuMs(program->pid());
    const double reaped = reapedChildrenCpuMs();
    EXPECT_GE(program->endAndTime(x, SIGTERM), 0) << "SIGTERM ends the program";
    EXPECT_LT(reapedChildrenCpuMs() - reaped - lived, answerMs) << "and at once";
}

} // namespace
} // namespace qm::e2e

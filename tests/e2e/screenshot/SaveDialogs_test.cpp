// The real save dialog, opened from the editor and from a pin (both kept above other
// windows): it comes up in front of its window with its name field and Save button in
// sight, nothing typed into it stops the program, and a capture or a recording begun
// with its hot key while the dialog is open selects over it.

#include "app/App/CaptureRegionSelector.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"
#include "app/Modules/Screenshot/AnnotationCanvasWindowController.hpp"
#include "app/Modules/Screenshot/PinnedImageManager.hpp"
#include "app/Modules/Screenshot/PinnedImagePanel.hpp"
#include "platform/x11/QtFileDialogs.hpp"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "ScreenshotDesktop.hpp"
#include "support/QtPrinters.hpp"
#include "support/WhileModal.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/X11TestClient.hpp"

namespace qm::e2e {
namespace {

// Opens real file dialogs on the test desktop and works them from inside their own modal loops.
// Each test first hands a poll to whileModal and only then makes the call that opens the dialog,
// because that call does not return until the poll has closed the dialog. A poll answers false to
// be asked again and true once its work is done, and leaves what it saw in variables that the test
// checks after the call returns. The fixture supplies the running program and a separate X client,
// whose view of stacking, focus and visibility is used beside Qt's own.
QImage plain(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

using test::whileModal;

class SaveDialogs : public ::testing::Test {
protected:
    // Passing real dialogs means that `desk.dialogs` stays null, as it is set only for the
    // in-memory ones; tests reach the dialogs through the coordinator.
    SaveDialogs() { desk.make(std::make_unique<QtFileDialogs>()); }

    ScreenshotModuleRuntime& runtime() { return desk.runtime(); }
    static Window id(const QWidget* widget) { return static_cast<Window>(widget->winId()); }
    // The dialog is up, mapped by the window manager, and has the keyboard.
    bool ready(QWidget* dialog)
    {
        // The dialog's own window must hold the X focus and a line edit the Qt focus; only then do
        // keys sent by xdotool end up in the name field.
        return x.isViewable(id(dialog)) && x.focusWindow() == id(dialog)
            && qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    // Position of a window in the X stacking order, where a larger index means nearer to the user.
    // The lookup uses the top-level window, since a window manager may put a client inside a frame
    // of its own and it is the frame that is stacked.
    qsizetype stackIndex(Window window)
    {
        const std::vector<Window> order = x.stackingOrder();
        return std::find(order.begin(), order.end(), x.topLevelOf(window)) - order.begin();
    }

    // What the user sees of the save dialog opened by `save` from `owner`.
    struct Seen {
        bool shown = false;
        bool aboveOwner = false;
        bool nameFieldInSight = false;
        bool saveButtonInSight = false;
    };
    // Registers the poll before calling `save`, which blocks in the dialog until the poll rejects
    // it. If the dialog never gets ready, the fields of the result keep their false values and the
    // caller's expectations fail.
    Seen lookAtSaveDialog(QWidget* owner, const std::function<void()>& save, const QString& picture)
    {
        Seen seen;
        whileModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || !ready(dialog)) {
                return false;
            }
            seen.shown = true;
            const Window frame = x.topLevelOf(id(dialog));
            seen.aboveOwner = stackIndex(id(dialog)) > stackIndex(id(owner));
            const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            const auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            const QPushButton* saveButton = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
            // A hit test at the middle of the field: if another window covered that point, or it
            // lay outside the dialog, the topmost window there would not be the dialog's frame.
            seen.nameFieldInSight = name && x.topmostAt(name->mapToGlobal(name->rect().center())) == frame;
            seen.saveButtonInSight =
                saveButton && x.topmostAt(saveButton->mapToGlobal(saveButton->rect().center())) == frame;
            // The picture has to come before reject(), which takes the dialog off the screen and
            // lets `save` return.
            saveScreen(picture);
            dialog->reject();
            return true;
        });
        save();
        return seen;
    }

    OtherClient x;
    ScreenshotDesktop desk;
};

// Qt's own words in the open and the save dialog (the columns, the places, the filter)
// are in the UI language, and sizes are written its way: German and Russian, as a user
// who chose them in the settings sees them.
TEST_F(SaveDialogs, OpenInFrontOfTheEditorAndOfAPinWithTheirNameFieldAndSaveButtonInSight)
{
    // A capture almost as large as the screen: the editor covers where the dialog comes up.
    AnnotationCanvasWindowController editor(plain({1200, 700}, Qt::darkCyan), QSizeF(1200, 700), *desk.coordinator,
                                            runtime().ocrService(), runtime().pinManager(), [] {});
    editor.show();
    ASSERT_TRUE(waitFor([&] { return x.isViewable(id(editor.window())); }));
    const Seen fromEditor = lookAtSaveDialog(
        editor.window(), [&] { editor.performSave(); }, QStringLiteral("save-editor.png"));
    EXPECT_TRUE(fromEditor.shown);
    EXPECT_TRUE(fromEditor.aboveOwner);
    EXPECT_TRUE(fromEditor.nameFieldInSight);
    EXPECT_TRUE(fromEditor.saveButtonInSight);
    // The editor goes away before the pin is tested, so that the second look concerns the pin and
    // its dialog alone.
    editor.close();

    const QUuid pinned =
        runtime().pinManager().pin(plain({700, 500}, Qt::darkMagenta), QSizeF(700, 500), QPointF(200, 650));
    PinnedImagePanel* pin = runtime().pinManager().panel(pinned);
    ASSERT_TRUE(waitFor([&] { return x.isViewable(id(pin)); }));
    const Seen fromPin = lookAtSaveDialog(
        pin, [&] { pin->saveImage(); }, QStringLiteral("save-pin.png"));
    EXPECT_TRUE(fromPin.shown);
    EXPECT_TRUE(fromPin.aboveOwner);
    EXPECT_TRUE(fromPin.nameFieldInSight);
    EXPECT_TRUE(fromPin.saveButtonInSight);
}

TEST_F(SaveDialogs, TheOpenAndTheSaveDialogSpeakGermanAndRussian)
{
    // The cast holds because the fixture's constructor gave the coordinator a QtFileDialogs.
    auto& dialogs = static_cast<QtFileDialogs&>(desk.coordinator->fileDialogs());
    dialogs.useTexts(desk.coordinator->localization());
    QTemporaryDir folder;
    for (const char* name : {"report.txt", "earlier.png"}) {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        // 3072 bytes are exactly 3 × 1024, which the dialog shows as "3,00 KiB"; both languages
        // write the decimal comma.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(3072, 'x')) == 3072);
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Projects")));

    const struct {
        AppLanguage language;
        const char* size;
        const char* allFiles;
    } cases[] = {
        {AppLanguage::de, "Größe", "Alle Dateien (*)"},
        {AppLanguage::ru, "Размер", "Все файлы (*)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.language).toStdString());
        desk.coordinator->localization().setLanguage(c.language, false);
        const QString language = rawValue(c.language);
        // What the dialog shows once it is up and lists `file`; then a picture.
        const auto look = [&](const QString& picture, const QString& file, QStringList& seen) {
            // The picture lets events through: a poll meanwhile finds the work done.
            auto taken = std::make_shared<bool>(false);
            // The poll runs after `look` has returned, so it holds copies of the picture name, the
            // file name and the flag. `seen` stays a reference to the caller's list, which
            // outlives the dialog call that follows.
            whileModal([&, picture, file, taken](QWidget* modal) {
                if (*taken)
                    return true;
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                auto* list = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
                if (!list || !x.isViewable(static_cast<Window>(dialog->winId())))
                    return false;
                const QAbstractItemModel& model = *list->model();
                for (int row = 0; row < model.rowCount(list->rootIndex()); ++row) {
                    const QModelIndex name = model.index(row, 0, list->rootIndex());
                    // The file system model fills in the background. As long as the wanted file is
                    // not among the rows, the loop ends without a match and the poll is asked
                    // again.
                    if (name.data().toString() != file)
                        continue;
                    // Three texts in the order the expectations list them: the heading of the size
                    // column, the size of this file and the chosen filter. Column 1 is the size
                    // column of QFileSystemModel.
                    seen << model.headerData(1, Qt::Horizontal).toString()
                         << model.index(row, 1, list->rootIndex()).data().toString()
                         << dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
                    *taken = true;
                    // The flag is already set here, so a poll that comes in while the picture is
                    // taken leaves at once and adds nothing to `seen` a second time.
                    EXPECT_TRUE(saveScreen(picture));
                    dialog->reject();
                    return true;
                }
                return false;
            });
        };
        QStringList opened;
        look(QStringLiteral("file-dialog-open-%1.png").arg(language), QStringLiteral("report.txt"), opened);
        // Blocks until the poll above rejects the dialog. Had the poll found nothing, `opened`
        // would be empty and the comparison would fail.
        dialogs.chooseItemsToOpen({QStringLiteral("Open"), folder.path(), nullptr});
        EXPECT_EQ(opened, (QStringList{QString::fromUtf8(c.size), QStringLiteral("3,00 KiB"),
                                       QString::fromUtf8(c.allFiles)}));

        QStringList saved;
        look(QStringLiteral("file-dialog-save-%1.png").arg(language), QStringLiteral("earlier.png"), saved);
        const QString pngFilter =
            desk.coordinator->localization().string(QStringLiteral("module.screenshot.save_dialog.filter"));
        dialogs.chooseSaveLocation(
            {QStringLiteral("Save"), folder.path(), QStringLiteral("Quillmoor.png"), {pngFilter}, QStringLiteral("png")});
        // The filter must come back exactly as the request passed it, while the size column shows
        // the chosen language as in the open dialog.
        EXPECT_EQ(saved, (QStringList{QString::fromUtf8(c.size), QStringLiteral("3,00 KiB"), pngFilter}));
    }
}

// Beats from the UI thread. A watchman that hears none for a while notes it and frees a
// thread stuck reading /proc/kmsg by logging kernel messages until the beats come back.
class Heartbeat {
public:
    Heartbeat()
    {
        // The timer fires only while the event loop of the thread that made it is running, so a
        // blocked UI thread leaves `last_` standing still.
        QObject::connect(&timer_, &QTimer::timeout, [this] { last_ = now(); });
        timer_.start(20);
        // Started in the constructor's body, when all the members the thread reads have been
        // initialised. These are atomics, as two threads use them.
        watchman_ = std::thread([this] {
            const QByteArray line = "quillmoor test: the UI thread stalled " + QByteArray(800, '.') + '\n';
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // Beats come every 20 ms and the limit is 5000 ms, so about 250 of them in a row
                // must be missing before this counts as a stall; ordinary delays pass unnoticed.
                if (now() - last_ < stallMs) {
                    continue;
                }
                // Stays set once the beats return: a stall that was freed still has to fail the
                // test. Without this watchman the blocked read could hold the test up for good.
                stalled_ = true;
                // Opening the kernel log for writing can fail for lack of rights. The stall is
                // noted all the same and the loop tries again on its next round.
                if (const int kmsg = ::open("/dev/kmsg", O_WRONLY | O_CLOEXEC); kmsg >= 0) {
                    [[maybe_unused]] const ssize_t written = ::write(kmsg, line.constData(), line.size());
                    ::close(kmsg);
                }
            }
        });
    }
    // The flag must be set before join(), or the loop would never end. Joining is required,
    // because destroying a std::thread that is still joinable terminates the program.
    ~Heartbeat()
    {
        stop_ = true;
        watchman_.join();
    }
    bool stalled() const { return stalled_; }

private:
    static constexpr qint64 stallMs = 5000;
    // Uses the steady clock, so that setting the system time can neither fake a stall nor hide
    // one.
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    QTimer timer_;
    // Starts at the present moment: with 0 here, the watchman could see a stall before the first
    // beat.
    std::atomic<qint64> last_{now()};
    std::atomic<bool> stalled_{false};
    std::atomic<bool> stop_{false};
    std::thread watchman_;
};

TEST_F(SaveDialogs, APathUnderProcTypedIntoTheNameFieldNeverStopsTheProgramAndIsRefusedWithAMessage)
{
    if (::access("/proc/kmsg", R_OK) != 0) {
        GTEST_SKIP() << "only a user who may read /proc/kmsg can be held up by it";
    }
    AnnotationCanvasWindowController editor(plain({300, 200}, Qt::darkCyan), QSizeF(300, 200), *desk.coordinator,
                                            runtime().ocrService(), runtime().pinManager(), [] {});
    editor.show();
    ASSERT_TRUE(waitFor([&] { return x.isViewable(id(editor.window())); }));

    Heartbeat heartbeat;
    // The poll's place in the script, kept between its calls: type the path, wait until it is
    // listed and press Return, wait for the refusal, close the dialog. Returning false between the
    // steps hands control back to the event loop, which has to run for the dialog to react.
    enum class Step {
        type,
        listed,
        refused,
        done
    } step = Step::type;
    QString message;
    whileModal([&](QWidget* modal) {
        // While the message is up it is the modal widget in place of the file dialog, hence this
        // check ahead of the cast below. Accepting it gives the file dialog back, and a later poll
        // closes that one in Step::done.
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && step == Step::refused) {
            message = box->text();
            box->accept();
            step = Step::done;
            return false;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || !ready(dialog)) {
            return false;
        }
        const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const auto* files = dialog->findChild<QFileSystemModel*>();
        switch (step) {
        case Step::type:
            // As a user types it: the folder is listed and the name completed on the way.
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                     QStringLiteral("/proc/kmsg")});
            step = Step::listed;
            return false;
        case Step::listed:
            // A valid index shows that the model has taken the path in, so the lookup made while
            // typing has happened before Return adds the attempt to save.
            if (name->text() == QStringLiteral("/proc/kmsg") && files
                && files->index(QStringLiteral("/proc/kmsg")).isValid()) {
                xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                step = Step::refused;
            }
            return false;
        // Return has been pressed but no message has appeared yet; the branch at the top moves on
        // from here.
        case Step::refused:
            return false;
        case Step::done:
            dialog->reject();
            return true;
        }
        return false;
    });
    // Comes back only after the poll has rejected the dialog, so everything checked below is
    // final.
    editor.performSave();
    EXPECT_FALSE(heartbeat.stalled()) << "the UI thread stopped on a typed path";
    // Any other value tells where the script stopped: Step::refused, for instance, means that
    // Return was pressed and no message followed.
    EXPECT_EQ(step, Step::done) << "refused with a message";
    EXPECT_TRUE(message.contains(QStringLiteral("/proc"))) << message.toStdString();
    EXPECT_TRUE(editor.window() && editor.window()->isVisible()) << "nothing was saved: the editor stays";
}

TEST_F(SaveDialogs, ACaptureOrRecordingHotkeyPressedWhileOneIsOpenSelectsOverIt)
{
    auto& recorder = static_cast<ScreenRecorderModuleRuntime&>(desk.coordinator->runtime(ModuleID::recorder));
    // One way to start a selection with a hot key. `regionTaken` tells that the chosen region has
    // been put to use. An empty `button` means that there is nothing to click afterwards, as in
    // the recording's row.
    struct Row {
        const char* flow;
        QString key;
        CaptureRegionSelector& selector;
        std::function<bool()> regionTaken;
        // What the selection brought up must take clicks while the dialog is still open:
        // the button to click, and what shows that it worked.
        std::function<QWidget*()> button;
        std::function<bool()> clicked;
    };
    // The recording runs on until the program ends.
    const Row rows[] = {
        {"Quick Capture", QStringLiteral("super+shift+2"), runtime().selector(),
         [&] { return runtime().activeAnnotationController() != nullptr; },
         [&] { return runtime().activeAnnotationController()->rootView()->actionButton(QStringLiteral("Cancel")); },
         [&] { return runtime().activeAnnotationController() == nullptr; }},
        {"recording",
         QStringLiteral("ctrl+alt+r"),
         recorder.selector(),
         [&] { return recorder.isRecording(); },
         {},
         {}},
    };
    SaveFileRequest request;
    request.title = QStringLiteral("Save");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flow);
        // The steps below wait and let events through, so the poll can be entered again while it
        // is still at work. This flag turns such calls away; without it the hot key would be
        // pressed twice.
        bool acting = false;
        bool selecting = false;
        bool taken = false;
        // Starts out true because a row without a button skips the click and must not fail for it.
        bool usable = true;
        whileModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (acting || !dialog || !ready(dialog)) {
                return false;
            }
            acting = true;
            // The steps are chained with &&, so the first that fails leaves out the rest and the
            // flags show how far the flow came.
            selecting = xdotool({QStringLiteral("key"), row.key}) && waitFor([&] { return row.selector.grabWindow(); });
            // Drags from (200, 150) to (420, 300), a region of 220 by 150, with a stop at (300,
            // 220) on the way. The picture is taken with the button still down, while the
            // selection can be seen.
            taken = selecting && movePointerTo({200, 150})
                && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}) && movePointerTo({300, 220})
                && movePointerTo({420, 300}) && saveScreen(QStringLiteral("selecting-over-dialog-%1.png").arg(row.key))
                && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) && waitFor(row.regionTaken);
            saveScreen(QStringLiteral("selected-over-dialog-%1.png").arg(row.key));
            if (taken && row.button) {
                QWidget* button = row.button();
                // The window holding the button has to be on the screen before the pointer goes
                // there; a click sent too early would land on whatever lies at that point.
                usable = button && waitFor([&] { return x.isViewable(id(button->window())); })
                    && movePointerTo(button->mapToGlobal(button->rect().center()))
                    && xdotool({QStringLiteral("click"), QStringLiteral("1")}) && waitFor(row.clicked);
            }
            // Reached with an active selector when a step above has failed. The selection is ended
            // here so that it does not stay over the dialog or reach into the next row.
            if (row.selector.isActive()) {
                xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            }
            dialog->reject();
            return true;
        });
        // The poll runs inside this call, which returns after the dialog has been rejected; the
        // flags are read only then.
        desk.coordinator->fileDialogs().chooseSaveLocation(request);
        EXPECT_TRUE(selecting) << "the hot key brings the selector over the dialog";
        EXPECT_TRUE(taken) << "and a drag over the dialog chooses the region";
        EXPECT_TRUE(usable) << "what it brings up takes a click while the dialog is open";
    }
}

} // namespace
} // namespace qm::e2e

/*
 * Sets up the screen recorder on fake platform parts, with a temporary folder standing in for the
 * user's runtime directory. The constructor only prepares the environment; started() builds the
 * coordinator, picks up the fake capture and starts the module, so it comes before any other call
 * that reaches the recorder. From there recordRegion() takes a recording past the selector, and
 * the small accessors show the files, the toast and the export sheet it leads to.
 */
#pragma once

#include "app/coordinator/CoordinatorHarness.hpp"

#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportModel.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportSheetController.hpp"
#include "app/Modules/ScreenRecorder/RecordingPillPanelController.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingSession.hpp"
#include "platform/fake/FakeRecordingCapture.hpp"
#include "support/QtPrinters.hpp"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qm::test {

// The recorder on the fakes: one screen, Screen Recording granted, its own runtime folder.
struct RecorderHarness : CoordinatorHarness {
    RecorderHarness()
    {
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        // A runtime directory has to belong to its user alone, so only the owner gets access.
        QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
        // Just a default: a test that needs other screens assigns its own prepare before calling
        // started(), and then has to grant the recording permission itself.
        prepare = [](CoordinatorHarness& self) {
            self.screens->setScreens({ScreenInfo{.name = QStringLiteral("screen"),
                                                 .frame = QRectF(0, 0, 1280, 800),
                                                 .visibleFrame = QRectF(0, 30, 1280, 770)}});
            self.probe->setScreenRecording({true, {}});
        };
    }
    ~RecorderHarness()
    {
        // The coordinator goes first, while the variable and the folder are still in place. The
        // base class is destroyed only after runtimeDir, which would be too late.
        coordinator.reset();
        qputenv("XDG_RUNTIME_DIR", saved_);
    }

    ScreenRecorderModuleRuntime& recorder()
    {
        // A cast to a reference throws std::bad_cast if the runtime is of another type, so a wrong
        // module never goes unnoticed.
        return dynamic_cast<ScreenRecorderModuleRuntime&>(coordinator->runtime(ModuleID::recorder));
    }
    ScreenRecorderModuleRuntime& started()
    {
        make();
        // Borrowed from the platform, which owns it; null before started().
        capture = dynamic_cast<FakeRecordingCapture*>(coordinator->platform().recordingCapture.get());
        recorder().start();
        return recorder();
    }
    QString recordingsFolder() const { return runtimeDir.filePath(QStringLiteral("quillmoor/recordings")); }
    QStringList recordings() const { return QDir(recordingsFolder()).entryList(QDir::Files); }
    const std::optional<QString>& toast() { return coordinator->toastManager().currentMessage(); }

    // A region of 200 × 120 on the one screen, as the selector reports it.
    static SelectedRegion region()
    {
        // The width of 200.4 is not a whole number of pixels, so the recorder also meets a
        // fractional selection.
        return SelectedRegion{
            CaptureDisplay{1, QStringLiteral("screen"), QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800), 1},
            QRectF(10, 20, 200.4, 120), QImage()};
    }
    // Selects a region and waits until the pill shows and a few frames were taken.
    // Frames of this recording: the count goes on across the recordings of one harness.
    bool recordRegion(int frames = 4)
    {
        // Taken before the selection, as the counter is never reset here: with 10 grabs so far and
        // 4 frames wanted, the wait ends at 14.
        const int before = capture->script()->grabs;
        recorder().handleSelection(region());
        return waitUntil([&] { return recorder().pill().isVisible(); }, 3000)
            && waitUntil([&] { return capture->script()->grabs >= before + frames; }, 3000);
    }
    // The sheet counts as open for as long as it has a model.
    bool sheetOpen() { return recorder().exportSheet().model() != nullptr; }

    QTemporaryDir runtimeDir;
    FakeRecordingCapture* capture = nullptr;
    QByteArray saved_;
};

} // namespace qm::test

#include "app/Modules/ScreenRecorder/H264Mp4Writer.hpp"
#include "app/Modules/ScreenRecorder/RecorderSegmentedPicker.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportView.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "tests/app/screenrecorder/RecorderHarness.hpp"

#include <QFileInfo>
#include <QRegularExpression>

extern "C" {
#include <libavutil/frame.h>
}

namespace qm {
namespace {

using test::RecorderHarness;
using test::waitUntil;

// A real one-second recording in the recordings folder.
RecordedClipInfo writeClip(const QString& folder, const QString& name, QSize size = {320, 180}, int frames = 30)
{
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name;
    H264WriterSettings settings;
    settings.size = size;
    settings.bitrate = 2'000'000;
    auto writer = std::move(std::get<std::unique_ptr<H264Mp4Writer>>(H264Mp4Writer::open(path, settings)));
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = size.width();
    frame->height = size.height();
    av_frame_get_buffer(frame, 0);
    for (int i = 0; i < frames; ++i) {
        av_frame_make_writable(frame);
        for (int plane = 0; plane < 3; ++plane) {
            std::memset(frame->data[plane], plane ? 128 : i * 7,
                        static_cast<std::size_t>(frame->linesize[plane]) * (plane ? size.height() / 2 : size.height()));
        }
        writer->write(frame, i * 20);
    }
    writer->finish();
    av_frame_free(&frame);
    return {path, frames / 30.0, frames, size};
}

struct SheetTest : ::testing::Test {
    void SetUp() override
    {
        h.started();
        clip = writeClip(h.recordingsFolder(), QStringLiteral("raw-A.mp4"));
    }
    RecordingExportSheetController& sheet() { return h.recorder().exportSheet(); }
    QString out(const char* name) const { return outDir.filePath(QString::fromLatin1(name)); }
    bool exportSettles()
    {
        return waitUntil([&] { return !sheet().hasActiveExport(); }, 10000);
    }

    RecorderHarness h;
    QTemporaryDir outDir;
    RecordedClipInfo clip;
};

TEST_F(SheetTest, ExportsThroughTheSaveDialogThenDoneDeletesOnlyTheClip)
{
    sheet().present(clip, RecorderExportFormat::gif, 12);
    ASSERT_NE(sheet().model(), nullptr);
    EXPECT_EQ(sheet().model()->gifFPS(), 12); // kept as given, no segment selected
    EXPECT_EQ(sheet().view()->fpsPicker()->selectedIndex(), std::nullopt);
    h.dialogs->saveAnswers.push_back(out("movie")); // the dialog gave no suffix
    sheet().performExport();
    ASSERT_EQ(h.dialogs->saveRequests.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quillmoor-Recording-\\d{8}-\\d{6}\\.gif$"))
                    .match(h.dialogs->saveRequests.front().suggestedName)
                    .hasMatch());
    EXPECT_TRUE(sheet().model()->isExporting());
    sheet().model()->setSelectedFormat(RecorderExportFormat::mp4); // does not change the running export
    EXPECT_EQ(sheet().view()->progressLabel()->text(), QStringLiteral("Encoding MP4…"));
    sheet().dismissAndCleanup(false); // ignored while exporting
    ASSERT_NE(sheet().model(), nullptr);
    ASSERT_TRUE(exportSettles());
    EXPECT_EQ(sheet().model()->exportedPath(), out("movie.gif"));
    EXPECT_EQ(h.toast(), QStringLiteral("Exported GIF"));
    EXPECT_TRUE(QFile::exists(out("movie.gif")));
    EXPECT_FALSE(QFile::exists(out("movie.gif.part")));
    EXPECT_TRUE(sheet().view()->doneButton()->isVisible() || !sheet().view()->isVisible());

    sheet().copyFile(*sheet().model()->exportedPath());
    ASSERT_FALSE(h.clipboard->writtenFileURLs().isEmpty());
    EXPECT_EQ(h.clipboard->writtenFileURLs().back(), QList<QUrl>{QUrl::fromLocalFile(out("movie.gif"))});

    sheet().dismissAndCleanup(false);
    EXPECT_FALSE(QFile::exists(clip.rawVideoPath));
    EXPECT_TRUE(QFile::exists(out("movie.gif")));
}

TEST_F(SheetTest, FailureShowsTheErrorInTheSheetWithoutAToast)
{
    sheet().present(clip, RecorderExportFormat::mp4, 15);
    sheet().model()->setScale(0.5);
    h.dialogs->saveAnswers.push_back(out("missing-folder/x.mp4"));
    sheet().performExport();
    ASSERT_TRUE(exportSettles());
    EXPECT_TRUE(sheet().model()->errorMessage().has_value());
    EXPECT_FALSE(sheet().model()->isExporting());
    EXPECT_FALSE(h.toast().has_value());
    // The recording itself as the destination is refused before anything runs.
    h.dialogs->saveAnswers.push_back(clip.rawVideoPath);
    sheet().performExport();
    EXPECT_FALSE(sheet().hasActiveExport());
    EXPECT_TRUE(sheet().model()->errorMessage()->contains(QStringLiteral("over itself")));
    EXPECT_TRUE(QFile::exists(clip.rawVideoPath));
}

TEST_F(SheetTest, ForcedCloseCancelsAndDeletesTheClipOnlyAfterTheExporterReturned)
{
    const RecordedClipInfo big = writeClip(h.recordingsFolder(), QStringLiteral("raw-B.mp4"), {640, 360}, 120);
    sheet().present(big, RecorderExportFormat::mp4, 15);
    sheet().model()->setQuality(RecorderQualityPreset::high);
    h.dialogs->saveAnswers.push_back(out("slow.mp4"));
    bool finished = false;
    QObject::connect(&sheet(), &RecordingExportSheetController::exportFinished, [&] { finished = true; });
    sheet().performExport();
    sheet().dismissAndCleanup(true);
    EXPECT_EQ(sheet().model(), nullptr);
    EXPECT_FALSE(sheet().hasActiveExport());
    ASSERT_TRUE(waitUntil([&] { return finished; }, 10000));
    EXPECT_FALSE(QFile::exists(big.rawVideoPath));
    EXPECT_FALSE(QFile::exists(out("slow.mp4")));
    EXPECT_FALSE(QFile::exists(out("slow.mp4.part")));
    EXPECT_FALSE(h.toast().has_value());
}

TEST_F(SheetTest, AnAbandonedExportLeavesTheNewerSheetAlone)
{
    const RecordedClipInfo second = writeClip(h.recordingsFolder(), QStringLiteral("raw-C.mp4"));
    sheet().present(clip, RecorderExportFormat::gif, 15);
    h.dialogs->saveAnswers.push_back(out("first.gif"));
    int finished = 0;
    QObject::connect(&sheet(), &RecordingExportSheetController::exportFinished, [&] { ++finished; });
    sheet().performExport();
    sheet().present(second, RecorderExportFormat::mp4, 15); // closes the first sheet, forced
    EXPECT_FALSE(QFile::exists(clip.rawVideoPath) && finished > 0);
    sheet().model()->setScale(0.5);
    h.dialogs->saveAnswers.push_back(out("second.mp4"));
    sheet().performExport();
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }, 10000));
    EXPECT_EQ(sheet().model()->exportedPath(), out("second.mp4"));
    EXPECT_EQ(sheet().model()->clip().rawVideoPath, second.rawVideoPath);
    EXPECT_TRUE(QFile::exists(second.rawVideoPath));
    EXPECT_FALSE(QFile::exists(clip.rawVideoPath));
}

TEST_F(SheetTest, ViewFollowsTheModel)
{
    const RecordedClipInfo wide{clip.rawVideoPath, 3725, 10, {1920, 1080}};
    sheet().present(wide, RecorderExportFormat::gif, 15);
    RecordingExportView& view = *sheet().view();
    view.show();
    struct Case {
        int segment;
        const char* label;
    };
    for (const Case& c : {Case{0, "960 × 540 px"}, Case{1, "1440 × 810 px"}, Case{2, "1920 × 1080 px"}}) {
        emit view.scalePicker()->segmentChosen(c.segment);
        EXPECT_EQ(view.outputSizeValue()->text(), QString::fromUtf8(c.label));
    }
    EXPECT_TRUE(view.frameRateRow()->isVisible());
    emit view.formatPicker()->segmentChosen(1);
    EXPECT_FALSE(view.frameRateRow()->isVisible());
    EXPECT_EQ(view.exportButton()->text(), QStringLiteral("Export MP4"));
    EXPECT_EQ(sheet().model()->formattedDuration(), QStringLiteral("62:05"));
}

} // namespace
} // namespace qm

#include "app/Modules/AltTab/AltTabThumbnailCapture.hpp"
#include "platform/fake/FakeWindowThumbnails.hpp"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AltTabThumbnailSize, WideFramesFit480WideOthers300High)
{
    struct Case {
        QSize frame;
        QSize picture;
    };
    const Case cases[] = {
        {{1920, 1080}, {480, 270}}, {{1440, 900}, {480, 300}}, {{1200, 900}, {400, 300}}, {{1000, 1000}, {300, 300}},
        {{500, 1000}, {150, 300}},  {{600, 3600}, {60, 300}},  {{4000, 300}, {480, 60}},  {{40, 40}, {300, 300}},
        {{500, 0}, {480, 60}}, // no height: the width is the aspect
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AltTabThumbnailCapture::outputSize(c.frame), c.picture) << c.frame.width() << "x" << c.frame.height();
    }
}

class ThumbnailCapture : public ::testing::Test {
protected:
    std::shared_ptr<AltTabWindowEntry> entry(WindowID id)
    {
        AltTabWindowEntry::Fields f;
        f.windowID = id;
        f.appName = f.windowTitle = QStringLiteral("App");
        return std::make_shared<AltTabWindowEntry>(f);
    }
    AltTabWindowList entries(int count)
    {
        AltTabWindowList list;
        for (int i = 1; i <= count; ++i) {
            list << entry(static_cast<WindowID>(i));
        }
        return list;
    }
    static WindowThumbnails::Content everyWindow(const AltTabWindowList& list, QSize frame = QSize(1920, 1080))
    {
        WindowThumbnails::Content content;
        for (const auto& e : list) {
            content.insert(e->windowID(), frame);
        }
        return content;
    }
    QImage picture(QColor color = Qt::red)
    {
        QImage image(48, 27, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    std::vector<WindowID> capturedWindows() const
    {
        std::vector<WindowID> ids;
        for (const auto& r : source.captureRequests()) {
            ids.push_back(r.window);
        }
        return ids;
    }

    FakeWindowThumbnails source;
};

TEST_F(ThumbnailCapture, ReadsFourAtATimeAndStoresEachPictureAsItArrives)
{
    const AltTabWindowList list = entries(9);
    AltTabThumbnailCapture capture(source, list);
    capture.start();
    ASSERT_EQ(source.contentRequests().size(), 1u);
    EXPECT_EQ(source.contentRequests()[0].windows.size(), 9);
    EXPECT_TRUE(source.captureRequests().empty()); // nothing before the content answer
    source.answerContent(0, everyWindow(list));

    EXPECT_EQ(capturedWindows(), (std::vector<WindowID>{1, 2, 3, 4}));
    EXPECT_EQ(source.captureRequests()[0].size, QSize(480, 270));
    source.answerCapture(2, picture());
    EXPECT_FALSE(list[2]->thumbnail().isNull()); // at once, out of order
    source.answerCapture(0, picture());
    source.answerCapture(1, QImage());              // a failed read keeps the icon and stops nothing
    EXPECT_EQ(source.captureRequests().size(), 4u); // the fifth waits for the whole batch
    source.answerCapture(3, picture());

    EXPECT_EQ(capturedWindows(), (std::vector<WindowID>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (std::size_t i = 4; i < 8; ++i) {
        source.answerCapture(i, picture());
    }
    EXPECT_EQ(capturedWindows().size(), 9u);
    EXPECT_FALSE(capture.isFinished());
    source.answerCapture(8, picture());
    EXPECT_TRUE(capture.isFinished());
    EXPECT_TRUE(list[1]->thumbnail().isNull());
    EXPECT_FALSE(list[8]->thumbnail().isNull());
}

TEST_F(ThumbnailCapture, SkipsWindowsThatCannotBeReadOrAreTooSmall)
{
    const AltTabWindowList list = entries(4);
    AltTabThumbnailCapture capture(source, list);
    capture.start();
    WindowThumbnails::Content content;
    content.insert(1, QSize(40, 40));
    content.insert(2, QSize(300, 39));
    content.insert(4, QSize(1440, 900)); // 3 is gone or minimised
    source.answerContent(0, content);
    EXPECT_EQ(capturedWindows(), (std::vector<WindowID>{1, 4}));
    EXPECT_EQ(source.captureRequests()[0].size, QSize(300, 300));
    EXPECT_EQ(source.captureRequests()[1].size, QSize(480, 300));
}

TEST_F(ThumbnailCapture, CancellingDropsLatePicturesAndStartsNoFurtherBatch)
{
    const AltTabWindowList list = entries(9);
    AltTabThumbnailCapture capture(source, list);
    capture.start();
    source.answerContent(0, everyWindow(list));
    for (std::size_t i = 0; i < 4; ++i) {
        source.answerCapture(i, picture());
    }
    ASSERT_EQ(source.captureRequests().size(), 8u);
    source.answerCapture(4, picture());
    capture.cancel();
    EXPECT_TRUE(capture.isFinished());
    for (std::size_t i = 5; i < 8; ++i) {
        source.answerCapture(i, picture());
    }
    EXPECT_FALSE(list[4]->thumbnail().isNull());
    EXPECT_TRUE(list[5]->thumbnail().isNull());
    EXPECT_EQ(source.captureRequests().size(), 8u);
}

TEST_F(ThumbnailCapture, CancellingBeforeTheContentAnswerReadsNothing)
{
    const AltTabWindowList list = entries(2);
    AltTabThumbnailCapture capture(source, list);
    capture.start();
    capture.cancel();
    source.answerContent(0, everyWindow(list));
    EXPECT_TRUE(source.captureRequests().empty());

    // An empty list asks nothing at all.
    AltTabThumbnailCapture empty(source, {});
    empty.start();
    EXPECT_TRUE(empty.isFinished());
    EXPECT_EQ(source.contentRequests().size(), 1u);
}

TEST_F(ThumbnailCapture, AnswersAfterTheCaptureIsGoneAreIgnored)
{
    const AltTabWindowList list = entries(1);
    auto capture = std::make_unique<AltTabThumbnailCapture>(source, list);
    capture->start();
    source.answerContent(0, everyWindow(list));
    capture.reset();
    source.answerCapture(0, picture());
    EXPECT_TRUE(list[0]->thumbnail().isNull());
}

} // namespace
} // namespace qm

/*
 * Checks how the switcher's window pictures are sized, read in batches and let go, against a fake
 * source that answers when a test tells it to. follow() names the list, the first card in view and
 * the number in view; the capture asks which windows can be read, then reads up to four pictures
 * at a time and stores each in its list entry. The tests answer by request index, out of order,
 * late or after the capture is gone, and look at the entries and the source's log. Answered
 * requests stay in that log, so indexes and counts run on through a test.
 */
#include "app/Modules/AltTab/AltTabThumbnailCapture.hpp"
#include "platform/fake/FakeWindowThumbnails.hpp"

#include <gtest/gtest.h>

namespace qm {
namespace {

// A small window keeps its own size: the card scales its picture as it draws it.
TEST(AltTabThumbnailSize, WideFramesFit480WideOthers300HighAndNoFrameGrows)
{
    struct Case {
        QSize frame;
        QSize picture;
    };
    // The scale is the smallest of 1, 480 / width and 300 / height: 1920x1080 takes 0.25 and gives
    // 480x270, 1200x900 takes a third and gives 400x300. 640x250 would be 187.5 high and is cut to
    // 187. A side that shrinks too far is raised to 60: 600x3600 would be 50 wide, 4000x300 would
    // be 36 high. 40x40 stays as it is, so that floor enlarges no small frame.
    const Case cases[] = {
        {{1920, 1080}, {480, 270}}, {{1440, 900}, {480, 300}}, {{1200, 900}, {400, 300}}, {{1000, 1000}, {300, 300}},
        {{500, 1000}, {150, 300}},  {{600, 3600}, {60, 300}},  {{4000, 300}, {480, 60}},  {{40, 40}, {40, 40}},
        {{320, 200}, {320, 200}},   {{300, 100}, {300, 100}},  {{200, 280}, {200, 280}}, {{640, 250}, {480, 187}},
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
    // The answer that declares each window of the list readable. A window missing from such an
    // answer is not read at all.
    static WindowThumbnails::Content everyWindow(const AltTabWindowList& list, QSize frame = QSize(1920, 1080))
    {
        WindowThumbnails::Content content;
        for (const auto& e : list) {
            content.insert(e->windowID(), frame);
        }
        return content;
    }
    // Smaller than the size asked for, which does no harm: the tests look at whether an entry has
    // a picture, not at its size.
    QImage picture(QColor color = Qt::red)
    {
        QImage image(48, 27, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    // Each read ever started, in starting order and with the answered ones included, so a growing
    // list shows when a new batch begins.
    std::vector<WindowID> capturedWindows() const
    {
        std::vector<WindowID> ids;
        for (const auto& r : source.captureRequests()) {
            ids.push_back(r.window);
        }
        return ids;
    }

    // Outlives the captures, which are locals of the tests and are built on it.
    FakeWindowThumbnails source;
};

TEST_F(ThumbnailCapture, ReadsFourAtATimeAndStoresEachPictureAsItArrives)
{
    const AltTabWindowList list = entries(9);
    AltTabThumbnailCapture capture(source);
    capture.follow(list, 0, 9);
    ASSERT_EQ(source.contentRequests().size(), 1u);
    EXPECT_EQ(source.contentRequests()[0].windows.size(), 9);
    EXPECT_TRUE(source.captureRequests().empty()); // nothing before the content answer
    source.answerContent(0, everyWindow(list));

    EXPECT_EQ(capturedWindows(), (std::vector<WindowID>{1, 2, 3, 4}));
    EXPECT_EQ(source.captureRequests()[0].size, QSize(480, 270));
    // Request 2 is window 3, whose entry is list[2].
    source.answerCapture(2, picture());
    EXPECT_FALSE(list[2]->thumbnail().isNull()); // at once, out of order
    source.answerCapture(0, picture());
    source.answerCapture(1, QImage());              // a failed read keeps the icon and stops nothing
    EXPECT_EQ(source.captureRequests().size(), 4u); // the fifth waits for the whole batch
    source.answerCapture(3, picture());

    // The fourth answer completes the batch, the failed read counting like the others, and windows
    // 5 to 8 start together. The ninth is left for a batch of its own, so the capture is not idle
    // until that answer is in.
    EXPECT_EQ(capturedWindows(), (std::vector<WindowID>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (std::size_t i = 4; i < 8; ++i) {
        source.answerCapture(i, picture());
    }
    EXPECT_EQ(capturedWindows().size(), 9u);
    EXPECT_FALSE(capture.isIdle());
    source.answerCapture(8, picture());
    EXPECT_TRUE(capture.isIdle());
    EXPECT_TRUE(list[1]->thumbnail().isNull());
    EXPECT_FALSE(list[8]->thumbnail().isNull());
}

TEST_F(ThumbnailCapture, SkipsWindowsThatCannotBeReadOrAreTooSmall)
{
    const AltTabWindowList list = entries(4);
    AltTabThumbnailCapture capture(source);
    capture.follow(list, 0, 4);
    WindowThumbnails::Content content;
    content.insert(1, QSize(40, 40));
    // 39 high is just under the limit, while the 40x40 of window 1 is just enough. A skipped
    // window takes no place in the batch, so window 4 follows window 1 directly.
    content.insert(2, QSize(300, 39));
    content.insert(4, QSize(1440, 900)); // 3 is gone or minimised
    source.answerContent(0, content);
    EXPECT_EQ(capturedWindows(), (std::vector<WindowID>{1, 4}));
    EXPECT_EQ(source.captureRequests()[0].size, QSize(40, 40));
    EXPECT_EQ(source.captureRequests()[1].size, QSize(480, 300));
}

TEST_F(ThumbnailCapture, CancellingDropsLatePicturesAndStartsNoFurtherBatch)
{
    const AltTabWindowList list = entries(9);
    AltTabThumbnailCapture capture(source);
    capture.follow(list, 0, 9);
    source.answerContent(0, everyWindow(list));
    for (std::size_t i = 0; i < 4; ++i) {
        source.answerCapture(i, picture());
    }
    ASSERT_EQ(source.captureRequests().size(), 8u);
    source.answerCapture(4, picture());
    capture.cancel();
    // Cancelling is final: following the same list again starts nothing, and the log stays at 8
    // reads. The picture stored before the cancel remains in list[4], while the answers to
    // requests 5 to 7 are dropped.
    capture.follow(list, 0, 9);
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
    AltTabThumbnailCapture capture(source);
    capture.follow(list, 0, 2);
    capture.cancel();
    source.answerContent(0, everyWindow(list));
    EXPECT_TRUE(source.captureRequests().empty());

    // An empty list asks nothing at all.
    AltTabThumbnailCapture empty(source);
    empty.follow({}, 0, 0);
    EXPECT_TRUE(empty.isIdle());
    // The one request counted is that of the cancelled capture above.
    EXPECT_EQ(source.contentRequests().size(), 1u);
}

TEST_F(ThumbnailCapture, AnswersAfterTheCaptureIsGoneAreIgnored)
{
    const AltTabWindowList list = entries(1);
    auto capture = std::make_unique<AltTabThumbnailCapture>(source);
    capture->follow(list, 0, 1);
    source.answerContent(0, everyWindow(list));
    // A read is still open when the capture is destroyed, so its answer must not reach the
    // destroyed object.
    capture.reset();
    source.answerCapture(0, picture());
    EXPECT_TRUE(list[0]->thumbnail().isNull());
}

// Over many windows only the pictures of the cards in view are read, then those of the
// screenful after them and of the one before, nearest first; a scroll lets go of the
// pictures more than two screenfuls away (a picture still being read then is not kept)
// and reads them again when they come back.
TEST_F(ThumbnailCapture, ReadsAroundTheCardsInViewAndLetsGoOfThoseScrolledFarAway)
{
    const AltTabWindowList list = entries(100); // window i + 1 at index i
    const auto held = [&] {
        std::vector<WindowID> ids;
        for (const auto& e : list) {
            if (!e->thumbnail().isNull())
                ids.push_back(e->windowID());
        }
        return ids;
    };
    // Half open, and it counts down if the end is lower: range(40, 32) gives 40 to 33, nearest to
    // the view first.
    const auto range = [](WindowID from, WindowID to) {
        std::vector<WindowID> ids;
        for (WindowID id = from; id != to; id += from < to ? 1 : -1)
            ids.push_back(id);
        return ids;
    };
    const auto concat = [](std::initializer_list<std::vector<WindowID>> parts) {
        std::vector<WindowID> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    AltTabThumbnailCapture capture(source);
    // Indexes 40 to 47 are in view, which are windows 41 to 48; 49 to 56 follow them and 40 to 33
    // lie before.
    capture.follow(list, 40, 8);
    ASSERT_EQ(source.contentRequests().size(), 1u);
    const QList<WindowID> asked = source.contentRequests()[0].windows;
    EXPECT_EQ(std::vector<WindowID>(asked.cbegin(), asked.cend()),
              concat({range(41, 49), range(49, 57), range(40, 32)}))
        << "in view, the screenful after, the one before";
    source.answerContent(0, everyWindow(list));
    EXPECT_EQ(capturedWindows(), range(41, 45)) << "those in view first";
    // One call also answers the batches that earlier answers set off, so all 24 windows are read,
    // three screenfuls of 8.
    source.answerAllCaptures(Qt::red);
    EXPECT_TRUE(capture.isIdle());
    EXPECT_EQ(capturedWindows().size(), 24u);
    EXPECT_EQ(held(), range(33, 57));

    // Two screenfuls are 16 cards, so indexes 44 to 83 may keep their pictures. Of windows 33 to
    // 56 that leaves 45 to 56.
    capture.follow(list, 60, 8);
    EXPECT_EQ(held(), range(45, 57)) << "more than two screenfuls away: gone";
    ASSERT_EQ(source.contentRequests().size(), 2u);
    source.answerAllContent(QSize(1920, 1080));
    source.answerAllCaptures(Qt::red);
    EXPECT_EQ(held(), range(45, 77));

    // Back again: read again, without asking what can be read.
    const std::size_t before = capturedWindows().size();
    // Indexes 24 to 63 are kept now, so windows 65 to 76 lose their pictures and 45 to 64 hold on
    // to theirs. Of the wanted 33 to 56, the 12 from 33 to 44 are missing; the earlier content
    // answer still covers them.
    capture.follow(list, 40, 8);
    source.answerAllCaptures(Qt::red);
    EXPECT_EQ(source.contentRequests().size(), 2u);
    EXPECT_EQ(capturedWindows().size() - before, 12u) << "41 to 44 and 40 to 33";
    EXPECT_EQ(held(), range(33, 65));

    // Scrolled away while being read: not kept.
    capture.follow(list, 0, 8);
    source.answerAllContent(QSize(1920, 1080));
    ASSERT_GT(source.pendingCaptures(), 0);
    // The reads under way are for windows near the top, far outside the new reach, so their
    // pictures are dropped on arrival.
    capture.follow(list, 92, 8);
    source.answerAllCaptures(Qt::red);
    EXPECT_TRUE(held().empty());
    source.answerAllContent(QSize(1920, 1080));
    source.answerAllCaptures(Qt::red);
    // The view ends with the list and nothing follows it: windows 93 to 100 are read and the
    // screenful before, 85 to 92.
    EXPECT_EQ(held(), range(85, 101));
}

} // namespace
} // namespace qm

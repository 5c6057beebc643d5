/*
 * Drives the grid canvas with made-up points and real mouse events, and checks the ranges it
 * previews and commits. A rig records the callbacks in four lists, split by grid or freeform and
 * by preview or commit, so a test can count them as well as compare their values. Points go
 * through an even division of the canvas to become cells, while the marquee is laid out on the
 * drawn cells with their gaps, and several cases sit where the two differ.
 */
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"

#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace qm {
namespace {

// 8 × 6 cells; drawn cells are 45 × 30 with 5-point gaps, while hit-testing divides the
// 395 × 205 canvas evenly (49.375 × 34.17 per cell).
struct CanvasRig {
    // The default size fits the drawn grid exactly: 8 × 45 + 7 × 5 = 395 and 6 × 30 + 5 × 5 = 205.
    // The callbacks capture this rig's address, so it has to stay where it was built.
    explicit CanvasRig(bool commitsOnMouseUp = true, bool hover = true, TesselDragMode mode = TesselDragMode::gridSnap,
                       int cols = 8, int rows = 6, QSize size = QSize(395, 205))
        : canvas(cols, rows, mode, commitsOnMouseUp, hover)
    {
        canvas.resize(size);
        // Asked through the field, so a test can press or release a key between two events of one
        // drag.
        canvas.modifierSource = [this] { return modifiers; };
        canvas.onPreviewGrid = [this](const std::optional<TesselGridSelection>& s) { gridPreviews.push_back(s); };
        canvas.onPreviewFreeform = [this](const std::optional<TesselFreeformSelection>& s) {
            freePreviews.push_back(s);
        };
        canvas.onCommitGrid = [this](const TesselGridSelection& s) { gridCommits.push_back(s); };
        canvas.onCommitFreeform = [this](const TesselFreeformSelection& s) { freeCommits.push_back(s); };
    }

    TesselInteractiveCanvas canvas;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    std::vector<std::optional<TesselGridSelection>> gridPreviews;
    std::vector<std::optional<TesselFreeformSelection>> freePreviews;
    std::vector<TesselGridSelection> gridCommits;
    std::vector<TesselFreeformSelection> freeCommits;
};

struct ClickCase {
    const char* name;
    QPointF at;
    TesselGridSelection expected;
};

TEST(TesselInteractiveCanvas, AClickCommitsTheCellsTheTwoPointSquareTouches)
{
    // The reach around the point decides the neighbours. At x = 48 the edge at 49.375 is 1.375
    // points away and both columns are taken; at x = 46 it is 3.375 points away and one column is.
    // A point past the canvas is brought back to the last cell, column 7 and row 5.
    const ClickCase cases[] = {
        {"inside one cell", {10, 10}, TesselGridSelection(0, 0, 1, 1, 8, 6)},
        // 49.375 is the first even column edge (the drawn edge is at 45).
        {"within 2 points of a column edge", {48, 10}, TesselGridSelection(0, 0, 2, 1, 8, 6)},
        {"beside the drawn gap but inside the even cell", {46, 10}, TesselGridSelection(0, 0, 1, 1, 8, 6)},
        {"near a corner of four cells", {48.5, 33}, TesselGridSelection(0, 0, 2, 2, 8, 6)},
        {"on the canvas edge, treated as 1 point inside", {0, 0}, TesselGridSelection(0, 0, 1, 1, 8, 6)},
        {"beyond the far corner", {500, 500}, TesselGridSelection(7, 5, 1, 1, 8, 6)},
    };
    for (const ClickCase& c : cases) {
        CanvasRig rig;
        rig.canvas.dragChanged(c.at, c.at);
        rig.canvas.dragEnded(c.at, c.at);
        ASSERT_EQ(rig.gridCommits.size(), 1u) << c.name;
        EXPECT_EQ(rig.gridCommits.front(), c.expected) << c.name;
        EXPECT_FALSE(rig.canvas.isDragging()) << c.name;
    }
}

TEST(TesselInteractiveCanvas, RealMouseEventsDragARange)
{
    CanvasRig rig;
    QTest::mousePress(&rig.canvas, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    // A move names no button as its cause but the left one as held, which is how Qt describes a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 120), rig.canvas.mapToGlobal(QPointF(200, 120)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&rig.canvas, &move);
    EXPECT_TRUE(rig.canvas.isDragging());
    QTest::mouseRelease(&rig.canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 120));
    ASSERT_EQ(rig.gridCommits.size(), 1u);
    // Column 60 / 49.375 gives 1 and 200 / 49.375 gives 4, so four columns from 1; row 40 / 34.17
    // gives 1 and 120 / 34.17 gives 3, so three rows from 1.
    EXPECT_EQ(rig.gridCommits.front(), TesselGridSelection(1, 1, 4, 3, 8, 6));
    EXPECT_EQ(rig.gridPreviews.size(), 2u);
}

TEST(TesselInteractiveCanvas, OptionOrShiftMakesAFreeRangeDecidedAtEveryEvent)
{
    for (Qt::KeyboardModifier key : {Qt::AltModifier, Qt::ShiftModifier}) {
        CanvasRig rig;
        // A grid range is active beforehand, so the test shows that the free drag clears it and
        // does not just leave it unset.
        rig.canvas.setActiveGridSelection(TesselGridSelection(0, 0, 2, 2, 8, 6));
        rig.modifiers = key;
        rig.canvas.dragChanged({10, 10}, {200, 100});
        EXPECT_TRUE(rig.canvas.dragIsFreeform());
        EXPECT_FALSE(rig.canvas.activeGridSelection());
        ASSERT_EQ(rig.freePreviews.size(), 1u);
        // During a free drag no cell is lit, even though a grid range was active.
        EXPECT_FALSE(rig.canvas.isCellSelected(0, 0));
        rig.modifiers = Qt::NoModifier; // let go mid-drag
        // Same start point, without the key: the drag turns back into a grid range and the free
        // one is dropped, so the two are not active together.
        rig.canvas.dragChanged({10, 10}, {210, 100});
        EXPECT_FALSE(rig.canvas.dragIsFreeform());
        EXPECT_FALSE(rig.canvas.activeFreeformSelection());
        EXPECT_TRUE(rig.canvas.activeGridSelection());
    }
}

TEST(TesselInteractiveCanvas, SmallFreeRangesWidenToTheMinimum)
{
    CanvasRig rig(true, true, TesselDragMode::freeDrag);
    rig.canvas.dragChanged({100, 100}, {103, 101});
    rig.canvas.dragEnded({100, 100}, {103, 101});
    ASSERT_EQ(rig.freeCommits.size(), 1u);
    // The drag covers 3 of 395 and 1 of 205 points, under one percent each way, and both sides are
    // raised to 8 percent.
    EXPECT_DOUBLE_EQ(rig.freeCommits.front().width(), 0.08);
    EXPECT_DOUBLE_EQ(rig.freeCommits.front().height(), 0.08);
    const auto marquee = rig.canvas.resolvedMarqueeRect();
    ASSERT_TRUE(marquee);
    EXPECT_TRUE(marquee->isFreeform);
    EXPECT_EQ(marquee->label, QStringLiteral("8% × 8%"));
    EXPECT_GE(marquee->rect.width(), 12);
    EXPECT_GE(marquee->rect.height(), 12);

    // A tiny canvas: the marquee still has its 12-point floor.
    CanvasRig tiny(true, true, TesselDragMode::freeDrag, 8, 6, QSize(50, 40));
    // 8 percent of 50 × 40 is 4 × 3.2 points, which the floor raises to 12 × 12. The range itself
    // is not changed by this.
    tiny.canvas.setActiveFreeformSelection(TesselFreeformSelection(0, 0, 0.08, 0.08));
    EXPECT_EQ(tiny.canvas.resolvedMarqueeRect()->rect, QRectF(0, 0, 12, 12));
}

TEST(TesselInteractiveCanvas, MovingWithinOneCellPreviewsAtMostOnceButTheEndAlwaysReports)
{
    CanvasRig rig;
    // These points all lie in column 0, which ends at 49.375, so the range stays the same after
    // the first event.
    for (double x : {10.0, 20.0, 12.0, 30.0}) {
        rig.canvas.dragChanged({10, 10}, {x, 10});
    }
    EXPECT_EQ(rig.gridPreviews.size(), 1u);
    rig.canvas.dragEnded({10, 10}, {30, 10});
    EXPECT_EQ(rig.gridCommits.size(), 1u);

    CanvasRig already;
    // With the cell active already, the drag brings no new range and so no preview, yet its end
    // must still commit.
    already.canvas.setActiveGridSelection(TesselGridSelection(0, 0, 1, 1, 8, 6));
    already.canvas.dragChanged({10, 10}, {20, 10});
    EXPECT_TRUE(already.gridPreviews.empty());
    already.canvas.dragEnded({10, 10}, {20, 10});
    EXPECT_EQ(already.gridCommits.size(), 1u);

    // A canvas that does not commit previews at the end instead.
    CanvasRig playground(false, false);
    playground.canvas.dragChanged({10, 10}, {20, 10});
    playground.canvas.dragEnded({10, 10}, {20, 10});
    EXPECT_TRUE(playground.gridCommits.empty());
    // One preview comes from the first change and one from the end, although the range is the
    // same.
    EXPECT_EQ(playground.gridPreviews.size(), 2u);
}

TEST(TesselInteractiveCanvas, HoverLightsACellOnlyInGridSnapWithoutModifiers)
{
    CanvasRig rig;
    rig.canvas.hoverMoved({100, 50});
    ASSERT_EQ(rig.gridPreviews.size(), 1u);
    // 100 / 49.375 gives column 2 and 50 / 34.17 gives row 1. The column edge at 98.75 is just
    // 1.25 points away, but hovering takes the one cell under the pointer, without the reach a
    // click has.
    EXPECT_EQ(rig.canvas.activeGridSelection(), TesselGridSelection(2, 1, 1, 1, 8, 6));
    EXPECT_TRUE(rig.canvas.isCellSelected(2, 1));
    EXPECT_FALSE(rig.canvas.resolvedMarqueeRect()); // no marquee on a committing canvas
    rig.canvas.hoverMoved({101, 51});
    EXPECT_EQ(rig.gridPreviews.size(), 1u);
    rig.canvas.hoverMoved({-5, 50}); // left the canvas
    // Leaving the canvas does not clear the range, so the last hovered cell stays lit.
    EXPECT_EQ(rig.canvas.activeGridSelection(), TesselGridSelection(2, 1, 1, 1, 8, 6));

    rig.modifiers = Qt::AltModifier;
    rig.canvas.hoverMoved({300, 150});
    rig.modifiers = Qt::ShiftModifier;
    rig.canvas.hoverMoved({300, 150});
    EXPECT_EQ(rig.gridPreviews.size(), 1u);

    CanvasRig free(true, true, TesselDragMode::freeDrag);
    free.canvas.hoverMoved({100, 50});
    EXPECT_TRUE(free.gridPreviews.empty());
    CanvasRig noHover(false, false);
    noHover.canvas.hoverMoved({100, 50});
    EXPECT_TRUE(noHover.gridPreviews.empty());
}

TEST(TesselInteractiveCanvas, ARangeOfAnotherGridIsScaledForCellsButNotForTheMarquee)
{
    CanvasRig rig(false, false); // shows the grid marquee without a drag
    rig.canvas.setActiveGridSelection(TesselGridSelection(0, 0, 3, 4, 6, 4));
    for (int c = 0; c < 8; ++c) {
        // Three of six columns are half the width, which is columns 0 to 3 of eight; four of four
        // rows are the full height, so row 5 is lit too.
        EXPECT_EQ(rig.canvas.isCellSelected(c, 0), c <= 3) << c;
        EXPECT_TRUE(rig.canvas.isCellSelected(0, 5));
    }
    const auto marquee = rig.canvas.resolvedMarqueeRect();
    ASSERT_TRUE(marquee);
    EXPECT_FALSE(marquee->isFreeform);
    EXPECT_EQ(marquee->label, QStringLiteral("3×4"));
    // The marquee counts the range's own 3 × 4 in drawn cells of this canvas: three cells with two
    // gaps, four cells with three gaps.
    EXPECT_EQ(marquee->rect, QRectF(0, 0, 45 * 3 + 10, 30 * 4 + 15));
}

TEST(TesselInteractiveCanvas, CellsNeverShrinkBelowSixPoints)
{
    CanvasRig rig(true, true, TesselDragMode::gridSnap, 12, 8, QSize(100, 100));
    // Eleven gaps take 55 of the 100 points and leave 3.75 for each of twelve columns, so the
    // floor of 6 applies and the drawn grid becomes wider than the canvas.
    EXPECT_EQ(rig.canvas.cellSize().width(), 6);
    CanvasRig normal;
    EXPECT_EQ(normal.canvas.cellSize(), QSizeF(45, 30));
    normal.canvas.resize(0, 205);
    EXPECT_FALSE(normal.canvas.resolvedMarqueeRect());
}

} // namespace
} // namespace qm

/*
 * Checks where a sheet lands over its parent: centred first, then moved so that it stays inside
 * the available area, or only centred when that area is unknown.
 */
#include "app/App/WindowPlacement.hpp"

#include <gtest/gtest.h>

using namespace qm;

TEST(WindowPlacement, ASheetIsCentredOnItsParentAndKeptWhollyInTheAvailableArea)
{
    const QRect available(0, 0, 1280, 770);
    struct Case {
        const char* what;
        QRect parent;
        QSize size;
        QPoint expected;
    };
    // Centred, x is 200 + (880 - 560) / 2 = 360. At the bottom right it stops at 1280 - 560 = 720.
    // A sheet too tall keeps its top edge, y = 0.
    const Case cases[] = {
        {"centred", QRect(200, 80, 880, 620), QSize(560, 500), QPoint(360, 140)},
        {"parent in the top-left corner", QRect(0, 0, 300, 200), QSize(560, 500), QPoint(0, 0)},
        {"parent at the bottom right", QRect(1100, 700, 300, 200), QSize(560, 500), QPoint(720, 270)},
        {"taller than the area", QRect(200, 80, 880, 620), QSize(560, 900), QPoint(360, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPlacement::centredOn(c.parent, c.size, available), c.expected);
    }
    EXPECT_EQ(WindowPlacement::centredOn(QRect(200, 80, 880, 620), QSize(560, 500), QRect()), QPoint(360, 140))
        << "no area known: centred as it is";
}

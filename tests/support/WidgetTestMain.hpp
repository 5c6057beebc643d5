#pragma once

#include "support/FastAnimationClock.hpp"

#include <QApplication>
#include <gtest/gtest.h>

namespace qm::test {

// The main of a widget test program (ctest runs these offscreen): every animation runs
// on the fast clock, so fades and springs never hold a test up.
inline int runWidgetTests(int argc, char** argv)
{
    QApplication app(argc, argv);
    FastAnimationClock clock;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace qm::test

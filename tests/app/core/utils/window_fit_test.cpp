// The first window fits the screen's free area with its frame, and is centred in it.
#include "core/utils/window_fit.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

TEST(WindowFit, TheFirstWindowFitsTheFreeArea)
{
    struct Case
    {
        const char *name;
        QSize wanted;
        QRect available;
        QMargins frame;
        QRect expected;
    };
    // Margins run left, top, right, bottom: 30 pixels above the content and none elsewhere.
    const QMargins titleBar(0, 30, 0, 0);
    // Expected rectangles are the content without its frame. On the large screen 800 + 30 leaves
    // 210 of 1040 free, so the frame starts at 105 and the content at 135. At 768 high only 738
    // remains under the title bar, and x is (1366 - 1280) / 2 = 43. With empty margins 40 pixels
    // are kept at the top, leaving 728.
    const std::vector<Case> cases{
        {"a large screen keeps the size and centres it", {1280, 800}, {0, 0, 1920, 1040}, titleBar, {320, 135, 1280, 800}},
        {"a 768-high screen takes the height away", {1280, 800}, {0, 0, 1366, 768}, titleBar, {43, 30, 1280, 738}},
        {"a task bar at the top moves the window down", {1280, 800}, {0, 40, 1366, 728}, titleBar, {43, 70, 1280, 698}},
        {"a narrow screen takes the width away", {1280, 800}, {0, 0, 420, 860}, titleBar, {0, 45, 420, 800}},
        {"an unknown frame counts as a title bar", {1280, 800}, {0, 0, 1366, 768}, QMargins(), {43, 40, 1280, 728}},
        {"a second screen to the right", {1280, 800}, {1920, 0, 1366, 768}, titleBar, {1963, 30, 1280, 738}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fittedWindowGeometry(c.wanted, c.available, c.frame), c.expected);
    }
}

} // namespace

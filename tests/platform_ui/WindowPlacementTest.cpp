#include "platform/ui/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

using platform::FramePlacement;

// A desktop whose panels take 30 points at the top and 40 at the bottom, and
// a window manager's frame with a 20-point title bar.
const QRect kFreeArea(0, 30, 1600, 930);
const QMargins kTitleBar(1, 20, 1, 5);

TEST(WindowPlacement, TheFrameLiesWhereTheFormulaPutsItInsideTheFreeArea)
{
    struct Case {
        const char* window;
        QSize content;
        FramePlacement place;
        QRect area;
        QMargins margins;
        QRect expectedContent;
    };
    const Case cases[] = {
        // The main window's frame covers the free area; its content sits below the title bar.
        {"main", {1024, 680}, platform::coverArea, kFreeArea, kTitleBar, {1, 50, 1598, 905}},
        {"main, no frame", {1024, 680}, platform::coverArea, kFreeArea, {}, kFreeArea},
        {"main, area off the origin", {1024, 680}, platform::coverArea, {100, 0, 1500, 1000}, kTitleBar,
         {101, 20, 1498, 975}},
        // The login window's 502 x 345 frame in the middle of the free area.
        {"login", {500, 320}, platform::centreInArea, kFreeArea, kTitleBar, {550, 342, 500, 320}},
        {"login, no frame", {500, 320}, platform::centreInArea, {0, 0, 1600, 1000}, {}, {550, 340, 500, 320}},
        // The quick-order window's frame 300 right of and above the free area's bottom-left corner.
        {"quick order", {236, 210}, platform::bottomLeftAt({300, 300}), kFreeArea, kTitleBar,
         {301, 445, 236, 210}},
        // A sheet centred over its parent's frame.
        {"sheet", {500, 320}, platform::centreOver({100, 100, 800, 600}), kFreeArea, kTitleBar,
         {250, 247, 500, 320}},
        // A frame that would leave the area is moved back in: the title bar stays on screen.
        {"sheet over a parent at the top", {500, 320}, platform::centreOver({0, 0, 600, 200}), kFreeArea,
         kTitleBar, {50, 50, 500, 320}},
        {"quick order on a short screen", {236, 210}, platform::bottomLeftAt({300, 300}), {0, 0, 800, 400},
         kTitleBar, {301, 20, 236, 210}},
        {"sheet past the right edge", {300, 150}, platform::centreOver({1400, 300, 400, 300}), kFreeArea,
         kTitleBar, {1299, 382, 300, 150}},
        // A frame larger than the area is cut to it.
        {"login on a tiny screen", {500, 320}, platform::centreInArea, {0, 0, 400, 300}, kTitleBar,
         {1, 20, 398, 275}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::contentGeometry(c.area, c.content, c.margins, c.place), c.expectedContent) << c.window;
}

TEST(WindowPlacement, WithoutAScreenTheFormulaStandsAsItIs)
{
    // No free area: the login window centred on an empty frame, as the formula gives.
    EXPECT_EQ(platform::contentGeometry({}, {500, 320}, {}, platform::centreInArea), QRect(-250, -160, 500, 320));
    EXPECT_EQ(platform::keepInside({-10, -20, 50, 50}, {}), QRect(-10, -20, 50, 50));
}

} // namespace

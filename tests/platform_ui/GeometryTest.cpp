#include "platform/ui/Geometry.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(Geometry, BottomLeftRectangleFlipsIntoTheParent)
{
    EXPECT_EQ(platform::toQtRect({10, 20, 100, 30}, 200), QRectF(10, 150, 100, 30));
    EXPECT_EQ(platform::toQtRect({10, 20, 100, 30}, 300), QRectF(10, 250, 100, 30));
    EXPECT_EQ(platform::fromQtRect({10, 150, 100, 30}, 200), QRectF(10, 20, 100, 30));
    EXPECT_EQ(platform::toQtPoint({5, 0}, 200), QPointF(5, 200));
    EXPECT_EQ(platform::fromQtPoint({5, 190}, 200), QPointF(5, 10));
    // Text hanging from y = 180 in a 200-high view starts 20 below the top.
    EXPECT_EQ(platform::textTopLeft(4, 180, 200), QPointF(4, 20));
}

TEST(Geometry, ChildFrameFollowsTheParentsHeight)
{
    QWidget parent;
    parent.resize(400, 200);
    auto* child = new QWidget(&parent);
    platform::setBottomLeftFrame(child, {10, 20, 100, 30});
    EXPECT_EQ(child->geometry(), QRect(10, 150, 100, 30));

    parent.show();
    parent.resize(400, 300);
    EXPECT_EQ(child->geometry(), QRect(10, 250, 100, 30));
    EXPECT_EQ(platform::bottomLeftFrame(child), QRectF(10, 20, 100, 30));

    // A second child shares the parent's watcher; both follow.
    auto* other = new QWidget(&parent);
    platform::setBottomLeftFrame(other, {0, 0, 50, 10});
    parent.resize(400, 100);
    EXPECT_EQ(child->geometry(), QRect(10, 50, 100, 30));
    EXPECT_EQ(other->geometry(), QRect(0, 90, 50, 10));
}

} // namespace

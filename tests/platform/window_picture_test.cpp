// Where the window puts the picture and how large it opens: the picture fills the
// largest 4:3 rectangle, centred; the window is the largest 4:3 size whose frame fits
// the usable desktop, held to a scale asked for; sharp scaling's whole factors reach the
// target so that the linear step only shrinks, within the renderer's texture limit.
#include "platform/host/window.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPicture, TheLargest4To3RectangleCentred) {
    const struct { int out_w, out_h; PictureRect r; } cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1276, 957, {0, 0, 1276, 957}},
        {1600, 1200, {0, 0, 1600, 1200}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {1280, 1024, {0, 32, 1280, 960}},
        {600, 400, {33, 0, 533, 400}},
        {500, 600, {0, 112, 500, 375}},
    };
    for (const auto& c : cases) {
        PictureRect r = picture_rect(c.out_w, c.out_h);
        EXPECT_EQ(r.x, c.r.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.y, c.r.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.w, c.r.w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.h, c.r.h) << c.out_w << "x" << c.out_h;
    }
}

TEST(WindowPicture, TheWindowIsTheLargest4To3ThatFitsWithItsFrame) {
    const struct { int usable_w, usable_h, frame_w, frame_h, scale; WindowSize size; } cases[] = {
        {1280, 1024, 2, 25, 0, {1276, 957}},   // the height with the frame decides
        {1280, 1024, 0, 0, 0, {1280, 960}},
        {1920, 1040, 2, 25, 0, {1352, 1014}},  // a panel taken off the usable height
        {3840, 2160, 10, 40, 0, {2824, 2118}},
        {1920, 1040, 2, 25, 1, {640, 480}},    // a scale that fits is kept
        {1920, 1040, 2, 25, 2, {1280, 960}},
        {1280, 1024, 2, 25, 2, {1276, 957}},   // one that does not is held to what fits
        {1280, 1024, 2, 25, 16, {1276, 957}},
        {300, 200, 2, 25, 0, {320, 240}},      // never below half of 640 x 480
    };
    for (const auto& c : cases) {
        WindowSize size = window_size(c.usable_w, c.usable_h, c.frame_w, c.frame_h, c.scale);
        EXPECT_EQ(size.w, c.size.w) << c.usable_w << "x" << c.usable_h << " scale " << c.scale;
        EXPECT_EQ(size.h, c.size.h) << c.usable_w << "x" << c.usable_h << " scale " << c.scale;
        EXPECT_EQ(size.w * 3, size.h * 4);
    }
}

TEST(WindowPicture, WholeFactorsReachTheTargetWithinTheTextureLimit) {
    const struct { int source, target, limit, factor; } cases[] = {
        {640, 1280, 0, 2},   // exact: no linear step at all
        {640, 1276, 0, 2},   // just under a whole multiple: shrunk a little, not blurred
        {400, 960, 0, 3},    // 2.4 rows a row: 1200 shrunk to 960
        {400, 480, 0, 2},
        {350, 1200, 0, 4},
        {640, 600, 0, 1},    // smaller than the source: linear only
        {640, 3000, 2048, 3},
        {640, 1000, 600, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(whole_factor(c.source, c.target, c.limit), c.factor) << c.source << " to " << c.target;
}

}  // namespace

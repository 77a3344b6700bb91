// Where the window puts the picture: 4:3, the largest whole multiple of 640 x 480 that
// fits, centred; smaller outputs get the largest 4:3 rectangle.
#include "platform/host/window.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPicture, WholeScalesCentredAndSmallOutputsFitted) {
    const struct { int out_w, out_h; PictureRect r; } cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1600, 1200, {160, 120, 1280, 960}},
        {1920, 1080, {320, 60, 1280, 960}},
        {3840, 2160, {640, 120, 2560, 1920}},
        {800, 500, {80, 10, 640, 480}},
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

}  // namespace

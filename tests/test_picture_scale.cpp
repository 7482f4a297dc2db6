// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/picture_scale.h"

TEST(PictureScale, WholeMultipleAndFitOverATableOfOutputs) {
    struct Case {
        int out_w, out_h, whole, x, y, w, h;
        bool exact;
    };
    const Case cases[] = {
        {640, 480, 1, 0, 0, 640, 480, true},    // the picture as it is
        {1280, 960, 2, 0, 0, 1280, 960, true},  // a whole multiple
        {2560, 1920, 4, 0, 0, 2560, 1920, true},
        {1920, 1080, 2, 240, 0, 1440, 1080, false},  // wide: pillarbox, 2 x then a fit
        {1366, 768, 1, 171, 0, 1024, 768, false},
        {1000, 700, 1, 33, 0, 933, 700, false},
        {800, 600, 1, 0, 0, 800, 600, false},
        {390, 844, 1, 0, 276, 390, 292, false},     // a phone in portrait: shrunk
        {1170, 2532, 1, 0, 827, 1170, 877, false},  // the same phone at 3 device pixels
        {2560, 2048, 4, 0, 64, 2560, 1920, true},   // 1280 x 1024 at ratio 2: letterbox
        {1, 1, 1, 0, 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        const PictureScale s = plan_picture_scale(c.out_w, c.out_h);
        SCOPED_TRACE(std::to_string(c.out_w) + "x" + std::to_string(c.out_h));
        EXPECT_EQ(s.whole, c.whole);
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h);
        EXPECT_EQ(s.exact(), c.exact);
    }
}

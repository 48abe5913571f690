#include <gtest/gtest.h>

#include "graphics.h"

TEST(Bitmap32, Placeholder) {
    TBitmap32 b(2, 2);
    b.SetPixel(1, 1, 0x12345678);
    EXPECT_EQ(b.Pixel(1, 1), 0x12345678u);
}

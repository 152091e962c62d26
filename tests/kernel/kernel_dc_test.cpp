// The device context draws straight into the bitmap's storage, which is bottom-up.
#include <gtest/gtest.h>

#include <cstring>

#include "windows_api.h"
#include "kernel_api.h"
#include "kernel_test.h"
#ifndef _WIN32
#include "gdi_api.h"
#endif

namespace {

TEST(KernelBitmapDC, DrawsIntoTheStorage) {
    KernelBitmap bitmap{};
    ASSERT_EQ(KernelInitBitmap(&bitmap, 3, 2, 24), 1);
    ASSERT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
    ASSERT_EQ(KernelFillBitmap(&bitmap, 0xFFFFFF), 1);
    HDC dc = KernelCreateBitmapDC(&bitmap);
    ASSERT_NE(dc, nullptr);
    // Device (0, 0) is the top-left pixel; (2, 1) the bottom-right one.
    EXPECT_TRUE(SetPixelV(dc, 0, 0, RGB(0x10, 0x20, 0x30)));
    EXPECT_TRUE(SetPixelV(dc, 2, 1, RGB(0x40, 0x50, 0x60)));
    KernelDeleteBitmapDC(dc);

    uint8_t bottom[12], top[12];
    ASSERT_EQ(KernelGetBitmapRow(&bitmap, bottom, 0, 12), 12);  // row 0: the bottom row
    ASSERT_EQ(KernelGetBitmapRow(&bitmap, top, 1, 12), 12);
    const uint8_t expectedBottom[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x60, 0x50, 0x40, 0, 0, 0};
    const uint8_t expectedTop[12] = {0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bottom, expectedBottom, 12), 0);
    EXPECT_EQ(std::memcmp(top, expectedTop, 12), 0);
    KernelFreeBitmap(&bitmap);
    EXPECT_EQ(KernelTestLiveDCs(), 0);
}

}  // namespace

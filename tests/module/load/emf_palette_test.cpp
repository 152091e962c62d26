// The palette of an EMF load: which entry counts give a palette, the depth reported for
// each count, and that the palette holds the metafile's own entries.
#include <gtest/gtest.h>

#include "load/emf_palette.h"
#include "load_support.h"
#ifndef _WIN32
#include "gdi_api.h"
#endif

namespace {

class EmfPaletteTest : public loadtest::LoadTest {};

// Just the exact counts 2, 4, 16, 256 and 0x1000000 give their own depth. Any other count here
// gives 32, even a power of two such as 8, and so does GDI_ERROR.
TEST(EmfPaletteBitsPerPixel, FollowsTheEntryCount) {
    struct Case {
        UINT count;
        int32_t bits;
    } cases[] = {{2, 1},  {4, 2},  {16, 4},   {256, 8},  {0x1000000, 24}, {0, 32},         {1, 32},
                 {3, 32}, {8, 32}, {255, 32}, {257, 32}, {0xFFFFFF, 32},  {0x1000001, 32}, {GDI_ERROR, 32}};
    for (const Case& c : cases) EXPECT_EQ(EmfPaletteBitsPerPixel(c.count), c.bits) << c.count;
}

std::vector<uint32_t> Entries(size_t n) {
    std::vector<uint32_t> entries;
    // Each entry differs from the others, so a shifted or swapped entry shows: entry 0 is 0x405060
    // and entry 1 is 0x415263. The mask keeps the top byte, which is no colour, at zero.
    for (size_t i = 0; i < n; ++i) entries.push_back(static_cast<uint32_t>((i * 0x010203u + 0x405060u) & 0xFFFFFFu));
    return entries;
}

// Depth and palette are separate results: 256 entries report 8 bits yet make no palette, while 3
// entries make one and report 32.
TEST_F(EmfPaletteTest, BuildsAPaletteOfOneTo255Entries) {
    struct Case {
        size_t entries;
        bool palette;
        int32_t bits;
    } cases[] = {{0, false, 32}, {1, true, 32}, {2, true, 1},    {3, true, 32},
                 {4, true, 2},   {16, true, 4}, {255, true, 32}, {256, false, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        std::vector<uint32_t> entries = Entries(c.entries);
        mftest::Bytes bytes = loadtest::EmfWithPalette(entries);
        HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
        ASSERT_NE(metafile, nullptr);
        ImageInfo info{};
        LoadRequest request{};
        request.imageInfo = &info;

        HPALETTE palette = BuildEmfPalette(metafile, &request);
        EXPECT_EQ(info.bitsPerPixel, c.bits);
#ifndef _WIN32
        // The reference GDI answers the call with a buffer with GDI_ERROR, so no palette
        // is made there.
        EXPECT_EQ(palette != nullptr, c.palette);
#endif
        if (palette != nullptr) {
            std::vector<PALETTEENTRY> got(entries.size());
            ASSERT_EQ(GetPaletteEntries(palette, 0, static_cast<UINT>(got.size()), got.data()), entries.size());
            for (size_t i = 0; i < entries.size(); ++i) {
                // Red is the low byte, as in a COLORREF: 0x415263 has red 0x63, green 0x52 and
                // blue 0x41.
                EXPECT_EQ(got[i].peRed, entries[i] & 0xFF) << i;
                EXPECT_EQ(got[i].peGreen, (entries[i] >> 8) & 0xFF) << i;
                EXPECT_EQ(got[i].peBlue, (entries[i] >> 16) & 0xFF) << i;
            }
            DeleteObject(palette);
        }
        // The caller owns both the palette and the metafile. Both must be deleted before the live
        // counts are compared, or they would count as leaks.
        DeleteEnhMetaFile(metafile);
        EXPECT_EQ(loadtest::LiveNow(), before_);
    }
}

}  // namespace

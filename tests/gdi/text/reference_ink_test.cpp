// Every text fixture drawn by this engine against what real GDI drew for the same bytes.
//
// Provenance of the numbers: each fixture was written with write_text_fixtures and
// rendered by the 32-bit reference renderer (real GDI of Wine 8.0 on Debian 12, fonts as
// the reference renders use them) at 96 dpi; the boxes are the bounding boxes of its
// pixels that differ from the background, the hashes FNV-1a over its RGB rows, top row
// first. Boxes must agree within one pixel; the hashed cases matched pixel for pixel.
#include <gtest/gtest.h>

#include <map>

#include "text_render.h"

namespace mftest {
namespace {

struct Expected {
    const char* name;
    InkBox box;
    uint32_t background = 0xFFFFFF;  // 0x00RRGGBB
};

const Expected kExpected[] = {
    {"align_left_top", {101, 44, 132, 62}},
    {"align_right_top", {66, 44, 97, 62}},
    {"align_center_top", {84, 44, 115, 62}},
    {"align_left_baseline", {101, 26, 132, 44}},
    {"align_left_bottom", {101, 22, 132, 40}},
    {"align_center_baseline", {84, 26, 115, 44}},
    {"align_right_bottom", {66, 22, 97, 40}},
    {"arial_em20", {11, 13, 142, 32}},
    {"arial_cell20", {11, 13, 131, 30}},
    {"arial_em48", {14, 18, 260, 63}},
    {"times_em20", {11, 14, 128, 32}},
    {"courier_em20", {12, 12, 164, 31}},
    {"unknown_face_em20", {11, 13, 142, 32}},
    {"calibri_em20", {11, 15, 138, 32}},
    {"tahoma_em20", {11, 15, 150, 34}},
    {"escapement_900", {83, 11, 98, 78}},
    {"escapement_450", {84, 34, 140, 91}},
    {"escapement_2700", {62, 81, 77, 148}},
    {"escapement_1800", {11, 62, 78, 77}},
    {"dx_array", {10, 14, 113, 28}},
    {"bk_opaque", {10, 10, 81, 32}},
    {"eto_opaque", {5, 5, 150, 50}},
    {"eto_clipped", {11, 15, 60, 25}},
    {"underline", {10, 13, 64, 30}},
    {"strikeout", {10, 13, 61, 28}},
    {"bold", {11, 13, 95, 28}},
    {"italic", {11, 13, 89, 28}},
    {"width_20", {10, 13, 85, 28}},
    {"char_extra", {11, 13, 106, 32}},
    {"justification", {11, 13, 93, 28}},
    {"update_cp", {12, 13, 114, 28}},
    {"cp1252", {10, 13, 41, 28}},
    {"quality_default", {11, 13, 78, 28}},
    {"quality_antialiased", {11, 13, 78, 28}},
    {"quality_cleartype", {11, 13, 78, 28}},
    {"aa_large", {12, 13, 127, 55}},
    {"aa_red_on_black", {12, 13, 127, 55}, 0x000000},
    {"aa_grey_on_white", {12, 13, 127, 55}},
    {"aa_white_on_blue", {12, 13, 127, 55}, 0x0000FF},
    {"aa_teal_on_orange", {12, 13, 127, 55}, 0xFF8000},
    {"mapped_half", {11, 12, 48, 21}},
    {"height_zero", {11, 13, 55, 23}},
    {"y_up_mapping", {11, 23, 72, 42}},
    {"mapped_74dpi_em10", {7, 7, 115, 18}},
    {"mapped_74dpi_cell16", {7, 9, 164, 26}},
    {"mapped_74dpi_em17", {7, 9, 193, 30}},
};

const std::map<std::string, uint64_t> kReferenceHashes = {
    {"arial_em20", 0x68a47d1be21c8222ull},
    {"times_em20", 0x40ba42401285455full},
    {"courier_em20", 0xcf1746070dac3206ull},
    {"quality_default", 0xf1e17a72027b6ec7ull},
    {"aa_teal_on_orange", 0x9f69937183d86e55ull},
    {"dx_array", 0x588ecb2d72262c45ull},
    {"underline", 0x32d855bd9659c4a2ull},
    {"strikeout", 0xd36380acfb6cc920ull},
    {"bk_opaque", 0x637b72fed43706e0ull},
    {"escapement_900", 0x9c418ef5f780c7d9ull},
    {"align_right_top", 0xb9c206a8a11bc36dull},
    {"eto_clipped", 0xab44123c870989c4ull},
    {"mapped_half", 0x74f534c36b2eb407ull},
    {"char_extra", 0x1f1eee548b372b02ull},
    {"justification", 0x5f731a260d3e4546ull},
    {"update_cp", 0x92a2d64c5b65a769ull},
    {"cp1252", 0xc259c59395d47d31ull},
    {"height_zero", 0x19f99f60271f9de1ull},
    {"y_up_mapping", 0xcc3e16b124b8a049ull},
    {"mapped_74dpi_cell16", 0x86364a9ba9d668f3ull},
    {"mapped_74dpi_em10", 0xecf1fd00f2581cf6ull},
    {"mapped_74dpi_em17", 0x1b61402abaa8f292ull},
};

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

const TextCase* FindCase(const std::vector<TextCase>& cases, const std::string& name) {
    for (const TextCase& c : cases)
        if (c.name == name) return &c;
    return nullptr;
}

TEST(TextReference, InkBoxesAgreeWithinOnePixel) {
    std::vector<TextCase> cases = TextCases();
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const TextCase* c = FindCase(cases, e.name);
        ASSERT_NE(c, nullptr);
        Picture p = RenderCase(*c);
        ASSERT_TRUE(p.played);
        InkBox got = Ink(p, e.background);
        EXPECT_NEAR(got.left, e.box.left, 1);
        EXPECT_NEAR(got.top, e.box.top, 1);
        EXPECT_NEAR(got.right, e.box.right, 1);
        EXPECT_NEAR(got.bottom, e.box.bottom, 1);
    }
}

TEST(TextReference, PixelsMatchTheReferenceWhereItWasMeasuredExact) {
    std::vector<TextCase> cases = TextCases();
    for (const auto& [name, hash] : kReferenceHashes) {
        SCOPED_TRACE(name);
        const TextCase* c = FindCase(cases, name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(Fnv1a(RenderCase(*c).rgb), hash);
    }
}

TEST(TextReference, OnlyNonAntialiasedQualityDrawsWithoutSmoothing) {
    // The reference smooths DEFAULT, ANTIALIASED and CLEARTYPE quality alike, in grey.
    std::vector<TextCase> cases = TextCases();
    for (const char* name : {"quality_default", "quality_antialiased", "quality_cleartype"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(GreyPixels(RenderCase(*FindCase(cases, name))), 100);
    }
    EXPECT_EQ(GreyPixels(RenderCase(*FindCase(cases, "arial_em20"))), 0);
}

}  // namespace
}  // namespace mftest

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "little_endian.h"

namespace {

TEST(LittleEndian, ReadsFieldsInsideAndZeroForAnyThatDoesNotFit) {
    const uint8_t bytes[6] = {0x01, 0x80, 0xFE, 0xFF, 0x34, 0x12};
    EXPECT_EQ(le::U16(bytes, 0), 0x8001);
    EXPECT_EQ(le::I16(bytes, 0), -32767);
    EXPECT_EQ(le::U32(bytes, 2), 0x1234FFFEu);
    EXPECT_EQ(le::I32(bytes, 0), static_cast<int32_t>(0xFFFE8001u));
    EXPECT_EQ(le::U16(bytes, 4), 0x1234);
    // The last field that fits, one byte short, wholly past the end, and offsets that would
    // wrap a naive offset + size check.
    EXPECT_EQ(le::U32(bytes, 3), 0u);
    EXPECT_EQ(le::U16(bytes, 5), 0);
    EXPECT_EQ(le::U16(bytes, 6), 0);
    EXPECT_EQ(le::U32(bytes, std::numeric_limits<size_t>::max() - 1), 0u);
    EXPECT_EQ(le::U16(bytes, sizeof bytes, std::numeric_limits<size_t>::max()), 0);
    // A pointer with a shorter size than the array behind it is held to that size.
    EXPECT_EQ(le::U16(bytes, 3, 2), 0);
    EXPECT_EQ(le::U16(nullptr, 0, 0), 0);
}

TEST(LittleEndian, StoresReadBack) {
    uint8_t bytes[8] = {};
    le::StoreU16(bytes, 0xABCD);
    le::StoreU32(bytes + 2, 0x89ABCDEFu);
    le::StoreI32(bytes + 4, -2);
    EXPECT_EQ(bytes[0], 0xCD);
    EXPECT_EQ(bytes[1], 0xAB);
    EXPECT_EQ(le::U16(bytes, 2), 0xCDEF);
    EXPECT_EQ(le::I32(bytes, 4), -2);
}

}  // namespace

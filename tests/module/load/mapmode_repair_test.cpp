// The MM_TEXT repair walk over raw WMF data: what it rewrites and that it never reaches
// past the data, whatever the record sizes say. Buffers are exactly `length` bytes long so
// that the sanitizer build catches any stray access.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "load/mapmode_repair.h"
#include "windows_api.h"
#include "record_builder.h"

namespace {

using mftest::Bytes;

Bytes Header() { return Bytes(WMF_STANDARD_HEADER_SIZE, 0); }

void Put(Bytes& b, uint32_t size, uint16_t function, std::initializer_list<uint16_t> words) {
    mftest::PutU32(b, size);
    mftest::PutU16(b, function);
    for (uint16_t w : words) mftest::PutU16(b, w);
}

struct WalkCase {
    const char* name;
    Bytes data;
    std::vector<size_t> rewritten;  // offsets of parameters that become MM_ANISOTROPIC
};

std::vector<WalkCase> Cases() {
    std::vector<WalkCase> cases;
    {
        Bytes b = Header();
        Put(b, 4, 0x0103, {MM_TEXT});
        Put(b, 4, 0x0103, {MM_TWIPS});
        Put(b, 5, 0x0103, {MM_TEXT, 7});  // longer than usual: still its first word
        Put(b, 3, 0x0000, {});
        cases.push_back({"rewrites MM_TEXT only", b, {24, 40}});
    }
    {
        Bytes b = Header();
        Put(b, 4, 0x0103, {MM_TEXT});
        Put(b, 1000, 0x0103, {MM_TEXT});  // claims more words than are left
        Put(b, 4, 0x0103, {MM_TEXT});
        cases.push_back({"a size past the end ends the walk after its record", b, {24, 32}});
    }
    {
        Bytes b = Header();
        Put(b, 0x80000000u, 0x0103, {MM_TEXT});  // twice the size does not fit 32 bits
        Put(b, 4, 0x0103, {MM_TEXT});
        cases.push_back({"a huge size ends the walk", b, {24}});
    }
    {
        Bytes b = Header();
        Put(b, 4, 0x0103, {MM_TEXT});
        mftest::PutU32(b, 4);  // a head whose parameter lies past the end
        mftest::PutU16(b, 0x0103);
        cases.push_back({"a record head without room for a parameter is not read", b, {24}});
    }
    {
        Bytes b = Header();
        Put(b, 4, 0x0103, {MM_TEXT});
        b.push_back(0);  // odd length: the last byte is not a word
        cases.push_back({"odd length", b, {24}});
    }
    {
        Bytes b(17, 0);
        cases.push_back({"shorter than the standard header", b, {}});
    }
    return cases;
}

TEST(RepairTextMapModes, RewritesWithinTheDataOnly) {
    for (const WalkCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // An exact-size heap copy, so any read or write past it is caught.
        std::unique_ptr<uint8_t[]> data(new uint8_t[c.data.size()]);
        std::copy(c.data.begin(), c.data.end(), data.get());
        RepairTextMapModes(data.get(), static_cast<uint32_t>(c.data.size()));
        Bytes expected = c.data;
        for (size_t offset : c.rewritten) mftest::SetU16(expected, offset, MM_ANISOTROPIC);
        EXPECT_EQ(Bytes(data.get(), data.get() + c.data.size()), expected);
    }
}

}  // namespace

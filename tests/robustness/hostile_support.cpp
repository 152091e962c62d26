/*
 * Writes each generated input to a temporary file, loads it through LoadLikeHost and compares
 * snapshots from LiveNow taken just before and after, so a leak is pinned to one case. The EMF
 * variant skips the file and plays the bytes into an in-memory bitmap of three bytes per pixel.
 * The builders at the end supply small starting pictures for the cases to distort.
 */
#include "hostile_support.h"

#include <sys/resource.h>

#include "filter_api.h"
#include "gdi_surface.h"
#include "host_load.h"

#if defined(__SANITIZE_ADDRESS__)
#define ROBUST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROBUST_SANITIZED 1
#endif
#endif

namespace robust {

namespace {

// No hostile input may take the process past this much address space.
constexpr rlim_t kAddressSpaceLimit = rlim_t{4} << 30;

class AddressSpaceLimit : public ::testing::Environment {
public:
    void SetUp() override {
#ifndef ROBUST_SANITIZED
        rlimit limit{};
        // Only the soft limit is lowered, and only when it is unlimited or above 4 GiB, so a
        // stricter limit set outside stays in force.
        if (getrlimit(RLIMIT_AS, &limit) == 0 &&
            (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kAddressSpaceLimit)) {
            limit.rlim_cur = kAddressSpaceLimit;
            setrlimit(RLIMIT_AS, &limit);
        }
#endif
    }
};

// Registered during static initialisation, so SetUp runs before the first test. GoogleTest owns
// the object from here on, so nothing here may delete it.
[[maybe_unused]] ::testing::Environment* const kLimit = ::testing::AddGlobalTestEnvironment(new AddressSpaceLimit);

}  // namespace

void ExpectEachSurvives(const std::vector<HostileCase>& cases, int64_t maxPixels) {
    mftest::TempDir dir;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("hostile.bin", c.build());
        const Live before = LiveNow();
        const HostLoad load = LoadLikeHost(path, maxPixels);
        const Live after = LiveNow();
        EXPECT_EQ(after, before) << "before: " << Describe(before) << "\nafter:  " << Describe(after);
        // Refusal is an accepted outcome, so rows are checked only after a successful load; a
        // height of zero or less must deliver none.
        if (load.loaded && load.loadResult == RESULT_SUCCESS) {
            EXPECT_EQ(load.rowsDelivered, std::max(load.height, 0));
            EXPECT_TRUE(load.rowsInOrder);
        }
    }
}

void ExpectEmfPlaysIntoCanvas(const mftest::Bytes& emf, int width, int height) {
    const Live before = LiveNow();
    HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data());
    ASSERT_NE(metafile, nullptr);
    // Rows are padded to a multiple of 4 bytes: a width of 101 needs 303 bytes and gets 304.
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * static_cast<size_t>(height), 0xFF);
    HDC dc = GdiCreateSurfaceDC(pixels.data(), width, height, stride, TRUE);
    ASSERT_NE(dc, nullptr);
    RECT frame{0, 0, width, height};
    PlayEnhMetaFile(dc, metafile, &frame);
    DeleteDC(dc);
    DeleteEnhMetaFile(metafile);
    const Live after = LiveNow();
    EXPECT_EQ(after, before) << "before: " << Describe(before) << "\nafter:  " << Describe(after);
}

mftest::WmfBuilder SmallWmf(uint16_t objects) {
    mftest::WmfBuilder wmf;
    wmf.SetPlaceable(0, 0, 1000, 800, 1440);
    wmf.mtNoObjects = objects;
    return wmf;
}

mftest::EmfBuilder SmallEmf(uint16_t handles) {
    mftest::EmfBuilder emf;
    emf.header.nHandles = handles;
    return emf;
}

std::vector<uint16_t> Words(std::initializer_list<int> values) {
    std::vector<uint16_t> words;
    // The cast keeps the low 16 bits, so -1 becomes 0xFFFF and 65536 becomes 0.
    for (int v : values) words.push_back(static_cast<uint16_t>(v));
    return words;
}

mftest::Bytes SmallDib(int width, int height, int bitCount) {
    mftest::DibSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = static_cast<uint16_t>(bitCount);
    // Palette depths get a full grey table whose index is the level: at 4 bits, entry 15 is
    // 0x0F0F0F.
    if (bitCount <= 8)
        for (int k = 0; k < (1 << bitCount); ++k) spec.colors.push_back(static_cast<uint32_t>(k) * 0x010101u);
    return mftest::BuildDib(spec);
}

}  // namespace robust

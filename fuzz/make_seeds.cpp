// Writes the fuzz targets' seed corpora, every file built here:
//
//     make_fuzz_seeds OUT        -> OUT/wmf, OUT/emf, OUT/files, OUT/dib
//
// wmf and emf hold one small metafile per record type the players know (after a pen, a
// brush and a font to select) and small members of the benchmark families; files holds
// metafiles with and without the placeable header for the probes and the load; dib holds
// bitmaps of every depth and compression behind the two bytes the DIB target reads first.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_fixtures.h"
#include "gdi_diagnostics.h"
#include "record_builder.h"

namespace {

using mftest::Bytes;

void Write(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

mftest::WmfBuilder WmfWithObjects() {
    mftest::WmfBuilder wmf;
    wmf.mtNoObjects = 4;
    wmf.SetWindowExt(100, 100);
    wmf.CreatePenIndirect(0, 2, 0x0000FF);
    wmf.CreateBrushIndirect(0, 0x00FF00, 0);
    wmf.SelectObject(0);
    wmf.SelectObject(1);
    return wmf;
}

mftest::EmfBuilder EmfWithObjects() {
    mftest::EmfBuilder emf;
    emf.header.nHandles = 4;
    emf.CreatePen(1, 0, 2, 0x0000FF);
    emf.CreateBrushIndirect(2, 0, 0x00FF00, 0);
    emf.SelectObject(1);
    emf.SelectObject(2);
    return emf;
}

Bytes SmallDib(int bits, uint32_t compression = 0, int height = 4) {
    mftest::DibSpec spec;
    spec.width = 5;
    spec.height = height;
    spec.bitCount = static_cast<uint16_t>(bits);
    spec.compression = compression;
    if (bits <= 8) {
        for (int k = 0; k < (1 << bits); ++k) spec.colors.push_back(static_cast<uint32_t>(k * 0x010203));
    }
    if (compression == 1) spec.bits = {2, 1, 3, 2, 0, 0, 5, 7, 0, 0, 0, 2, 1, 1, 0, 1};  // BI_RLE8
    if (compression == 2) spec.bits = {4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};           // BI_RLE4
    if (compression == 3) {                                                              // BI_BITFIELDS
        Bytes dib = mftest::BuildDib(spec);
        Bytes masks;
        for (uint32_t m :
             {bits == 16 ? 0xF800u : 0xFF0000u, bits == 16 ? 0x07E0u : 0x00FF00u, bits == 16 ? 0x001Fu : 0x0000FFu})
            mftest::PutU32(masks, m);
        dib.insert(dib.begin() + 40, masks.begin(), masks.end());
        return dib;
    }
    return mftest::BuildDib(spec);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds OUT\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::vector<uint16_t> params = {3, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 5, 7};

    for (uint32_t function = 1; function <= 0xFFFF; ++function) {
        const char* name = GdiRecordName(FALSE, function);
        if (name == nullptr) continue;
        mftest::WmfBuilder wmf = WmfWithObjects();
        wmf.Record(static_cast<uint16_t>(function), params);
        wmf.LineTo(50, 60);
        wmf.Eof();
        Write(out / "wmf", name, wmf.Build());
    }
    for (uint32_t type = 2; type <= 122; ++type) {
        const char* name = GdiRecordName(TRUE, type);
        if (name == nullptr || type == 14) continue;
        mftest::EmfBuilder emf = EmfWithObjects();
        emf.Record(type, {0, 0, 20, 20, 3, 10, 10, 20, 20, 30, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        emf.LineTo(50, 60);
        emf.Eof();
        Write(out / "emf", name, emf.Build());
    }

    // Small members of the benchmark families, bitmaps of each depth included.
    for (int bits : {1, 4, 8, 24}) {
        Write(out / "wmf", "bitmap-" + std::to_string(bits), mfbench::BitmapWmf(6, bits));
        Write(out / "emf", "bitmap-" + std::to_string(bits), mfbench::BitmapEmf(6, bits));
    }
    Write(out / "wmf", "shapes", mfbench::ShapesWmf(3));
    Write(out / "emf", "shapes", mfbench::ShapesEmf(3));
    Write(out / "wmf", "chart", mfbench::ChartWmf(1));
    Write(out / "emf", "chart", mfbench::ChartEmf(1));

    // The WMF seeds are plain metafiles; the file seeds add placeable headers and EMFs
    // with palettes, so that both probes and every load path are reached.
    for (const auto& entry : std::filesystem::directory_iterator(out / "wmf")) {
        if (entry.path().filename().string().rfind("META_STRETCH", 0) != 0 &&
            entry.path().filename().string().rfind("META_SETMAPMODE", 0) != 0)
            continue;
        Bytes plain = mftest::ReadFileBytes(entry.path().string());
        Bytes placeable;
        mftest::WmfBuilder head;
        head.SetPlaceable(0, 0, 100, 100, 96);
        Bytes header = head.Build();
        placeable.assign(header.begin(), header.begin() + 22);
        mftest::PutBytes(placeable, plain);
        Write(out / "files", "placeable-" + entry.path().filename().string(), placeable);
        Write(out / "files", "plain-" + entry.path().filename().string(), plain);
    }
    Write(out / "files", "chart.wmf", mfbench::ChartWmf(1));
    Write(out / "files", "chart.emf", mfbench::ChartEmf(1));
    {
        mftest::EmfBuilder emf = EmfWithObjects();
        emf.header.nPalEntries = 16;
        emf.Rectangle(1, 1, 30, 30);
        std::vector<uint32_t> palette;
        for (uint32_t k = 0; k < 16; ++k) palette.push_back(k * 0x0F0F0F);
        emf.Eof(palette);
        Write(out / "files", "palette.emf", emf.Build());
    }
    {
        mftest::WmfBuilder wmf;
        wmf.SetPlaceable(0, 0, 1000, 500, 1440);
        wmf.SetMapMode(1);  // MM_TEXT: the load repairs it
        wmf.SetViewportExt(100, 50);
        wmf.Rectangle(10, 10, 900, 400);
        wmf.Eof();
        Write(out / "files", "mm-text.wmf", wmf.Build());
    }

    struct DibSeed {
        const char* name;
        Bytes dib;
    };
    const DibSeed dibs[] = {
        {"1bpp", SmallDib(1)},
        {"4bpp", SmallDib(4)},
        {"8bpp", SmallDib(8)},
        {"16bpp", SmallDib(16)},
        {"24bpp", SmallDib(24)},
        {"32bpp", SmallDib(32)},
        {"rle8", SmallDib(8, 1)},
        {"rle4", SmallDib(4, 2)},
        {"bitfields16", SmallDib(16, 3)},
        {"bitfields32", SmallDib(32, 3)},
        {"top-down", SmallDib(24, 0, -4)},
    };
    for (const DibSeed& d : dibs) {
        const uint32_t colours = mftest::GetU32(d.dib, 32);
        const uint32_t info = 40 + 4 * colours + (mftest::GetU32(d.dib, 16) == 3 ? 12 : 0);
        for (uint8_t mode = 0; mode < 4; ++mode) {
            Bytes seed = {mode, static_cast<uint8_t>(info / 4)};
            mftest::PutBytes(seed, d.dib);
            Write(out / "dib", std::string(d.name) + "-" + std::to_string(mode), seed);
        }
    }
    return 0;
}

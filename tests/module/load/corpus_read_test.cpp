// Reads every file of the real-world corpus the way a load does and compares the reading
// facts with those recorded when the corpus's reference pictures were made: the result, the
// count of bytes given to GDI for a WMF, and the depth reported for an EMF. Files on which
// the two GDIs disagree are left to GDI's own tests. Skipped when the corpus is not there.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "load/emf_palette.h"
#include "load/metafile_image.h"
#include "load_support.h"
#ifndef _WIN32
#include "gdi_api.h"
#endif

namespace {

// The value of a top-level "key": of one line of the record file, without quotes.
std::optional<std::string> Field(const std::string& line, const std::string& key) {
    std::string marker = "\"" + key + "\": ";
    size_t at = line.find(marker);
    if (at == std::string::npos) return std::nullopt;
    at += marker.size();
    if (line[at] == '"') {
        size_t end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

// Whether our GDI makes a metafile of the bytes the reference gave its GDI. Where the
// two GDIs disagree on taking bytes, the load's result follows GDI, not the load path.
bool OurGdiTakes(const std::string& path, bool emf, size_t offset, size_t count) {
    mftest::Bytes bytes = mftest::ReadFileBytes(path);
    if (offset > bytes.size()) return false;
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(offset));
    bytes.resize(count, 0);
    if (emf) {
        HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
        if (h != nullptr) DeleteEnhMetaFile(h);
        return h != nullptr;
    }
    HMETAFILE h = SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data());
    if (h != nullptr) DeleteMetaFile(h);
    return h != nullptr;
}

class CorpusReadTest : public loadtest::LoadTest {};

TEST_F(CorpusReadTest, ReadingFactsMatchTheReference) {
    const std::string dev = std::string(METAFILTER_CORPUS_DIR) + "/dev/";
    std::ifstream records(dev + "ref96/results.jsonl");
    if (!records) GTEST_SKIP() << "no corpus at " << dev;
    int compared = 0;
    std::string gdiDifferences;
    for (std::string line; std::getline(records, line);) {
        std::optional<std::string> file = Field(line, "file");
        std::optional<std::string> result = Field(line, "result");
        if (!file || !result) continue;  // the reference could not load it at all
        SCOPED_TRACE(*file);
        std::string path = dev + *file;
        bool emf = Field(line, "kind") == "emf";
        int32_t expected = std::stoi(*result);
        if (Field(line, "error").value_or("").find("refused the bytes") != std::string::npos) continue;
        if (expected == RESULT_SUCCESS && !OurGdiTakes(path, emf, std::stoul(Field(line, "dataOffset").value_or("0")),
                                                       std::stoul(Field(line, "gdi_bytes").value_or("0")))) {
            gdiDifferences += "\n  " + *file;
            continue;
        }

        MetafileImage image;
        int32_t got = ReadMetafileImage(path.c_str(), 96, &image);
        EXPECT_EQ(got, expected);
        ++compared;
        if (got != RESULT_SUCCESS) continue;
        if (image.kind == METAFILE_KIND_WMF) {
            EXPECT_EQ(GetMetaFileBitsEx(image.metafile, 0, nullptr),
                      std::stoul(Field(line, "gdi_bytes").value_or("0")));
            DeleteMetaFile(image.metafile);
        } else {
            ImageInfo info{};
            LoadRequest request{};
            request.imageInfo = &info;
            HPALETTE palette = BuildEmfPalette(image.enhMetafile, &request);
            EXPECT_EQ(info.bitsPerPixel, std::stoi(Field(line, "bpp_reported").value_or("0")));
            if (palette != nullptr) DeleteObject(palette);
            DeleteEnhMetaFile(image.enhMetafile);
        }
        GlobalFree(image.bytes);
    }
    EXPECT_GT(compared, 0);
    if (!gdiDifferences.empty()) std::cout << "taken by the reference GDI, refused by ours:" << gdiDifferences << "\n";
}

}  // namespace

// gdi_record_census: plays metafiles through the engine and lists the record types that
// playback skipped or refused most often, summed over all the files given.
//
//     gdi_record_census [--top N] [--per-file] FILE...
//
// A file is an EMF when its first record is EMR_HEADER with the " EMF" signature, else a
// WMF (a placeable header is stepped over). Pictures are played onto a small canvas: the
// counts do not depend on the size drawn at.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gdi_api.h"
#include "gdi_diagnostics.h"
#include "gdi_surface.h"
#include "little_endian.h"

namespace {

// Sums for one record type. The first three count records; the last two count files, each file at
// most once per type.
struct Tally {
    uint64_t handled = 0, skipped = 0, malformed = 0;
    unsigned filesSkipping = 0, filesRefusing = 0;
};

// Passes the buffer's length along with the offset, since callers ask for offsets up to 40 without
// first checking that the file is that long.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return le::U32(b.data(), b.size(), at); }

bool IsEmf(const std::vector<uint8_t>& b) { return Le32(b, 0) == 1 && Le32(b, 40) == ENHMETA_SIGNATURE; }

// Plays one file; false when the engine would not take it.
bool Play(const std::vector<uint8_t>& bytes, bool* enhanced) {
    constexpr int kSide = 256;
    // 768 bytes, already a multiple of 4, so rows need no padding.
    const int stride = kSide * 3;
    // The DC draws into this memory, so it has to stay alive until DeleteDC below.
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * kSide, 0xFF);
    HDC dc = GdiCreateSurfaceDC(pixels.data(), kSide, kSide, stride, TRUE);
    if (dc == nullptr) return false;
    bool ok = false;
    *enhanced = IsEmf(bytes);
    if (*enhanced) {
        HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
        if (emf != nullptr) {
            RECT all{0, 0, kSide, kSide};
            PlayEnhMetaFile(dc, emf, &all);
            DeleteEnhMetaFile(emf);
            // Set once the file has loaded, whatever playback returned: a picture that stops early
            // still has counts worth adding.
            ok = true;
        }
    } else {
        // A placeable header is 22 bytes and starts with this key.
        size_t skip = Le32(bytes, 0) == 0x9AC6CDD7u ? 22 : 0;
        // Keeps the subtraction below from wrapping: a 10-byte file that starts with the key would
        // otherwise give a huge size. It also turns away an empty buffer.
        if (bytes.size() > skip) {
            HMETAFILE wmf = SetMetaFileBitsEx(static_cast<UINT>(bytes.size() - skip), bytes.data() + skip);
            if (wmf != nullptr) {
                // The mode has to come first, because viewport extents are ignored in the
                // fixed-scale mapping modes.
                SetMapMode(dc, MM_ANISOTROPIC);
                SetViewportExtEx(dc, kSide, kSide, nullptr);
                PlayMetaFile(dc, wmf);
                DeleteMetaFile(wmf);
                ok = true;
            }
        }
    }
    DeleteDC(dc);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    size_t top = 25;
    bool perFile = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        // A --top with nothing after it falls through and is taken as a file name. Text that is
        // not a number reads as 0, which lists no rows.
        if (std::strcmp(argv[i], "--top") == 0 && i + 1 < argc) top = std::strtoul(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--per-file") == 0) perFile = true;
        else files.emplace_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: gdi_record_census [--top N] [--per-file] FILE...\n");
        return 2;
    }
    // Keyed by (enhanced, type) so WMF and EMF numbers never mix.
    std::map<std::pair<bool, uint32_t>, Tally> tallies;
    unsigned played = 0, refused = 0;
    std::vector<GdiRecordCount> counts(1024);
    for (const std::string& name : files) {
        std::ifstream in(name, std::ios::binary);
        // A file that cannot be opened gives an empty buffer here, not an error of its own. The
        // extra parentheses keep the line from being parsed as a function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bool enhanced = false;
        if (!Play(bytes, &enhanced)) {
            ++refused;
            // Must skip the counting below: with nothing played for this file, the counts would
            // not be its own.
            continue;
        }
        ++played;
        BOOL wasEnhanced = FALSE;
        // The total may be larger than the buffer, so it is capped before indexing.
        size_t n = std::min(GdiLastPlaybackCounts(counts.data(), counts.size(), &wasEnhanced), counts.size());
        for (size_t i = 0; i < n; ++i) {
            const GdiRecordCount& c = counts[i];
            Tally& t = tallies[{wasEnhanced != FALSE, c.recordType}];
            t.handled += c.handled;
            t.skipped += c.skipped;
            t.malformed += c.malformed;
            // The comparison adds 1 or 0, so a file with 500 skipped records of a type still
            // counts as one.
            t.filesSkipping += c.skipped > 0;
            t.filesRefusing += c.malformed > 0;
            if (perFile && (c.skipped || c.malformed)) {
                const char* rec = GdiRecordName(wasEnhanced, c.recordType);
                std::printf("%s\t%s\tskipped %u\tmalformed %u\n", name.c_str(), rec ? rec : "?", c.skipped,
                            c.malformed);
            }
        }
    }
    std::vector<std::pair<std::pair<bool, uint32_t>, Tally>> rows(tallies.begin(), tallies.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        // Spread over files outranks sheer number: a type skipped in three files comes before one
        // skipped 1000 times in a single file. A file that both skips and refuses a type counts
        // twice here.
        unsigned fa = a.second.filesSkipping + a.second.filesRefusing,
                 fb = b.second.filesSkipping + b.second.filesRefusing;
        if (fa != fb) return fa > fb;
        return a.second.skipped + a.second.malformed > b.second.skipped + b.second.malformed;
    });
    std::printf("%u files played, %u refused by the engine\n", played, refused);
    std::printf("%-28s %8s %8s %8s %8s %10s\n", "record", "files-sk", "skipped", "files-mf", "malformd", "handled");
    size_t shown = 0;
    for (const auto& [key, t] : rows) {
        // Stopping at the first row without trouble loses nothing, since such rows have no files
        // to their name and sort last.
        if (shown == top || (t.skipped == 0 && t.malformed == 0)) break;
        const char* rec = GdiRecordName(key.first, key.second);
        // Lives for one pass of the loop, which is enough because rec is printed before the pass
        // ends.
        char unknown[32];
        if (rec == nullptr) {
            std::snprintf(unknown, sizeof unknown, "%s 0x%04X", key.first ? "EMR" : "META", key.second);
            rec = unknown;
        }
        std::printf("%-28s %8u %8llu %8u %8llu %10llu\n", rec, t.filesSkipping,
                    static_cast<unsigned long long>(t.skipped), t.filesRefusing,
                    static_cast<unsigned long long>(t.malformed), static_cast<unsigned long long>(t.handled));
        ++shown;
    }
    return 0;
}

/*
 * Turns a mixed list of files and folders into pairs of input and output paths, without converting
 * or creating anything. Folders are walked and filtered by extension, files named directly are
 * taken as they are, and absent inputs are listed apart. Duplicates are then dropped before output
 * names are given out, so that a file reached twice does not clash with itself.
 */
#include "batch_plan.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace mfcli {

namespace fs = std::filesystem;

namespace {

// Lowers ASCII letters only, whatever the locale; the dot stays, and a name without an extension
// gives an empty string.
std::string LowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

// Metafile output takes raster images as input, and any other output takes metafiles.
bool Fits(const fs::path& path, const OutputKind& kind) {
    const std::string ext = LowerExtension(path);
    if (kind.metafile != 0) return ext == ".png" || ext == ".bmp" || ext == ".ppm";
    return ext == ".wmf" || ext == ".emf";
}

struct Found {
    fs::path in;
    fs::path relative;  // where under the output folder, without the extension change
};

}  // namespace

BatchPlan PlanBatch(const std::vector<std::string>& inputs, const std::string& outputDir, const OutputKind& kind) {
    BatchPlan plan;
    std::vector<Found> found;
    for (const std::string& input : inputs) {
        std::error_code ec;
        const fs::path path(input);
        if (fs::is_directory(path, ec)) {
            std::vector<Found> here;
            // Unreadable subfolders are passed over rather than ending the walk.
            fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
            for (; !ec && it != end; it.increment(ec))
                if (it->is_regular_file(ec) && Fits(it->path(), kind))
                    here.push_back({it->path(), it->path().lexically_relative(path)});
            // Sorted within each folder, so the plan does not depend on directory order, while the
            // inputs keep the order given.
            std::sort(here.begin(), here.end(), [](const Found& a, const Found& b) { return a.in < b.in; });
            found.insert(found.end(), here.begin(), here.end());
        } else if (fs::exists(path, ec)) {
            found.push_back({path, path.filename()});
        } else {
            plan.missing.push_back(input);
        }
    }
    // A file reached twice (named and inside a walked folder) is converted once.
    std::set<fs::path> seen;
    std::vector<Found> unique;
    for (Found& f : found) {
        std::error_code ec;
        // Links and ".." are resolved for the comparison; the first find wins and decides the
        // output name.
        if (seen.insert(fs::weakly_canonical(f.in, ec)).second) unique.push_back(std::move(f));
    }
    const std::string ext = std::string(".") + kind.extension();
    std::map<fs::path, int> uses;
    for (const Found& f : unique) ++uses[fs::path(f.relative).replace_extension(ext)];
    std::set<fs::path> taken;
    for (const Found& f : unique) {
        fs::path name = fs::path(f.relative).replace_extension(ext);
        // Inputs that differ only in extension keep it: a.wmf and a.emf become a.wmf.png and
        // a.emf.png. If that is taken too, the loop below tries a.wmf-2.png.
        if (uses[name] > 1) name = fs::path(f.relative.string() + ext);
        // Same names from different folders: numbered, so that no output is written twice.
        for (int n = 2; !taken.insert(name).second; ++n)
            name = fs::path(f.relative.string() + "-" + std::to_string(n) + ext);
        plan.items.push_back({f.in.string(), (fs::path(outputDir) / name).string()});
    }
    return plan;
}

}  // namespace mfcli

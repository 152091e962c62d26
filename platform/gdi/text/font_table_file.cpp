/*
 * Turns font answers into a tab-separated text table and back, and accepts the text only while the
 * machine still looks as it did at writing. The writer puts down a heading, the environment, one
 * stamp per distinct path, then the answers and an end line. The reader walks those lines,
 * rebuilds each environment line and stamp from the present state, and gives up at the first
 * difference. Both sides share EnvironmentLine and Stamp, so a change to the text these produce
 * makes existing tables refused rather than misread.
 */
#include "text/font_table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "input_limits.h"

namespace gdi::text {

namespace {

// The reader compares this line whole, so a new line layout needs a new text here to have tables
// in the old layout refused.
constexpr char kHeading[] = "metafilter font table 1";

// What steers fontconfig besides its files: where its configuration and user folders are.
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                        "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME"};

// A tab parts fields and a newline ends a line, and nothing is escaped, so a text holding one of
// them would not read back as the same fields.
bool Writable(const std::string& text) { return text.find_first_of("\t\n\r") == std::string::npos; }

// A path's state: what it is, which file, its size and its last change, or that it is not there.
std::string Stamp(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so the stamp describes the target. A failed stat gives a
    // constant with the same six fields, which lets a file that appears later count as a change.
    if (stat(path.c_str(), &st) != 0) return "-\t0\t0\t0\t0\t0";
    const char kind = S_ISREG(st.st_mode) ? 'f' : S_ISDIR(st.st_mode) ? 'd' : 'o';
    // One letter, five tabs and five 64-bit numbers of at most 20 characters come to 106, so
    // snprintf does not cut a stamp.
    char text[160];
    std::snprintf(text, sizeof text, "%c\t%llu\t%llu\t%lld\t%lld\t%ld", kind, static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
    return text;
}

// Unset gives ! and set gives = before the value, so an unset variable, an empty one and one
// holding ! make three different lines.
std::string EnvironmentLine(const char* name) {
    const char* value = std::getenv(name);
    return std::string("env\t") + name + (value == nullptr ? "\t!" : std::string("\t=") + value);
}

// The line's fields split at tabs.
std::vector<std::string> Fields(const std::string& line) {
    // There is at least one field even for an empty line, so f[0] can be read unchecked; a
    // trailing tab yields an empty last field.
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

bool ParseInt(const std::string& text, long lo, long hi, long* out) {
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    // strtol reports overflow through errno and leaves it alone on success, so an older error has
    // to be cleared first.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// One "font" line's answer.
bool ParseFont(const std::vector<std::string>& f, KeptFont* out) {
    long weight = 0, italic = 0, index = 0, bold = 0, slant = 0;
    // The order is font, request, weight, italic, path, index, family, bold, slant. The family may
    // be empty, the request and the path may not, and OUT stays untouched until every field has
    // passed.
    if (f.size() != 9 || f[1].empty() || f[4].empty() || !ParseInt(f[2], 1, 1000, &weight) ||
        !ParseInt(f[3], 0, 1, &italic) || !ParseInt(f[5], 0, 0xFFFF, &index) || !ParseInt(f[7], 0, 1, &bold) ||
        !ParseInt(f[8], 0, 1, &slant))
        return false;
    out->request = f[1];
    out->weight = static_cast<int>(weight);
    out->italic = italic != 0;
    out->file.path = f[4];
    out->file.index = static_cast<int>(index);
    out->file.family = f[6];
    out->file.synthesizeBold = bold != 0;
    out->file.synthesizeItalic = slant != 0;
    return true;
}

bool ReadWhole(const std::string& path, std::string* text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // Checked before appending, so the text in memory stays within the limit even if the file
        // grows while it is read.
        if (text->size() + static_cast<size_t>(n) > mf_limits::kMaxFontTableBytes) {
            ok = false;
            break;
        }
        text->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return ok;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than offered, so the loop goes on from what was taken.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The folders of PATH that are missing, made (readable by the user alone).
bool MakeFolders(const std::string& path) {
    // The search starts past the root slash and the part after the last slash is not made: /a/b/t
    // makes /a and /a/b, and t is left to the writer.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

std::string FontTablePath() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/metafilter/font-table";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/metafilter/font-table";
    return {};
}

bool WriteFontTable(const std::string& path, const std::vector<std::string>& checked,
                    const std::vector<KeptFont>& fonts) noexcept {
    if (path.empty() || path[0] != '/') return false;
    std::string temporary;
    int fd = -1;
    try {
        std::string text = std::string(kHeading) + "\n";
        for (const char* name : kEnvironment) {
            const char* value = std::getenv(name);
            // A value that cannot be written gives up the whole table, since leaving its line out
            // would hide a later change of it.
            if (value != nullptr && !Writable(value)) return false;
            text += EnvironmentLine(name) + "\n";
        }
        std::vector<std::string> stamped = checked;
        size_t kept = 0;
        std::string answers;
        for (const KeptFont& f : fonts) {
            // Counts the answers written, so skipped ones do not use up the limit.
            if (kept == mf_limits::kMaxKeptFontAnswers) break;
            if (f.request.empty() || f.file.path.empty() || !Writable(f.request) || !Writable(f.file.path) ||
                !Writable(f.file.family))
                continue;
            ++kept;
            answers += "font\t" + f.request + "\t" + std::to_string(f.weight) + "\t" + (f.italic ? "1" : "0") + "\t" +
                       f.file.path + "\t" + std::to_string(f.file.index) + "\t" + f.file.family + "\t" +
                       (f.file.synthesizeBold ? "1" : "0") + "\t" + (f.file.synthesizeItalic ? "1" : "0") + "\n";
            stamped.push_back(f.file.path);
        }
        std::set<std::string> seen;
        for (const std::string& p : stamped) {
            // Unlike an answer, a checked path cannot just be skipped: the reader would then miss
            // a change to it.
            if (p.empty() || !Writable(p)) return false;
            if (seen.insert(p).second) text += "stamp\t" + Stamp(p) + "\t" + p + "\n";
        }
        text += answers + "end\n";
        if (text.size() > mf_limits::kMaxFontTableBytes || !MakeFolders(path)) return false;
        // The temporary file lies in the same folder as the table, so rename stays within one file
        // system and replaces the old table in one step.
        temporary = path + ".XXXXXX";
        fd = mkstemp(temporary.data());
        if (fd < 0) return false;
        const bool written = WriteAll(fd, text);
        // Closed even after a failed write, and its result counts because a write error may
        // surface only here. Clearing fd keeps the handler below from closing it twice.
        const bool closed = close(fd) == 0;
        fd = -1;
        if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
            unlink(temporary.c_str());
            return false;
        }
        return true;
    } catch (...) {
        if (fd >= 0) close(fd);
        if (!temporary.empty()) unlink(temporary.c_str());
        return false;
    }
}

bool ReadFontTable(const std::string& path, std::vector<KeptFont>* fonts) noexcept {
    fonts->clear();
    try {
        std::string text;
        if (path.empty() || !ReadWhole(path, &text)) return false;
        std::vector<KeptFont> found;
        size_t environment = 0, at = 0;
        bool headed = false, ended = false;
        while (at < text.size() && !ended) {
            const size_t newline = text.find('\n', at);
            if (newline == std::string::npos) return false;  // cut short
            const std::string line = text.substr(at, newline - at);
            at = newline + 1;
            if (!headed) {
                if (line != kHeading) return false;
                headed = true;
                continue;
            }
            const std::vector<std::string> f = Fields(line);
            if (f[0] == "env") {
                // Environment lines must come in the order of kEnvironment; the counter says which
                // name is due.
                if (environment >= std::size(kEnvironment) || f.size() != 3 ||
                    f[1] != kEnvironment[environment] || "env\t" + f[1] + "\t" + f[2] != EnvironmentLine(f[1].c_str()))
                    return false;
                ++environment;
            } else if (f[0] == "stamp") {
                // Six fields of state, then the path: the rest of the line.
                if (f.size() < 8 || environment != std::size(kEnvironment)) return false;
                size_t cut = 0;
                // Steps past seven tabs, which the field count above guarantees. For a missing /a
                // the state fills positions 6 to 16, the seventh tab is at 17 and cut is 18, so
                // the state is cut - 7 = 11 characters long and the path starts at 18.
                for (int i = 0; i < 7; ++i) cut = line.find('\t', cut) + 1;
                if (line.substr(6, cut - 7) != Stamp(line.substr(cut))) return false;
            } else if (f[0] == "font") {
                KeptFont k;
                if (found.size() >= mf_limits::kMaxKeptFontAnswers || !ParseFont(f, &k)) return false;
                found.push_back(std::move(k));
            } else if (f[0] == "end" && f.size() == 1) {
                ended = true;
            } else {
                return false;
            }
        }
        // Bytes after the end line, or missing environment lines, refuse the table too. FONTS is
        // filled only past this point, so a caller gets no partial list.
        if (!ended || at != text.size() || environment != std::size(kEnvironment)) return false;
        *fonts = std::move(found);
        return true;
    } catch (...) {
        fonts->clear();
        return false;
    }
}

}  // namespace gdi::text

// The font table kept between processes: the files that earlier lookups found for a
// family, weight and slant, in a file of the user's cache folder, so that a process whose
// pictures name only faces found before never starts fontconfig. The table holds the
// state of everything fontconfig decided from when it was written: its configuration
// files and their folders, its font folders and cache folders (fontconfig's own cache is
// valid exactly while the font folders are as it saw them), every file the table names,
// the platform library itself and the environment that steers fontconfig. A table any of
// whose stamps no longer holds is not used, so it is never stale; fontconfig answers
// then, and the table is written anew. A missing or read-only cache folder only means no
// table; a table is written whole under a temporary name and renamed into place.
#ifndef METAFILTER_GDI_TEXT_FONT_TABLE_FILE_H
#define METAFILTER_GDI_TEXT_FONT_TABLE_FILE_H

#include <string>
#include <vector>

#include "text/font_map.h"

namespace gdi::text {

struct KeptFont {
    std::string request;  // the family asked for, or a generic kind's key
    int weight = 400;
    bool italic = false;
    FontFile file;
};

// $XDG_CACHE_HOME/metafilter/font-table, else $HOME/.cache/metafilter/font-table; empty
// when neither is set.
std::string FontTablePath();

// Writes FONTS (at most kMaxKeptFontAnswers; answers whose names cannot be written are
// left out) with the stamps of CHECKED (files or folders, present or not) and of each
// answer's file, creating the folder when it is missing. False when it could not be
// written, and then nothing of it is left.
bool WriteFontTable(const std::string& path, const std::vector<std::string>& checked,
                    const std::vector<KeptFont>& fonts) noexcept;

// The answers of the table at PATH when it is whole and every one of its stamps still
// holds; false (and FONTS empty) when it is missing, damaged or stale.
bool ReadFontTable(const std::string& path, std::vector<KeptFont>* fonts) noexcept;

}  // namespace gdi::text

#endif

// The browser build's font files: the page puts them into the module's file system as a
// picture first asks for them. What a playback asked for and did not find is kept, so
// that the page can fetch those files and play the picture again.
#ifndef METAFILTER_GDI_TEXT_FONT_FILES_TABLE_H
#define METAFILTER_GDI_TEXT_FONT_FILES_TABLE_H

#include <string>
#include <vector>

namespace gdi::text {

// The folder the font files go into, by the names the table gives them.
const char* FontFolder() noexcept;

// The files the playbacks since the last call would have drawn with and did not find, in
// the order first asked for, each once; clears the list. Of a request's candidates only
// the first missing one is listed: the later ones stood in for it.
std::vector<std::string> TakeWantedFontFiles();

}  // namespace gdi::text

#endif

// Colours on the command line, any letter case: #rgb, #rrggbb, #rgba, #rrggbbaa, rgb(r, g, b)
// and rgba(r, g, b, a) (numbers 0-255 or percentages, alpha 0-1 or a percentage), a CSS
// colour name, and none or transparent.
#ifndef METAFILTER_CLI_CSS_COLOUR_H
#define METAFILTER_CLI_CSS_COLOUR_H

#include <cstdint>
#include <optional>
#include <string>

namespace mfcli {

struct Colour {
    uint32_t rgb = 0;     // 0x00RRGGBB
    uint8_t alpha = 255;  // 0 transparent, 255 opaque
};

// The colour, or nothing for text that is not one.
std::optional<Colour> ParseColour(const std::string& text);

}  // namespace mfcli

#endif

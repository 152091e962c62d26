// Colours on the command line: #rrggbb, #rgb or a CSS colour name, any letter case.
#ifndef METAFILTER_CLI_CSS_COLOUR_H
#define METAFILTER_CLI_CSS_COLOUR_H

#include <cstdint>
#include <optional>
#include <string>

namespace mfcli {

// 0x00RRGGBB, or nothing for text that is not a colour.
std::optional<uint32_t> ParseColour(const std::string& text);

}  // namespace mfcli

#endif

// The report of what a conversion did not draw, as text for the standard error and as
// keys of a JSON result, and the warnings every conversion prints.
#ifndef METAFILTER_CLI_REPORT_TEXT_H
#define METAFILTER_CLI_REPORT_TEXT_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "json_text.h"
#include "playback_report.h"

namespace mfcli {

// "IN: 52 records played, 1 skipped, 0 malformed" and the lines below it, each ending in
// a newline: skipped and malformed records by name, the fonts, the budgets hit.
std::string ReportText(const std::string& inName, const mfhost::PlaybackReport& report);

// Lines for the standard error without --report: text drawn with a font nobody mapped
// to it, or not drawn at all.
std::vector<std::string> ReportWarnings(const std::string& inName, const mfhost::PlaybackReport& report);

// "records", "recordTypes", "fonts" and "budgetsHit".
void AddReportJson(JsonObject& object, const mfhost::PlaybackReport& report);

// For a vector document: "  image islands: N (EMR_BITBLT x2, ...)" and its newline, the
// figures the raster engine drew for it, by the record that drew them.
std::string IslandText(uint32_t islands, const std::vector<std::pair<std::string, uint32_t>>& records);
// "islands" (the count) and "islandRecords" ({"record", "islands"} objects).
void AddIslandJson(JsonObject& object, uint32_t islands, const std::vector<std::pair<std::string, uint32_t>>& records);

}  // namespace mfcli

#endif

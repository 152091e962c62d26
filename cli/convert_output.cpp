/*
 * Turns a finished ConvertResult into text and prints nothing itself: error lines go to err and,
 * with --json, one object goes to json. The caller gets both back and decides where they go.
 */
#include "convert_output.h"

#include "commands.h"
#include "json_text.h"
#include "report_text.h"

namespace mfcli {

ConvertOutput DescribeConversion(const Options& options, const std::string& in, const std::string& out,
                                 const ConvertResult& result) {
    ConvertOutput o;
    const std::string inName = InputName(in);
    const bool ok = result.status == kExitSuccess;
    if (!ok) o.err += "metafilter: " + result.message + "\n";
    if (!result.note.empty()) o.err += "metafilter: " + result.note + "\n";
    // This depends on played, not on ok, so a conversion that failed after the metafile was played
    // still gives its warnings and report.
    if (result.played) {
        for (const std::string& line : ReportWarnings(inName, result.report)) o.err += "metafilter: " + line + "\n";
        if (options.report) o.err += ReportText(inName, result.report);
        if (options.report && result.vector) o.err += IslandText(result.islands, result.islandRecords);
    }
    if (options.json) {
        JsonObject json;
        json.Add("file", in).Add("output", out).AddBool("ok", ok).Add("result", int64_t{result.result});
        // A success carries width and height, a failure carries error, never both.
        if (ok) json.Add("width", int64_t{result.width}).Add("height", int64_t{result.height});
        else json.Add("error", result.message);
        if (result.played) AddReportJson(json, result.report);
        if (ok && result.vector) AddIslandJson(json, result.islands, result.islandRecords);
        o.json = json.Text() + "\n";
    }
    return o;
}

}  // namespace mfcli

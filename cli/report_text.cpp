/*
 * Renders a PlaybackReport and the image islands of a vector document in two forms, indented text
 * for people and fields added to a caller's JsonObject. ReportWarnings picks out of the same
 * report the font problems worth telling without --report. The functions only read the report and
 * keep no state, so they can be called in any order.
 */
#include "report_text.h"

namespace mfcli {

namespace {

// An empty face name is put in words, since quotes around nothing would tell the reader little.
std::string FaceText(const std::string& face) { return face.empty() ? "the default font" : "\"" + face + "\""; }

// The member pointer selects which count to list, so one loop serves skipped and malformed.
// Records whose count is zero are left out: counts of 2, 0 and 1 for A, B and C give "A x2, C x1".
std::string Tallies(const mfhost::PlaybackReport& report, uint32_t mfhost::RecordTally::*count) {
    std::string out;
    for (const mfhost::RecordTally& t : report.records)
        if (t.*count > 0) out += (out.empty() ? "" : ", ") + t.name + " x" + std::to_string(t.*count);
    return out;
}

}  // namespace

std::string ReportText(const std::string& inName, const mfhost::PlaybackReport& report) {
    // Without a report the counts would read as a real result of zero, so one line says that there
    // is none.
    if (!report.available) return inName + ": no playback report (the platform keeps none)\n";
    std::string out = inName + ": " + std::to_string(report.Played()) + " records played, " +
                      std::to_string(report.Skipped()) + " skipped, " + std::to_string(report.Malformed()) +
                      " malformed\n";
    if (report.Skipped() > 0) out += "  skipped: " + Tallies(report, &mfhost::RecordTally::skipped) + "\n";
    if (report.Malformed() > 0) out += "  malformed: " + Tallies(report, &mfhost::RecordTally::malformed) + "\n";
    for (const mfhost::FontUse& f : report.fonts) {
        out += "  font: " + FaceText(f.face);
        // An empty family means that no font was found for the face, so its text was not drawn.
        out += f.family.empty() ? std::string(" not drawn: no font installed") : " drawn with " + f.family;
        out += " (" + f.match + ")\n";
    }
    std::string budgets;
    for (const std::string& b : report.budgetsHit) budgets += (budgets.empty() ? "" : ", ") + b;
    if (report.recordsStopped != 0) budgets += " (" + std::to_string(report.recordsStopped) + " records not played)";
    out += "  budgets hit: " + (budgets.empty() ? std::string("none") : budgets) + "\n";
    return out;
}

// Only the matches "closest" and "missing" give a line; a font with any other match passes
// silently here and shows up in ReportText alone. The lines carry no newline, which the caller
// adds.
std::vector<std::string> ReportWarnings(const std::string& inName, const mfhost::PlaybackReport& report) {
    std::vector<std::string> lines;
    for (const mfhost::FontUse& f : report.fonts) {
        if (f.match == "closest")
            lines.push_back(inName + ": warning: no mapped font for " + FaceText(f.face) +
                            " is installed; drawn with " + f.family + ", fontconfig's closest match");
        else if (f.match == "missing")
            lines.push_back(inName + ": warning: no font is installed: the text in " + FaceText(f.face) +
                            " is not drawn");
    }
    return lines;
}

void AddReportJson(JsonObject& object, const mfhost::PlaybackReport& report) {
    JsonObject totals;
    totals.Add("played", int64_t{report.Played()})
        .Add("skipped", int64_t{report.Skipped()})
        .Add("malformed", int64_t{report.Malformed()});
    std::vector<std::string> types, fonts, budgets;
    // Unlike the text form, this lists each record type with all three counts, zeros included.
    for (const mfhost::RecordTally& t : report.records)
        types.push_back(JsonObject()
                            .Add("record", t.name)
                            .Add("played", int64_t{t.played})
                            .Add("skipped", int64_t{t.skipped})
                            .Add("malformed", int64_t{t.malformed})
                            .Text());
    for (const mfhost::FontUse& f : report.fonts)
        fonts.push_back(JsonObject().Add("face", f.face).Add("family", f.family).Add("match", f.match).Text());
    // JsonArray takes items that are JSON already, so a plain name has to be made a string literal
    // first.
    for (const std::string& b : report.budgetsHit) budgets.push_back(JsonString(b));
    object.AddJson("records", totals.Text())
        .AddJson("recordTypes", JsonArray(types))
        .AddJson("fonts", JsonArray(fonts))
        .AddJson("budgetsHit", JsonArray(budgets));
}

// Two islands from a record A and one from B give "  image islands: 3 (A x2, B x1)" when islands
// is 3. The total is printed as passed in, not summed from the records.
std::string IslandText(uint32_t islands, const std::vector<std::pair<std::string, uint32_t>>& records) {
    std::string out = "  image islands: " + std::to_string(islands);
    std::string names;
    for (const auto& [name, count] : records)
        names += (names.empty() ? "" : ", ") + name + " x" + std::to_string(count);
    if (!names.empty()) out += " (" + names + ")";
    return out + "\n";
}

void AddIslandJson(JsonObject& object, uint32_t islands, const std::vector<std::pair<std::string, uint32_t>>& records) {
    std::vector<std::string> list;
    for (const auto& [name, count] : records)
        list.push_back(JsonObject().Add("record", name).Add("islands", int64_t{count}).Text());
    object.Add("islands", int64_t{islands}).AddJson("islandRecords", JsonArray(list));
}

}  // namespace mfcli

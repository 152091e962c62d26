/*
 * Turns the argument vector into a filled Options or a one-line error. ParseOptions builds a
 * Parser, whose constructor declares both subcommands and binds their options either straight to
 * Options fields or to text members of the Parser; CLI11 then runs the validators while it parses.
 * Finish comes last, converts the text members and applies the rules that involve more than one
 * option. It relies on the validators having passed, so a validator and the matching conversion in
 * Finish must change together. Help and version requests leave CLI11 as exceptions and count as
 * success.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include <map>

#include "css_colour.h"
#include <memory>

#include "input_limits.h"

namespace mfcli {

namespace {

constexpr int64_t kMaxDpi = mf_limits::kMaxCommandDpi;
constexpr int64_t kMaxSide = mf_limits::kMaxCommandSide;

// A whole number from low to high, with our own message: CLI11's would name C++ types.
CLI::Validator WholeNumber(int64_t low, int64_t high) {
    // CLI11 reads an empty return as acceptance and any other text as the error message.
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            int64_t v = 0;
            // An empty text and one of more than ten characters fail, leading zeros counted, and a
            // sign, space or point fails in the loop. "96" runs through as 9, then 9 * 10 + 6 =
            // 96.
            bool digits = !text.empty() && text.size() <= 10;
            for (char c : text) {
                if (c < '0' || c > '9') digits = false;
                else v = v * 10 + (c - '0');
            }
            if (digits && v >= low && v <= high) return {};
            return "wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" +
                   text + "'";
        },
        "");
}

// "640x480" (or with X): both sides from 1 to kMaxSide.
bool ParseBox(const std::string& text, int32_t& width, int32_t& height) {
    // The split is at the first x: "640x480" gives "640" and "480", while "1x2x3" leaves "2x3" as
    // the second part, which fails the digit test.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int64_t sides[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int k = 0; k < 2; ++k) {
        // At most eight digits reach std::stoll, so it cannot throw for an empty, malformed or
        // out-of-range number.
        if (parts[k].empty() || parts[k].size() > 8 || parts[k].find_first_not_of("0123456789") != std::string::npos)
            return false;
        sides[k] = std::stoll(parts[k]);
        if (sides[k] < 1 || sides[k] > kMaxSide) return false;
    }
    // Both sides are stored only after both have passed, so a false return leaves the caller's
    // width and height as they were.
    width = static_cast<int32_t>(sides[0]);
    height = static_cast<int32_t>(sides[1]);
    return true;
}

// Only the typed text is lowered before the comparison, so the choices themselves must be given in
// lower case. The lambda keeps its own copy of them because the validator outlives this call.
CLI::Validator OneOf(std::vector<std::string> choices) {
    return CLI::Validator(
        [choices](std::string& text) -> std::string {
            std::string lower = text;
            for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            std::string list;
            for (const std::string& choice : choices) {
                if (lower == choice) {
                    // Under transform, as --format uses it, this rewrite is what gets stored:
                    // "PNG" reaches Options as "png".
                    text = lower;
                    return {};
                }
                list += (list.empty() ? "" : ", ") + choice;
            }
            return "wants one of " + list + ", not '" + text + "'";
        },
        "");
}

// CLI11's help with our usage lines in place of its generic one.
class HelpFormatter : public CLI::Formatter {
public:
    // Keyed by the address of the app. A command without an entry falls back to CLI11's generated
    // usage line.
    std::map<const CLI::App*, std::string> usage;
    std::string make_usage(const CLI::App* app, std::string name) const override {
        auto it = usage.find(app);
        return it == usage.end() ? CLI::Formatter::make_usage(app, name) : it->second;
    }
};

// The bound options refer to fields of the Options passed in and to members of this object, so the
// Parser stays where it was built and that Options must live as long as it does.
struct Parser {
    CLI::App app{
        "Reads Windows metafiles (WMF, EMF) into PNG, BMP or PPM images or PDF, SVG or EPS documents, and\n"
        "writes images as metafiles.",
        "metafilter"};
    std::shared_ptr<HelpFormatter> formatter = std::make_shared<HelpFormatter>();
    CLI::App* info = nullptr;
    CLI::App* convert = nullptr;
    std::vector<std::string> convertFiles;
    // Kept as text so that an empty string means the option was not given, which a plain number
    // could not tell from --dpi 0 or --compression 0. Both subcommands share dpiText, which works
    // because one run accepts at most one of them.
    std::string dpiText, bppText, backgroundText, fitText, compressionText;

    explicit Parser(Options& o) {
        app.formatter(formatter);
        // Options are the '-' and '--' forms on every system: a Windows build would take
        // "/path" for an option otherwise (and paths start with '/' under Wine). Subcommands
        // copy this when they are made, so it comes first.
        app.allow_windows_style_options(false);
        app.set_help_flag("-h,--help", "Print this help and exit");
        app.set_version_flag("-V,--version", "");  // the text is printed by main
        app.get_option("--version")->description("Print the version and exit");
        // "/path" is a file everywhere, not a Windows-style option (CLI11's default on Windows).
        app.allow_windows_style_options(false);
        // Zero is allowed so that CLI11 raises no error of its own for a missing command; Finish
        // reports it instead.
        app.require_subcommand(0, 1);
        // An option that a subcommand does not know is an error there and is not tried on the main
        // command.
        app.fallthrough(false);
        formatter->usage[&app] =
            "usage: metafilter info FILE... [OPTIONS]\n"
            "       metafilter convert IN OUT [OPTIONS]\n"
            "       metafilter convert IN... --output-dir DIR [OPTIONS]\n"
            "       metafilter COMMAND --help\n";
        formatter->column_width(26);

        info = app.add_subcommand("info", "Print what the filter reports for each metafile");
        info->set_help_flag("-h,--help", "Print this help and exit");
        formatter->usage[info] = "usage: metafilter info FILE... [OPTIONS]\n";
        info->add_option("FILE", o.files, "Metafiles to describe (a folder: those in it; '-': the standard input)")->required()->type_name("");
        info->add_option("-d,--dpi", dpiText, "Resolution in dots per inch (default 96; 0 = the file's own)")
            ->type_name("N")
            ->check(WholeNumber(0, kMaxDpi));
        info->add_flag("--json", o.json, "One JSON object per file and line");
        info->add_option("--module", o.module, "The filter module to load")->type_name("PATH");

        convert =
            app.add_subcommand("convert", "Convert a metafile to an image or a document, or an image to a metafile");
        // -h is the height, as in other converters; help is --help alone.
        convert->set_help_flag("--help", "Print this help and exit");
        formatter->usage[convert] =
            "usage: metafilter convert IN OUT [OPTIONS]\n"
            "       metafilter convert IN -o OUT [OPTIONS]\n"
            "       metafilter convert IN... --output-dir DIR [OPTIONS]\n"
            "IN or OUT '-' is the standard input or output. In a batch (--output-dir) each IN is a\n"
            "file or a folder walked for metafiles (images, for -f emf or wmf).\n";
        convert->add_option("FILES", convertFiles, "The input, then the output file; in a batch, the inputs")
            ->type_name("");
        convert->add_option("-o,--output", o.output, "The output file (in place of OUT)")->type_name("FILE");
        convert
            ->add_option("-f,--format", o.format,
                         "png, bmp, ppm, pdf, svg, eps, emf or wmf (default: by OUT; png in a batch)")
            ->type_name("FORMAT")
            ->transform(OneOf({"png", "bmp", "ppm", "pdf", "svg", "eps", "emf", "wmf"}));
        convert
            ->add_option("-d,--dpi", dpiText,
                         "Resolution in dots per inch (default 96, documents 300; 0 = the file's own)")
            ->type_name("N")
            ->check(WholeNumber(0, kMaxDpi));
        // The lower bound of 1 keeps 0 free to mean "not given", which is how Finish tests both
        // sides.
        convert->add_option("-w,--width", o.width, "Width in pixels (one of the two alone keeps the aspect)")
            ->type_name("W")
            ->check(WholeNumber(1, kMaxSide));
        convert->add_option("-h,--height", o.height, "Height in pixels")
            ->type_name("H")
            ->check(WholeNumber(1, kMaxSide));
        convert->add_option("--fit", fitText, "The largest size inside W x H pixels that keeps the aspect")
            ->type_name("WxH")
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
                    // These two are thrown away: the validator only judges the text, and Finish
                    // parses it again into Options once it knows that no --width or --height was
                    // given.
                    int32_t w = 0, h = 0;
                    return ParseBox(text, w, h) ? std::string()
                                                : "wants WxH, two whole numbers from 1 to " +
                                                      std::to_string(kMaxSide) + ", not '" + text + "'";
                },
                ""));
        convert
            ->add_option("--compression", compressionText,
                         "PNG compression, 0 (none) to 9 (smallest; default 6, libpng's size)")
            ->type_name("0-9")
            ->check(WholeNumber(0, 9));
        convert->add_option("--bpp", bppText, "Bits per pixel of a metafile written: 24 (default) or 8")
            ->type_name("8|24")
            ->check(OneOf({"8", "24"}));
        convert
            ->add_option("-b,--background", backgroundText,
                         "Play onto COLOR (#rrggbb[aa], rgb(), a CSS name; none = --transparent) instead of white")
            ->type_name("COLOR")
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
                    const std::optional<Colour> c = ParseColour(text);
                    if (!c)
                        return "wants #rrggbb, #rrggbbaa, rgb(r, g, b), a CSS colour name or none, not '" + text +
                               "'";
                    // Alpha is all or nothing: #ff000080 has alpha 128 and is refused, while
                    // #ff000000 has alpha 0 and later turns on transparency in Finish.
                    if (c->alpha != 0 && c->alpha != 255)
                        return "takes an opaque colour or a transparent one (alpha 0), not '" + text + "'";
                    return {};
                },
                ""));
        convert->add_flag("--transparent", o.transparent, "PNG with alpha where the picture drew nothing");
        convert->add_flag("--report", o.report, "Tell what was played, skipped and malformed, and the fonts used");
        convert->add_flag("--json", o.json, "One JSON object per file: its result and the report's keys");
        convert->add_flag("-v,--verbose", o.verbose, "Say what was written (silent on success otherwise)");
        convert->add_option("--output-dir", o.outputDir, "A batch: write each input's picture into DIR")
            ->type_name("DIR");
        convert->add_option("-j,--jobs", o.jobs, "Conversions of a batch at a time (default: the CPUs it may use)")
            ->type_name("N")
            ->check(WholeNumber(1, 256));
        convert->add_option("--module", o.module, "The filter module to load")->type_name("PATH");

        // An option given twice: the last one counts, as in most commands.
        for (CLI::App* command : {info, convert})
            for (CLI::Option* option : command->get_options())
                if (!option->get_positional() && option->get_items_expected_max() == 1)
                    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
};

// Runs once CLI11 has accepted the command line. It fills the options as it goes, so after a false
// return they may be half set and only the error is of use.
bool Finish(Parser& p, Options& o, std::string& error) {
    if (!p.dpiText.empty()) o.dpi = static_cast<int32_t>(std::stol(p.dpiText));  // checked by WholeNumber
    if (p.info->parsed()) {
        o.command = Command::Info;
        return true;
    }
    if (!p.convert->parsed()) {
        error = "no command given";
        return false;
    }
    o.command = Command::Convert;
    if (!p.bppText.empty()) o.bpp = p.bppText == "8" ? 8 : 24;
    if (!p.compressionText.empty()) o.compression = std::stoi(p.compressionText);  // checked by WholeNumber
    if (!p.fitText.empty()) {
        // The box of --fit goes into the same width and height, so this test has to come before
        // ParseBox fills them; afterwards the two sources could not be told apart.
        if (o.width > 0 || o.height > 0) {
            error = "--fit and --width/--height exclude each other: --fit WxH gives both sides of the box";
            return false;
        }
        ParseBox(p.fitText, o.width, o.height);  // checked by its validator
        o.fit = true;
    }
    // The optional is tested for presence, not for its value, so --dpi 0 conflicts with a size
    // too. The --fit box is already in width and height here, so one test covers both forms and
    // o.fit only picks the wording.
    if (o.dpi && (o.width > 0 || o.height > 0)) {
        error = std::string("--dpi and ") + (o.fit ? "--fit" : "--width/--height") +
                " exclude each other: a size in pixels sets the resolution";
        return false;
    }
    if (!p.backgroundText.empty()) {
        const Colour c = *ParseColour(p.backgroundText);  // checked by its validator
        // Only an opaque colour clashes. --background none together with --transparent asks for
        // the same thing twice and passes.
        if (c.alpha == 255 && o.transparent) {
            error = "--background and --transparent exclude each other";
            return false;
        }
        if (c.alpha == 255) o.background = c.rgb;
        else o.transparent = true;  // "none", "transparent", alpha 0: the same as --transparent
    }
    std::vector<std::string>& files = p.convertFiles;
    // In a batch each file argument is an input, so none is taken off as the output and o.output
    // stays empty.
    if (!o.outputDir.empty()) {
        if (!o.output.empty() || files.empty()) {
            error = o.output.empty() ? "convert --output-dir needs at least one input"
                                     : "--output and --output-dir exclude each other";
            return false;
        }
        for (const std::string& f : files)
            if (f == "-") {
                error = "a batch (--output-dir) reads no standard input";
                return false;
            }
        o.files = files;
        return true;
    }
    // Batches have returned above, so a job count that is still set belongs to a single
    // conversion.
    if (o.jobs > 0) {
        error = "--jobs applies to a batch (--output-dir) only";
        return false;
    }
    if (o.output.empty()) {
        if (files.size() != 2) {
            error = "convert needs an input and an output file";
            return false;
        }
        // "convert a.wmf b.png" arrives as two files: b.png becomes the output and a.wmf stays.
        // Both forms, with and without -o, thus end with exactly one input.
        o.output = files.back();
        files.pop_back();
    } else if (files.size() != 1) {
        error = "convert with --output needs one input file";
        return false;
    }
    o.files = files;
    return true;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error, std::string* helpCommand) {
    // The reset comes before the Parser binds to the fields, so nothing from an earlier call
    // survives. Later resets assign to the same object, which keeps those bindings valid.
    options = Options{};
    Parser p(options);
    // A subcommand counts as parsed once CLI11 has entered it, even if an error follows inside it,
    // so the hint can name the command where the mistake was made.
    const auto where = [&] {
        if (helpCommand != nullptr)
            *helpCommand = p.convert->parsed() ? "metafilter convert"
                           : p.info->parsed()  ? "metafilter info"
                                               : "metafilter";
    };
    if (argc < 2) {
        error = "no command given";
        where();
        return false;
    }
    // CLI11 derives its help and version exceptions from ParseError, so their handlers must stand
    // before the one for ParseError or both requests would end as usage errors.
    try {
        p.app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Options read before --help may already have been stored, so they are dropped and only
        // the command and its text remain.
        options = Options{};
        options.command = Command::Help;
        // The main app passes this on to the subcommand in use, so "convert --help" gives the help
        // of convert.
        options.helpText = p.app.help();
        return true;
    } catch (const CLI::CallForVersion&) {
        options = Options{};
        options.command = Command::Version;
        return true;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        // Leftover arguments with no subcommand entered mean that the first word was not a
        // command: "metafilter foo a.wmf" gives "unknown command 'foo'". Inside a subcommand
        // CLI11's own message stays.
        if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr && !p.info->parsed() && !p.convert->parsed())
            error = "unknown command '" + std::string(argv[1]) + "'";
        where();
        return false;
    }
    const bool ok = Finish(p, options, error);
    if (!ok) where();
    return ok;
}

}  // namespace mfcli

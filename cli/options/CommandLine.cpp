/*
 * Parses quillane-get's arguments in one pass. Each option is matched against the rows of
 * OptionRows() in table order, and the matching row's take function checks the value and stores it
 * into an OptionValues. Arguments that are not options become link sources, in the order they are
 * met. SettleOptions then turns the collected values into the CommandLine. UsageText prints one
 * help entry per row, from the same table.
 */
#include "CommandLine.h"

#include "OptionRows.h"
#include "SettleOptions.h"

#include "retrieval/ServiceHosts.h"
#include "retrieval/VideoLink.h"

#include <algorithm>
#include <utility>

namespace quillane {

namespace {

bool IsNamed(const OptionRow& row, const std::string& a)
{
    // shortName is null for rows that have only a long name.
    return a == row.longName || (row.shortName && a == row.shortName);
}

// The value of a row that takes one, as the same argument carries it
// ("--jobs=8", "-j8") or the next; nothing when a is not that row's.
// Moves i past a value taken from the next argument.
std::optional<std::string> ValueOf(const OptionRow& row, const std::vector<std::string>& args, std::size_t& i)
{
    const std::string& a = args[i];
    const std::string longName = row.longName;
    if (IsNamed(row, a))
        return i + 1 < args.size() ? args[++i] : std::string();
    if (a.rfind(longName + "=", 0) == 0) return a.substr(longName.size() + 1);
    // Only a value joined to the short name reaches this line, as "-j8" gives "8"; a bare "-j" was
    // matched above.
    if (row.shortName && a.size() > 2 && a.rfind(row.shortName, 0) == 0) return a.substr(2);
    return std::nullopt;
}

// Names and value from the third column, the text from the 26th, or two
// spaces after names that reach it; its further lines start there too.
constexpr std::size_t kHelpTextColumn = 25;

std::string HelpLines(const OptionRow& row)
{
    std::string line = row.shortName ? std::string("  ") + row.shortName + ", " : std::string(6, ' ');
    line += row.longName;
    if (row.valueName) line += std::string(" ") + row.valueName;
    // The text starts at least two spaces after the names and never before column 25. "  -j,
    // --jobs N" (13 characters) is padded to 25, while "      --thumbnail-host HOST[:PORT]" (34)
    // is padded to 36.
    line.resize(std::max(line.size() + 2, kHelpTextColumn), ' ');
    for (const char c : row.help) {
        line += c;
        // A newline in the help text starts the next line at the text column, so continued lines
        // line up under the first.
        if (c == '\n') line.append(kHelpTextColumn, ' ');
    }
    return line + '\n';
}

}  // namespace

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out)
{
    OptionValues values;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty argument, one not starting with '-', the lone "-" and everything after "--" are
        // links. They share one list with the batch files that options add, which keeps their
        // order.
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            values.line.sources.push_back({LinkSource::Kind::Link, a});
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionRow* row = nullptr;
        std::optional<std::string> value;
        for (const OptionRow& r : OptionRows()) {
            // A row without a value takes its names alone: "--json=1" is no option.
            if (r.valueName ? (value = ValueOf(r, args, i)).has_value() : IsNamed(r, a)) {
                row = &r;
                break;
            }
        }
        if (!row) return "unknown option " + a;
        // "--jobs=" and a trailing "--jobs" both give an empty value, which is reported as "--jobs
        // needs a number".
        if (value && value->empty()) return std::string(row->longName) + " needs " + row->missing;
        // The first error ends parsing; later arguments are not looked at.
        if (auto error = row->take(value.value_or(""), values)) return error;
    }
    // The values are settled into out only after every argument has been taken, so the order of
    // the options does not matter up to here.
    return SettleOptions(std::move(values), out);
}

std::string UsageText()
{
    std::string text = "Usage: quillane-get [OPTIONS] LINK...\n"
                       "       quillane-get [OPTIONS] -a FILE\n"
                       "Saves the thumbnail picture of each video link as a JPEG file.\n"
                       "\n";
    for (const OptionRow& row : OptionRows()) text += HelpLines(row);
    return text +
           "\n"
           "A link of the service in any of its forms (youtu.be/ID, /shorts/ID, /live/ID,\n"
           "/embed/ID, /v/ID, /watch?...v=ID), or a bare 11-character id, fetches the\n"
           "video's watch page " + WatchPageLink(kPageHost, "ID") + "; other links are used as given.\n"
           "With --size the page is fetched only for --title-name; a link without an id fails.\n"
           "A playlist (/playlist?list=ID) or a channel (/@HANDLE, /channel/ID, /c/NAME,\n"
           "/user/NAME, with /videos, /shorts or /streams or all three) runs each video it\n"
           "lists, in its order; with --size its titles come from the listing. Any other\n"
           "link of those paths (a channel's playlists tab, a playlist without an id)\n"
           "fails, saying what to give instead.\n"
           "With --size avatar or banner a channel's link saves the channel's own picture\n"
           "as uploaded, or where that is refused the largest size its page names.\n"
           "An answer outside 2xx is never saved, whatever its body.\n"
           "A relative TEMPLATE starts in the current folder, or with --downloads in the\n"
           "Downloads folder; the folders it names are made. Links that come to one name\n"
           "leave the last link's picture there.\n"
           "Links from the arguments and from batch files are taken in the order given;\n"
           "a batch file's blank lines and lines starting with '#' are skipped.\n"
           "Exit status: 0 when every link was saved, 1 when any link failed, 2 for a\n"
           "usage error or a file that cannot be read, 130 when interrupted.\n";
}

}  // namespace quillane

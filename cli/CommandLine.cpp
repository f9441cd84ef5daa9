/*
 * Parses quillane-get's arguments against one table of option rows, kRows, which also yields the
 * help text and the bash completion script, so a row added there is parsed, documented and
 * completed at once. ParseCommandLine walks the arguments in order, matching each against the
 * rows; a row's take function checks its value and stores it in an OptionValues. Settle then
 * refuses the combinations that do not go together and turns the values into the CommandLine's run
 * settings. The first error met comes back as the message and ends the parse; success gives
 * nullopt.
 */
#include "CommandLine.h"

#include "OutputTemplate.h"
#include "retrieval/ThumbnailSize.h"

#include <algorithm>
#include <charconv>

namespace quillane {

namespace {

// The whole string must be a decimal int in [lowest, highest]. Checking `at != end` refuses "8x";
// from_chars skips no space and takes no '+', so " 8" and "+8" fail, as do "" and values past
// int's range. "-3" parses, and only the range refuses it.
std::optional<int> Number(const std::string& value, int lowest, int highest)
{
    int n = 0;
    const char* end = value.data() + value.size();
    const auto [at, error] = std::from_chars(value.data(), end, n);
    if (error != std::errc() || at != end || n < lowest || n > highest) return std::nullopt;
    return n;
}

bool IsHostCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// HOST or HOST:PORT, nothing a link could read as a path, a user or a query.
bool IsHostAndPort(const std::string& value)
{
    // Split at the first colon: "example.com:8080" gives host "example.com" and port "8080". These
    // are all refused: an empty host (":80"), a character outside IsHostCharacter ("[::1]"), an
    // empty port ("example.com:"), port 0, or a second colon, which lands in the port text.
    const std::size_t colon = value.find(':');
    const std::string host = value.substr(0, colon);
    if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostCharacter)) return false;
    return colon == std::string::npos || Number(value.substr(colon + 1), 1, 65535).has_value();
}

// Either returns the message for option `name` and leaves `field` as it was, or stores the value;
// shared by --page-host and --thumbnail-host.
std::optional<std::string> TakeHost(const char* name, const std::string& value, std::string& field)
{
    if (!IsHostAndPort(value)) return std::string(name) + " takes HOST or HOST:PORT, not " + value;
    field = value;
    return std::nullopt;
}

// True for an empty string too, so Seconds checks emptiness on its own.
bool IsDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// SECONDS: digits, a "." and one to three more after it, or the "." and
// those alone (".5", as one writes half a second). No sign: from_chars would
// read "-0" as 0.
std::optional<std::chrono::milliseconds> Seconds(const std::string& value, int highest)
{
    const std::size_t dot = value.find('.');
    const std::string whole = value.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : value.substr(dot + 1);
    // At most three fraction digits, as the result is in milliseconds: "1.2345" is refused, not
    // rounded. A second dot lands in the fraction and fails IsDigits.
    if (!IsDigits(whole) || !IsDigits(fraction) || fraction.size() > 3) return std::nullopt;
    // Without a dot the whole part must be there ("" fails). With one the fraction must be ("3."
    // and "." fail), while ".5" keeps an empty whole part.
    if (dot == std::string::npos ? whole.empty() : fraction.empty()) return std::nullopt;
    const auto wholeSeconds = whole.empty() ? std::optional<int>(0) : Number(whole, 0, highest);
    if (!wholeSeconds) return std::nullopt;
    long long ms = *wholeSeconds * 1000LL;
    // The fraction, padded to three digits, reads as milliseconds: "1.5" gives 1000 + 500 = 1500,
    // and ".25" gives 0 + 250. Three digits are always within 0 to 999, so Number never fails
    // here.
    if (!fraction.empty()) ms += *Number((fraction + "00").substr(0, 3), 0, 999);
    // Checked again for the fraction: with highest 3600, "3600.0" passes, and "3600.5" is 3600500
    // ms and refused.
    if (ms > highest * 1000LL) return std::nullopt;
    return std::chrono::milliseconds(ms);
}

// Every flag row's take: it ignores the value and sets the named bool, so a flag given twice stays
// true and none is ever cleared.
template <bool OptionValues::*field>
std::optional<std::string> Set(const std::string&, OptionValues& out)
{
    out.*field = true;
    return std::nullopt;
}

// Completion words for --size: the host's size names in their order, then "best".
std::vector<std::string> SizeNames()
{
    std::vector<std::string> names;
    for (const ThumbnailSize& size : ThumbnailSizes()) names.push_back(size.name);
    names.push_back("best");
    return names;
}

// Row order fixes the help text, the completion list and the order in which ParseCommandLine tries
// rows, the first match winning. A row with a valueName takes a value and names what is `missing`.
// Its take never sees an empty value, which ParseCommandLine refuses first, while a flag row's
// take gets "". A take returns a message, or nothing once it has stored the value; single-valued
// options keep the last one given.
constexpr OptionRow kRows[] = {
    {.shortName = "-a", .longName = "--batch-file", .valueName = "FILE", .missing = "a file",
     .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
         out.sources.push_back({LinkSource::Kind::BatchFile, value});
         return std::nullopt;
     },
     .help = "take links from FILE, one a line ('-': standard input)", .hint = ValueHint::File},
    {.shortName = "-j", .longName = "--jobs", .valueName = "N", .missing = "a number",
     .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
         // Bounded by kMaxJobs, which the message reports, so "--jobs 0" and "--jobs=eight" are
         // refused with the range.
         const auto jobs = Number(value, 1, kMaxJobs);
         if (!jobs) return "--jobs takes a number from 1 to " + std::to_string(kMaxJobs) + ", not " + value;
         out.jobs = *jobs;
         return std::nullopt;
     },
     .help = "save up to N links at once (1 to 64, default 1)"},
    {.longName = "--json", .take = Set<&OptionValues::json>,
     .help = "print one JSON object per link instead of the text lines"},
    {.longName = "--title-name", .take = Set<&OptionValues::titleName>,
     .help = "name the file after the video title (default: image<N>.jpg)"},
    {.longName = "--downloads", .take = Set<&OptionValues::downloads>,
     .help = "save into your Downloads folder (default: the current folder)"},
    {.longName = "--show-link", .take = Set<&OptionValues::showLink>,
     .help = "print the thumbnail link of each video"},
    {.longName = "--ca-file", .valueName = "FILE", .missing = "a file",
     .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
         out.caFile = value;
         return std::nullopt;
     },
     .help = "trust the certificate authorities in FILE (PEM) instead of the system's", .hint = ValueHint::File},
    {.longName = "--exact-link", .take = Set<&OptionValues::exactLink>,
     .help = "fetch each link as given, not the watch page of the video it names"},
    {.longName = "--page-host", .valueName = "HOST[:PORT]", .missing = "a host",
     .take = [](const std::string& value, OptionValues& out) { return TakeHost("--page-host", value, out.pageHost); },
     .help = "fetch watch pages from HOST (default www.youtube.com)"},
    {.longName = "--size", .valueName = "NAME", .missing = "a name",
     .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
         // Only "best" or a name FindThumbnailSize knows is stored, which PictureOf relies on when
         // it dereferences the same lookup.
         if (value != "best" && !FindThumbnailSize(value))
             return "--size takes maxres, hq720, sd, hq, mq, default, oar or best, not " + value;
         out.size = value;
         return std::nullopt;
     },
     .help = "save the picture host's size NAME instead of the page's og:image:\n"
             "maxres (1280x720), hq720 (1280x720), sd (640x480), hq (480x360),\n"
             "mq (320x180), default (120x90), oar (a Short's, upright), or best:\n"
             "the first that exists (oar first for a Short)",
     .hint = ValueHint::Words, .words = SizeNames},
    {.longName = "--format", .valueName = "FORMAT", .missing = "jpg or webp",
     .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
         if (value != "jpg" && value != "webp") return "--format takes jpg or webp, not " + value;
         out.webp = value == "webp";
         return std::nullopt;
     },
     .help = "jpg (default) or webp: the host's pictures of that kind", .hint = ValueHint::Words,
     .words = [] { return std::vector<std::string>{"jpg", "webp"}; }},
    {.longName = "--list-thumbnails", .take = Set<&OptionValues::listThumbnails>,
     .help = "tell each size of each video, with its status, bytes and pixels; save nothing"},
    {.longName = "--thumbnail-host", .valueName = "HOST[:PORT]", .missing = "a host",
     .take = [](const std::string& value, OptionValues& out) {
         return TakeHost("--thumbnail-host", value, out.thumbnailHost);
     },
     .help = "fetch the sizes from HOST (default i.ytimg.com)"},
    {.longName = "--retries", .valueName = "N", .missing = "a number",
     .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
         const auto retries = Number(value, 0, 100);
         if (!retries) return "--retries takes a number from 0 to 100, not " + value;
         out.retries = *retries;
         return std::nullopt;
     },
     .help = "try a request again up to N times (0 to 100, default 3) when it\n"
             "may pass: refused, reset or cut short, or 429, 500, 502, 503, 504"},
    {.longName = "--sleep-requests", .valueName = "SECONDS", .missing = "a number of seconds",
     .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
         // 0 to 3600 seconds at millisecond resolution: "0.5" and ".5" both give 500 ms.
         const auto wait = Seconds(value, 3600);
         if (!wait) return "--sleep-requests takes seconds from 0 to 3600, not " + value;
         out.sleepRequests = *wait;
         return std::nullopt;
     },
     .help = "wait this long between the requests of one job"},
    {.longName = "--download-archive", .valueName = "FILE", .missing = "a file",
     .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
         out.downloadArchive = value;
         return std::nullopt;
     },
     .help = "skip videos whose 'youtube ID' line FILE holds; add the line\n"
             "of each video saved",
     .hint = ValueHint::File},
    {.shortName = "-o", .longName = "--output", .valueName = "TEMPLATE", .missing = "a template",
     .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
         OutputTemplate output;
         // OutputTemplate::Read gives a bad template's message, which ends the parse, and
         // out.output is replaced only by a template it read. --playlist-items below follows the
         // same pattern.
         if (auto error = OutputTemplate::Read(value, output)) return error;
         out.output = std::move(output);
         return std::nullopt;
     },
     .help = "save each picture to TEMPLATE, a path with the fields %(title)s,\n"
             "%(id)s, %(size)s (maxresdefault ... or og), %(ext)s (jpg, webp,\n"
             "png or bin, from the picture itself), %(playlist)s,\n"
             "%(playlist_id)s, %(playlist_index)s and %% for %"},
    {.longName = "--restrict-filenames", .take = Set<&OptionValues::restrictFilenames>,
     .help = "put only ASCII letters, digits, '-', '_' and '.' of titles in names"},
    {.longName = "--playlist-items", .valueName = "SPEC", .missing = "indices",
     .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
         PlaylistItems items;
         if (auto error = PlaylistItems::Read(value, items)) return error;
         out.playlistItems = std::move(items);
         return std::nullopt;
     },
     .help = "of each playlist or channel, only the videos SPEC names: indices\n"
             "and ranges START:END, 1-based, negative from the end (1:10,15,-5:)"},
    {.longName = "--list-videos", .take = Set<&OptionValues::listVideos>,
     .help = "tell each video of each playlist or channel: index, id, kind\n"
             "(video, short, live) and title; save nothing"},
    {.shortName = "-h", .longName = "--help", .take = Set<&OptionValues::help>, .help = "show this text"},
    {.longName = "--version", .take = Set<&OptionValues::version>, .help = "show the version"},
};

// An exact match of the long name or, when the row has one, the short name; "--jso" and "--json=1"
// match nothing.
bool IsNamed(const OptionRow& row, const std::string& a)
{
    return a == row.longName || (row.shortName && a == row.shortName);
}

// The value of a row that takes one, as the same argument carries it
// ("--jobs=8", "-j8") or the next; nothing when a is not that row's.
// Moves i past a value taken from the next argument.
std::optional<std::string> ValueOf(const OptionRow& row, const std::vector<std::string>& args, std::size_t& i)
{
    const std::string& a = args[i];
    const std::string longName = row.longName;
    // A bare name takes the next argument, whatever it is: "--jobs --json" gives the value
    // "--json", which --jobs then refuses. With no next argument "" comes back, and the caller
    // reports the missing value.
    if (IsNamed(row, a))
        return i + 1 < args.size() ? args[++i] : std::string();
    // "--jobs=8" gives "8", and "--jobs=" gives an empty value that the caller refuses like a
    // missing one.
    if (a.rfind(longName + "=", 0) == 0) return a.substr(longName.size() + 1);
    // A short name glued to its value: "-j8" gives "8". The size test leaves a bare "-j" to
    // IsNamed above.
    if (row.shortName && a.size() > 2 && a.rfind(row.shortName, 0) == 0) return a.substr(2);
    return std::nullopt;
}

// Names and value from the third column, the text from the 26th, or two
// spaces after names that reach it; its further lines start there too.
constexpr std::size_t kHelpTextColumn = 25;

std::string HelpLines(const OptionRow& row)
{
    // A row without a short name is indented six spaces, the width of "  -a, ", so every long name
    // starts in one column.
    std::string line = row.shortName ? std::string("  ") + row.shortName + ", " : std::string(6, ' ');
    line += row.longName;
    if (row.valueName) line += std::string(" ") + row.valueName;
    // Pads to the text column, or adds two spaces when the names reach past it: "  -a,
    // --batch-file FILE" is 23 characters and padded to 25, while "      --playlist-items SPEC" is
    // 27 and becomes 29.
    line.resize(std::max(line.size() + 2, kHelpTextColumn), ' ');
    for (const char* c = row.help; *c; ++c) {
        line += *c;
        // Each line break in the help is followed by the indent, so continued help lines up under
        // its first line.
        if (*c == '\n') line.append(kHelpTextColumn, ' ');
    }
    return line + '\n';
}

std::vector<std::string> Names(const OptionRow& row)
{
    std::vector<std::string> names;
    if (row.shortName) names.push_back(row.shortName);
    names.push_back(row.longName);
    return names;
}

// Used with ", " for the completion script's heading comment and with " | " for its case patterns.
std::string Joined(const std::vector<std::string>& words, const char* between)
{
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
    return text;
}

// The words in single quotes, broken into lines of at most about 100
// characters after the first's start column.
std::string QuotedWordList(const std::vector<std::string>& words, std::size_t column)
{
    constexpr std::size_t kWidth = 100;
    std::string text = "'";
    std::size_t at = column + 1;
    for (std::size_t n = 0; n < words.size(); ++n) {
        if (n > 0 && at + 1 + words[n].size() > kWidth) {
            text += "\n            ";
            at = 12;
        } else if (n > 0) {
            text += ' ';
            ++at;
        }
        text += words[n];
        at += words[n].size();
    }
    return text + "'";
}

}  // namespace

std::span<const OptionRow> OptionRows() { return kRows; }

namespace {

PictureFormat FormatOf(const OptionValues& values)
{
    return values.webp ? PictureFormat::Webp : PictureFormat::Jpeg;
}

Picture PictureOf(const OptionValues& values)
{
    // No --size means the page's og:image. Any name other than "best" is one the --size take
    // accepted, so the dereference finds it.
    if (values.size.empty()) return OgPicture{};
    if (values.size == "best") return BestPicture{FormatOf(values)};
    return SizePicture{*FindThumbnailSize(values.size), FormatOf(values)};
}

Naming NamingOf(const OptionValues& values)
{
    // Settle refuses -o together with --title-name before this runs, so at most one of the first
    // two cases can apply.
    if (values.output) return TemplateNames{*values.output, values.restrictFilenames};
    if (values.titleName) return TitleNames{};
    return NumberedNames{};
}

// The options that do not go together refused, the rest made into the run's
// settings.
std::optional<std::string> Settle(const OptionValues& values, CommandLine& out)
{
    // Copied before any check, so a refused command line still leaves these in `out`, and --help
    // or --version can be acted on.
    out.sources = values.sources;
    out.caFile = values.caFile;
    out.thumbnailHost = Utf8ToString(values.thumbnailHost);
    out.downloadArchive = values.downloadArchive;
    out.help = values.help;
    out.version = values.version;
    // --help and --version end the checks: they succeed even with no link or with clashing
    // options, and `out.run` is left as it was.
    if (out.help || out.version) return std::nullopt;
    if (out.sources.empty()) return kNoLinkGiven;
    // --format webp needs --size, except with --list-thumbnails, whose ListMode takes the format
    // alone.
    if (values.webp && values.size.empty() && !values.listThumbnails) return "--format webp needs --size";
    if (values.restrictFilenames && !values.output) return "--restrict-filenames needs -o";
    if (values.listVideos && values.listThumbnails) return "--list-videos and --list-thumbnails do not go together";
    if (values.titleName && values.output) return "-o names the file: leave out --title-name (use %(title)s)";

    // Listing and saving exclude each other. The naming, --downloads and --show-link values only
    // shape a SaveMode, so ListMode drops them.
    if (values.listThumbnails)
        out.run.mode = ListMode{FormatOf(values)};
    else
        out.run.mode = SaveMode{.picture = PictureOf(values), .naming = NamingOf(values), .downloads = values.downloads,
                                .showLink = values.showLink};
    NetworkSettings& network = out.run.network;
    network.exactLink = values.exactLink;
    network.pageHost = values.pageHost;
    network.retries = values.retries;
    network.sleepRequests = values.sleepRequests;
    out.run.shape.json = values.json;
    out.run.shape.jobs = values.jobs;
    out.run.listing.items = values.playlistItems;
    out.run.listing.listVideos = values.listVideos;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out)
{
    OptionValues values;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An argument is a link when options have ended, when it is empty, when it does not start
        // with '-', or when it is "-" alone. Links keep their order among the batch files the rows
        // add.
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            values.sources.push_back({LinkSource::Kind::Link, a});
            continue;
        }
        // "--" itself is dropped, and every later argument is a link even if it looks like an
        // option.
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionRow* row = nullptr;
        std::optional<std::string> value;
        // Rows are tried in table order. ValueOf advances i past a value taken from the next
        // argument only for the row that matches, as the loop stops there.
        for (const OptionRow& r : kRows) {
            // A row without a value takes its names alone: "--json=1" is no option.
            if (r.valueName ? (value = ValueOf(r, args, i)).has_value() : IsNamed(r, a)) {
                row = &r;
                break;
            }
        }
        // The first unknown option ends the parse; later arguments are not read.
        if (!row) return "unknown option " + a;
        // An empty value is refused here with the row's `missing` text, so take functions never
        // see one. It comes from "--jobs=", a trailing "--jobs" or an empty next argument.
        if (value && value->empty()) return std::string(row->longName) + " needs " + row->missing;
        if (auto error = row->take(value.value_or(""), values)) return error;
    }
    return Settle(values, out);
}

std::string UsageText()
{
    std::string text = "Usage: quillane-get [OPTIONS] LINK...\n"
                       "       quillane-get [OPTIONS] -a FILE\n"
                       "Saves the thumbnail picture of each video link as a JPEG file.\n"
                       "\n";
    // One HelpLines per row in table order, between a fixed heading and closing notes.
    for (const OptionRow& row : kRows) text += HelpLines(row);
    return text +
           "\n"
           "A link of the service in any of its forms (youtu.be/ID, /shorts/ID, /live/ID,\n"
           "/embed/ID, /v/ID, /watch?...v=ID), or a bare 11-character id, fetches the\n"
           "video's watch page https://www.youtube.com/watch?v=ID; other links are used as given.\n"
           "With --size the page is fetched only for --title-name; a link without an id fails.\n"
           "A playlist (/playlist?list=ID) or a channel (/@HANDLE, /channel/ID, /c/NAME,\n"
           "/user/NAME, with /videos, /shorts or /streams or all three) runs each video it\n"
           "lists, in its order; with --size its titles come from the listing. Any other\n"
           "link of those paths (a channel's playlists tab, a playlist without an id)\n"
           "fails, saying what to give instead.\n"
           "An answer outside 2xx is never saved, whatever its body.\n"
           "A relative TEMPLATE starts in the current folder, or with --downloads in the\n"
           "Downloads folder; the folders it names are made. Links that come to one name\n"
           "leave the last link's picture there.\n"
           "Links from the arguments and from batch files are taken in the order given;\n"
           "a batch file's blank lines and lines starting with '#' are skipped.\n"
           "Exit status: 0 when every link was saved, 1 when any link failed, 2 for a\n"
           "usage error or a file that cannot be read, 130 when interrupted.\n";
}

std::string BashCompletionScript()
{
    std::vector<std::string> all, files, nothing, withWords;
    std::string words;
    for (const OptionRow& row : kRows) {
        const std::vector<std::string> names = Names(row);
        all.insert(all.end(), names.begin(), names.end());
        if (!row.valueName) continue;
        // Flags appear only in the option list; each valued row lands in at most one hint list.
        if (row.hint == ValueHint::File) files.insert(files.end(), names.begin(), names.end());
        if (row.hint == ValueHint::Nothing) nothing.insert(nothing.end(), names.begin(), names.end());
        if (row.hint == ValueHint::Words) withWords.insert(withWords.end(), names.begin(), names.end());
        if (row.hint == ValueHint::Words)
            words += "    " + Joined(names, " | ") + ")\n" +
                     "        COMPREPLY=($(compgen -W " + QuotedWordList(row.words(), 28) + " -- \"$cur\"))\n"
                     "        return 0\n"
                     "        ;;\n";
    }
    // The generated function gives no completions once an earlier word is "--", matching
    // ParseCommandLine, where every later argument is a link. It then picks a case arm by the
    // previous word.
    std::string script =
        "# bash completion for quillane-get, made from its table of options: the\n"
        "# options, file names after " + Joined(files, ", ") + ",\n"
        "# the fixed words after " + Joined(withWords, ", ") + ", and nothing for links, for\n"
        "# the other options' values or after \"--\".\n"
        "# Installed as completions/quillane-get, which bash-completion loads the first\n"
        "# time the command is completed; sourcing it by hand works as well.\n"
        "\n"
        "_quillane_get()\n"
        "{\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
        "    if ((COMP_CWORD > 0)); then\n"
        "        prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
        "    fi\n"
        "    COMPREPLY=()\n"
        "\n"
        "    local i\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        [[ ${COMP_WORDS[i]} == -- ]] && return 0\n"
        "    done\n"
        "\n"
        "    # With \"=\" among the word breaks (bash's default), --name=VALUE comes as\n"
        "    # the three words \"--name\", \"=\" and the value.\n"
        "    if [[ $cur == = && $prev == --?* ]]; then\n"
        "        cur=\n"
        "    elif [[ $prev == = ]] && ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[COMP_CWORD - 2]} == --?* ]]; then\n"
        "        prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
        "    fi\n"
        "\n"
        "    case $prev in\n";
    // Written only when some row takes files, since an arm without names would leave an empty
    // pattern. compgen -f lists names starting with the current word.
    if (!files.empty())
        script += "    " + Joined(files, " | ") + ")\n" +
                  "        # Not in a completion bash started (a test calling the function):\n"
                  "        # compopt fails, and the names come back unquoted.\n"
                  "        compopt -o filenames 2>/dev/null\n"
                  "        local IFS=$'\\n'\n"
                  "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                  "        return 0\n"
                  "        ;;\n";
    // Options whose values cannot be completed get an arm that returns with COMPREPLY empty, so
    // neither files nor option names are offered for their value.
    if (!nothing.empty())
        script += "    " + Joined(nothing, " | ") + ")\n" +
                  "        return 0\n"
                  "        ;;\n";
    return script + words +
           "    esac\n"
           "\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W " + QuotedWordList(all, 28) + " -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "\n"
           "complete -F _quillane_get quillane-get\n";
}

}  // namespace quillane

/*
 * Defines the table of quillane-get's options and the checks their take functions use. Each row
 * carries its names, an optional value name with the text for a missing value, a take function
 * that checks the value and writes it into OptionValues, its help text, and a completion hint with
 * words. ParseCommandLine matches arguments against the rows in table order, UsageText prints one
 * help entry per row, and BashCompletionScript builds its case arms from the rows' names and
 * hints. Numbers, hosts, seconds and size names are checked here, and each failure returns the
 * error text the user sees.
 */
#include "OptionRows.h"

#include "CommandLine.h"

#include "retrieval/ServiceHosts.h"
#include "retrieval/ChannelPicture.h"
#include "retrieval/ThumbnailSize.h"

#include <algorithm>
#include <charconv>
#include <type_traits>
#include <utility>

namespace quillane {

namespace {

// The take of a row whose value needs no reading.
template <typename Field, typename Value>
std::optional<std::string> Put(Field& field, Value&& value)
{
    // The value is stored unchecked, which suits flags and free text, and no error is reported.
    field = std::forward<Value>(value);
    return std::nullopt;
}

std::optional<int> Number(const std::string& value, int lowest, int highest)
{
    int n = 0;
    const char* end = value.data() + value.size();
    // from_chars accepts a leading '-' but no '+' or spaces, and the whole text must be used. "8"
    // passes, while "8x", " 8", "" and any number too large for int fail.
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
    // The host is what comes before the first colon and the port what comes after it.
    // "localhost:8080" passes, "localhost:" and "a:b:1" fail on the port, and ":80" fails on its
    // empty host.
    const std::size_t colon = value.find(':');
    const std::string host = value.substr(0, colon);
    if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostCharacter)) return false;
    return colon == std::string::npos || Number(value.substr(colon + 1), 1, 65535).has_value();
}

std::optional<std::string> TakeHost(const char* name, const std::string& value, std::string& field)
{
    if (!IsHostAndPort(value)) return std::string(name) + " takes HOST or HOST:PORT, not " + value;
    return Put(field, value);
}

// A host is ASCII (IsHostAndPort).
std::optional<std::string> TakeHost(const char* name, const std::string& value, String& field)
{
    // The host is checked as ASCII text first and converted to String only on success.
    std::string host;
    if (auto error = TakeHost(name, value, host)) return error;
    field = AsciiToString(host);
    return std::nullopt;
}

bool IsDigits(const std::string& text)
{
    // An empty text counts as digits; Seconds checks for emptiness itself.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// SECONDS: digits, a "." and one to three more after it, or the "." and
// those alone (".5", as one writes half a second). No sign: from_chars would
// read "-0" as 0.
std::optional<std::chrono::milliseconds> Seconds(const std::string& value, int lowest, int highest)
{
    const std::size_t dot = value.find('.');
    const std::string whole = value.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : value.substr(dot + 1);
    if (!IsDigits(whole) || !IsDigits(fraction) || fraction.size() > 3) return std::nullopt;
    // Without a dot the whole part must be present, and with a dot the fraction must be: "" and
    // "5." fail, while ".5" passes.
    if (dot == std::string::npos ? whole.empty() : fraction.empty()) return std::nullopt;
    // The whole part is bounded by highest before it is multiplied by 1000, so "99999999999" is
    // refused rather than overflowing.
    const auto wholeSeconds = whole.empty() ? std::optional<int>(0) : Number(whole, 0, highest);
    if (!wholeSeconds) return std::nullopt;
    long long ms = *wholeSeconds * 1000LL;
    // The fraction is padded to three digits, so "1.5" gives 1000 + 500 = 1500 ms and "0.05" gives
    // 50 ms. The padded text always has three digits, so Number always succeeds here.
    if (!fraction.empty()) ms += *Number((fraction + "00").substr(0, 3), 0, 999);
    // The range is checked on the full value. With highest 3600, "3600.5" passes the whole-part
    // check, but 3600500 ms exceeds 3600000 and fails.
    if (ms < lowest * 1000LL || ms > highest * 1000LL) return std::nullopt;
    return std::chrono::milliseconds(ms);
}

// A count (an int field) or a wait in seconds (a milliseconds field), from
// lowest to highest.
template <typename Field>
std::optional<std::string> TakeNumber(const char* name, const std::string& value, int lowest, int highest,
                                      Field& field)
{
    // The field's type picks the parser at compile time: a milliseconds field reads seconds, and
    // any other field reads an integer.
    constexpr bool isWait = std::is_same_v<Field, std::chrono::milliseconds>;
    std::optional<Field> number;
    if constexpr (isWait)
        number = Seconds(value, lowest, highest);
    else
        number = Number(value, lowest, highest);
    // For example, --retries 101 gives "--retries takes a number from 0 to 100, not 101".
    if (!number)
        return std::string(name) + " takes " + (isWait ? "seconds" : "a number") + " from " + std::to_string(lowest) +
               " to " + std::to_string(highest) + ", not " + value;
    field = *number;
    return std::nullopt;
}

// A value that T::Read reads, OutputTemplate's or PlaylistItems'.
template <typename T>
std::optional<std::string> TakeRead(const std::string& value, std::optional<T>& field)
{
    T read;
    // Reading into a local keeps the field as it was when T::Read fails.
    if (auto error = T::Read(value, read)) return error;
    field = std::move(read);
    return std::nullopt;
}

std::vector<std::string> SizeNames()
{
    std::vector<std::string> names;
    for (const ThumbnailSize& size : ThumbnailSizes()) names.push_back(size.name);
    names.push_back("best");
    names.push_back(ChannelPictureName(ChannelPictureKind::Avatar));
    names.push_back(ChannelPictureName(ChannelPictureKind::Banner));
    return names;
}

// "a, b or c".
std::string Listed(const std::vector<std::string>& words)
{
    std::string text;
    // One word stands alone and two are joined by " or ". Three or more are separated by commas,
    // with " or " before the last.
    for (std::size_t n = 0; n < words.size(); ++n)
        text += (n == 0 ? "" : n + 1 == words.size() ? " or " : ", ") + words[n];
    return text;
}

// The words of text on lines of at most width characters, but for a word
// longer than that.
std::string Wrapped(const std::string& text, std::size_t width)
{
    std::string wrapped, line;
    for (std::size_t from = 0; from <= text.size();) {
        // The last word has no space after it; find then gives npos, which is clamped to the size,
        // and from moves past the end, which ends the loop.
        const std::size_t to = std::min(text.find(' ', from), text.size());
        const std::string word = text.substr(from, to - from);
        // A word starts a new line when adding it, with its space, would pass width. A word longer
        // than width still gets a line to itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            wrapped += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        from = to + 1;
    }
    return wrapped + line;
}

// As long as the longest of the lines the other rows' texts continue on.
constexpr std::size_t kSizeListWidth = 66;

// A size without pixels takes the video's shape: oar, a Short's picture.
std::string SizeText(const ThumbnailSize& size)
{
    const std::string pixels = size.width == 0 ? std::string("a Short's, upright")
                                               : std::to_string(size.width) + "x" + std::to_string(size.height);
    // For example, the hq entry gives "hq (480x360)".
    return std::string(size.name) + " (" + pixels + ")";
}

std::string SizeHelp()
{
    std::string sizes;
    for (const ThumbnailSize& size : ThumbnailSizes()) sizes += SizeText(size) + ", ";
    // The first line is fixed, and the list is wrapped to kSizeListWidth. HelpLines then indents
    // each line that follows a newline to the help column.
    return "save the picture host's size NAME instead of the page's og:image:\n" +
           Wrapped(sizes + "or best: the first that exists (oar first for a Short); for a channel's link, avatar "
                           "or banner: the channel's own picture as uploaded",
                   kSizeListWidth);
}

}  // namespace

// The span refers to the static vector, so it stays valid after the return. Row order is the order
// of the --help entries, of the completion names and of matching.
std::span<const OptionRow> OptionRows()
{
    // Made on first use: the sizes' texts come from their table.
    static const std::vector<OptionRow> rows = {
        {.shortName = "-a", .longName = "--batch-file", .valueName = "FILE", .missing = "a file",
         .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
             // A batch file is only recorded here, in the same source list as the links, so its
             // links later keep their place among them.
             out.line.sources.push_back({LinkSource::Kind::BatchFile, value});
             return std::nullopt;
         },
         .help = "take links from FILE, one a line ('-': standard input)", .hint = ValueHint::File},
        {.shortName = "-j", .longName = "--jobs", .valueName = "N", .missing = "a number",
         .take = [](const std::string& value, OptionValues& out) {
             // --jobs takes 1 to kMaxJobs, so zero and negative counts are refused.
             return TakeNumber("--jobs", value, 1, kMaxJobs, out.line.run.shape.jobs);
         },
         .help = "save up to N links at once (1 to 64, default 1)"},
        {.longName = "--json",
         .take = [](const std::string&, OptionValues& out) { return Put(out.line.run.shape.json, true); },
         .help = "print one JSON object per link instead of the text lines"},
        {.longName = "--title-name",
         .take = [](const std::string&, OptionValues& out) { return Put(out.titleName, true); },
         .help = "name the file after the video title (default: image<N>.jpg)"},
        {.longName = "--downloads",
         .take = [](const std::string&, OptionValues& out) { return Put(out.save.downloads, true); },
         .help = "save into your Downloads folder (default: the current folder)"},
        {.longName = "--show-link",
         .take = [](const std::string&, OptionValues& out) { return Put(out.save.showLink, true); },
         .help = "print the thumbnail link of each video"},
        {.longName = "--ca-file", .valueName = "FILE", .missing = "a file",
         .take = [](const std::string& value, OptionValues& out) { return Put(out.line.caFile, value); },
         .help = "trust the certificate authorities in FILE (PEM) instead of the system's", .hint = ValueHint::File},
        {.longName = "--exact-link",
         .take = [](const std::string&, OptionValues& out) { return Put(out.line.run.network.exactLink, true); },
         .help = "fetch each link as given, not the watch page of the video it names"},
        {.longName = "--page-host", .valueName = "HOST[:PORT]", .missing = "a host",
         .take = [](const std::string& value, OptionValues& out) {
             return TakeHost("--page-host", value, out.line.run.network.pageHost);
         },
         .help = "fetch watch pages from HOST (default " + std::string(kPageHost) + ")"},
        {.longName = "--size", .valueName = "NAME", .missing = "a name",
         .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
             const std::vector<std::string> names = SizeNames();
             // This lambda returns two different types (an error string and Put's optional), which
             // is why its return type is declared.
             if (std::find(names.begin(), names.end(), value) == names.end())
                 return "--size takes " + Listed(names) + ", not " + value;
             // The size is kept as its name, "best" and the channel picture names included.
             return Put(out.size, value);
         },
         .help = SizeHelp(), .hint = ValueHint::Words, .words = SizeNames()},
        {.longName = "--format", .valueName = "FORMAT", .missing = "jpg or webp",
         .take = [](const std::string& value, OptionValues& out) -> std::optional<std::string> {
             if (value != "jpg" && value != "webp") return "--format takes jpg or webp, not " + value;
             // Only a bool is kept: true for webp and false for jpg.
             return Put(out.webp, value == "webp");
         },
         .help = "jpg (default) or webp: the host's pictures of that kind", .hint = ValueHint::Words,
         .words = {"jpg", "webp"}},
        {.longName = "--list-thumbnails",
         .take = [](const std::string&, OptionValues& out) { return Put(out.listThumbnails, true); },
         .help = "tell each size of each video, with its status, bytes and pixels;\nfor a channel's link "
                 "its avatar's and banner's sizes, and each as\nuploaded; save nothing"},
        {.longName = "--thumbnail-host", .valueName = "HOST[:PORT]", .missing = "a host",
         .take = [](const std::string& value, OptionValues& out) {
             // thumbnailHost is a String, so the overload that converts the checked ASCII host is
             // chosen.
             return TakeHost("--thumbnail-host", value, out.line.thumbnailHost);
         },
         .help = "fetch the sizes from HOST (default " + std::string(kThumbnailHost) + ")"},
        {.longName = "--picture-host", .valueName = "HOST[:PORT]", .missing = "a host",
         .take = [](const std::string& value, OptionValues& out) {
             // pictureHost is a std::string, so the host is stored as it was checked.
             return TakeHost("--picture-host", value, out.line.pictureHost);
         },
         .help = "reach the channel pictures' hosts at HOST\n(" + std::string(kChannelPictureHosts[0]) + ", " +
                 std::string(kChannelPictureHosts[1]) + "),\ntheir names and certificates kept"},
        {.longName = "--retries", .valueName = "N", .missing = "a number",
         .take = [](const std::string& value, OptionValues& out) {
             return TakeNumber("--retries", value, 0, 100, out.line.run.network.retries);
         },
         .help = "try a request again up to N times (0 to 100, default 3) when it\n"
                 "may pass: refused, reset or cut short, or 429, 500, 502, 503, 504"},
        {.longName = "--sleep-requests", .valueName = "SECONDS", .missing = "a number of seconds",
         .take = [](const std::string& value, OptionValues& out) {
             // Seconds may have up to three decimals, from 0 to 3600: "0.25" waits 250 ms.
             return TakeNumber("--sleep-requests", value, 0, 3600, out.line.run.network.sleepRequests);
         },
         .help = "wait this long between the requests of one job"},
        {.longName = "--download-archive", .valueName = "FILE", .missing = "a file",
         .take = [](const std::string& value, OptionValues& out) { return Put(out.line.run.archive, value); },
         .help = "skip videos whose 'youtube ID' line FILE holds; add the line\n"
                 "of each video saved",
         .hint = ValueHint::File},
        {.shortName = "-o", .longName = "--output", .valueName = "TEMPLATE", .missing = "a template",
         .take = [](const std::string& value, OptionValues& out) { return TakeRead(value, out.output); },
         .help = "save each picture to TEMPLATE, a path with the fields %(title)s,\n"
                 "%(id)s, %(size)s (maxresdefault ... or og), %(ext)s (jpg, webp,\n"
                 "png or bin, from the picture itself), %(playlist)s,\n"
                 "%(playlist_id)s, %(playlist_index)s and %% for %"},
        {.longName = "--restrict-filenames",
         .take = [](const std::string&, OptionValues& out) { return Put(out.restrictFilenames, true); },
         .help = "put only ASCII letters, digits, '-', '_' and '.' of titles in names"},
        {.longName = "--playlist-items", .valueName = "SPEC", .missing = "indices",
         .take = [](const std::string& value, OptionValues& out) {
             // The SPEC is read by the Read of the field's type; a bad SPEC returns that Read's
             // error and leaves the field as it was.
             return TakeRead(value, out.line.run.listing.items);
         },
         .help = "of each playlist or channel, only the videos SPEC names: indices\n"
                 "and ranges START:END, 1-based, negative from the end (1:10,15,-5:)"},
        {.longName = "--list-videos",
         .take = [](const std::string&, OptionValues& out) { return Put(out.line.run.listing.listVideos, true); },
         .help = "tell each video of each playlist or channel: index, id, kind\n"
                 "(video, short, live) and title; save nothing"},
        {.shortName = "-h", .longName = "--help",
         .take = [](const std::string&, OptionValues& out) { return Put(out.line.help, true); },
         .help = "show this text"},
        {.longName = "--version",
         .take = [](const std::string&, OptionValues& out) { return Put(out.line.version, true); },
         .help = "show the version"},
    };
    return rows;
}

}  // namespace quillane

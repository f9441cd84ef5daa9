#include "CommandLine.h"

#include "OutputTemplate.h"
#include "ThumbnailSize.h"

#include <algorithm>
#include <charconv>

namespace quillane {

namespace {

using Taker = std::optional<std::string> (*)(const std::string& value, CommandLine& out);

struct ValuedOption {
    const char* shortName;  // nullptr: none
    const char* longName;
    const char* missing;    // the error for a missing value
    Taker take;
};

struct Flag {
    const char* shortName;
    const char* longName;
    bool CommandLine::*field;       // help and version
    bool BatchSettings::*runField;  // the others
};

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
    const std::size_t colon = value.find(':');
    const std::string host = value.substr(0, colon);
    if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostCharacter)) return false;
    return colon == std::string::npos || Number(value.substr(colon + 1), 1, 65535).has_value();
}

std::optional<std::string> TakeHost(const char* name, const std::string& value, std::string& field)
{
    if (!IsHostAndPort(value)) return std::string(name) + " takes HOST or HOST:PORT, not " + value;
    field = value;
    return std::nullopt;
}

// SECONDS: digits, and up to three more after a ".".
std::optional<std::chrono::milliseconds> Seconds(const std::string& value, int highest)
{
    const std::size_t dot = value.find('.');
    const auto whole = Number(value.substr(0, dot), 0, highest);
    if (!whole) return std::nullopt;
    long long ms = *whole * 1000LL;
    if (dot != std::string::npos) {
        const std::string fraction = value.substr(dot + 1);
        if (fraction.empty() || fraction.size() > 3 || !Number(fraction, 0, 999)) return std::nullopt;
        ms += *Number((fraction + "00").substr(0, 3), 0, 999);
    }
    if (ms > highest * 1000LL) return std::nullopt;
    return std::chrono::milliseconds(ms);
}

constexpr ValuedOption kValued[] = {
    {"-a", "--batch-file", "--batch-file needs a file",
     [](const std::string& value, CommandLine& out) -> std::optional<std::string> {
         out.sources.push_back({LinkSource::Kind::BatchFile, value});
         return std::nullopt;
     }},
    {"-j", "--jobs", "--jobs needs a number",
     [](const std::string& value, CommandLine& out) -> std::optional<std::string> {
         const auto jobs = Number(value, 1, kMaxJobs);
         if (!jobs) return "--jobs takes a number from 1 to " + std::to_string(kMaxJobs) + ", not " + value;
         out.run.jobs = *jobs;
         return std::nullopt;
     }},
    {nullptr, "--ca-file", "--ca-file needs a file",
     [](const std::string& value, CommandLine& out) -> std::optional<std::string> {
         out.caFile = value;
         return std::nullopt;
     }},
    {nullptr, "--page-host", "--page-host needs a host",
     [](const std::string& value, CommandLine& out) { return TakeHost("--page-host", value, out.run.pageHost); }},
    {nullptr, "--thumbnail-host", "--thumbnail-host needs a host",
     [](const std::string& value, CommandLine& out) {
         return TakeHost("--thumbnail-host", value, out.thumbnailHost);
     }},
    {nullptr, "--size", "--size needs a name",
     [](const std::string& value, CommandLine& out) -> std::optional<std::string> {
         if (value != "best" && !FindThumbnailSize(value))
             return "--size takes maxres, sd, hq, mq, default or best, not " + value;
         out.run.size = value;
         return std::nullopt;
     }},
    {nullptr, "--retries", "--retries needs a number",
     [](const std::string& value, CommandLine& out) -> std::optional<std::string> {
         const auto retries = Number(value, 0, 100);
         if (!retries) return "--retries takes a number from 0 to 100, not " + value;
         out.run.retries = *retries;
         return std::nullopt;
     }},
    {nullptr, "--sleep-requests", "--sleep-requests needs a number of seconds",
     [](const std::string& value, CommandLine& out) -> std::optional<std::string> {
         const auto wait = Seconds(value, 3600);
         if (!wait) return "--sleep-requests takes seconds from 0 to 3600, not " + value;
         out.run.sleepRequests = *wait;
         return std::nullopt;
     }},
    {nullptr, "--download-archive", "--download-archive needs a file",
     [](const std::string& value, CommandLine& out) -> std::optional<std::string> {
         out.downloadArchive = value;
         return std::nullopt;
     }},
    {"-o", "--output", "--output needs a template",
     [](const std::string& value, CommandLine& out) -> std::optional<std::string> {
         OutputTemplate output;
         if (auto error = OutputTemplate::Read(value, output)) return error;
         out.run.output = std::move(output);
         return std::nullopt;
     }},
    {nullptr, "--format", "--format needs jpg or webp",
     [](const std::string& value, CommandLine& out) -> std::optional<std::string> {
         if (value != "jpg" && value != "webp") return "--format takes jpg or webp, not " + value;
         out.run.webp = value == "webp";
         return std::nullopt;
     }},
};

constexpr Flag kFlags[] = {
    {nullptr, "--title-name", nullptr, &BatchSettings::titleName},
    {nullptr, "--downloads", nullptr, &BatchSettings::downloads},
    {nullptr, "--show-link", nullptr, &BatchSettings::showLink},
    {nullptr, "--json", nullptr, &BatchSettings::json},
    {nullptr, "--exact-link", nullptr, &BatchSettings::exactLink},
    {nullptr, "--list-thumbnails", nullptr, &BatchSettings::listThumbnails},
    {nullptr, "--restrict-filenames", nullptr, &BatchSettings::restrictFilenames},
    {"-h", "--help", &CommandLine::help, nullptr},
    {nullptr, "--version", &CommandLine::version, nullptr},
};

}  // namespace

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            out.sources.push_back({LinkSource::Kind::Link, a});
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        bool known = false;
        for (const ValuedOption& option : kValued) {
            const std::string longName = option.longName;
            std::optional<std::string> value;
            if (a == longName || (option.shortName && a == option.shortName)) {
                if (i + 1 >= args.size()) return option.missing;
                value = args[++i];
            } else if (a.rfind(longName + "=", 0) == 0) {
                value = a.substr(longName.size() + 1);
            } else if (option.shortName && a.size() > 2 && a.rfind(option.shortName, 0) == 0) {
                value = a.substr(2);
            } else {
                continue;
            }
            if (value->empty()) return option.missing;
            if (auto error = option.take(*value, out)) return error;
            known = true;
            break;
        }
        for (const Flag& flag : kFlags) {
            if (known) break;
            if (a == flag.longName || (flag.shortName && a == flag.shortName)) {
                (flag.field ? out.*flag.field : out.run.*flag.runField) = true;
                known = true;
            }
        }
        if (!known) return "unknown option " + a;
    }
    if (out.help || out.version) return std::nullopt;
    if (out.sources.empty()) return kNoLinkGiven;
    if (out.run.webp && out.run.size.empty() && !out.run.listThumbnails) return "--format webp needs --size";
    if (out.run.restrictFilenames && !out.run.output) return "--restrict-filenames needs -o";
    if (out.run.titleName && out.run.output) return "-o names the file: leave out --title-name (use %(title)s)";
    return std::nullopt;
}

std::string UsageText()
{
    return "Usage: quillane-get [OPTIONS] LINK...\n"
           "       quillane-get [OPTIONS] -a FILE\n"
           "Saves the thumbnail picture of each video link as a JPEG file.\n"
           "\n"
           "  -a, --batch-file FILE  take links from FILE, one a line ('-': standard input)\n"
           "  -j, --jobs N           save up to N links at once (1 to 64, default 1)\n"
           "      --json             print one JSON object per link instead of the text lines\n"
           "      --title-name       name the file after the video title (default: image<N>.jpg)\n"
           "      --downloads        save into your Downloads folder (default: the current folder)\n"
           "      --show-link        print the thumbnail link of each video\n"
           "      --ca-file FILE     trust the certificate authorities in FILE (PEM) instead of the system's\n"
           "      --exact-link       fetch each link as given, not the watch page of the video it names\n"
           "      --page-host HOST[:PORT]  fetch watch pages from HOST (default www.youtube.com)\n"
           "      --size NAME        save the picture host's size NAME instead of the page's og:image:\n"
           "                         maxres (1280x720), sd (640x480), hq (480x360), mq (320x180),\n"
           "                         default (120x90), or best: the first of them that exists\n"
           "      --format FORMAT    jpg (default) or webp: the host's pictures of that kind\n"
           "      --list-thumbnails  tell each size of each video, with its status, bytes and pixels; save nothing\n"
           "      --thumbnail-host HOST[:PORT]  fetch the sizes from HOST (default i.ytimg.com)\n"
           "      --retries N        try a request again up to N times (0 to 100, default 3) when it\n"
           "                         may pass: refused, reset or cut short, or 429, 500, 502, 503, 504\n"
           "      --sleep-requests SECONDS  wait this long between the requests of one job\n"
           "      --download-archive FILE  skip videos whose 'youtube ID' line FILE holds; add the line\n"
           "                         of each video saved\n"
           "  -o, --output TEMPLATE  save each picture to TEMPLATE, a path with the fields %(title)s,\n"
           "                         %(id)s, %(size)s (maxresdefault ... or og), %(ext)s (jpg, webp,\n"
           "                         png or bin, from the picture itself) and %% for %\n"
           "      --restrict-filenames  put only ASCII letters, digits, '-', '_' and '.' of titles in names\n"
           "  -h, --help             show this text\n"
           "      --version          show the version\n"
           "\n"
           "A link of the service in any of its forms (youtu.be/ID, /shorts/ID, /live/ID,\n"
           "/embed/ID, /v/ID, /watch?...v=ID), or a bare 11-character id, fetches the\n"
           "video's watch page https://www.youtube.com/watch?v=ID; other links are used as given.\n"
           "With --size the page is fetched only for --title-name; a link without an id fails.\n"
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

#pragma once
// The arguments of quillane-get.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quillane {

/// Where links come from, in the order the arguments give them.
struct LinkSource {
    enum class Kind { Link, BatchFile } kind;
    std::string text;  // the link, or the batch file's name ("-": standard input)

    bool operator==(const LinkSource&) const = default;
};

struct CommandLine {
    std::vector<LinkSource> sources;
    bool titleName = false;  // --title-name: name the file after the video title
    bool downloads = false;  // --downloads: save into the Downloads folder
    bool showLink = false;   // --show-link: print the thumbnail link
    bool json = false;       // --json: one JSON object per link instead of the text lines
    int jobs = 1;            // -j N, --jobs N: links at once
    std::string caFile;      // --ca-file FILE: trusted roots instead of the system's
    bool exactLink = false;  // --exact-link: fetch each link as given, never its watch page
    std::string pageHost = "www.youtube.com";  // --page-host HOST[:PORT]: where watch pages are fetched
    std::string thumbnailHost = "i.ytimg.com"; // --thumbnail-host HOST[:PORT]: where the sizes are fetched
    std::string size;        // --size NAME: a size of ThumbnailSize.h or "best"; empty: og:image
    bool webp = false;       // --format webp (or jpg)
    bool listThumbnails = false;  // --list-thumbnails: tell each size, save nothing
    int retries = 3;         // --retries N: tries again of a request whose failure may pass
    std::chrono::milliseconds sleepRequests{0};  // --sleep-requests SECONDS: between a job's requests
    std::string downloadArchive;  // --download-archive FILE: skip and record saved videos
    std::string output;      // -o TEMPLATE, --output TEMPLATE: the path of each file (OutputTemplate.h)
    bool restrictFilenames = false;  // --restrict-filenames: titles in ASCII letters, digits, "-", "_", "."
    bool help = false;
    bool version = false;
};

/// The most links that run at once.
inline constexpr int kMaxJobs = 64;

/// Parses argv[1..]. Options may stand anywhere; "--" ends them; "-" alone is
/// a link. An option with a value takes the next argument, or the rest of the
/// same one: "--ca-file=FILE", "--batch-file=FILE", "--jobs=N", "-aFILE",
/// "-jN". A host is letters, digits, "." and "-", with ":PORT" (1 to 65535)
/// after it or not. --retries takes 0 to 100; --sleep-requests 0 to 3600
/// seconds, with up to three decimals. -o takes a template that OutputTemplate
/// reads. --format webp needs --size or --list-thumbnails; --restrict-filenames
/// needs -o, which --title-name cannot join. Returns the error text for an
/// unknown option, a missing or bad value, options that do not go together,
/// or neither a link nor a batch file (unless --help or --version).
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);

/// The --help text: plain, one option to a line, each starting with its names.
std::string UsageText();

}  // namespace quillane

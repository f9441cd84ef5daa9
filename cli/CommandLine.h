#pragma once
// The arguments of quillane-get.

#include "LinkList.h"
#include "RunSettings.h"

#include "platform/Text.h"
#include "retrieval/ServiceHosts.h"

#include <chrono>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillane {

struct CommandLine {
    std::vector<LinkSource> sources;
    /// How the links run: every option of the run but the archive (opened
    /// from downloadArchive), the progress bar and the wait, which the
    /// program sets itself.
    RunSettings run;
    std::string caFile;      // --ca-file FILE: trusted roots instead of the system's
    String thumbnailHost = AsciiToString(kThumbnailHost); // --thumbnail-host HOST[:PORT]: where the sizes are fetched
    std::string downloadArchive;  // --download-archive FILE: skip and record saved videos
    bool help = false;
    bool version = false;
};

/// The options as the rows write them, each on its own, before they are
/// checked together and made into a CommandLine.
struct OptionValues {
    std::vector<LinkSource> sources;
    bool titleName = false;
    bool downloads = false;
    bool showLink = false;
    bool json = false;
    int jobs = 1;
    bool exactLink = false;
    std::string pageHost = std::string(kPageHost);
    std::string size;  // a name of ThumbnailSize.h, "best", or empty: og:image
    bool webp = false;
    bool listThumbnails = false;
    int retries = 3;
    std::chrono::milliseconds sleepRequests{0};
    std::optional<OutputTemplate> output;
    bool restrictFilenames = false;
    std::optional<PlaylistItems> playlistItems;
    bool listVideos = false;
    std::string caFile;
    std::string thumbnailHost = std::string(kThumbnailHost);
    std::string downloadArchive;
    bool help = false;
    bool version = false;
};

/// The usage error of a run without a link: none among the arguments, or
/// batch files that hold none.
inline constexpr const char* kNoLinkGiven = "no video link given";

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

/// What the shell's completion offers for an option's value.
enum class ValueHint {
    Nothing,  // no value, or one the shell cannot guess (a number, a host, a template)
    File,     // the names of files and folders
    Words,    // the row's fixed words
};

/// One option of quillane-get, a row of OptionRows(): ParseCommandLine,
/// UsageText and BashCompletionScript are all made from the rows.
struct OptionRow {
    const char* shortName = nullptr;  // "-a"; nullptr: none
    const char* longName = nullptr;   // "--batch-file"
    const char* valueName = nullptr;  // "FILE", as --help names it; nullptr: the option takes no value
    const char* missing = nullptr;    // with a value: what it is, in the error when it is missing ("a file")
    /// Sets the option in out: from its value, or from "" for an option
    /// without one. Returns the error text of a bad value.
    std::optional<std::string> (*take)(const std::string& value, OptionValues& out) = nullptr;
    const char* help = "";  // its --help text; each "\n" starts a line under the one before
    ValueHint hint = ValueHint::Nothing;
    /// With ValueHint::Words: the values the completion offers.
    std::vector<std::string> (*words)() = nullptr;
};

/// Every option, in the order --help lists them.
std::span<const OptionRow> OptionRows();

/// The --help text: plain, one option to a line, each starting with its names.
std::string UsageText();

/// The bash completion of quillane-get: a script that, sourced, completes the
/// option names, files after the options whose hint is File, the words after
/// those whose hint is Words, and nothing after the others or after "--". A
/// long option's value may follow it after "=" ("--ca-file=FILE").
std::string BashCompletionScript();

}  // namespace quillane

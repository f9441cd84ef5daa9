#pragma once
// The options of quillane-get, one row each: the parsing, the --help text and
// the shell's completion are all made from the rows.

#include "LinkList.h"
#include "OutputTemplate.h"
#include "PlaylistItems.h"

#include "retrieval/ServiceHosts.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillane {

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
    std::string help = {};  // its --help text; each "\n" starts a line under the one before
    ValueHint hint = ValueHint::Nothing;
    /// With ValueHint::Words: the values the completion offers.
    std::vector<std::string> words = {};
};

/// Every option, in the order --help lists them.
std::span<const OptionRow> OptionRows();

}  // namespace quillane

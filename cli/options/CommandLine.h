#pragma once
// The arguments of quillane-get.

#include "LinkList.h"
#include "RunSettings.h"

#include "platform/Text.h"
#include "retrieval/ServiceHosts.h"

#include <optional>
#include <string>
#include <vector>

namespace quillane {

struct CommandLine {
    std::vector<LinkSource> sources;
    /// How the links run: every option of the run but the progress bar, the
    /// terminal and the wait, which the program sets itself.
    RunSettings run;
    std::string caFile;      // --ca-file FILE: trusted roots instead of the system's
    String thumbnailHost = AsciiToString(kThumbnailHost); // --thumbnail-host HOST[:PORT]: where the sizes are fetched
    /// --picture-host HOST[:PORT]: where the channel picture hosts are
    /// reached, under their own names; empty: at their own addresses.
    std::string pictureHost;
    bool help = false;
    bool version = false;
};

/// The usage error of a run without a link: none among the arguments, or
/// batch files that hold none.
inline constexpr const char* kNoLinkGiven = "no video link given";

/// The most links that run at once.
inline constexpr int kMaxJobs = 64;

/// Parses argv[1..] by the rows of OptionRows(). Options may stand anywhere;
/// "--" ends them; "-" alone is a link. An option with a value takes the next
/// argument, or the rest of the same one: "--ca-file=FILE",
/// "--batch-file=FILE", "--jobs=N", "-aFILE", "-jN". A host is letters,
/// digits, "." and "-", with ":PORT" (1 to 65535) after it or not. --retries
/// takes 0 to 100; --sleep-requests 0 to 3600 seconds, with up to three
/// decimals. -o takes a template that OutputTemplate reads. --format webp
/// needs --size or --list-thumbnails; --restrict-filenames needs -o, which
/// --title-name cannot join. Returns the error text for an unknown option, a
/// missing or bad value, options that do not go together, or neither a link
/// nor a batch file (unless --help or --version).
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);

/// The --help text: plain, one option to a line, each starting with its names.
std::string UsageText();

}  // namespace quillane

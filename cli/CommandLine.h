#pragma once
// The arguments of quillane-get.

#include <optional>
#include <string>
#include <vector>

namespace quillane {

struct CommandLine {
    std::vector<std::string> links;
    bool titleName = false;  // --title-name: name the file after the video title
    bool downloads = false;  // --downloads: save into the Downloads folder
    bool showLink = false;   // --show-link: print the thumbnail link
    std::string caFile;      // --ca-file FILE: trusted roots instead of the system's
    bool help = false;
    bool version = false;
};

/// Parses argv[1..]. Options may stand anywhere; "--" ends them; "--ca-file"
/// takes the next argument or "--ca-file=FILE". Returns the error text for an
/// unknown option, a missing value or no link (unless --help or --version).
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);

/// The --help text.
std::string UsageText();

}  // namespace quillane

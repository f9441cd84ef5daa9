#pragma once
// The options of quillane-get, one row each: the parsing, the --help text and
// the shell's completion are all made from the rows.

#include "CommandLine.h"
#include "OutputTemplate.h"
#include "RunSettings.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillane {

/// The options as the rows write them, before they are checked together.
/// What needs no other option goes straight into `line`, whose defaults are
/// the options' own; what makes the run's mode is kept apart for
/// SettleOptions, which makes line.run.mode from it.
struct OptionValues {
    CommandLine line;
    /// --downloads and --show-link; its picture and naming are made from the
    /// fields below.
    SaveMode save;
    bool titleName = false;
    std::optional<OutputTemplate> output;
    bool restrictFilenames = false;
    std::string size;  // a name of ThumbnailSize.h, "best", or empty: og:image
    bool webp = false;
    bool listThumbnails = false;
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

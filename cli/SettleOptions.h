#pragma once
// The options checked together and made into the command line.

#include "CommandLine.h"
#include "OptionRows.h"

#include <optional>
#include <string>

namespace quillane {

/// Makes `values` into out. With help or version nothing is checked and the
/// run is left as it was. Otherwise returns kNoLinkGiven for no source, or
/// the error of the first of these that the options hold: --format webp
/// without --size or --list-thumbnails, --restrict-filenames without -o,
/// --list-videos with --list-thumbnails, -o with --title-name. The listing
/// (--list-thumbnails) sets the mode alone: the size and the naming have no
/// place in it.
std::optional<std::string> SettleOptions(const OptionValues& values, CommandLine& out);

}  // namespace quillane

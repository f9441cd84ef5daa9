#pragma once
// The options checked together and made into the command line.

#include "CommandLine.h"
#include "OptionRows.h"

#include <optional>
#include <string>

namespace quillane {

/// Makes `values` into out: values.line, with its run's mode made from the
/// rest. With help or version nothing is checked. Otherwise returns
/// kNoLinkGiven for no source, or the error of the first of these that the
/// options hold: --format webp without --size or --list-thumbnails,
/// --restrict-filenames without -o, --list-videos with --list-thumbnails, -o
/// with --title-name; a channel's picture (--size avatar or banner, saved)
/// with --format, --list-videos, --playlist-items or --exact-link. Then, as with help or version, the mode is left at its
/// default. The listing (--list-thumbnails) makes the mode alone: the size
/// and the naming have no place in it.
std::optional<std::string> SettleOptions(OptionValues values, CommandLine& out);

}  // namespace quillane

#pragma once
// The links of one run of quillane-get, from the arguments and batch files.

#include "LineReader.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

/// Where links come from, in the order the arguments give them.
struct LinkSource {
    enum class Kind { Link, BatchFile } kind;
    std::string text;  // the link, or the batch file's name ("-": standard input)

    bool operator==(const LinkSource&) const = default;
};

/// What a line of a batch file holds by its rules, which the download
/// archive's lines follow too: spaces and tabs around it dropped (a CR
/// before the line end with them), and before the first line
/// (`first`) a UTF-8 byte order mark; empty for a blank line and a line
/// whose first other character is "#". A text inside a line is kept byte for
/// byte, spaces within it included.
std::string_view BatchLineText(std::string_view line, bool first);

/// The links a batch file holds: one a line (LineReader's lines), by
/// BatchLineText.
std::vector<std::string> LinksInBatchText(std::string_view text);

/// Opens a batch file by its name as given ("-" is standard input) and
/// returns the source of its bytes. Raises with the reason when it cannot be
/// opened; the source raises when it cannot be read.
using BatchFileOpener = std::function<LineReader::Source(const std::string& name)>;

struct CollectedLinks {
    std::vector<std::string> links;
    /// The batch files that held none, by their names as given, in their order.
    std::vector<std::string> filesWithoutLinks;
};

/// Every link, in the order of the sources: a link source as it is, a batch
/// file's links in their order. A batch file named twice is read twice. Each
/// file is read as a stream (LineReader); a line over its limit raises.
CollectedLinks CollectLinks(const std::vector<LinkSource>& sources, const BatchFileOpener& open);

/// The opener for the real files, and for "-" the stream `in` (standard input).
LineReader::Source OpenBatchFile(const std::string& name, std::FILE* in);

}  // namespace quillane

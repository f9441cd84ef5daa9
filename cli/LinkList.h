#pragma once
// The links of one run of quillane-get, from the arguments and batch files.

#include "CommandLine.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

/// The links a batch file holds: one a line, lines ended by LF or CR LF (the
/// last one may lack its end). Spaces and tabs around a link are dropped, as
/// is a UTF-8 byte order mark before the first line; blank lines and lines
/// whose first other character is "#" are skipped. A link inside a line is
/// kept byte for byte, spaces within it included.
std::vector<std::string> LinksInBatchText(std::string_view text);

/// Reads the whole of a batch file by its name as given; "-" reads standard
/// input. Raises with the reason when the file cannot be read.
using BatchFileReader = std::function<std::string(const std::string& name)>;

/// Every link, in the order of the sources: a link source as it is, a batch
/// file's links in their order. A batch file named twice is read twice.
std::vector<std::string> CollectLinks(const std::vector<LinkSource>& sources, const BatchFileReader& read);

/// The reader for the real files and standard input.
std::string ReadBatchFile(const std::string& name);

}  // namespace quillane

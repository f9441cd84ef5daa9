#pragma once
// The floors the benchmarks compare against: the least work a program could do
// for the same result, written the obvious way on the same libraries.

#include <cstddef>
#include <string>
#include <vector>

namespace quillane::bench {

/// A minimal libcurl program's fetch: one new easy handle per link, the given
/// roots trusted, each body appended to `kept` (or dropped when `kept` is null).
/// Returns the total number of body bytes; throws std::runtime_error on a
/// transfer failure or a status outside 2xx.
std::size_t FetchOneAfterAnother(const std::vector<std::string>& links, const std::string& rootsPem,
                                 std::string* kept);

/// One memmem pass per left marker over the raw bytes, then the closing quote
/// after it; returns the summed lengths of the two values found.
std::size_t ScanMarkers(const std::string& page);

/// stat() on each name; returns how many are regular files.
int StatEach(const std::vector<std::string>& names);

/// A full-size RGB decode with plain libjpeg; returns width * height, or 0 when
/// libjpeg refuses the data.
std::size_t FullDecode(const std::string& jpeg);

/// Only the entropy decoding of the same JPEG (every coefficient read, none
/// transformed): what any decode that covers the picture must do at least.
/// Returns width * height, or 0 when libjpeg refuses the data.
std::size_t EntropyDecode(const std::string& jpeg);

}  // namespace quillane::bench

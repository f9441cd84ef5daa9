#pragma once
// The loops beneath the system sources of FileSystem: reading and writing a
// whole file through a system's calls, and finding a free temporary name
// beside a target. Not for use outside platform/.

#include "Text.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quillane {

/// Reads a file to its end through `read`, which fills at most `size` bytes
/// at `into` and returns how many it did, 0 at the end, or raises. The first
/// `knownSize` bytes (the size the system reports, 0 when it knows none) are
/// read straight into place; what lies past them, in a file that grew or
/// one whose size is not known ahead, through a small buffer, so that a file
/// of exactly its size costs no more room.
Bytes ReadToEnd(std::size_t knownSize, const std::function<std::size_t(std::uint8_t* into, std::size_t size)>& read);

/// Writes every byte through `write`, which writes at most `size` bytes from
/// `from` and returns how many it did, or raises. A write of none raises
/// "Disk full" (kDiskFull).
void WriteAll(const Bytes& bytes, const std::function<std::size_t(const std::uint8_t* from, std::size_t size)>& write);

/// Creates a temporary file through `create`, which is given the name
/// (".quillane-<12 hex digits>.tmp"), and returns false when an entry of
/// that name exists already; it raises any other failure. Returns the name
/// it created; after 100 names taken it raises kAlreadyExists. Every name has
/// the same length, so that only a target's own name can be too long.
std::string CreateTemporaryName(const std::function<bool(const std::string& name)>& create);

}  // namespace quillane

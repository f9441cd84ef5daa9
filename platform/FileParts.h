#pragma once
// Between the shared and the system sources of FileSystem and TextFile: the
// loops that read and write a whole file, the temporary name beside a target
// and the code of a failure on a host path (FileSystem.cpp), and the streams
// of text files (TextFile_<system>.cpp). Not for use outside platform/.

#include "FileSystem.h"
#include "Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace quillane {

using FileClaimIdentity = FileClaim::Identity;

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

/// The two system steps of a FileClaim. CreateNewFile makes an empty file only
/// when no entry of that name exists, returning none when one does (raising any
/// other failure), and tells which file it made; IdentityOf tells which file
/// lies at a path now, none when no file is there.
std::optional<FileClaimIdentity> CreateNewFile(const String& path);
std::optional<FileClaimIdentity> IdentityOf(const String& path);

/// Whether the folder that would hold the entry a host path names exists
/// (HostParent's folder).
bool HostParentExists(const std::string& hostPath);

/// The EInOutError of a failed call on a host path with errno `err`: a
/// missing entry (ENOENT) is kPathNotFound when the folder that should hold
/// it is missing too, else kFileNotFound.
[[noreturn]] void RaiseForHostErrno(int err, const std::string& hostPath);

/// Opens a file as a binary stream, for reading or for writing (created, or
/// cut to zero length); other programs may read it meanwhile, but not write
/// it. Raises EInOutError with the code Windows gives: a missing folder
/// kPathNotFound, a folder kAccessDenied.
std::FILE* OpenFileStream(const String& path, bool writing);

/// Forgets the cause of an earlier stream failure, so that the next one's can
/// be read.
void ClearStreamFailure();
/// The Windows code of the stream failure just now.
int StreamFailureCode();
/// The same for a failed write, given the errno it left: a write that came up
/// short without a cause is the classic kDiskFull.
int StreamWriteFailureCode(int err);

}  // namespace quillane

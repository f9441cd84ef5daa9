#pragma once
// Files and folders. Paths are in the program's Windows form (see Paths.h).

#include "Text.h"

#include <optional>
#include <string>
#include <unordered_set>

namespace quillane {

/// True only when a file (not a folder) exists at the path.
bool FileExists(const String& path);
/// True only when a folder exists at the path.
bool DirectoryExists(const String& path);

/// A folder's entry names, read once, for ruling out names that cannot exist
/// before the file system is asked about each of them. Names compare without
/// regard to ASCII case, so that a folder on a file system that ignores case
/// never has a name ruled out wrongly.
class FolderListing {
public:
    /// Reads the folder ("" is the current folder). A folder that cannot be
    /// read, and a host where a listing cannot rule names out (Windows, whose
    /// short names also match), give a listing that rules nothing out.
    static FolderListing Read(const String& folder);

    /// False only when no entry of the folder can be named `name`, a plain
    /// name without separators.
    bool MayHold(StringView name) const;

private:
    std::optional<std::unordered_set<std::string>> m_names;
};

/// Writes all bytes to the file, replacing a file of that name. The bytes go to
/// a temporary file in the same folder that replaces the target only once it is
/// complete: a save that fails leaves no partial file and an earlier file of
/// that name intact. Raises EInOutError (a missing folder is kPathNotFound).
void SaveBytesToFile(const Bytes& bytes, const String& path);

/// Reads a whole file. Raises EInOutError.
Bytes ReadFileBytes(const String& path);
/// ReadFileBytes for a path of the host as a user names it (UTF-8), such as
/// a file given on a command line: used as it is, never translated from the
/// Windows form, so "\" stays a plain character outside Windows.
Bytes ReadHostFileBytes(const std::string& hostPath);

/// Deletes a file; returns false when it could not (the callers do not look).
bool RemoveFile(const String& path);

/// Creates every level of a folder path that is missing, as "mkdir -p" does:
/// from the deepest level that exists on ("\" and "/" both separate levels),
/// below its root: "C:\Users\<name>", "C:\ProgramData" or a drive ("D:") is
/// never made.
/// A level made meanwhile by another is taken as it is. Raises EInOutError
/// (kPathNotFound when an entry of a level's name is no folder).
void CreateFolderPath(const String& path);

/// Creates the last level of a folder path. Raises EInOutError (kAlreadyExists
/// when an entry of that name exists, kPathNotFound when the parent is missing).
void CreateDir(const String& path);

}  // namespace quillane

#pragma once
// Files and folders. Paths are in the program's Windows form (see Paths.h).

#include "Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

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

/// Writes all bytes to the file, replacing a file of that name (a FileClaim's
/// among them). The bytes go to a temporary file in the same folder that
/// replaces the target only once it is complete: a save that fails leaves no
/// partial file and an earlier file of that name intact. Raises EInOutError (a
/// missing folder is kPathNotFound).
void SaveBytesToFile(const Bytes& bytes, const String& path);

/// An empty file that holds a free name for a save to come, so that no other
/// process takes the name meanwhile. The save (SaveBytesToFile) puts its file
/// in the claim's place; a claim whose save did not happen is removed again.
/// Move-only; the destructor removes the file as Remove does.
class FileClaim {
public:
    /// Creates an empty file at `path` in one step that fails when any entry of
    /// that name exists (O_CREAT|O_EXCL, CREATE_NEW): of several processes
    /// that claim one name at once, exactly one gets it. Returns none when an
    /// entry of that name exists; raises EInOutError for any other failure.
    static std::optional<FileClaim> Create(const String& path);

    FileClaim(FileClaim&& other) noexcept;
    FileClaim& operator=(FileClaim&& other) noexcept;
    FileClaim(const FileClaim&) = delete;
    FileClaim& operator=(const FileClaim&) = delete;
    ~FileClaim();

    const String& Path() const { return m_path; }
    /// Whether the entry at the path is still the file this claim created:
    /// neither replaced (by a save, or by another program) nor removed.
    bool Holds() const;
    /// Removes the file while it is still the one this claim created, and lets
    /// go of it: whatever was put in its place stays.
    void Remove() noexcept;
    /// Lets go of the file without looking at it, once a save has replaced it.
    void Release() noexcept { m_path.clear(); }

    /// Which file a path names, as the system tells files apart (device and
    /// inode, volume and file index).
    struct Identity {
        std::uint64_t volume = 0;
        std::uint64_t file = 0;
        bool operator==(const Identity&) const = default;
    };

private:
    FileClaim(String path, Identity identity) : m_path(std::move(path)), m_identity(identity) {}

    String m_path;
    Identity m_identity;
};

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
/// A level made meanwhile by another is taken as it is. Returns the levels it
/// made, the highest first. Raises EInOutError (kPathNotFound when an entry of
/// a level's name is no folder), having removed again the levels it made.
std::vector<String> CreateFolderPath(const String& path);

/// Removes a folder when it is empty; returns whether it did.
bool RemoveEmptyFolder(const String& path);

/// Removes the levels of a folder path that CreateFolderPath made (`levels`,
/// the highest first), the deepest first, while each is empty: stops at the
/// first that is not (or cannot be removed).
void RemoveFolderLevels(const std::vector<String>& levels);

/// Creates the last level of a folder path. Raises EInOutError (kAlreadyExists
/// when an entry of that name exists, kPathNotFound when the parent is missing).
void CreateDir(const String& path);

}  // namespace quillane

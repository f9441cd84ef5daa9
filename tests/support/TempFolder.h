#pragma once
// Temporary folders for tests, and a scope that points the program's Windows
// roots ("C:\Users\<name>\", "C:\ProgramData\") and the current folder into one.

#include "platform/Paths.h"

#include <filesystem>
#include <string>

namespace quillane::test {

/// A fresh folder under the system's temporary folder, removed with all it
/// holds when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    /// Path() + "/" + relative.
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

private:
    std::string m_path;
};

/// While it lives: "C:\Users\<name>\" is <root>/users/<name>/ (for any name),
/// "C:\ProgramData\" is <root>/programdata/, and the process's current folder
/// is <root>/cwd/. All three folders exist; the Downloads folder does not.
/// Restores the earlier roots and current folder when it goes.
class SandboxedRoots {
public:
    SandboxedRoots();
    ~SandboxedRoots();

    const TempFolder& Root() const { return m_root; }
    std::string UserHome(const std::string& name) const { return m_root / ("users/" + name); }
    std::string ProgramData() const { return m_root / "programdata"; }
    std::string CurrentFolder() const { return m_root / "cwd"; }

private:
    TempFolder m_root;
    PathRoots m_saved;
    std::filesystem::path m_savedCwd;
};

/// A host path (UTF-8) as std::filesystem takes it, and back. On Windows the
/// narrow forms of std::filesystem and the C library mean the ANSI code page.
std::filesystem::path FsPath(const std::string& hostPath);
std::string HostString(const std::filesystem::path& path);

/// Whole-file helpers for checking what landed on disk.
std::string ReadWholeFile(const std::string& hostPath);
void WriteWholeFile(const std::string& hostPath, const std::string& bytes);
bool HostFileExists(const std::string& hostPath);

/// Returns once a file is at `hostPath`, at once if one is there already;
/// woken by the system's notices of changes in its folder, never by a clock.
/// For a file another process puts in place whole (written aside, then
/// renamed). Throws std::runtime_error when the folder cannot be watched.
void WaitForFile(const std::string& hostPath);

}  // namespace quillane::test
